/*
 * Puts a sidebar document through adds, renames, moves, deletes and folder walks, and compares the
 * outcome with lists built by hand. A link between two items is held twice, as the child's
 * `parentID` and as an entry in the parent's `children`; the fixtures write both by hand, so a
 * test can make them disagree. Refused calls are tested by copying the whole document first and
 * comparing it afterwards. Small cases use `Tree`, which finds items by scanning, while the large
 * and looping shapes use `Shaped`, which keeps an index by id.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "MorvaneCore/Sidebar/FolderMoveTarget.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"
#include "MorvaneCore/Sidebar/SidebarChildOrder.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

using namespace morvane;

namespace {

const Date now{};

// A document with a pinned container P holding the given items, in order.
struct Tree {
    SidebarDocument document = SidebarDocument::fresh(now);
    UUID pinned = document.spaces[0].pinnedContainerID;

    UUID add(SidebarItem item, const UUID& parent) {
        item.parentID = parent;
        const UUID id = item.id;
        document.items.push_back(std::move(item));
        // The parent is looked up only after the push, which may move the vector's elements. If no
        // item has that id, the new item stays in `items` with its `parentID` set but is listed
        // nowhere.
        for (auto& i : document.items)
            if (i.id == parent) i.children.push_back(id);
        return id;
    }
    UUID folder(const UUID& parent, std::string title = "F") { return add(SidebarItem::folder(std::move(title), parent, now), parent); }
    UUID tab(const UUID& parent) { return add(SidebarItem::tab("https://a.example", "A", parent, now), parent); }
    // The reference points into `items`, so it must not be kept across an add. An unknown id
    // throws, which the delete test uses to show that a folder is gone.
    const SidebarItem& item(const UUID& id) const {
        for (const auto& i : document.items)
            if (i.id == id) return i;
        throw std::runtime_error("no item");
    }
    std::vector<UUID> children(const UUID& id) const { return item(id).children; }
};

}  // namespace

TEST(SidebarFolders, AddFolderClampsItsPlaceAndKeepsTheTitleAsGiven) {
    Tree t;
    const UUID a = t.tab(t.pinned), b = t.tab(t.pinned);
    // With a and b in place, -3 becomes 0 and puts the folder first; 99 then becomes 3, the end of
    // the list of three. The spaces around the title stay, as trimming belongs to the rename.
    const UUID first = t.document.addFolder("  New  ", t.pinned, -3, now);
    const UUID last = t.document.addFolder("End", t.pinned, 99, now);
    EXPECT_EQ(t.children(t.pinned), (std::vector<UUID>{first, a, b, last}));
    EXPECT_EQ(t.document.items.back().id, last);
    EXPECT_EQ(t.item(first).title, "  New  ");
    EXPECT_EQ(t.item(first).parentID, t.pinned);

    const UUID orphan = t.document.addFolder("Lost", UUID::random(), 0, now);
    EXPECT_EQ(t.document.items.back().id, orphan);  // kept, though no parent lists it
}

TEST(SidebarFolders, RenameTrimsCutsAndRefusesWhatIsNoFolder) {
    Tree t;
    const UUID f = t.folder(t.pinned, "Old"), tab = t.tab(t.pinned);
    t.document.renameFolder(f, "  \n Work \t");
    EXPECT_EQ(t.item(f).title, "Work");
    // The limit that shows here is 60 characters: 59 x's and the é fit, and the flag is dropped
    // whole. A cut at 60 bytes would lose part of the é.
    t.document.renameFolder(f, std::string(59, 'x') + "é🇫🇷");  // 61 characters, the flag one of them
    EXPECT_EQ(t.item(f).title, std::string(59, 'x') + "é");
    // A title that is blank once trimmed, an item that is a tab and an unknown id each leave the
    // document equal to this copy.
    const auto before = t.document;
    t.document.renameFolder(f, " \n ");
    t.document.renameFolder(tab, "Tab");
    t.document.renameFolder(UUID::random(), "None");
    EXPECT_EQ(t.document, before);
}

TEST(SidebarFolders, MoveCountsPlacesWithoutTheMovedItem) {
    struct Case {
        std::optional<std::int64_t> at;
        std::vector<int> expected;  // positions of a, b, c
    };
    // b is taken out first, leaving a, c, and the place counts in that shorter list. So 2 means
    // the end and gives a, c, b; counted with b still listed, 2 would have left it where it was.
    // No place also means the end, and -5 and 9 are held to the two ends.
    for (const auto& c : std::vector<Case>{{2, {0, 2, 1}}, {0, {1, 0, 2}}, {std::nullopt, {0, 2, 1}}, {-5, {1, 0, 2}}, {9, {0, 2, 1}}}) {
        Tree t;
        const std::vector<UUID> abc{t.tab(t.pinned), t.tab(t.pinned), t.tab(t.pinned)};
        t.document.moveItem(abc[1], t.pinned, c.at);
        std::vector<UUID> expected(3);
        // Turns positions into an order: for {0, 2, 1}, a goes to slot 0, b to slot 2 and c to
        // slot 1, so the list reads a, c, b.
        for (int i = 0; i < 3; ++i) expected[c.expected[i]] = abc[i];
        EXPECT_EQ(t.children(t.pinned), expected) << c.at.value_or(-99);
    }
}

TEST(SidebarFolders, MoveRefusesCyclesAndCleansTheOldParent) {
    Tree t;
    const UUID f = t.folder(t.pinned), g = t.folder(f), h = t.folder(g), tab = t.tab(t.pinned);
    const auto before = t.document;
    // Refused in turn: a folder into itself, a folder into its own grandchild h, an unknown item,
    // and an unknown target. Letting either of the first two through would cut the branch off from
    // the pinned container.
    t.document.moveItem(f, f);
    t.document.moveItem(f, h);
    t.document.moveItem(UUID::random(), f);
    t.document.moveItem(tab, UUID::random());
    EXPECT_EQ(t.document, before);

    t.document.items[0].children = {};  // favourites
    for (auto& i : t.document.items)
        if (i.id == t.pinned) i.children.push_back(tab);  // listed twice
    // The pinned container now lists f, tab, tab. The move has to drop both entries, or the tab
    // would show under two parents.
    t.document.moveItem(tab, g, 0);
    EXPECT_EQ(t.children(t.pinned), std::vector<UUID>{f});
    EXPECT_EQ(t.children(g), (std::vector<UUID>{tab, h}));
    EXPECT_EQ(t.item(tab).parentID, g);

    // An item with no parent and no listing has nothing to be removed from, yet it can still be
    // moved in. With no place given it goes behind g.
    SidebarItem loose = SidebarItem::tab("https://b.example", "B", std::nullopt, now);
    t.document.items.push_back(loose);
    t.document.moveItem(loose.id, f);
    EXPECT_EQ(t.children(f), (std::vector<UUID>{g, loose.id}));
}

TEST(SidebarFolders, DeleteFolderPutsItsChildrenInItsPlace) {
    Tree t;
    const UUID x = t.tab(t.pinned), f = t.folder(t.pinned), y = t.tab(t.pinned);
    const UUID c1 = t.tab(f), c2 = t.folder(f);
    t.document.deleteFolder(f);
    EXPECT_EQ(t.children(t.pinned), (std::vector<UUID>{x, c1, c2, y}));
    EXPECT_EQ(t.item(c1).parentID, t.pinned);
    EXPECT_EQ(t.item(c2).parentID, t.pinned);
    // The folder leaves `items` as well as its parent's list.
    EXPECT_THROW(t.item(f), std::runtime_error);

    const auto before = t.document;
    t.document.deleteFolder(x);             // a tab
    t.document.deleteFolder(t.pinned);      // a container
    t.document.deleteFolder(UUID::random());
    EXPECT_EQ(t.document, before);

    // Here the deleted folder has no place of its own in c2's list to hand on. Its child must
    // still be listed by c2, or it would drop out of the sidebar.
    const UUID unlisted = t.folder(c2), inner = t.tab(unlisted);
    for (auto& i : t.document.items)
        if (i.id == c2) i.children.clear();  // the parent does not list it
    t.document.deleteFolder(unlisted);
    EXPECT_EQ(t.children(c2), std::vector<UUID>{inner});
}

TEST(SidebarFolders, TabsInsideSearchFoldersDepthFirst) {
    Tree t;
    // g sits between t1 and the last tab, so the order tells the walks apart: depth first gives
    // t1, t2, t3, while level by level would give t1, t3, t2. The split added below is neither a
    // tab nor searched.
    const UUID f = t.folder(t.pinned), t1 = t.tab(f), g = t.folder(f), t2 = t.tab(g);
    t.add(SidebarItem::split(f, now), f);
    const UUID t3 = t.tab(f);
    EXPECT_EQ(t.document.tabs(f), (std::vector<UUID>{t1, t2, t3}));
    EXPECT_TRUE(t.document.tabs(UUID::random()).empty());
    EXPECT_EQ(t.document.tabs(t.pinned), (std::vector<UUID>{t1, t2, t3}));
}

// A synced document whose links loop ends every walk instead of hanging.
TEST(SidebarFolders, WalksEndOnACycle) {
    Tree t;
    const UUID f = t.folder(t.pinned), g = t.folder(f), tab = t.tab(g);
    // Afterwards f lists g, g lists tab and f, and f names g as its parent, so the links loop both
    // downwards and upwards. The pinned container still lists f, which keeps the loop reachable
    // from the top.
    for (auto& i : t.document.items) {
        if (i.id == f) i.parentID = g;
        if (i.id == g) i.children.push_back(f);
    }
    EXPECT_EQ(t.document.tabs(f), std::vector<UUID>{tab});
    const auto before = t.document;
    // The target id is copied so that the argument does not refer into the items the call changes.
    t.document.moveItem(tab, UUID(t.document.items[0].id));  // walks up from the favourites: fine
    t.document.moveItem(f, g);                               // g is below f through the loop: refused
    EXPECT_EQ(t.children(g), (std::vector<UUID>{f}));
    const UUID outside = t.tab(t.pinned);
    t.document.moveItem(outside, g);  // walking up from g loops without meeting `outside`
    EXPECT_EQ(t.item(outside).parentID, g);

    auto children = [&](const UUID& parent) {
        std::vector<SidebarItem> out;
        for (const UUID& id : t.item(parent).children) out.push_back(t.item(id));
        return out;
    };
    // The pinned container leads to f and f to g; g lists f again, which must not be offered a
    // second time.
    EXPECT_EQ(FolderMoveTarget::all(t.document.spaces, children).size(), 2u);
    (void)before;
}

namespace {

// Pinned folders shaped as a synced document may bring them, each holding one tab of its own.
struct Shape {
    const char* name;
    std::size_t folders;
    // The children each folder lists, by folder number; the last folder's tab comes first.
    std::function<std::vector<std::size_t>(std::size_t)> subfolders;
};

struct Shaped {
    SidebarDocument document = SidebarDocument::fresh(now);
    std::vector<UUID> folders, tabs;
    // Position in `items` by id. Scanning for each child instead would make the 20000-folder chain
    // quadratic.
    std::unordered_map<UUID, std::size_t> at;

    // Each folder and tab is pushed as a pair, then the links are made, and the index is filled
    // last. All folders name the pinned container as parent, whichever folder lists them, so the
    // expected walks rest on `children` alone.
    explicit Shaped(const Shape& shape) {
        const UUID pinned = document.spaces[0].pinnedContainerID;
        for (std::size_t i = 0; i < shape.folders; ++i) {
            document.items.push_back(SidebarItem::folder("F" + std::to_string(i), pinned, now));
            folders.push_back(document.items.back().id);
            document.items.push_back(SidebarItem::tab("https://a.example/" + std::to_string(i), "T", folders.back(), now));
            tabs.push_back(document.items.back().id);
        }
        for (std::size_t i = 0; i < shape.folders; ++i) {
            // The pairs are the last 2 * folders items, so folder i lies 2 * (folders - i) from
            // the end: with two folders, 4 back for the first and 2 back for the second.
            SidebarItem& folder = document.items[document.items.size() - 2 * (shape.folders - i)];
            // The folder's own tab goes before its subfolders, so a depth-first walk meets the
            // tabs in folder order, the order of `tabs`.
            folder.children.push_back(tabs[i]);
            for (std::size_t sub : shape.subfolders(i)) folder.children.push_back(folders[sub]);
        }
        for (auto& item : document.items)
            if (item.id == pinned) item.children.push_back(folders[0]);
        for (std::size_t i = 0; i < document.items.size(); ++i) at.emplace(document.items[i].id, i);
    }
    FolderMoveTarget::Children children() const {
        // Holds `this`, so the function must not outlive the `Shaped` it came from.
        return [this](const UUID& parent) {
            std::vector<SidebarItem> out;
            for (const UUID& id : document.items[at.at(parent)].children) out.push_back(document.items[at.at(id)]);
            return out;
        };
    }
};

}  // namespace

// Every walk over the folders expands each folder once, without recursion, whatever the shape.
TEST(SidebarFolders, WalksExpandEachFolderOnceWhateverTheShape) {
    // Both are constants, so the lambdas below can read them without a capture. With each child
    // listed twice, a walk that expanded repeats would reach folder i 2^i times, over 536 million
    // times for the last of 30; the long chain puts the same strain on recursion.
    const std::size_t chain = 20000, repeated = 30;
    const Shape shapes[] = {
        {"a folder naming itself", 1, [](std::size_t) { return std::vector<std::size_t>{0, 0}; }},
        {"a child listed twice at every level", repeated,
         [](std::size_t i) { return i + 1 < repeated ? std::vector<std::size_t>{i + 1, i + 1} : std::vector<std::size_t>{}; }},
        {"two folders in a loop", 2, [](std::size_t i) { return std::vector<std::size_t>{1 - i}; }},
        {"a deep chain", chain, [](std::size_t i) { return i + 1 < chain ? std::vector<std::size_t>{i + 1} : std::vector<std::size_t>{}; }},
    };
    for (const Shape& shape : shapes) {
        const Shaped sidebar(shape);
        EXPECT_EQ(sidebar.document.tabs(sidebar.folders[0]), sidebar.tabs) << shape.name;

        const auto targets = FolderMoveTarget::all(sidebar.document.spaces, sidebar.children());
        // In each shape folder i first appears at depth i, so the depth limit is also a limit on
        // how many are listed.
        const std::size_t listed = std::min(shape.folders, FolderMoveTarget::maxDepth);
        ASSERT_EQ(targets.size(), listed) << shape.name;
        for (std::size_t i = 0; i < listed; ++i) {
            EXPECT_EQ(targets[i].folderID, sidebar.folders[i]) << shape.name;
            EXPECT_EQ(targets[i].depth(), static_cast<std::int64_t>(i)) << shape.name;
        }

        // A share link carries as many levels as a received link may hold, and reads back whole.
        const auto folder = FolderShareLink::folder(sidebar.document.items[sidebar.at.at(sidebar.folders[0])], sidebar.children());
        // Each folder holds one tab, so the number of links equals the number of folder levels
        // carried.
        EXPECT_EQ(folder.linkCount(), static_cast<std::int64_t>(std::min(shape.folders, FolderShareLink::maxNesting))) << shape.name;
        const auto link = FolderShareLink::url(folder);
        ASSERT_TRUE(link) << shape.name;
        EXPECT_EQ(FolderShareLink::folder(*link), folder) << shape.name;
    }
}

TEST(SidebarChildOrder, ListedKeepsPlacesAndIndexesTakeTheFirst) {
    const UUID a = UUID::random(), b = UUID::random(), x = UUID::random();
    auto listed = SidebarChildOrder::listed<std::string>({a, x, b}, [&](const UUID& id) -> std::optional<std::string> {
        if (id == x) return std::nullopt;
        return id == a ? "a" : "b";
    });
    ASSERT_EQ(listed.size(), 2u);
    // x has no item and is left out, but b keeps index 2, its place in the full list of ids. In
    // `indexes` the second a is passed over, so a stays at 0.
    EXPECT_EQ(listed[0].index, 0);
    EXPECT_EQ(listed[0].item, "a");
    EXPECT_EQ(listed[1].index, 2);
    EXPECT_EQ(SidebarChildOrder::indexes({a, b, a}), (std::unordered_map<UUID, std::int64_t>{{a, 0}, {b, 1}}));
}

TEST(FolderMoveTarget, PinnedFoldersDepthFirstWithTheirPaths) {
    Tree t;
    // Empty titles for the space and for one folder bring out the fallback names "Space" and
    // "Untitled" in the paths.
    t.document.spaces[0].setTitle("");
    const UUID a = t.folder(t.pinned, "A"), b = t.folder(a, "B"), untitled = t.folder(t.pinned, "");
    SidebarItem live = SidebarItem::folder("Live", t.pinned, now);
    // Setting this field is what makes the folder a live one. Live folders and tab groups are not
    // offered as targets, nor are the folders under them, and the favourites are not searched.
    live.liveFolder = LiveFolderData{};
    const UUID liveID = t.add(live, t.pinned);
    t.folder(liveID, "Under live");
    SidebarItem group = SidebarItem::tabGroupFolder("Group", t.pinned, now);
    t.folder(t.add(group, t.pinned), "Under group");
    t.folder(t.document.spaces[0].favoritesContainerID, "In favourites");
    t.tab(t.pinned);

    auto children = [&](const UUID& parent) {
        std::vector<SidebarItem> out;
        for (const UUID& id : t.item(parent).children) out.push_back(t.item(id));
        return out;
    };
    const UUID space = t.document.spaces[0].id;
    const auto targets = FolderMoveTarget::menu(t.document.spaces[0], children);
    EXPECT_EQ(targets, (std::vector<FolderMoveTarget>{{a, space, {"Space", "A"}},
                                                      {b, space, {"Space", "A", "B"}},
                                                      {untitled, space, {"Space", "Untitled"}}}));
    EXPECT_EQ(targets[0].title(), "Pin to Space / A");
    // Depth leaves out the space and the folder itself: {"Space", "A"} gives 0 and {"Space", "A",
    // "B"} gives 1. The empty path below gives 0, not a negative number.
    EXPECT_EQ(targets[0].depth(), 0);
    EXPECT_EQ(targets[1].depth(), 1);
    EXPECT_EQ(targets[1].name(), "B");
    EXPECT_EQ(FolderMoveTarget{}.name(), "");
    EXPECT_EQ(FolderMoveTarget{}.depth(), 0);
}
