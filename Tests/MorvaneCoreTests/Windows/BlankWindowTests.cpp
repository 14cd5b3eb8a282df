/*
 * Checks how a space owned by a single standalone window is built, kept out of the ordinary space
 * order and found to be orphaned, and how a window is picked to show a given space. The regular
 * helper supplies the ordinary spaces that the window's own space is compared with. Ids are
 * random, so each expectation refers back to the variables that hold them.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/BlankWindow.h"

namespace morvane {
namespace {

// Only the id tells these spaces apart in the tests.
Space regular(UUID id) {
    return Space(id, "Space", "", SpaceTheme{}, UUID::random(), UUID::random(), UUID::random(), dateFromReferenceSeconds(0));
}

TEST(BlankWindow, MakesAWindowsOwnSpaceWithItsThreeContainers) {
    const UUID window = UUID::random(), id = UUID::random();
    const Date at = dateFromReferenceSeconds(1234);
    // The last argument is the profile: nullopt leaves profileID empty, while the second call
    // below passes an id and gets a profile.
    const auto made = BlankWindow::space(window, at, id, std::nullopt);
    EXPECT_EQ(made.space.id, id);
    EXPECT_EQ(made.space.title(), "This Window");
    EXPECT_EQ(made.space.emoji, "");
    EXPECT_FALSE(made.space.profileID);
    EXPECT_EQ(made.space.standaloneWindowID, window);
    EXPECT_EQ(made.space.createdAt, at);
    EXPECT_EQ(made.space.theme.colors, (std::vector<std::string>{"#DCDBF3", "#E6E3EF"}));
    EXPECT_EQ(made.space.theme.dark->colors, (std::vector<std::string>{"#222337", "#2B273A"}));
    // ASSERT stops the test here, because indexing a shorter vector below would be undefined
    // behaviour.
    ASSERT_EQ(made.containers.size(), 3u);
    EXPECT_EQ(made.containers[0].id, made.space.favoritesContainerID);
    EXPECT_EQ(made.containers[1].id, made.space.pinnedContainerID);
    EXPECT_EQ(made.containers[2].id, made.space.todayContainerID);
    EXPECT_EQ(*made.containers[1].container(), ContainerKind::pinned(id));
    // The same window, date and space id still produce new container ids, so two results can't be
    // compared whole.
    const auto again = BlankWindow::space(window, at, id, UUID::random());
    EXPECT_NE(again.space.favoritesContainerID, made.space.favoritesContainerID);
    EXPECT_TRUE(again.space.profileID);
}

TEST(BlankWindow, SpaceOrderOrphansAndTheWindowForASpace) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), x = UUID::random(), w = UUID::random();
    const auto blank = BlankWindow::space(w, dateFromReferenceSeconds(0), UUID::random(), std::nullopt).space;
    const std::vector<Space> spaces{regular(a), regular(b), regular(c), blank};
    // x matches no space and is dropped; c is absent from the given order, so it goes at the end.
    EXPECT_EQ(BlankWindow::spaceOrder({b, x, a}, spaces), (std::vector<UUID>{b, a, c}));
    // A repeated id is kept twice, while the window's own space is left out even when the order
    // names it.
    EXPECT_EQ(BlankWindow::spaceOrder({b, b, blank.id}, spaces), (std::vector<UUID>{b, b, a, c}));
    EXPECT_EQ(BlankWindow::spaceOrder({}, spaces), (std::vector<UUID>{a, b, c}));
    EXPECT_TRUE(BlankWindow::spaceOrder({blank.id}, {blank}).empty());

    WindowSession session;
    session.id = w;
    session.focusedSpaceID = a;
    // Session w exists but focuses a, so its own space counts as orphaned; b and c are unfocused
    // too, yet aren't reported.
    EXPECT_EQ(BlankWindow::orphans(spaces, {session}), std::set<UUID>{blank.id});
    session.focusedSpaceID = blank.id;
    EXPECT_TRUE(BlankWindow::orphans(spaces, {session}).empty());

    const UUID s = UUID::random(), w1 = UUID::random(), w2 = UUID::random(), w3 = UUID::random();
    const std::vector<SpaceWindow::Shown> shown{{w1, s}, {w2, s}};
    // Both w1 and w2 show s. The third argument wins if it shows the space, otherwise the first
    // match does, and with no match the third argument comes back anyway.
    EXPECT_EQ(SpaceWindow::window(s, shown, w2), w2);
    EXPECT_EQ(SpaceWindow::window(s, shown, w3), w1);
    EXPECT_EQ(SpaceWindow::window(UUID::random(), shown, w3), w3);
}

}  // namespace
}  // namespace morvane
