/*
 * Checks the menu offered for a tab and the limit on reloading a page whose process has ended. The
 * menu tests call plain functions of place, folder and split state, so no state carries over
 * between cases. The recovery tests feed one object a sequence of times, and each answer depends
 * on the calls made before it.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/MobilePageRecovery.h"
#include "MorvaneCore/Tabs/MobileTabMenu.h"

using namespace morvane;

TEST(MobileTabMenu, EntriesByPlaceFolderAndSplit) {
    using namespace MobileTabMenu;
    using E = Entry;
    struct Case { std::optional<Place> place; bool inFolder, canSplit; std::vector<Entry> expected; };
    // Order matters in each expected list. With no place, inFolder changes nothing; it adds
    // removeFromFolder for a pinned tab but not for a favorite.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, false, false, {E::copyLink, E::closeTab}},
             {std::nullopt, true, true, {E::openInSplitView, E::copyLink, E::closeTab}},
             {Place::favorites, true, true, {E::removeFromFavorites, E::openInSplitView, E::copyLink, E::closeTab}},
             {Place::pinned, true, true,
              {E::unpin, E::addToFavorites, E::moveToFolder, E::removeFromFolder, E::openInSplitView, E::copyLink, E::closeTab}},
             {Place::today, false, false, {E::pin, E::addToFavorites, E::moveToFolder, E::copyLink, E::closeTab}},
         })
        EXPECT_EQ(entries(c.place, c.inFolder, c.canSplit), c.expected) << c.inFolder << c.canSplit;
    EXPECT_EQ(title(E::removeFromFolder), "Remove from Folder");
    EXPECT_EQ(symbol(E::openInSplitView), "rectangle.split.2x1");
    EXPECT_EQ(title(E::closeTab), "Close Tab");
    EXPECT_EQ(symbol(E::closeTab), "xmark");
    EXPECT_TRUE(isSubmenu(E::moveToFolder));
    EXPECT_FALSE(isSubmenu(E::removeFromFolder));
    EXPECT_TRUE(isDestructive(E::closeTab));
    EXPECT_FALSE(isDestructive(E::unpin));
}

TEST(MobilePageRecovery, ReloadsAtMostThreeTimesInAnySixtySeconds) {
    using A = MobilePageRecovery::Action;
    const Date t = dateFromReferenceSeconds(0);
    auto at = [&](int s) { return t + std::chrono::seconds(s); };
    MobilePageRecovery recovery;
    EXPECT_EQ(recovery.shown(at(0)), A::nothing);
    std::vector<A> got;
    // At 30 three reloads lie within the last minute, so it gives up. At 61 the reload at 0 has
    // aged out and only 10 and 20 count, which also shows that the refusal at 30 was not recorded.
    // At 65 the reloads at 10, 20 and 61 fill the limit again.
    for (int s : {0, 10, 20, 30, 61, 65}) got.push_back(recovery.processEnded(true, at(s)));
    EXPECT_EQ(got, (std::vector<A>{A::reload, A::reload, A::reload, A::giveUp, A::reload, A::giveUp}));

    MobilePageRecovery edge;
    for (int s : {0, 10, 20}) edge.processEnded(true, at(s));
    EXPECT_EQ(edge.processEnded(true, at(60)), A::giveUp);  // the reload at 0 still counts

    MobilePageRecovery away;
    EXPECT_EQ(away.processEnded(false, at(0)), A::wait);
    // Two ends while the page is away leave one pending reload, which the first shown call uses
    // up.
    EXPECT_EQ(away.processEnded(false, at(1)), A::wait);
    EXPECT_TRUE(away.waiting());
    EXPECT_EQ(away.shown(at(2)), A::reload);
    EXPECT_EQ(away.shown(at(3)), A::nothing);

    MobilePageRecovery spent;
    for (int s : {0, 1, 2}) spent.processEnded(true, at(s));
    spent.processEnded(false, at(3));
    // A postponed reload is held to the same limit, and giving up clears the waiting state as
    // well.
    EXPECT_EQ(spent.shown(at(4)), A::giveUp);
    EXPECT_FALSE(spent.waiting());
    EXPECT_EQ(spent.shown(at(5)), A::nothing);
}
