/*
 * Checks where a link's new tab lands in the sidebar and what a click on a link does under given
 * modifier keys. The placement tests build a small sidebar in memory and pass a lookup callback to
 * the placement functions, which work from ids alone. The click tests pass the address, key bits
 * and elapsed time directly and need no sidebar. Expected slots are child indexes that follow from
 * the order in which a test adds its items, so inserting or moving an add call shifts the numbers
 * checked after it.
 */
#include <gtest/gtest.h>

#include <map>

#include "MorvaneCore/Links/LinkGroupFolder.h"
#include "MorvaneCore/Links/LinkPreview.h"
#include "MorvaneCore/Links/LinkSplitClick.h"
#include "MorvaneCore/Links/LinkTabPlacement.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"

using namespace morvane;

namespace {

// A small sidebar: items keyed by id, each listed by its parent.
struct Tree {
    // Owns the items. Map nodes stay put on insertion, so a pointer handed out by the lookup
    // survives later calls to add.
    std::map<UUID, SidebarItem> items;
    UUID space = UUID::random();

    // Links both directions at once: the child stores its parent's id and the parent appends the
    // child's, so call order becomes sibling order. The parent given here overwrites whatever the
    // factory set, and it must already be in the map, since at throws for an unknown id.
    UUID add(SidebarItem item, std::optional<UUID> parent) {
        item.parentID = parent;
        const UUID id = item.id;
        if (parent) items.at(*parent).children.push_back(id);
        items.emplace(id, std::move(item));
        return id;
    }
    UUID container(ContainerKind::Kind kind) { return add(SidebarItem::container({kind, space}, UUID::random(), Date{}), std::nullopt); }
    UUID tab(UUID parent, std::optional<UUID> referrer = std::nullopt) {
        auto item = SidebarItem::tab("https://a.test/", "A", parent, Date{});
        item.tab()->referrerID = referrer;
        return add(std::move(item), parent);
    }
    UUID folder(UUID parent) { return add(SidebarItem::folder("F", parent, Date{}), parent); }
    UUID split(UUID parent) { return add(SidebarItem::split(parent, Date{}), parent); }
    SidebarItem& operator[](UUID id) { return items.at(id); }
    // Captures this instead of copying the map, so a lookup taken early in a test also finds items
    // added later. The Tree must outlive it.
    SidebarLookup lookup() const {
        return [this](const UUID& id) -> const SidebarItem* {
            auto it = items.find(id);
            return it == items.end() ? nullptr : &it->second;
        };
    }
};

}  // namespace

TEST(LinkTabPlacement, BelowTheSourceInTodayOnly) {
    using Slot = LinkTabPlacement::Slot;
    Tree t;
    const UUID today = t.container(ContainerKind::Kind::today), pinned = t.container(ContainerKind::Kind::pinned);
    for (int i = 0; i < 3; ++i) t.tab(today);
    // Indexes in today: the source is 3, two tabs it referred are 4 and 5, an unrelated one is 6
    // and a third referred tab is 7.
    const UUID source = t.tab(today);
    t.tab(today, source);
    t.tab(today, source);
    const UUID other = t.tab(today, UUID::random());
    t.tab(today, source);
    const auto item = t.lookup();

    EXPECT_EQ(LinkTabPlacement::belowSource(source, false, item), (Slot{today, 4}));
    // With true, the slot moves past the tabs at 4 and 5 and stops at 6, where the referrer
    // differs; the tab at 7 is not reached. For other, at 6, the next tab names a different
    // referrer, so the slot is simply 7.
    EXPECT_EQ(LinkTabPlacement::belowSource(source, true, item), (Slot{today, 6}));
    EXPECT_EQ(LinkTabPlacement::belowSource(other, true, item), (Slot{today, 7}));

    // A pane counts by its split: the split is child 8 of today, so the slot is 9 in today and not
    // a position within the split.
    const UUID split = t.split(today);
    t.tab(split);
    const UUID pane = t.tab(split);
    EXPECT_EQ(LinkTabPlacement::belowSource(pane, false, item), (Slot{today, 9}));

    // Plain folders differ from splits: the slot stays in the innermost folder, even two levels
    // below today.
    const UUID folder = t.folder(today);
    const UUID inner = t.folder(folder);
    const UUID deep = t.tab(inner);
    EXPECT_EQ(LinkTabPlacement::belowSource(deep, false, item), (Slot{inner, 1}));

    // The flag is on the outer folder while the tab sits in a plain folder inside it, so looking
    // at the direct parent alone would miss it.
    const UUID live = t.folder(today);
    t[live].liveFolder = LiveFolderData{};
    const UUID inLive = t.tab(t.folder(live));
    const UUID pinnedTab = t.tab(t.folder(pinned));
    const UUID orphanParent = t.folder(today);
    // add would list the tab in its parent, so it goes in without one and parentID is set
    // afterwards. The tab then names a folder whose children lack it, which leaves no index to
    // place a slot after.
    const UUID unlisted = t.add(SidebarItem::tab("https://a.test/", "A", orphanParent, Date{}), std::nullopt);
    t[unlisted].parentID = orphanParent;
    const UUID rootless = t.tab(t.add(SidebarItem::folder("F", std::nullopt, Date{}), std::nullopt));
    // The first four are tabs in places that give no slot; the rest are a folder, a split, a
    // container and an unknown id.
    for (UUID none : {inLive, pinnedTab, unlisted, rootless, folder, split, today, UUID::random()}) {
        EXPECT_EQ(LinkTabPlacement::belowSource(none, false, item), std::nullopt);
        EXPECT_EQ(LinkTabPlacement::inTabGroup(none, false, item), std::nullopt);
    }
}

