#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Whether typed text is an address rather than a search, and the full address it stands for.
namespace TypedURL {

// With `filePaths`, absolute and home-relative file paths count as addresses too.
bool looksLikeURL(std::string_view text, bool filePaths);
// The full address for text taken as an address; `home` stands in for "~".
std::string fromInput(std::string_view text, std::string_view home);
// The address to open for typed text, or none. A row standing for the typed text itself
// opens its own address when it has one.
std::optional<std::string> navigation(std::string_view typed, const std::optional<std::string>& rowURL, bool rowIsForTyped);
// The address a typed text gives for a pinned item, or none.
std::optional<std::string> pinnedDestination(std::string_view text);
// The current user's home folder.
std::string homeFolder();

}  // namespace TypedURL

}  // namespace morvane
