#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The tablet's menu of a long-pressed link: its groups by the link's scheme and where the link
// sits, and its heading.
namespace MobilePadLinkMenu {

enum class Place { tab, littleWindow, peek };
enum class Item { openInNewTab, openInBackground, openInSplitView, openInLittleWindow, copyLink, addToReadingList, share, downloadLinkedFile, askMorvane };

inline constexpr std::size_t headingLimit = 60;

std::string_view title(Item);
std::string_view symbol(Item);
// Web links get every group; local and inline ones can still be opened; any other scheme can
// only be copied or shared. Only a tab offers the little window.
std::vector<std::vector<Item>> sections(std::string_view link, Place place);
// A web link as its host (without "www.") and path, else the text itself; upper case, at most
// the limit's characters.
std::string heading(std::string_view link);

}  // namespace MobilePadLinkMenu

template <> struct RawNames<MobilePadLinkMenu::Item> {
    static constexpr std::array<std::string_view, 9> names{"openInNewTab",     "openInBackground", "openInSplitView",
                                                           "openInLittleWindow", "copyLink",       "addToReadingList",
                                                           "share",            "downloadLinkedFile", "askMorvane"};
};

}  // namespace morvane
