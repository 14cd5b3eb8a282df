/*
 * Checks the three steps that move favorites between containers: share plans one container per
 * profile, unshare plans the way back, and key decides which items count as the same favorite. The
 * share tests write their keys by hand, so merging is checked apart from how key builds them. IDs
 * are random, so each expected Plan is built from the inputs' own IDs and from those that Ids
 * recorded.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/FavoritesSharing.h"

using namespace morvane;
using namespace morvane::FavoritesSharing;

namespace {

// Hands out fresh IDs and remembers them in order, so a test can tell how many containers share
// made and name them in its expected Plan. The returned function captures this, so the Ids object
// must stay alive and in place while share runs.
struct Ids {
    std::vector<UUID> made;
    std::function<UUID()> fresh() {
        return [this] {
            made.push_back(UUID::random());
            return made.back();
        };
    }
};

// An entry without a key never pairs with another one: below, a4 and b3 both lack a key and both
// move.
Entry entry(std::optional<std::string> key) { return {UUID::random(), std::move(key)}; }

}  // namespace

// An existing list passes through unchanged even with no spaces, and share asks for no new ID.
TEST(FavoritesSharing, NothingToShare) {
    const ProfileFavorites list{std::nullopt, UUID::random()};
    Ids ids;
    const Plan plan = share({}, {{list, {}}}, ids.fresh());
    Plan expected;
    expected.lists = {list};
    EXPECT_EQ(plan, expected);
    EXPECT_TRUE(ids.made.empty());
}

// Both spaces name the same profile and no list exists for it, so share must make one container
// and reuse it for the second space.
TEST(FavoritesSharing, TwoSpacesOfAProfileWithoutASharedContainer) {
    const UUID profile = UUID::random();
    const Entry a1 = entry("tab https://a"), a2 = entry("tab https://b"), a3 = entry("tab https://b"), a4 = entry(std::nullopt);
    const Entry b1 = entry("tab https://b"), b2 = entry("tab https://c"), b3 = entry(std::nullopt);
    const SpaceFavorites first{UUID::random(), profile, UUID::random(), {a1, a2, a3, a4}};
    const SpaceFavorites second{UUID::random(), profile, UUID::random(), {b1, b2, b3}};
    Ids ids;
    const Plan plan = share({first, second}, {}, ids.fresh());
    ASSERT_EQ(ids.made.size(), 1u);
    const UUID shared = ids.made[0];
    EXPECT_EQ(plan.created, std::vector<UUID>{shared});
    EXPECT_EQ(plan.lists, (std::vector<ProfileFavorites>{{profile, shared}}));
    EXPECT_EQ(plan.containers, (std::unordered_map<UUID, UUID>{{first.spaceID, shared}, {second.spaceID, shared}}));
    // Two equal keys in one space both move; a later space's equal key is a duplicate of the first.
    EXPECT_EQ(plan.moves, (std::vector<Move>{{a1.id, shared}, {a2.id, shared}, {a3.id, shared}, {a4.id, shared}, {b2.id, shared}, {b3.id, shared}}));
    // b1 maps to a2, the first entry with that key, and not to a3. The value is the entry that
    // stays, the key the one that is not moved.
    EXPECT_EQ(plan.duplicates, (std::unordered_map<UUID, UUID>{{b1.id, a2.id}}));
    EXPECT_EQ(plan.dropped, (std::vector<UUID>{first.containerID, second.containerID}));
}

// With lists already there, share makes no container. The profile has two lists and the earlier
// one wins, so firstList receives the entries and serves the spaces.
TEST(FavoritesSharing, ExistingListsServeTheirProfile) {
    const UUID profile = UUID::random();
    const Entry kept = entry("tab https://a");
    const ProfileFavorites defaultList{std::nullopt, UUID::random()}, firstList{profile, UUID::random()}, secondList{profile, UUID::random()};
    const Entry dup = entry("tab https://a"), moved = entry("tab https://z");
    const SpaceFavorites defaultSpace{UUID::random(), std::nullopt, UUID::random(), {dup}};
    const SpaceFavorites alreadyShared{UUID::random(), std::nullopt, defaultList.containerID, {entry("tab https://q")}};
    // This space already sits in a listed container, so its entry shows up in neither moves nor
    // duplicates. The space itself is still pointed at firstList, while secondList stays in lists
    // and out of dropped.
    const SpaceFavorites onSecondList{UUID::random(), profile, secondList.containerID, {entry("tab https://q")}};
    const SpaceFavorites profileSpace{UUID::random(), profile, UUID::random(), {moved}};
    // Shares its old container with profileSpace. That container is dropped once, and this space's
    // own entry is not moved a second time.
    const SpaceFavorites sameContainer{UUID::random(), profile, profileSpace.containerID, {entry(std::nullopt)}};
    Ids ids;
    const Plan plan = share({defaultSpace, alreadyShared, onSecondList, profileSpace, sameContainer},
                            {{defaultList, {kept}}, {firstList, {}}, {secondList, {}}}, ids.fresh());
    EXPECT_TRUE(ids.made.empty());
    EXPECT_EQ(plan.lists, (std::vector<ProfileFavorites>{defaultList, firstList, secondList}));
    EXPECT_EQ(plan.duplicates, (std::unordered_map<UUID, UUID>{{dup.id, kept.id}}));
    EXPECT_EQ(plan.moves, (std::vector<Move>{{moved.id, firstList.containerID}}));
    EXPECT_EQ(plan.dropped, (std::vector<UUID>{defaultSpace.containerID, profileSpace.containerID}));
    EXPECT_EQ(plan.containers.at(onSecondList.spaceID), firstList.containerID);
    EXPECT_EQ(plan.containers.at(alreadyShared.spaceID), defaultList.containerID);
    EXPECT_EQ(plan.containers.size(), 5u);
}

// The first space in argument order that uses the list's container keeps it, marked true; c and d
// follow with false. b has a container of its own and gets no Split. Without any list there is
// nothing to split.
TEST(FavoritesSharing, UnshareGivesTheContainerToTheFirstSpace) {
    const ProfileFavorites list{std::nullopt, UUID::random()};
    const SpaceFavorites a{UUID::random(), std::nullopt, list.containerID, {}}, b{UUID::random(), std::nullopt, UUID::random(), {}},
        c{UUID::random(), std::nullopt, list.containerID, {}}, d{UUID::random(), std::nullopt, list.containerID, {}};
    EXPECT_EQ(unshare({a, b, c, d}, {list}),
              (std::vector<Split>{{a.spaceID, list.containerID, true}, {c.spaceID, list.containerID, false}, {d.spaceID, list.containerID, false}}));
    EXPECT_TRUE(unshare({a, c}, {}).empty());
}

TEST(FavoritesSharing, IdentityKeys) {
    const Date now{};
    SidebarItem tab = SidebarItem::tab("https://now", "", std::nullopt, now);
    // The saved address, not the current one, identifies a tab, so browsing away from a favorite
    // does not change its key.
    tab.tab()->savedURL = "https://saved";
    EXPECT_EQ(key(tab, {}), "tab https://saved");
    tab.tab()->savedURL = "";
    EXPECT_EQ(key(tab, {}), std::nullopt);

    const SidebarItem split = SidebarItem::split(std::nullopt, now);
    const SidebarItem a = SidebarItem::tab("A", "", split.id, now), b = SidebarItem::tab("B", "", split.id, now);
    const SidebarItem folder = SidebarItem::folder("F", std::nullopt, now);
    // A split's key joins its panes' addresses in the order given, skipping the folder between
    // them. One pane without a key, or no pane at all, leaves the whole split without a key.
    EXPECT_EQ(key(split, {a, folder, b}), "split A B");
    EXPECT_EQ(key(split, {a, tab}), std::nullopt);
    EXPECT_EQ(key(split, {folder}), std::nullopt);
    EXPECT_EQ(key(folder, {a}), std::nullopt);
}
