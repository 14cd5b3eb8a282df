#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "MorvaneCore/TabLife/ReopenClosedTab.h"

using namespace morvane;
using namespace morvane::ReopenClosedTab;
using namespace std::chrono_literals;

namespace {
const Date t0 = std::chrono::system_clock::from_time_t(1'700'000'000);
const UUID p1 = UUID::random(), p2 = UUID::random(), p3 = UUID::random(), p4 = UUID::random(), opener = UUID::random(),
           arch = UUID::random(), fav = UUID::random();
ClosedPinnedTab pinnedTab(UUID id, Date at) { return {id, "https://p.example/" + id.string(), "P", {{UUID::random(), "https://pane", std::nullopt}}, at}; }
auto yes = [](const UUID&) { return true; };
auto no = [](const UUID&) { return false; };

struct Calls {
    std::vector<UUID> asked;
    TabTest counting(TabTest inner) {
        return [this, inner](const UUID& id) { asked.push_back(id); return inner(id); };
    }
};
}  // namespace

TEST(ReopenClosedTab, NothingOrOnlyAFavorite) {
    EXPECT_EQ(next({}, std::nullopt, {}, yes, no, {}, std::nullopt), std::nullopt);
    auto only = next({}, std::nullopt, {}, yes, no, {}, RemovedFavorite{fav, t0});
    ASSERT_TRUE(only);
    EXPECT_EQ(*only, (Decision{Favorite{fav}, {}, std::nullopt}));
    EXPECT_EQ(tabID(only->restoration), fav);
}

TEST(ReopenClosedTab, TheNewestKindWinsWithTiesInPreferenceOrder) {
    ClosedPeek peek{"https://peek.example", opener, t0};
    std::vector<ClosedPinnedTab> pins{pinnedTab(p1, t0)};
    std::vector<ArchivedTab> archive{{arch, t0}};

    auto favoriteTie = next(pins, peek, archive, yes, no, {}, RemovedFavorite{fav, t0});
    EXPECT_EQ(*favoriteTie, (Decision{Favorite{fav}, pins, peek}));

    auto pinnedTie = next(pins, peek, archive, yes, no, {}, RemovedFavorite{fav, t0 - 1s});
    const auto& pin = pins[0];
    EXPECT_EQ(*pinnedTie, (Decision{Pinned{p1, pin.url, pin.title, pin.paneStates}, {}, peek}));

    auto peekTie = next({}, peek, archive, yes, no, {}, std::nullopt);
    EXPECT_EQ(*peekTie, (Decision{Peek{peek.url, opener}, {}, std::nullopt}));

    // An older pinned tab loses to a newer archived one even when the Peek is older still.
    auto newerArchive = next({pinnedTab(p1, t0 - 10s)}, ClosedPeek{"https://old", std::nullopt, t0 - 20s},
                             {{arch, t0}}, yes, no, {}, std::nullopt);
    EXPECT_EQ(newerArchive->restoration, Restoration(Archived{arch}));
    EXPECT_EQ(newerArchive->remainingPinned.size(), 1u);
    EXPECT_EQ(newerArchive->remainingPeek, (ClosedPeek{"https://old", std::nullopt, t0 - 20s}));

    auto lonePeek = next({}, ClosedPeek{"https://old", std::nullopt, t0}, {}, yes, no, {}, std::nullopt);
    EXPECT_EQ(tabID(lonePeek->restoration), std::nullopt);
}

TEST(ReopenClosedTab, PinnedScanPrunesUpToItsCandidateOnly) {
    std::set<UUID> unavailable{p1}, selected{p2};
    std::vector<ClosedPinnedTab> pins{pinnedTab(p1, t0), pinnedTab(p2, t0), pinnedTab(p3, t0 - 5s), pinnedTab(p4, t0)};
    Calls available, chosen;
    auto decision = next(pins, std::nullopt, {}, available.counting([&](const UUID& id) { return !unavailable.contains(id); }),
                         chosen.counting([&](const UUID& id) { return selected.contains(id); }), {}, std::nullopt);
    ASSERT_TRUE(decision);
    EXPECT_EQ(std::get<Pinned>(decision->restoration).id, p3);
    EXPECT_EQ(decision->remainingPinned, (std::vector<ClosedPinnedTab>{pins[3]}));
    EXPECT_EQ(available.asked, (std::vector<UUID>{p1, p2, p3}));  // p4 is never tested
    EXPECT_EQ(chosen.asked, (std::vector<UUID>{p2, p3}));

    // All pruned and nothing else: no decision at all.
    EXPECT_EQ(next({pinnedTab(p1, t0), pinnedTab(p2, t0)}, std::nullopt, {}, no, no, {}, std::nullopt), std::nullopt);
}

TEST(ReopenClosedTab, TheSpaceTestKeepsOtherSpacesEntries) {
    std::set<UUID> here{p2, arch};
    TabTest inSpace = [&](const UUID& id) { return here.contains(id); };
    std::vector<ClosedPinnedTab> pins{pinnedTab(p1, t0), pinnedTab(p2, t0 - 30s)};
    ClosedPeek homeless{"https://peek", std::nullopt, t0};
    std::vector<ArchivedTab> archive{{UUID::random(), t0}, {arch, t0 - 60s}};

    auto decision = next(pins, homeless, archive, yes, no, inSpace, std::nullopt);
    ASSERT_TRUE(decision);
    EXPECT_EQ(std::get<Pinned>(decision->restoration).id, p2);  // p1 is in another space and stays
    EXPECT_EQ(decision->remainingPinned, (std::vector<ClosedPinnedTab>{pins[0]}));
    EXPECT_EQ(decision->remainingPeek, homeless);  // never restored, passed back

    auto archived = next({}, homeless, archive, yes, no, inSpace, std::nullopt);
    EXPECT_EQ(archived->restoration, Restoration(Archived{arch}));
    EXPECT_EQ(archived->remainingPeek, homeless);

    here.insert(opener);
    auto peek = next({}, ClosedPeek{"https://peek", opener, t0 - 10s}, archive, yes, no, inSpace, std::nullopt);
    EXPECT_EQ(peek->restoration, Restoration(Peek{"https://peek", opener}));
}
