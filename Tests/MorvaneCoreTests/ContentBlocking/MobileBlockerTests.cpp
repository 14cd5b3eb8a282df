/*
 * Pins down when the mobile blocker counts as ready and how its notices are worded. Readiness is
 * built up by events: launched records the added lists and whether this is a first launch, then
 * the two compile events arrive in either order and isReady combines them. The notice helpers
 * depend on their arguments alone, so they are checked as plain input and output.
 */
#include "MorvaneCore/ContentBlocking/MobileBlocker.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(MobileBlockerReadiness, WaitsForAddedListsOnlyOnAFirstLaunchWithSome) {
    MobileBlockerReadiness fresh;
    EXPECT_FALSE(fresh.isReady());
    for (const auto& [addresses, first] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{}, true}, {{"https://lists.example/a.txt"}, false}, {{}, false}}) {
        // The object keeps what it was told, so each row needs a fresh one.
        MobileBlockerReadiness r;
        r.launched(addresses, first);
        r.ownListsCompiled();
        EXPECT_TRUE(r.isReady());
    }
    MobileBlockerReadiness waiting;
    waiting.launched({"https://lists.example/a.txt"}, true);
    waiting.ownListsCompiled();
    EXPECT_FALSE(waiting.isReady());
    waiting.addedListsCompiled();
    EXPECT_TRUE(waiting.isReady());
    // Added lists compiled before the own ones still wait for those.
    MobileBlockerReadiness early;
    early.launched({"u"}, true);
    early.addedListsCompiled();
    EXPECT_FALSE(early.isReady());
}

TEST(MobileBlockerNotices, TipAndLabels) {
    using namespace MobileBlockerNotices;
    EXPECT_EQ(tipTitle(1), (TipTitle{"Morvane just blocked 1 tracker", "1"}));
    EXPECT_EQ(tipTitle(0), (TipTitle{"Morvane just blocked 0 trackers", "0"}));
    // A negative count is shown as 0 in both the sentence and the short label.
    EXPECT_EQ(tipTitle(-3), (TipTitle{"Morvane just blocked 0 trackers", "0"}));
    EXPECT_EQ(tipTitle(12345), (TipTitle{"Morvane just blocked 12345 trackers", "12345"}));
    EXPECT_TRUE(showsTip(2, false, false));
    // A zero count or either flag is enough to hold the tip back.
    EXPECT_FALSE(showsTip(0, false, false));
    EXPECT_FALSE(showsTip(2, true, false));
    EXPECT_FALSE(showsTip(2, false, true));
    EXPECT_EQ(disabledLabel("example.com"), "Blockers disabled for example.com");
}

}  // namespace
}  // namespace morvane