TEST(LinkTabPlacement, InsideATabGroupOfToday) {
    Tree t;
    const UUID today = t.container(ContainerKind::Kind::today), pinned = t.container(ContainerKind::Kind::pinned);
    const UUID group = t.add(SidebarItem::tabGroupFolder("G", today, Date{}), today);
    const UUID source = t.tab(group);
    for (int i = 0; i < 4; ++i) t.tab(group);
    // The split is child 5 of the group, after the source at 0 and four tabs, so the group has six
    // children and ends at slot 6. The pane resolves to the group, not to its split.
    const UUID pane = t.tab(t.split(group));
    const UUID outer = t.folder(today);
    // This group sits in a folder, so it is not a direct child of today, and that is enough to get
    // no slot.
    const UUID nested = t.tab(t.add(SidebarItem::tabGroupFolder("N", outer, Date{}), outer));
    const UUID pinnedGroup = t.tab(t.add(SidebarItem::tabGroupFolder("P", pinned, Date{}), pinned));
    const UUID plainFolder = t.tab(t.folder(today));
    const auto item = t.lookup();

    EXPECT_EQ(LinkTabPlacement::inTabGroup(source, true, item), (LinkTabPlacement::Slot{group, 0}));
    EXPECT_EQ(LinkTabPlacement::inTabGroup(source, false, item), (LinkTabPlacement::Slot{group, 6}));
    EXPECT_EQ(LinkTabPlacement::inTabGroup(pane, false, item), (LinkTabPlacement::Slot{group, 6}));
    for (UUID none : {nested, pinnedGroup, plainFolder}) EXPECT_EQ(LinkTabPlacement::inTabGroup(none, false, item), std::nullopt);
}

