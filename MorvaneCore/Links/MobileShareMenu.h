#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the tablet's share menu lists for the page on show, and its layout in points.
namespace morvane::MobileShareMenu {

enum class Entry { share, copyLink, copyMarkdown, readingList, savePage, print, sendToMorvane };

struct EntryLook {
    std::string_view title;
    std::optional<std::string_view> shortcut;
    std::string_view symbol;
    bool hasChevron;
    bool isAgent;
    std::string_view accessibilityID;
};

constexpr std::array<Entry, 7> allEntries{Entry::share,    Entry::copyLink, Entry::copyMarkdown, Entry::readingList,
                                          Entry::savePage, Entry::print,    Entry::sendToMorvane};
const EntryLook& look(Entry entry);

// Share and Copy link for any address; the page entries for web, file, data and blob pages;
// the reading list for web pages only. Nothing without an address.
std::vector<Entry> entries(const std::optional<std::string>& url);
// Host without "www." and the encoded path without one trailing "/"; the text itself without a host.
std::string addressLine(std::string_view url);

constexpr double width = 340, cornerRadius = 16, padding = 6, faviconSize = 34, faviconCornerRadius = 9, rowHeight = 34,
                 rowCornerRadius = 8, titleSize = 13.5, shortcutSize = 12, gapBelowButton = 10, pastButton = 46;

}  // namespace morvane::MobileShareMenu
