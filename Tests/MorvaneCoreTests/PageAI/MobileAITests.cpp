/*
 * Checks which notice and controls go with each availability state of the page AI, then the
 * placement and selected side of a two-segment browse toggle. The state test runs one loop over
 * four states, so a rule that breaks for a single state shows up. The toggle's side is worked out
 * from the tab's address first and from the loaded page second.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/PageAI/MobileAI.h"

using namespace morvane;
using S = MobileAIState;

TEST(MobileAI, StatesAndNotices) {
    for (S s : {S::ready, S::turnedOff, S::preparing, S::unsupported}) {
        // A false second argument hides the real state: even ready is shown as unsupported.
        EXPECT_EQ(MobileAIStates::shown(s, false), S::unsupported);
        EXPECT_EQ(MobileAIStates::shown(s, true), s);
        EXPECT_EQ(MobileAIStates::canRun(s), s == S::ready);
        EXPECT_EQ(MobileAIStates::offersSwitch(s), s != S::unsupported);
        EXPECT_EQ(MobileAIStates::offersFeatures(s), s != S::unsupported);
    }
    EXPECT_EQ(MobileAI::prompt(S::ready), std::nullopt);
    EXPECT_EQ(MobileAI::prompt(S::unsupported), std::nullopt);
    auto off = MobileAI::prompt(S::turnedOff);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->opensSettings);
    EXPECT_NE(off->message.find("Settings \u25B8 Apple Intelligence & Siri"), std::string::npos);
    EXPECT_FALSE(MobileAI::prompt(S::preparing)->opensSettings);
    EXPECT_TRUE(MobileAI::prompt(S::preparing)->message.ends_with("as soon as it\u2019s done."));
}

TEST(MobileBrowseToggle, GeometryAndSide) {
    using namespace MobileBrowseToggle;
    // The frame ends at 266 + 108 = 374 of 390 and 640 + 43 = 683 of 700, leaving 16 at the right
    // and 17 below.
    EXPECT_EQ(frame(390, 700), (Rect{266, 640, 108, 43}));
    EXPECT_EQ(segmentFrame(Side::browseForMe), (Rect{6, 6, 42, 31}));
    // The segments mirror each other: 60 + 42 = 102 leaves 6 of the 108 width, the same inset as
    // on the left.
    EXPECT_EQ(segmentFrame(Side::engine), (Rect{60, 6, 42, 31}));

    const MobileSearch& search = MobileSearch::duckduckgo;
    std::string results = search.searchURL("rye bread");
    using Result = std::optional<std::pair<Side, std::string>>;
    EXPECT_EQ(state("morvane-browse:sourdough%20starter", results, search), (Result{{Side::browseForMe, "sourdough starter"}}));
    // With an empty or undecodable browse query, the words come from the results address and the
    // engine side is selected.
    EXPECT_EQ(state("morvane-browse:", results, search), (Result{{Side::engine, "rye bread"}}));
    EXPECT_EQ(state("morvane-browse:%zz", results, search), (Result{{Side::engine, "rye bread"}}));
    EXPECT_EQ(state("https://example.com/", std::string("https://example.com/"), search), std::nullopt);
    EXPECT_EQ(state("https://example.com/", std::nullopt, search), std::nullopt);
}
