#include <gtest/gtest.h>

#include <algorithm>

#include "MorvaneCore/Sync/SidebarMerge.h"
#include "SyncFixture.h"

using namespace morvane;
using SyncFixture::Doc;
using SyncFixture::later;
using SyncFixture::now;

namespace {

SidebarItem& at(SidebarDocument& doc, const UUID& id) {
    auto it = std::find_if(doc.items.begin(), doc.items.end(), [&](const SidebarItem& i) { return i.id == id; });
    if (it == doc.items.end()) throw std::logic_error("no item");
    return *it;
}
const SidebarItem* in(const SidebarDocument& doc, const UUID& id) {
    auto it = std::find_if(doc.items.begin(), doc.items.end(), [&](const SidebarItem& i) { return i.id == id; });
    return it == doc.items.end() ? nullptr : &*it;
}
void remove(SidebarDocument& doc, const UUID& id) {
    for (auto& item : doc.items) std::erase(item.children, id);
    std::erase_if(doc.items, [&](const SidebarItem& i) { return i.id == id; });
}
std::vector<UUID> idsOf(const std::vector<SidebarItem>& items) {
    std::vector<UUID> out;
    for (const auto& i : items) out.push_back(i.id);
    return out;
}

// A base with a folder of two tabs in the pinned container and a second space.
struct Sides {
    Doc base;
    UUID folder, a, b, other;
    SidebarDocument local, remote;
    Sides() {
        folder = base.folder(base.pinned(), "Folder");
        a = base.tab(folder, "https://a.example", "A");
        b = base.tab(folder, "https://b.example", "B");
        auto second = SidebarDocument::fresh(now);
        other = second.spaces[0].id;
        base.document.spaces.push_back(second.spaces[0]);
        base.document.spaceOrder.push_back(other);
        for (auto& item : second.items) base.document.items.push_back(item);
        base.document.profiles = std::vector<BrowserProfile>{{UUID::random(), "Work"}};
        local = remote = base.document;
    }
    SidebarDocument merged() const { return SidebarMerge::merge(base.document, local, remote); }
};

}  // namespace

TEST(SidebarDocumentMerge, RemoteUnchangedGivesLocal) {
    Sides s;
    at(s.local, s.a).title = "Renamed";
    const UUID added = UUID::random();
    auto tab = SidebarItem::tab("https://new.example", "New", s.folder, now);
    tab.id = added;
    s.local.items.insert(s.local.items.begin(), tab);
    at(s.local, s.folder).children.push_back(added);
    std::swap(s.local.spaceOrder[0], s.local.spaceOrder[1]);
    s.local.spaces[0].setTitle("Mine");
    s.local.profiles = std::nullopt;
    s.local.version = 3;

    const auto merged = s.merged();
    auto expectedOrder = idsOf(s.base.document.items);
    expectedOrder.push_back(added);  // base's order, then local additions
    EXPECT_EQ(idsOf(merged.items), expectedOrder);
    for (const auto& item : merged.items) EXPECT_EQ(item, *in(s.local, item.id));
    EXPECT_EQ(merged.spaces, s.local.spaces);
    EXPECT_EQ(merged.spaceOrder, s.local.spaceOrder);
    EXPECT_EQ(merged.profiles, std::nullopt);
    EXPECT_EQ(merged.version, 3);
}

TEST(SidebarDocumentMerge, DocumentFieldsAreRemotesUnlessOnlyLocalChangedThem) {
    Sides s;
    s.local.defaultProfileName = "Work";  // always remote's, even when remote left it
    s.local.favoritesContainerID = UUID::random();
    s.remote.version = 5;
    s.local.profileFavorites = std::vector<ProfileFavorites>{};
    s.remote.items.push_back(SidebarItem::tab("https://r.example", "R", s.base.pinned(), now));  // remote changed
    auto merged = s.merged();
    EXPECT_EQ(merged.defaultProfileName, std::nullopt);
    EXPECT_EQ(merged.favoritesContainerID, s.base.document.favoritesContainerID);
    EXPECT_EQ(merged.version, 5);
    EXPECT_EQ(merged.profileFavorites, s.local.profileFavorites);

    // Both changed the profiles, remote to none: remote's none.
    s.local.profiles->push_back({UUID::random(), "Home"});
    s.remote.profiles = std::nullopt;
    EXPECT_EQ(s.merged().profiles, std::nullopt);
}