TEST(LinkGroupFolder, PlansByWhereTheSourceIs) {
    using Plan = LinkGroupFolder::Plan;
    Tree t;
    // The variable named pinned holds the favorites container in this test.
    const UUID today = t.container(ContainerKind::Kind::today), pinned = t.container(ContainerKind::Kind::favorites);
    t.tab(today);
    t.tab(today);
    // In today the source is child 2, the link group 3, pending 4, the split 5 and a plain folder
    // 6.
    const UUID source = t.tab(today);
    const UUID linkGroup = t.folder(today);
    t[linkGroup].linkGroup = true;
    for (int i = 0; i < 4; ++i) t.tab(linkGroup);
    const UUID grouped = t[linkGroup].children[1];
    const UUID pending = t.tab(today);
    const UUID pinnedSource = t.tab(pinned);
    const UUID pinnedAlone = t.tab(t.folder(pinned));
    const UUID split = t.split(today);
    const UUID pane = t.tab(split);
    const UUID inFolder = t.tab(t.folder(today));
    const auto item = t.lookup();

    EXPECT_EQ(LinkGroupFolder::plan(source, item, {}, today, std::nullopt), Plan::group(today, 2, "Group 1"));
    // Names are compared case-sensitively: "group 3" does not occupy "Group 3", so the first free
    // number is 3.
    EXPECT_EQ(LinkGroupFolder::plan(source, item, {"Group 1", "Group 2", "group 3"}, today, std::nullopt), Plan::group(today, 2, "Group 3"));
    // A source already in a link group needs no pending tab: the slot is the end of that group,
    // after its four children.
    EXPECT_EQ(LinkGroupFolder::plan(grouped, item, {}, today, pending), Plan::append(linkGroup, 4));
    EXPECT_EQ(LinkGroupFolder::plan(pinnedSource, item, {}, today, std::nullopt), Plan::none());
    // The source has no index in today, so the new group takes the pending tab's place, 4, and the
    // plan carries that tab's id. Without a pending tab or a today id the plan is none.
    EXPECT_EQ(LinkGroupFolder::plan(pinnedSource, item, {}, today, pending), Plan::gather(today, 4, "Group 1", pending));
    EXPECT_EQ(LinkGroupFolder::plan(pinnedSource, item, {}, std::nullopt, pending), Plan::none());
    // Pending has to be a tab directly in today; a folder, a tab inside the link group and one
    // under favorites are all refused.
    for (UUID notPending : {linkGroup, grouped, pinnedAlone})
        EXPECT_EQ(LinkGroupFolder::plan(pinnedSource, item, {}, today, notPending), Plan::none());
    for (UUID none : {pane, inFolder, today, UUID::random()}) EXPECT_EQ(LinkGroupFolder::plan(none, item, {}, today, pending), Plan::none());

    // A folder gathered for another source is not reused; its own is, before any pending tab.
    t[linkGroup].linkGroupSource = UUID::random();
    EXPECT_EQ(LinkGroupFolder::plan(pinnedSource, item, {}, today, pending), Plan::gather(today, 4, "Group 1", pending));
    t[linkGroup].linkGroupSource = pinnedSource;
    EXPECT_EQ(LinkGroupFolder::plan(pinnedSource, item, {}, today, pending), Plan::append(linkGroup, 4));

    // True for sources under favorites, with or without a folder between; a source in today can be
    // grouped at once and has nothing to wait for.
    EXPECT_TRUE(LinkGroupFolder::waitsForASecondLink(pinnedSource, item));
    EXPECT_TRUE(LinkGroupFolder::waitsForASecondLink(pinnedAlone, item));
    for (UUID no : {source, pane, inFolder, linkGroup}) EXPECT_FALSE(LinkGroupFolder::waitsForASecondLink(no, item));
}

// Two conditions must hold together: the linkGroup flag and fewer than two children. No lookup is
// passed, so the ids are merely counted and need not resolve.
TEST(LinkGroupFolder, DissolvesBelowTwoTabs) {
    SidebarItem folder = SidebarItem::folder("F", std::nullopt, Date{});
    folder.children = {UUID::random(), UUID::random()};
    EXPECT_FALSE(LinkGroupFolder::dissolves(folder));
    folder.linkGroup = true;
    EXPECT_FALSE(LinkGroupFolder::dissolves(folder));
    folder.children.pop_back();
    EXPECT_TRUE(LinkGroupFolder::dissolves(folder));
    folder.children.clear();
    EXPECT_TRUE(LinkGroupFolder::dissolves(folder));
    folder.linkGroup = false;
    EXPECT_FALSE(LinkGroupFolder::dissolves(folder));
}

