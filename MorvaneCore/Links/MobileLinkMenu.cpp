#include "MorvaneCore/Links/MobileLinkMenu.h"

namespace morvane::MobileLinkMenu {

std::string_view title(Item item) {
    constexpr std::string_view titles[] = {"Open", "Open in New Tab", "Open in Background Tab", "Open in Incognito", "Copy Link", "Share..."};
    return titles[int(item)];
}

std::string_view symbol(Item item) {
    constexpr std::string_view symbols[] = {"arrow.up.right", "plus.square.on.square", "square.on.square.dashed", "eyes", "link", "square.and.arrow.up"};
    return symbols[int(item)];
}

std::vector<Item> items(bool incognito) {
    std::vector<Item> out;
    for (Item item : allCases<Item>())
        if (!(incognito && item == Item::openInIncognito)) out.push_back(item);
    return out;
}

}  // namespace morvane::MobileLinkMenu
