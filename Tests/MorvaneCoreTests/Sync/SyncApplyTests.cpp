/*
 * Applies small batches of sync records to a document and checks the tree that results. The cases
 * share one pattern: Doc supplies a starting document, make builds the records, apply changes the
 * document in place, and the lookups read it back. Records are stamped now by default while apply
 * is handed later, so a stored date shows which of the two it came from. Several tests call apply
 * repeatedly on one document, so later expectations depend on the state the earlier batches left.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "SyncFixture.h"

using namespace morvane;
using Kind = SyncRecord::Kind;

using namespace morvane::SyncFixture;

TEST(SyncApply, EmptyBatchChangesNothingAndMissingSpaceIsMade) {
    Doc d;
    const SidebarDocument before = d.document;
    MobileSync::apply({}, d.document, later);
    EXPECT_EQ(d.document, before);

    const UUID newSpace = UUID::random(), tab = UUID::random(), folder = UUID::random();
    // The tab is also listed ahead of its folder in the batch below, so placing it cannot depend
    // on parents coming first.
    auto r = make(tab, Kind::tab, newSpace, folder, 0);  // its folder arrives in the same batch
    // One character over the limit: 61 go in and the title of the new space is expected to hold
    // 60.
    r.spaceTitle = std::string(61, 'x');
    auto f = make(folder, Kind::folder, newSpace, std::nullopt, 0);
    f.spaceTitle = r.spaceTitle;
    MobileSync::apply({r, f}, d.document, later);
    ASSERT_EQ(d.document.spaces.size(), 2u);
    const Space& made = d.document.spaces[1];
    EXPECT_EQ(made.id, newSpace);
    EXPECT_EQ(made.title(), std::string(60, 'x'));
    EXPECT_EQ(made.emoji, "");
    // The space carries the date of the records that named it, whereas the tab checked below
    // carries the time passed to apply.
    EXPECT_EQ(made.createdAt, now);
    EXPECT_EQ(d.document.spaceOrder.back(), newSpace);
    EXPECT_EQ(d.find(made.pinnedContainerID)->children, std::vector<UUID>{folder});
    EXPECT_EQ(d.find(folder)->children, std::vector<UUID>{tab});
    const TabData* data = d.find(tab)->tab();
    EXPECT_EQ(data->savedURL, "https://r.example");
    EXPECT_EQ(data->homeTitle, "Tab");
    EXPECT_EQ(d.find(tab)->createdAt, later);
    // The title of a tab record lands in the tab's own data as homeTitle, and the item's title
    // stays unset.
    EXPECT_EQ(d.find(tab)->title, std::nullopt);

    // The existing space keeps its title; a parent nowhere, or one naming itself, gives the container.
    const UUID lost = UUID::random(), selfish = UUID::random();
    // The parent is a random id that no item has. Together with the empty title and the absent
    // address this checks the fallbacks: the item is still made, with an empty url and no
    // homeTitle.
    auto orphan = make(lost, Kind::tab, d.space(), UUID::random(), 0);
    orphan.title = "";
    orphan.url = std::nullopt;
    MobileSync::apply({orphan, make(selfish, Kind::folder, d.space(), selfish, 1)}, d.document, later);
    // make names the space "Elsewhere" in each record, so an unchanged "Personal" shows that
    // records do not rename a space that exists.
    EXPECT_EQ(d.document.spaces[0].title(), "Personal");
    EXPECT_EQ(d.children(d.pinned()), (std::vector<UUID>{lost, selfish}));
    EXPECT_EQ(d.find(lost)->tab()->url, "");
    EXPECT_EQ(d.find(lost)->tab()->homeTitle, std::nullopt);
}

// The outcome for a tab turns on whether its address differs from the one in the record. The first
// tab already has the address that make fills in, the second does not, and only the second has its
// titles replaced.
TEST(SyncApply, ExistingItemsChangeOnlyWhereTheRecordSays) {
    Doc d;
    const UUID tab = d.tab(d.pinned(), "https://r.example");
    const UUID other = d.tab(d.pinned(), "https://old.example");
    const UUID folderAsTab = d.folder(d.pinned());
    const UUID favorite = d.tab(d.document.spaces[0].favoritesContainerID, "https://f.example");

    auto sameAddress = make(tab, Kind::tab, d.space(), std::nullopt, 0);
    // With an equal address this new title is ignored, and savedTitle stays "T".
    sameAddress.title = "Renamed";
    auto moved = make(other, Kind::tab, d.space(), std::nullopt, 1);
    // The address does change here, so the empty title is taken too: savedTitle becomes empty and
    // homeTitle is cleared.
    moved.title = "";
    MobileSync::apply({sameAddress, moved, make(folderAsTab, Kind::tab, d.space(), std::nullopt, 2),
                       make(favorite, Kind::tab, d.space(), folderAsTab, 0)},
                      d.document, later);
    EXPECT_EQ(d.find(tab)->tab()->savedTitle, "T");
    EXPECT_EQ(d.find(other)->tab()->url, "https://r.example");
    EXPECT_EQ(d.find(other)->tab()->savedTitle, "");
    EXPECT_EQ(d.find(other)->tab()->homeTitle, std::nullopt);
    EXPECT_EQ(d.find(folderAsTab)->title, "F");  // a tab record changes no folder
    EXPECT_TRUE(d.find(folderAsTab)->isFolder());
    EXPECT_EQ(d.find(favorite)->parentID, folderAsTab);  // out of Favorites into the named folder
    EXPECT_TRUE(d.children(d.document.spaces[0].favoritesContainerID).empty());

    // A folder record on a tab item sets its own title.
    MobileSync::apply({make(tab, Kind::folder, d.space(), std::nullopt, 0)}, d.document, later);
    EXPECT_EQ(d.find(tab)->title, "Folder");
}

// Each refused address is tried on an existing tab and on a new one in the same batch. The
// existing tab keeps its address and the new tab is not made at all, unlike a record with no
// address, which still makes a tab.
TEST(SyncApply, TabAddressesAreTakenOnlyAsWebAddresses) {
    Doc d;
    const UUID pinned = d.tab(d.pinned(), "https://bank.example");
    const std::vector<std::string> refused{"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "https://", "about:blank",
                                           "not an address"};
    for (const std::string& address : refused) {
        auto repointed = make(pinned, Kind::tab, d.space(), std::nullopt, 0);
        repointed.url = address;
        const UUID fresh = UUID::random();
        auto made = make(fresh, Kind::tab, d.space(), std::nullopt, 1);
        made.url = address;
        MobileSync::apply({repointed, made}, d.document, later);
        EXPECT_EQ(d.find(pinned)->tab()->savedURL, "https://bank.example") << address;
        EXPECT_EQ(d.find(fresh), nullptr) << address;
    }
    // The same tab, after all the refused batches, still accepts a plain http address, so the
    // refusals leave nothing behind that blocks later records.
    auto web = make(pinned, Kind::tab, d.space(), std::nullopt, 0);
    web.url = "http://bank.example/moved";
    MobileSync::apply({web}, d.document, later);
    EXPECT_EQ(d.find(pinned)->tab()->savedURL, "http://bank.example/moved");
}

// The steps build on one folder, so each expected order is the starting order of the next. It
// begins as c0, c1, c2, c3.
TEST(SyncApply, MarkersAndPositions) {
    Doc d;
    const UUID folder = d.folder(d.pinned());
    const UUID c0 = d.tab(folder, "https://0.example"), c1 = d.tab(folder, "https://1.example");
    const UUID c2 = d.tab(folder, "https://2.example"), c3 = d.tab(folder, "https://3.example");

    // A move from index 3 to 1 arrives as the tab and the siblings it passed.
    MobileSync::apply({make(c3, Kind::tab, d.space(), folder, 1), make(c1, Kind::tab, d.space(), folder, 2),
                       make(c2, Kind::tab, d.space(), folder, 3)},
                      d.document, later);
    EXPECT_EQ(d.children(folder), (std::vector<UUID>{c0, c3, c1, c2}));

    // A new tab at 1 lands after the unmentioned child now at 1.
    const UUID fresh = UUID::random();
    // c3 holds index 1 and has no record in this batch, so on the tie it stays ahead and the new
    // tab becomes index 2.
    MobileSync::apply({make(fresh, Kind::tab, d.space(), folder, 1)}, d.document, later);
    EXPECT_EQ(d.children(folder), (std::vector<UUID>{c0, c3, fresh, c1, c2}));

    // Of two records with one time the marker wins; a later live record beats an earlier marker.
    auto gone = make(c0, Kind::tab, d.space(), folder, 0);
    gone.deleted = true;
    auto revived = make(c1, Kind::tab, d.space(), folder, 0, later);
    auto buried = revived;
    buried.modifiedAt = now;
    buried.deleted = true;
    // Removing c0 moves c3 to index 0, the position that the later record gives c1. The tie goes
    // to the unmentioned c3, so c1 comes second and fresh and c2 follow.
    MobileSync::apply({make(c0, Kind::tab, d.space(), folder, 0), gone, buried, revived}, d.document, later);
    EXPECT_EQ(d.find(c0), nullptr);
    ASSERT_NE(d.find(c1), nullptr);
    EXPECT_EQ(d.children(folder), (std::vector<UUID>{c3, c1, fresh, c2}));  // c3 stays first on an equal key

    // A folder's marker keeps its children in its place.
    const UUID before = d.tab(d.pinned(), "https://b.example");
    auto folderGone = make(folder, Kind::folder, d.space(), std::nullopt, 0);
    folderGone.deleted = true;
    // This has to be a copy: children returns a reference into the folder item, which the next
    // apply removes.
    const auto kept = d.children(folder);
    MobileSync::apply({folderGone}, d.document, later);
    EXPECT_EQ(d.find(folder), nullptr);
    auto expected = kept;
    // The folder was added to the pinned container first and this tab second, so the folder's four
    // children come out ahead of the tab.
    expected.push_back(before);
    EXPECT_EQ(d.children(d.pinned()), expected);
    // The link is stored on both sides, so the parentID of each child must follow the move as well
    // as the container's list.
    for (const UUID& id : kept) EXPECT_EQ(d.find(id)->parentID, d.pinned());
}
