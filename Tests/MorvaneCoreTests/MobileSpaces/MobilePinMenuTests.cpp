/*
 * Tests the menu that offers places to pin a page: spaces, and the folders inside them.
 * MobilePinMenu::menu works on a sidebar document built by the fixture and returns nothing when
 * the page or the spaces are unsuitable. Each row also names the tab already holding the page
 * there, and isPinned follows from those rows. The last test bounds the folder walk on deep or
 * looping trees.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/MobileSpaces/MobilePinMenu.h"
#include "Tests/MorvaneCoreTests/MobileSpaces/SidebarFixture.h"

using namespace morvane;

namespace {

const Date t0{};
const std::string page = "https://news.example/story";

using Doc = test::SidebarFixture;

std::vector<std::string> folderTitles(const MobilePinMenu& menu, std::size_t entry = 0) {
    std::vector<std::string> out;
    for (const auto& row : menu.folders.at(entry).folders) out.push_back(row.title);
    return out;
}

}  // namespace

TEST(MobilePinMenu, OffersOnlyPinnablePagesAndOrdinarySpacesInTheUsersOrder) {
    Doc doc;
    const UUID a = doc.space("A").id, b = doc.space("B").id, c = doc.space("C").id;
    doc.space("Window", UUID::random());
    // Only b is placed by the order, and the unknown id is passed over. The spaces the order
    // leaves out follow in document order, giving b, a, c.
    doc.d.spaceOrder = {b, UUID::random()};
    for (const char* url : {"file:///tmp/a.html", "about:blank", "http:///x", "news.example"})
        EXPECT_FALSE(MobilePinMenu::menu(url, doc.d)) << url;
    EXPECT_FALSE(MobilePinMenu::menu(page, {}));
    Doc windows;
    windows.space("W", UUID::random());
    EXPECT_FALSE(MobilePinMenu::menu(page, windows.d));

    auto menu = MobilePinMenu::menu(page, doc.d);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->spaces.size(), 3u);
    EXPECT_EQ(menu->spaces[0].id, b);
    EXPECT_EQ(menu->spaces[1].id, a);
    EXPECT_EQ(menu->spaces[2].id, c);
    // A space without folders gets no entry in the folder list.
    EXPECT_TRUE(menu->folders.empty());
    EXPECT_FALSE(menu->isPinned());
    EXPECT_EQ(MobilePinMenu::foldersTitle, "Pin to Folder\u2026");
}

TEST(MobilePinMenu, FoldersWithTheirPathsAndTheTabsHoldingThePage) {
    Doc doc;
    Space& s = doc.space("S");
    const UUID pinned = s.pinnedContainerID, spaceID = s.id;
    const UUID work = doc.folder(pinned, "Work");
    const UUID docs = doc.folder(work, "Docs");
    const UUID untitled = doc.folder(pinned, "");
    // Live folders and splits are not offered, and neither is a folder inside them, so both
    // "Inside" titles must be missing below.
    const UUID liveID = doc.liveFolder(pinned);
    doc.folder(liveID, "Inside live");
    doc.folder(doc.add(SidebarItem::split(std::nullopt, t0), pinned), "Inside split");
    const UUID inDocs = doc.tab(docs, page);
    doc.tab(work, page + "/");  // another text: not this page
    doc.tab(doc.folder(docs, "Deeper"), page);  // not directly in Docs

    auto menu = MobilePinMenu::menu(page, doc.d);
    ASSERT_TRUE(menu);
    // The space row counts only tabs directly in the pinned container. The page sits deeper here,
    // so isPinned is true through a folder row alone.
    EXPECT_FALSE(menu->spaces[0].pinnedTab);
    EXPECT_TRUE(menu->isPinned());
    ASSERT_EQ(menu->folders.size(), 1u);
    EXPECT_EQ(menu->folders[0].space, menu->spaces[0]);
    // Rows run depth first, a parent before its children, and a folder with an empty title shows
    // as "Folder".
    EXPECT_EQ(folderTitles(*menu), (std::vector<std::string>{"Work", "Work \u203A Docs", "Work \u203A Docs \u203A Deeper", "Folder"}));
    const auto& rows = menu->folders[0].folders;
    EXPECT_EQ(rows[1], (MobilePinMenu::FolderRow{docs, spaceID, "Work \u203A Docs", inDocs}));
    EXPECT_FALSE(rows[0].pinnedTab);
    EXPECT_EQ(rows[3].id, untitled);

    // A tab that moved on still holds the page it was pinned with.
    const UUID top = doc.tab(pinned, "https://elsewhere.example/");
    // The tab just added shows another address, but its savedURL is the page, and that is what the
    // menu compares.
    doc.d.items.back().tab()->savedURL = page;
    EXPECT_EQ(MobilePinMenu::menu(page, doc.d)->spaces[0].pinnedTab, top);
}

TEST(MobilePinMenu, FolderWalkStopsAt32LevelsAndOnLoops) {
    Doc doc;
    const UUID pinned = doc.space("S").pinnedContainerID;
    UUID parent = pinned;
    std::vector<UUID> chain;
    // Each folder becomes the parent of the next, so chain[31] is the 32nd level and the 33rd is
    // left out.
    for (int i = 0; i < 33; ++i) chain.push_back(parent = doc.folder(parent));
    auto menu = MobilePinMenu::menu(page, doc.d);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->folders[0].folders.size(), 32u);
    EXPECT_EQ(menu->folders[0].folders.back().id, chain[31]);

    // The third folder now leads back to the first two, one of them twice. A walk held back only
    // by depth would branch again on every round and list far more than these three folders.
    for (auto& item : doc.d.items)
        if (item.id == chain[2]) item.children = {chain[0], chain[0], chain[1]};
    menu = MobilePinMenu::menu(page, doc.d);
    ASSERT_TRUE(menu);
    EXPECT_LT(menu->folders[0].folders.size(), 10u);
}