// Option is required, and shift or control cancels it. The form with an age accepts 0 to 2.0, both
// ends included, and is stricter on keys: command passes without an age but is refused with one.
TEST(LinkSplitClick, OpensSplitsForWebLinksByKeysAndAge) {
    using namespace LinkModifiers;
    constexpr auto web = "https://a.test/";
    const std::uint64_t capsLock = 0x10000;
    EXPECT_TRUE(LinkSplitClick::opensSplit(web, option | capsLock));
    EXPECT_TRUE(LinkSplitClick::opensSplit(web, option | command));
    EXPECT_FALSE(LinkSplitClick::opensSplit(web, option | shift));
    EXPECT_FALSE(LinkSplitClick::opensSplit(web, option | control));
    EXPECT_FALSE(LinkSplitClick::opensSplit(web, 0));

    EXPECT_TRUE(LinkSplitClick::opensSplit(web, option, 2.0));
    EXPECT_TRUE(LinkSplitClick::opensSplit(web, option, 0.0));
    EXPECT_FALSE(LinkSplitClick::opensSplit(web, option | command, 0.5));
    EXPECT_FALSE(LinkSplitClick::opensSplit(web, option, 2.01));
    EXPECT_FALSE(LinkSplitClick::opensSplit(web, option, -0.1));
    // NaN compares false with any number, so a check that rejects values below 0 or above 2 would
    // let it through; the age must be proven inside the range.
    EXPECT_FALSE(LinkSplitClick::opensSplit(web, option, std::nan("")));

    // Caps lock is ignored, but command is refused. The counts matter too: 2 against 3 adds a
    // pane, while 3 against 3 and 1 against 3 do not.
    EXPECT_TRUE(LinkSplitClick::middleClickAddsPane(web, true, 2, 3, 0.1, capsLock));
    EXPECT_FALSE(LinkSplitClick::middleClickAddsPane(web, false, 2, 3, 0.1, 0));
    EXPECT_FALSE(LinkSplitClick::middleClickAddsPane(web, true, 3, 3, 0.1, 0));
    EXPECT_FALSE(LinkSplitClick::middleClickAddsPane(web, true, 1, 3, 0.1, 0));
    EXPECT_FALSE(LinkSplitClick::middleClickAddsPane(web, true, 2, 3, 0.1, command));
    EXPECT_FALSE(LinkSplitClick::middleClickAddsPane(web, true, 2, 3, 3.0, 0));

    // Keys, counts and age would all pass, so the address alone causes the refusal. A bare host
    // without a scheme does not count as a web link.
    for (const char* other : {"mailto:a@b.test", "file:///tmp/a", "data:text/plain,a", "a.test", "not a link"}) {
        EXPECT_FALSE(LinkSplitClick::opensSplit(other, option)) << other;
        EXPECT_FALSE(LinkSplitClick::opensSplit(other, option, 0.1)) << other;
        EXPECT_FALSE(LinkSplitClick::middleClickAddsPane(other, true, 2, 3, 0.1, 0)) << other;
    }
    // In GDK bit 1 is the lock state, which is dropped, and bit 2 is Control, which becomes
    // command here.
    EXPECT_EQ(fromGdk((1u << 0) | (1u << 3) | (1u << 26) | (1u << 1)), shift | option | control);
    EXPECT_EQ(fromGdk(1u << 2), command);
}

TEST(LinkPreview, SaysWhatAClickWithTheHeldKeysDoes) {
    using namespace LinkModifiers;
    using C = LinkPreview::Click;
    constexpr auto web = "HTTPS://Example.com/a";
    struct Case {
        std::uint64_t keys;
        bool peek;
        std::optional<C> click;
    };
    // Split view is decided first, so option with command splits. Adding shift rules the split
    // out, and command then wins over peek. Shift gives a peek just when the flag allows it, and
    // control blocks even command.
    for (const auto& c : std::vector<Case>{{option, false, C::splitView},
                                           {option | command, false, C::splitView},
                                           {option | shift | command, true, C::newTab},
                                           {option | shift, true, C::peek},
                                           {option | shift, false, std::nullopt},
                                           {command, false, C::newTab},
                                           {control | command, false, std::nullopt},
                                           {shift, false, std::nullopt},
                                           {shift, true, C::peek},
                                           {0, true, std::nullopt}})
        EXPECT_EQ(LinkPreview::click(web, c.keys, c.peek), c.click) << c.keys;
    EXPECT_EQ(LinkPreview::text(web, option, false), (LinkPreview::Text{"Open ", web, " in Split View"}));
    EXPECT_EQ(LinkPreview::text(web, command, false).string(), "Open HTTPS://Example.com/a in a new tab");
    EXPECT_EQ(LinkPreview::text(web, shift, true).trail, " in Peek");
    // Control yields no click, so the lead and middle stay empty and the shortened address goes in
    // the trail.
    EXPECT_EQ(LinkPreview::text("https://Example.com/", control, false), (LinkPreview::Text{"", "", "Example.com"}));
    for (const char* other : {"mailto:a@b.test", "file:///tmp/a", "javascript:void(0)"}) {
        EXPECT_EQ(LinkPreview::click(other, command, true), std::nullopt);
        EXPECT_EQ(LinkPreview::text(other, command, true).trail, other);
    }
    // One trailing slash is removed, not the whole run. In the next case the slash belongs to the
    // query and stays, as do the user and port.
    EXPECT_EQ(LinkPreview::shortAddress("https://a.test/b//"), "a.test/b/");
    EXPECT_EQ(LinkPreview::shortAddress("https://u@a.test:8080/b?c=/"), "u@a.test:8080/b?c=/");
    EXPECT_EQ(LinkMenu::item(true), (LinkMenu::Item{"Open Link in New Tab", false}));
    EXPECT_EQ(LinkMenu::item(false, "Open").opensInBackground, true);
}
