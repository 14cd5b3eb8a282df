#include <gtest/gtest.h>

#include "MorvaneCore/Links/MobileLinkMenu.h"

using namespace morvane;
using namespace morvane::MobileLinkMenu;

TEST(MobileLinkMenu, AnIncognitoPageLeavesOutOnlyIncognitoOpening) {
    auto titles = [](bool incognito) {
        std::vector<std::string> out;
        for (Item item : items(incognito)) out.emplace_back(title(item));
        return out;
    };
    EXPECT_EQ(titles(false),
              (std::vector<std::string>{"Open", "Open in New Tab", "Open in Background Tab", "Open in Incognito", "Copy Link", "Share..."}));
    EXPECT_EQ(titles(true), (std::vector<std::string>{"Open", "Open in New Tab", "Open in Background Tab", "Copy Link", "Share..."}));
    std::vector<std::string> symbols;
    for (Item item : items(false)) symbols.emplace_back(symbol(item));
    EXPECT_EQ(symbols, (std::vector<std::string>{"arrow.up.right", "plus.square.on.square", "square.on.square.dashed", "eyes", "link",
                                                 "square.and.arrow.up"}));
    EXPECT_EQ(enumFromRaw<Item>("openInBackgroundTab"), Item::openInBackgroundTab);
    EXPECT_EQ(rawValue(Item::share), "share");
    EXPECT_EQ(enumFromRaw<Item>("Open"), std::nullopt);
}
