#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The desktop edition's library pages. Their filters, the swipe that reveals the library, its
// widths and its keys have headers of their own beside this one.

enum class LibraryPage { media, downloads, easels, spaces, boosts, archive };

namespace LibraryPages {
inline constexpr LibraryPage all[] = {LibraryPage::media,  LibraryPage::downloads, LibraryPage::easels,
                                      LibraryPage::spaces, LibraryPage::boosts,    LibraryPage::archive};
std::string_view rawValue(LibraryPage page);
std::optional<LibraryPage> fromRaw(std::string_view raw);
std::string_view title(LibraryPage page);
std::string_view symbol(LibraryPage page);
std::string_view searchPrompt(LibraryPage page);
std::vector<LibraryPage> offered(bool incognito);
LibraryPage shown(LibraryPage page, bool incognito);
}  // namespace LibraryPages

}  // namespace morvane
