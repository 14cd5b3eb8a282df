/*
 * Checks what a SidebarDocument gives up before it is synced, and how its items are ordered,
 * removed and searched for their last activity. Most tests start from a fresh document with three
 * container items, append to it by hand, and compare the result with expected copies, so item
 * positions matter. The last two tests cover how a space stores a single kind of icon and how icon
 * kinds map to key prefixes.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"
#include "MorvaneCore/Sidebar/TabCustomIcon.h"

using namespace morvane;

namespace {

// One fixed time goes into the documents and items built here, so comparisons do not depend on the
// clock.
const Date now = *ISO8601::date("2025-01-01T00:00:00Z");

SidebarItem child(const UUID& parent) { return SidebarItem::tab("https://a.example", "A", parent, now); }

// A document with a second space that lives in a blank window.
SidebarDocument withBlankWindow() {
    // The blank space's three containers go in after the document's own three. Its id also joins
    // spaceOrder, which lets the test see whether the order is filtered too.
    auto document = SidebarDocument::fresh(now);
    auto blank = SidebarDocument::fresh(now);
    blank.spaces[0].standaloneWindowID = UUID::random();
    document.spaces.push_back(blank.spaces[0]);
    document.spaceOrder.push_back(blank.spaces[0].id);
    for (auto& item : blank.items) document.items.push_back(item);
    return document;
}

}  // namespace

TEST(SidebarSync, ForSyncLeavesOutBlankWindowsAndWhatIsInsideThem) {
    // An item whose parent cannot be found is not known to be inside a blank window, so it stays
    // and the document comes back equal.
    auto plain = SidebarDocument::fresh(now);
    plain.items.push_back(child(UUID::random()));  // a missing parent
    EXPECT_EQ(plain.forSync(), plain);

    auto document = withBlankWindow();
    const Space blank = document.spaces[1];
    // The 3 are the blank space's own containers, which sit at the end at this point.
    const auto keptCount = document.items.size() - 3;
    SidebarItem folder = SidebarItem::folder("F", blank.pinnedContainerID, now);
    document.items.push_back(folder);
    document.items.push_back(child(folder.id));
    document.items.push_back(SidebarItem::split(blank.todayContainerID, now));
    // 63 steps below a blank container goes; 64 steps below stays.
    UUID parent = blank.favoritesContainerID;
    std::vector<UUID> chain;
    // chain[0] is one step below the container, so chain[62] is 63 steps down and chain[63] is 64.
    // Each new folder becomes the parent of the next.
    for (int i = 0; i < 64; ++i) {
        SidebarItem link = SidebarItem::folder("L", parent, now);
        parent = link.id;
        chain.push_back(link.id);
        document.items.push_back(link);
    }
    // A walk up the parents of this item never reaches a container, so it has to end by itself,
    // and the item is kept.
    SidebarItem looping = child(UUID::random());
    looping.parentID = looping.id;  // its own parent
    document.items.push_back(looping);

    const auto synced = document.forSync();
    ASSERT_EQ(synced.spaces.size(), 1u);
    // The blank space is gone from spaces, yet its id stays in spaceOrder.
    EXPECT_EQ(synced.spaceOrder, document.spaceOrder);
    // The two extra items are the deepest link and the looping one; the folder, its child and the
    // split go with the blank space.
    ASSERT_EQ(synced.items.size(), keptCount + 2);
    EXPECT_EQ(synced.items[keptCount].id, chain[63]);
    EXPECT_EQ(synced.items[keptCount + 1].id, looping.id);
    EXPECT_EQ(synced.items[0], document.items[0]);
}

TEST(SidebarSync, WithoutActivityClearsOnlyPerDeviceFields) {
    auto document = SidebarDocument::fresh(now);
    SidebarItem tab = child(document.items[2].id);
    tab.tab()->timeLastActiveAt = now;
    tab.tab()->muted = true;
    SidebarItem split = SidebarItem::split(document.items[2].id, now);
    split.split()->timeLastActiveAt = now;
    split.split()->focusTabID = tab.id;
    split.split()->widthFactors = {{tab.id, 0.5}};
    split.split()->emoji = "🌱";
    document.items.push_back(tab);
    document.items.push_back(split);

    const auto cleared = document.withoutActivity();
    // The expected copies lose the activity times and the split's focused tab. Since whole items
    // are compared, this also proves that muted, widthFactors and emoji survive.
    SidebarItem expectedTab = tab, expectedSplit = split;
    expectedTab.tab()->timeLastActiveAt.reset();
    expectedSplit.split()->timeLastActiveAt.reset();
    expectedSplit.split()->focusTabID.reset();
    // Indexes 3 and 4 follow the three containers of a fresh document.
    EXPECT_EQ(cleared.items[3], expectedTab);
    EXPECT_EQ(cleared.items[4], expectedSplit);
    EXPECT_EQ(cleared.items[0], document.items[0]);
}

TEST(SidebarSync, SortIsStableInByteOrder) {
    auto id = [](std::uint8_t first, std::uint8_t last) {
        UUID::Bytes bytes{};
        bytes[0] = first;
        bytes[15] = last;
        return UUID(bytes);
    };
    SidebarDocument document;
    // 0xFF must come last, which needs unsigned bytes: read as signed it would be -1 and come
    // first. Where the first byte ties, the last one decides, and a1 and a2 share a whole id, so
    // they must keep the order they were added in.
    for (auto [first, last, title] : std::vector<std::tuple<int, int, const char*>>{{0xFF, 0, "ff"}, {0x01, 2, "b"}, {0x01, 1, "a1"}, {0x01, 1, "a2"}}) {
        SidebarItem item = SidebarItem::folder(title, std::nullopt, now);
        item.id = id(std::uint8_t(first), std::uint8_t(last));
        document.items.push_back(item);
    }
    document.sortItemsForSync();
    std::vector<std::string> titles;
    for (const auto& item : document.items) titles.push_back(*item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"a1", "a2", "b", "ff"}));
}

TEST(SidebarSync, RemovingLeavesOrphansAndLastActiveTakesTheLater) {
    auto document = SidebarDocument::fresh(now);
    const UUID today = document.items[2].id;
    SidebarItem folder = SidebarItem::folder("F", today, now);
    SidebarItem inner = child(folder.id);
    folder.children = {inner.id};
    // The random id names no item; it shows that removal takes out the removed folder's id and
    // leaves other child ids alone.
    document.items[2].children = {folder.id, UUID::random()};
    document.items.push_back(folder);
    document.items.push_back(inner);

    EXPECT_EQ(document.removing({}), document);
    const auto removed = document.removing({folder.id});
    // Five items minus the folder leave four. The inner tab is not removed along with it and still
    // names the folder as its parent.
    ASSERT_EQ(removed.items.size(), 4u);
    EXPECT_EQ(removed.items[2].children.size(), 1u);
    EXPECT_EQ(removed.items[3], inner);

    // Both copies keep the id of inner, so three tabs compete for one entry in the map. The one
    // without a time and the split add nothing.
    SidebarItem early = inner, late = inner;
    early.tab()->timeLastActiveAt = now;
    late.tab()->timeLastActiveAt = now + std::chrono::hours(1);
    document.items.push_back(early);
    document.items.push_back(late);
    document.items.push_back(SidebarItem::split(today, now));
    EXPECT_EQ(document.lastActive(), (std::unordered_map<UUID, Date>{{inner.id, now + std::chrono::hours(1)}}));
    EXPECT_TRUE(SidebarDocument::fresh(now).lastActive().empty());
}

TEST(SpaceIcons, WritingLeavesOnlyTheWrittenKind) {
    Space space = SidebarDocument::fresh(now).spaces[0];
    space.iconImage = "png";
    EXPECT_EQ(space.icon(), SpaceIcon::image("png"));
    // Each icon is written over the one before, so a leftover field from the earlier kind would
    // show up in icon(). Ending with none lets the checks below find the fields cleared.
    for (const auto& icon : {SpaceIcon::emoji("🌿"), SpaceIcon::symbol("star"), SpaceIcon::image("gif"), SpaceIcon::none()}) {
        space.setIcon(icon);
        EXPECT_EQ(space.icon(), icon);
    }
    EXPECT_EQ(space.emoji, "");
    EXPECT_FALSE(space.symbol || space.iconImage);
    // An empty symbol name reads back as no icon.
    space.setIcon(SpaceIcon::symbol(""));
    EXPECT_EQ(space.icon(), SpaceIcon::none());

    EXPECT_EQ(space.labeled(), "Personal");
    space.setIcon(SpaceIcon::emoji("🌿"));
    space.setTitle("");
    // The label is emoji, space, title, so an empty title leaves the space at the end.
    EXPECT_EQ(space.labeled(), "🌿 ");
}

TEST(SpaceIcons, TabCustomIconPrefixes) {
    EXPECT_EQ(TabCustomIcon::keyPrefix(SpaceIcon::none()), std::nullopt);
    EXPECT_EQ(TabCustomIcon::keyPrefix(SpaceIcon::emoji("anything")), "custom-emoji-");
    // The prefix depends on the kind alone; an empty symbol still has one.
    EXPECT_EQ(TabCustomIcon::keyPrefix(SpaceIcon::symbol("")), "custom-symbol-");
    EXPECT_EQ(TabCustomIcon::keyPrefix(SpaceIcon::image("x")), "custom-");
    // Of these keys just the one starting with custom-symbol- follows the theme, and the match is
    // case-sensitive.
    for (auto [key, follows] : std::vector<std::pair<const char*, bool>>{
             {"custom-symbol-star", true}, {"custom-emoji-x", false}, {"custom-photo", false}, {"CUSTOM-SYMBOL-star", false}})
        EXPECT_EQ(TabCustomIcon::followsTheme(key), follows) << key;
}