TEST(SidebarDocumentMerge, ItemFieldsBothSidesChanged) {
    Sides s;
    // Both renamed the folder: remote's title. Local also changed linkGroup: remote's.
    at(s.local, s.folder).title = "Local";
    at(s.local, s.folder).linkGroup = true;
    at(s.remote, s.folder).title = "Remote";
    at(s.local, s.folder).isUnread = true;  // only local: kept
    auto merged = s.merged();
    EXPECT_EQ(in(merged, s.folder)->title, "Remote");
    EXPECT_EQ(in(merged, s.folder)->linkGroup, std::nullopt);
    EXPECT_TRUE(in(merged, s.folder)->isUnread);

    // Remote left the item as it was: local's whole item, linkGroup and all.
    s.remote = s.base.document;
    EXPECT_EQ(*in(s.merged(), s.folder), *in(s.local, s.folder));

    // Local renamed while remote only reordered the children: local's title, remote's order.
    Sides t;
    at(t.local, t.folder).title = "Local";
    at(t.remote, t.folder).children = {t.b, t.a};
    merged = t.merged();
    EXPECT_EQ(in(merged, t.folder)->title, "Local");
    EXPECT_EQ(in(merged, t.folder)->children, (std::vector<UUID>{t.b, t.a}));
}

TEST(SidebarDocumentMerge, RemovalBeatsEdit) {
    Sides s;
    remove(s.local, s.a);
    at(s.remote, s.a).tab()->url = "https://edited.example";
    remove(s.remote, s.b);
    at(s.local, s.b).title = "Edited";
    const auto merged = s.merged();
    EXPECT_EQ(in(merged, s.a), nullptr);
    EXPECT_EQ(in(merged, s.b), nullptr);
    EXPECT_TRUE(in(merged, s.folder)->children.empty());
}

TEST(SidebarDocumentMerge, OrphansMoveUpToTheNearestSurvivingAncestor) {
    Sides s;
    const auto tab = SidebarItem::tab("https://new.example", "New", s.folder, now);
    const UUID added = tab.id;
    s.local.items.push_back(tab);
    at(s.local, s.folder).children.push_back(added);
    remove(s.remote, s.folder);  // its tabs a and b still name it
    const auto merged = s.merged();
    EXPECT_EQ(in(merged, s.folder), nullptr);
    for (const UUID& id : {s.a, s.b, added}) EXPECT_EQ(in(merged, id)->parentID, s.base.pinned());
    EXPECT_EQ(in(merged, s.base.pinned())->children, (std::vector<UUID>{s.a, s.b, added}));  // appended in merge order
}

TEST(SidebarDocumentMerge, AnAncestorBeyondSixtyFourStepsIsNotSought) {
    for (const int depth : {64, 65}) {
        // A chain of `depth` folders under pinned with a tab in the deepest; remote removes the
        // chain, local edits the tab.
        Doc base;
        std::vector<UUID> chain{base.pinned()};
        for (int i = 0; i < depth; ++i) chain.push_back(base.folder(chain.back()));
        const UUID tab = base.tab(chain.back(), "https://deep.example");
        SidebarDocument local = base.document, remote = base.document;
        for (std::size_t i = 1; i < chain.size(); ++i) remove(remote, chain[i]);
        at(local, tab).title = "touched";
        const auto merged = SidebarMerge::merge(base.document, local, remote);
        ASSERT_NE(in(merged, tab), nullptr) << depth;
        if (depth == 64) {  // pinned is 64 steps above the missing parent: the last one tried
            EXPECT_EQ(in(merged, tab)->parentID, base.pinned());
            EXPECT_EQ(in(merged, base.pinned())->children, std::vector<UUID>{tab});
        } else {
            EXPECT_EQ(in(merged, tab)->parentID, chain.back());
            EXPECT_TRUE(in(merged, base.pinned())->children.empty());
        }
    }
}

