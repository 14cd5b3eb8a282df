#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Addresses shortened before an outside agent sees them: no tokens, session ids, signatures,
// opaque path pieces, fragment or user info.
namespace MCPRedaction {
inline constexpr std::size_t lengthLimit = 500;
std::string url(std::string_view address);
}  // namespace MCPRedaction

// The site key an agent's notes are kept under, and the notes file's name.
namespace MCPSiteNotes {
inline constexpr std::size_t limit = 8192;
std::optional<std::string> site(std::string_view given);
std::string fileName(std::string_view site);
}  // namespace MCPSiteNotes

}  // namespace morvane
