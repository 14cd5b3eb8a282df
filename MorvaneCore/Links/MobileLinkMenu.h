#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The menu of a pressed-and-held link on the phone.
namespace MobileLinkMenu {

enum class Item { open, openInNewTab, openInBackgroundTab, openInIncognito, copyLink, share };

std::string_view title(Item);
std::string_view symbol(Item);
// An incognito page offers no incognito opening.
std::vector<Item> items(bool incognito);

}  // namespace MobileLinkMenu

template <> struct RawNames<MobileLinkMenu::Item> {
    static constexpr std::array<std::string_view, 6> names{"open", "openInNewTab", "openInBackgroundTab", "openInIncognito", "copyLink", "share"};
};

}  // namespace morvane
