#include <gtest/gtest.h>

#include "MorvaneCore/Links/MobilePadLinkMenu.h"
#include "MorvaneCore/Page/MobilePadSelectionMenu.h"

using namespace morvane;
using namespace morvane::MobilePadLinkMenu;

TEST(MobilePadLinkMenu, GroupsFollowTheSchemeAndThePlace) {
    using I = Item;
    const std::vector<I> tabOpening{I::openInNewTab, I::openInBackground, I::openInSplitView, I::openInLittleWindow};
    const std::vector<I> otherOpening{I::openInNewTab, I::openInBackground, I::openInSplitView};
    const std::vector<I> web{I::copyLink, I::addToReadingList, I::share, I::downloadLinkedFile};
    const std::vector<I> copyShare{I::copyLink, I::share};
    using Sections = std::vector<std::vector<I>>;
    struct Case { std::string link; Place place; Sections expected; };
    for (const auto& c : std::vector<Case>{
             {"https://example.com/a", Place::tab, {tabOpening, web, {I::askMorvane}}},
             {"HTTP://example.com", Place::littleWindow, {otherOpening, web, {I::askMorvane}}},
             {"https://example.com", Place::peek, {otherOpening, web, {I::askMorvane}}},
             {"file:///tmp/a.html", Place::tab, {tabOpening, copyShare}},
             {"data:text/plain,hi", Place::peek, {otherOpening, copyShare}},
             {"about:blank", Place::tab, {tabOpening, copyShare}},
             {"blob:https://example.com/1234", Place::tab, {tabOpening, copyShare}},
             {"mailto:someone@example.com", Place::tab, {copyShare}},
             {"tel:+15551234", Place::tab, {copyShare}},
             {"javascript:void(0)", Place::tab, {copyShare}},
             {"example.com/page", Place::tab, {copyShare}},
             {"not a link", Place::tab, {copyShare}},
             {"", Place::tab, {copyShare}},
         })
        EXPECT_EQ(sections(c.link, c.place), c.expected) << c.link;
}

TEST(MobilePadLinkMenu, ItemNamesTitlesAndSymbols) {
    std::vector<std::string> raws, titles, symbols;
    for (Item item : allCases<Item>()) raws.emplace_back(rawValue(item)), titles.emplace_back(title(item)), symbols.emplace_back(symbol(item));
    EXPECT_EQ(raws, (std::vector<std::string>{"openInNewTab", "openInBackground", "openInSplitView", "openInLittleWindow", "copyLink",
                                              "addToReadingList", "share", "downloadLinkedFile", "askMorvane"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Open in new tab", "Open in background", "Open in split view", "Open in Little Window",
                                                "Copy link", "Add to Reading list", "Share", "Download linked file",
                                                "Ask Morvane about this link"}));
    EXPECT_EQ(symbols, (std::vector<std::string>{"plus.square", "square.stack", "rectangle.split.2x1", "pip", "link", "bookmark",
                                                 "square.and.arrow.up", "arrow.down.to.line", "sparkle"}));
    EXPECT_EQ(enumFromRaw<Item>("askMorvane"), Item::askMorvane);
    EXPECT_EQ(enumFromRaw<Item>("open"), std::nullopt);
}

TEST(MobilePadLinkMenu, HeadingIsTheHostAndPathInUpperCaseWithinSixtyCharacters) {
    auto repeat = [](std::string_view piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    };
    const std::string long100(100, 'a');
    struct Case { std::string link, expected; };
    for (const auto& c : std::vector<Case>{
             {"https://www.example.com/docs/", "EXAMPLE.COM/DOCS"},
             {"HTTPS://WWW.Example.com/docs///?q=1#top", "EXAMPLE.COM/DOCS"},
             {"http://news.example.org/", "NEWS.EXAMPLE.ORG"},
             {"https://example.com", "EXAMPLE.COM"},
             {"https://wwwexample.com/a", "WWWEXAMPLE.COM/A"},
             {"https://example.com/caf%C3%A9%20menu", "EXAMPLE.COM/CAFÉ MENU"},
             {"mailto:someone@example.com", "MAILTO:SOMEONE@EXAMPLE.COM"},
             {"file:///tmp/a.html", "FILE:///TMP/A.HTML"},
             {"https:///nohost", "HTTPS:///NOHOST"},
             {"not a link", "NOT A LINK"},
             {"https://example.com/" + std::string(48, 'b'), "EXAMPLE.COM/" + std::string(48, 'B')},
             {"https://example.com/" + std::string(49, 'b'), "EXAMPLE.COM/" + std::string(47, 'B') + "\u2026"},
             {long100, std::string(59, 'A') + "\u2026"},
             // Characters, not bytes: 61 two-byte letters are cut to 59 of them.
             {repeat("é", 61), repeat("É", 59) + "\u2026"},
         })
        EXPECT_EQ(heading(c.link), c.expected) << c.link;
    EXPECT_EQ(heading(std::string(60, 'a')), std::string(60, 'A'));
}

TEST(MobilePadSelectionMenu, AsksAboutTheTrimmedSelection) {
    EXPECT_FALSE(MobilePadSelectionMenu::offersAsk(" \n\t \r\n"));
    EXPECT_FALSE(MobilePadSelectionMenu::offersAsk(""));
    EXPECT_TRUE(MobilePadSelectionMenu::offersAsk("\n word "));
    EXPECT_EQ(MobilePadSelectionMenu::attachment("\n  two words\n\t"), "two words");
    EXPECT_EQ(MobilePadSelectionMenu::attachment("line one\nline two"), "line one\nline two");
    EXPECT_EQ(MobilePadSelectionMenu::askTitle, "Ask Morvane");
    EXPECT_EQ(MobilePadSelectionMenu::askSymbol, "sparkle");
}
