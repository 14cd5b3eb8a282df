/*
 * Checks small decisions about a tab's media signs. AudibleHold is a state machine whose answers
 * tell the caller when to announce sound and when to start a timer before going quiet. The other
 * helpers are stateless and are tested through tables of their arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Media/TabMediaCues.h"

using namespace morvane;
using Step = AudibleHold::Step;

TEST(AudibleHold, HoldsTheCueThroughShortGaps) {
    AudibleHold hold;
    EXPECT_EQ(hold.setPlaying(false), Step::nothing);
    EXPECT_EQ(hold.setPlaying(true), Step::announce);
    EXPECT_EQ(hold.setPlaying(true), Step::nothing);
    EXPECT_EQ(hold.setPlaying(false), Step::holdThenQuiet);
    EXPECT_TRUE(hold.holding());
    EXPECT_EQ(hold.setPlaying(false), Step::holdThenQuiet);  // the caller restarts its timer
    // Only the first call after a stop ends the hold. The second finds nothing to end, and the
    // state equals a fresh one.
    EXPECT_TRUE(hold.quietEnded());
    EXPECT_FALSE(hold.quietEnded());
    EXPECT_EQ(hold, AudibleHold{});

    hold.setPlaying(true);
    hold.setPlaying(false);
    EXPECT_EQ(hold.setPlaying(true), Step::announce);  // back within the hold
    // A timer left over from the gap has no effect once sound is back, so the tab stays audible.
    EXPECT_FALSE(hold.quietEnded());
    EXPECT_TRUE(hold.audible);

    // The time left is 2 seconds minus the time passed, kept between 0 and 2: 0.5 leaves 1.5, and
    // 3 leaves 0. NaN counts as nothing left.
    for (auto [t, left] : std::vector<std::pair<double, double>>{{0.5, 1.5}, {3, 0}, {-1, 2}, {std::nan(""), 0}})
        EXPECT_EQ(AudibleHold::quietLeft(t), left) << t;
}

TEST(TabMediaCues, PictureInPictureOnLeavingRecordingDotAndSharing) {
    const UUID a = UUID::random(), b = UUID::random();
    // The one refusal: both ids are present, they differ, and the flag is false.
    EXPECT_FALSE(AutoPictureInPictureMoment::opensOnLeaving(a, b, false));
    EXPECT_TRUE(AutoPictureInPictureMoment::opensOnLeaving(a, b, true));
    EXPECT_TRUE(AutoPictureInPictureMoment::opensOnLeaving(a, a, false));
    EXPECT_TRUE(AutoPictureInPictureMoment::opensOnLeaving(std::nullopt, b, false));
    EXPECT_TRUE(AutoPictureInPictureMoment::opensOnLeaving(a, std::nullopt, false));

    // With a dot, it takes position 10 and the content moves 14 further to 24. Without one, the
    // content stays at 10.
    EXPECT_EQ(RecordingDot::leading(10, true), (RecordingDot::Leading{10, 24}));
    EXPECT_EQ(RecordingDot::leading(10, false), (RecordingDot::Leading{std::nullopt, 10}));
    EXPECT_EQ(RecordingDot::shift, RecordingDot::diameter + RecordingDot::gap);

    using TabSharing::PaneRing;
    // A single pane gets no focus ring, but it can get the shared one. The last argument
    // suppresses both.
    EXPECT_EQ(TabSharing::paneRing(1, true, false, false), PaneRing::none);
    EXPECT_EQ(TabSharing::paneRing(2, true, false, false), PaneRing::focus);
    EXPECT_EQ(TabSharing::paneRing(2, false, false, false), PaneRing::none);
    EXPECT_EQ(TabSharing::paneRing(1, false, true, false), PaneRing::shared);
    EXPECT_EQ(TabSharing::paneRing(2, true, true, true), PaneRing::none);
    // The only combination that passes. Each line below flips one argument, so all four conditions
    // are needed.
    EXPECT_TRUE(TabSharing::showsShareInstead(true, false, true, false));
    EXPECT_FALSE(TabSharing::showsShareInstead(true, true, true, false));
    EXPECT_FALSE(TabSharing::showsShareInstead(true, false, false, false));
    EXPECT_FALSE(TabSharing::showsShareInstead(true, false, true, true));
    EXPECT_FALSE(TabSharing::showsShareInstead(false, false, true, false));
}