TEST(SidebarDocumentMerge, ChildListsFollowTheParentLinks) {
    Sides s;
    // Local moved a out of the folder into pinned; remote reordered the folder.
    at(s.local, s.a).parentID = s.base.pinned();
    std::erase(at(s.local, s.folder).children, s.a);
    at(s.remote, s.folder).children = {s.b, s.a};
    const auto merged = s.merged();
    EXPECT_EQ(in(merged, s.folder)->children, std::vector<UUID>{s.b});
    EXPECT_EQ(in(merged, s.base.pinned())->children, (std::vector<UUID>{s.folder, s.a}));
}

TEST(SidebarDocumentMerge, MergeDataLooksPastActivity) {
    const Date t1 = now + std::chrono::minutes(1), t2 = now + std::chrono::minutes(2);
    TabData base("https://a.example", "A");
    TabData local = base, remote = base;
    local.url = "https://moved.example";
    local.timeLastActiveAt = t2;
    remote.timeLastActiveAt = t1;  // remote's only change is its time: local's tab, the later time
    EXPECT_EQ(SidebarMerge::mergeData(base, local, remote), ItemData(local));
    remote.url = "https://remote.example";  // a real remote change: remote's tab, still the later time
    TabData expected = remote;
    expected.timeLastActiveAt = t2;
    EXPECT_EQ(SidebarMerge::mergeData(base, local, remote), ItemData(expected));

    const UUID p = UUID::random(), q = UUID::random();
    SplitData split;
    split.widthFactors = {{p, 0.5}, {q, 0.5}};
    split.focusTabID = p;
    SplitData localSplit = split, remoteSplit = split;
    localSplit.widthFactors = {{p, 0.3}, {q, 0.7}};
    localSplit.timeLastActiveAt = t1;
    remoteSplit.focusTabID = q;
    remoteSplit.timeLastActiveAt = t2;
    SplitData expectedSplit = localSplit;
    expectedSplit.focusTabID = q;
    expectedSplit.timeLastActiveAt = t2;
    EXPECT_EQ(SidebarMerge::mergeData(split, localSplit, remoteSplit), ItemData(expectedSplit));

    // Different kinds, or containers: remote.
    EXPECT_EQ(SidebarMerge::mergeData(ItemData(base), ItemData(localSplit), ItemData(FolderData{})), ItemData(FolderData{}));
}

TEST(SidebarDocumentMerge, ASplitLeftWithOneTabIsDissolved) {
    Doc base;
    auto splitItem = SidebarItem::split(base.pinned(), now);
    const UUID split = base.add(splitItem, base.pinned());
    const UUID p = base.tab(split, "https://p.example"), q = base.tab(split, "https://q.example");
    const UUID after = base.tab(base.pinned(), "https://after.example");
    SidebarDocument local = base.document, remote = base.document;
    remove(remote, q);
    at(local, p).title = "seen";
    const auto merged = SidebarMerge::merge(base.document, local, remote);
    EXPECT_EQ(in(merged, split), nullptr);
    EXPECT_EQ(in(merged, p)->parentID, base.pinned());
    EXPECT_EQ(in(merged, base.pinned())->children, (std::vector<UUID>{p, after}));
}

TEST(SidebarDocumentMerge, SpacesAndTheirOrder) {
    Sides s;
    s.local.spaces[1].setTitle("Renamed");  // removed remotely: gone
    std::erase_if(s.remote.spaces, [&](const Space& sp) { return sp.id == s.other; });
    std::erase(s.remote.spaceOrder, s.other);
    auto added = SidebarDocument::fresh(now).spaces[0];
    s.local.spaces.push_back(added);  // added locally, but not into the order
    const auto merged = s.merged();
    ASSERT_EQ(merged.spaces.size(), 2u);
    EXPECT_EQ(merged.spaces[1], added);
    EXPECT_EQ(merged.spaceOrder, (std::vector<UUID>{s.base.space(), added.id}));
    // The space's containers are items, merged on their own: none is removed with it.
    for (const auto& item : s.base.document.items) EXPECT_NE(in(merged, item.id), nullptr);

    // A remote order that names a space twice still names it once.
    Sides t;
    t.remote.spaceOrder = {t.other, t.base.space(), t.other};
    t.local.spaceOrder = {t.other, t.base.space()};
    EXPECT_EQ(t.merged().spaceOrder, (std::vector<UUID>{t.other, t.base.space()}));
}
