/*
 * Checks how a sidebar document becomes the flat lists a phone shows. Each test builds a document
 * with the fixture, at times bending its links by hand, and compares what MobileSpaces returns
 * with rows or tabs written out in the test. Two walks are covered: spaces() takes a set of open
 * folder ids and gives rows with a depth, while tabsWithPlace() takes no such set and gives tabs
 * with their space and a pinned flag. Both have to end when links name nothing, repeat or loop.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/MobileSpaces/MobileSpaces.h"
#include "Tests/MorvaneCoreTests/MobileSpaces/SidebarFixture.h"

using namespace morvane;
using MobileSpaces::Row;

namespace morvane::MobileSpaces {
// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of Row.
// The kind is printed as its index among the alternatives, not by name.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.id.string() << " " << row.kind.index() << " \"" << row.title << "\" depth " << row.depth;
}
}  // namespace morvane::MobileSpaces

namespace {

const Date t0{};

// Hides the fixture's space() to give each space one known colour, which the first test reads back
// from its view.
struct Doc : test::SidebarFixture {
    Space& space(std::string title, std::optional<UUID> standalone = std::nullopt) {
        Space& s = SidebarFixture::space(std::move(title), standalone);
        s.theme.colors = {"#112233"};
        return s;
    }
};

Row tabRow(UUID id, std::string url, std::string title, int depth) { return {id, Row::Tab{url}, title, depth}; }
Row folderRow(UUID id, bool open, std::string title, int depth) { return {id, Row::Folder{open}, title, depth}; }

std::vector<std::string> titles(const std::vector<MobileSpaces::SpaceView>& spaces) {
    std::vector<std::string> out;
    for (const auto& s : spaces) out.push_back(s.title);
    return out;
}

}  // namespace

TEST(MobileSpacesView, SpacesFollowTheUsersOrderWithoutBlankWindowSpaces) {
    EXPECT_TRUE(MobileSpaces::spaces({}, {}).empty());
    const SidebarDocument empty;
    EXPECT_TRUE(MobileSpaces::tabsWithPlace(empty).empty());

    Doc doc;
    const UUID a = doc.space("A").id, b = doc.space("B").id;
    doc.space("C");
    // A space with a standalone window id is left out of both lists, although it holds the
    // document's one tab.
    const UUID w = doc.space("Window", UUID::random()).pinnedContainerID;
    doc.tab(w);
    // This replaces the order the fixture kept. The unknown id in the middle is skipped, and C,
    // which the order no longer names, follows the listed spaces: B, A, C.
    doc.d.spaceOrder = {b, UUID::random(), a};
    const auto spaces = MobileSpaces::spaces(doc.d, {});
    EXPECT_EQ(titles(spaces), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(spaces[0].colors, std::vector<std::string>{"#112233"});
    EXPECT_TRUE(spaces[0].rows.empty());
    EXPECT_TRUE(MobileSpaces::tabsWithPlace(doc.d).empty());
}

TEST(MobileSpacesView, RowsWalkOpenFoldersAndStandSplitsAndContainersInPlace) {
    Doc doc;
    Space& s = doc.space("S");
    const UUID pinned = s.pinnedContainerID, today = s.todayContainerID;
    const UUID f = doc.folder(pinned, "Work");
    const UUID t = doc.tab(f, "https://a.example/x", "T");
    // A folder with no title shows as "Folder", while the one with an empty title further down
    // keeps its empty text.
    const UUID g = doc.folder(f, std::nullopt);
    doc.tab(g);
    // A split gets no row of its own. Its two tabs take the depth the split would have had, here
    // 0.
    const UUID sp = doc.split(pinned);
    const UUID s1 = doc.tab(sp, "about:blank", ""), s2 = doc.tab(sp, "https://b.example/", "");
    doc.item(s2).title.reset();
    const UUID empty = doc.folder(pinned, "");
    doc.split(today);           // an empty split adds nothing
    doc.item(today).children.push_back(UUID::random());  // names nothing

    // Ids in the open set that name nothing, or name a tab, have no effect. Folder g is not in the
    // set, so it shows closed and its tab is left out.
    auto rows = MobileSpaces::spaces(doc.d, {f, UUID::random(), t})[0].rows;
    const std::vector<Row> open{folderRow(f, true, "Work", 0), tabRow(t, "https://a.example/x", "T", 1), folderRow(g, false, "Folder", 1),
                                tabRow(s1, "about:blank", "about:blank", 0), tabRow(s2, "https://b.example/", "b.example", 0),
                                folderRow(empty, false, "", 0)};
    EXPECT_EQ(rows, open);  // no Today header: Today holds nothing to show
    rows = MobileSpaces::spaces(doc.d, {})[0].rows;
    EXPECT_EQ(rows.front(), folderRow(f, false, "Work", 0));
    // These are f, the two tabs of the split and the empty folder; T and g are hidden while f is
    // closed.
    EXPECT_EQ(rows.size(), 4u);

    const UUID late = doc.tab(today, "https://c.example/", "Later");
    doc.item(s.pinnedContainerID).children.push_back(UUID::random());
    rows = MobileSpaces::spaces(doc.d, {})[0].rows;
    // Four rows from Pinned, then the Today header and its tab. The unknown child just added to
    // Pinned gives no row.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4], (Row{today, Row::TodayHeader{}, "Today", 0}));
    EXPECT_EQ(rows[5], tabRow(late, "https://c.example/", "Later", 0));
}

TEST(MobileSpacesView, TabTitles) {
    SidebarItem item = SidebarItem::tab("", "", std::nullopt, t0);
    struct Case {
        std::optional<std::string> own;
        std::string saved, url, title;
    };
    // The item's own title wins even when it is empty, then the saved title, then the host of the
    // address, and last the address as written.
    for (const auto& c : std::vector<Case>{{std::nullopt, "", "about:blank", "about:blank"},
                                          {std::nullopt, "Saved", "https://x.example/", "Saved"},
                                          {"", "Saved", "https://x.example/", ""},
                                          {std::nullopt, "", "https://x.example/p", "x.example"},
                                          {std::nullopt, "", "not an address", "not an address"},
                                          {std::nullopt, "", "", ""}}) {
        item.title = c.own;
        TabData tab;
        tab.url = c.url;
        tab.savedTitle = c.saved;
        EXPECT_EQ(MobileSpaces::tabTitle(item, tab), c.title) << c.url;
    }
}

TEST(MobileSpacesView, TabsWithPlaceFollowTheSpacesListDownTo32Levels) {
    Doc doc;
    Space& a = doc.space("A");
    // Copied before the next space() call, which may move the spaces in memory and leave the
    // reference a dangling.
    const UUID aPinned = a.pinnedContainerID;
    Space& b = doc.space("B");
    const UUID bToday = b.todayContainerID, bPinned = b.pinnedContainerID;
    // B comes first in the user's order, yet A's tab is expected first below: this list follows
    // d.spaces and not spaceOrder.
    doc.d.spaceOrder = {doc.d.spaces[1].id, doc.d.spaces[0].id};
    const UUID closed = doc.folder(aPinned);
    const UUID inClosed = doc.tab(closed);
    const UUID inSplit = doc.tab(doc.split(bToday));
    UUID parent = bPinned;
    // The folders take levels 1 to 31 below Pinned, so a tab in the last one is at level 32 and
    // still listed. One more folder puts tooDeep at level 33.
    for (int level = 1; level <= 31; ++level) parent = doc.folder(parent);
    const UUID deepest = doc.tab(parent);  // 32 levels below the area
    const UUID tooDeep = doc.tab(doc.folder(parent));

    const auto places = MobileSpaces::tabsWithPlace(doc.d);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].item->id, inClosed);
    EXPECT_EQ(places[0].space, "A");
    EXPECT_TRUE(places[0].pinned);
    EXPECT_EQ(places[0].tab, places[0].item->tab());
    EXPECT_EQ(places[1].item->id, deepest);
    EXPECT_TRUE(places[1].pinned);
    EXPECT_EQ(places[2].item->id, inSplit);
    EXPECT_FALSE(places[2].pinned);
    for (const auto& p : places) EXPECT_NE(p.item->id, tooDeep);
}

TEST(MobileSpacesView, RepeatedIdsTakeTheFirstAndCyclesEnd) {
    Doc doc;
    Space& s = doc.space("S");
    const UUID pinned = s.pinnedContainerID, today = s.todayContainerID;
    const UUID f = doc.folder(pinned, "Loop");
    const UUID sp = doc.split(f);
    const UUID t = doc.tab(sp);
    doc.item(sp).children.push_back(f);  // split -> folder -> split
    doc.item(sp).children.push_back(sp);
    doc.item(f).children.push_back(f);
    // Today now holds itself and Pinned, so the walk meets whole areas again as children.
    doc.item(today).children = {today, pinned};

    SidebarItem copy = doc.item(t);
    copy.title = "Second";
    // The copy shares its id with t and comes later in items, so a lookup has to keep the first
    // entry, whose title is unset.
    doc.d.items.push_back(copy);

    const auto rows = MobileSpaces::spaces(doc.d, {f})[0].rows;
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], folderRow(f, true, "Loop", 0));
    EXPECT_EQ(rows[1], tabRow(t, "https://example.com/", "Page", 1));
    EXPECT_LT(rows.size(), 12u);

    // Shared subtrees ten deep would double the walk at each level without a walked set.
    Doc wide;
    const UUID area = wide.space("W").pinnedContainerID;
    UUID level = wide.folder(area);
    for (int i = 0; i < 30; ++i) {
        const UUID next = wide.folder(level);
        // folder() has already listed next once, so each level names its child twice. Over 30
        // rounds that makes 2^30 paths to the single tab, which must still be listed once.
        wide.item(level).children.push_back(next);
        level = next;
    }
    wide.tab(level);
    EXPECT_EQ(MobileSpaces::tabsWithPlace(wide.d).size(), 1u);
    const auto places = MobileSpaces::tabsWithPlace(doc.d);
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places[0].item->title, std::nullopt);  // the first of the repeated id
}
