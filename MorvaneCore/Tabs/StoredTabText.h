#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

// How much of a tab's address and title the window's files keep. A page sets both (an address
// through the history API, a title through the document), so without a cap one page could make
// a file too large for its reader, and the next start would lose every tab in it.
namespace StoredTabText {
constexpr std::size_t maxAddressBytes = 64 << 10;
constexpr std::size_t maxTitleBytes = 4 << 10;

// Both take text that is not UTF-8 with U+FFFD for each broken sequence, as the file is written,
// before they measure it.
// The address as a file keeps it: whole when it fits; else without its fragment, then without
// its query, then only its scheme and host; empty when not even those fit.
std::string address(std::string_view address, std::size_t maxBytes = maxAddressBytes);
// The title cut to the bound at a character's edge.
std::string title(std::string_view title, std::size_t maxBytes = maxTitleBytes);
}  // namespace StoredTabText

}  // namespace morvane
