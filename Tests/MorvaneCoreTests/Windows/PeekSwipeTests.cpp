/*
 * Checks the swipe that closes a peek, from raw scroll steps to the frames it draws. A gesture
 * starts undecided, adds up its steps, and after a short distance becomes either tracked or
 * ignored until the next begin. Its travel gives a progress between −1 and 1 that scales and
 * shifts the card and its buttons. Ending the gesture says whether to close or to settle back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Windows/PeekSwipe.h"

namespace morvane {
namespace {

using State = PeekSwipe::State;
using Outcome = PeekSwipe::Outcome;

TEST(PeekSwipe, DecidesAfterSixPointsAndClosesAtSixty) {
    PeekSwipe swipe;
    EXPECT_FALSE(swipe.move(-10, 0, false));  // no gesture yet
    swipe.begin();
    // Steps are summed before the direction is judged: −4 alone is too short to decide, and with
    // the next −3 the total of 7 passes the 6 points.
    EXPECT_FALSE(swipe.move(-4, 0, false));
    EXPECT_EQ(swipe.state(), State::undecided);
    EXPECT_TRUE(swipe.move(-3, 0, false));
    EXPECT_EQ(swipe.state(), State::tracking);
    EXPECT_TRUE(swipe.move(-53, 40, false));  // once tracking, any step follows
    // Travel is positive towards closing: 4 + 3 + 53 = 60, and exactly 60 is enough to close. The
    // value outlives end, so it can still be read afterwards.
    EXPECT_EQ(swipe.travelX(), 60);
    EXPECT_EQ(swipe.end(false), Outcome::close);
    EXPECT_EQ(swipe.state(), State::idle);
    EXPECT_EQ(swipe.travelX(), 60);

    swipe.begin();
    // begin must have reset the travel. Left over from before, the 60 would push this 59.9 past
    // the limit and close the peek.
    EXPECT_TRUE(swipe.move(59.9, 0, true));  // inverted scrolling keeps the sign
    EXPECT_EQ(swipe.end(false), Outcome::settle);
    swipe.begin();
    swipe.move(-100, 0, false);
    // A true argument to end settles the card even though the travel of 100 is past the closing
    // distance.
    EXPECT_EQ(swipe.end(true), Outcome::settle);

    // Diagonal and leftward gestures are not close swipes.
    for (auto [dx, dy] : std::vector<std::pair<double, double>>{{-8, -8}, {8, 0}, {0, -7}, {-7, 5.9}}) {
        // An ignored gesture stays ignored, so the later −100 cannot revive it and end returns
        // nothing. In the last pair 5.9 × 1.2 = 7.08 exceeds 7, just too steep to track.
        swipe.begin();
        EXPECT_FALSE(swipe.move(dx, dy, false));
        EXPECT_EQ(swipe.state(), State::ignored) << dx << " " << dy;
        EXPECT_FALSE(swipe.move(-100, 0, false));
        EXPECT_EQ(swipe.end(false), std::nullopt);
    }
    swipe.begin();
    EXPECT_TRUE(swipe.move(-7, 5.8, false));  // 5.8 × 1.2 = 6.96 is below 7
    EXPECT_EQ(swipe.state(), State::tracking);

    // A step that is not a number is dropped.
    swipe.begin();
    EXPECT_FALSE(swipe.move(NAN, 0, false));
    // The whole step is dropped when one part is not finite. Had the −70 been added, the gesture
    // would no longer be undecided.
    EXPECT_FALSE(swipe.move(-70, INFINITY, false));
    EXPECT_EQ(swipe.state(), State::undecided);
    EXPECT_TRUE(swipe.move(-70, 0, false));
    EXPECT_EQ(swipe.end(false), Outcome::close);
}

TEST(PeekSwipe, ProgressScaleFramesAndSettling) {
    PeekSwipe swipe;
    swipe.begin();
    swipe.move(-150, 0, false);
    EXPECT_EQ(swipe.progress(), 1);
    swipe.begin();
    swipe.move(250, 0, false);
    EXPECT_EQ(swipe.progress(), -1);

    // The scale is 1 − 0.036 × progress with the progress limited to ±1, so 2 gives the same 0.964
    // as 1.
    for (auto [p, s] : std::vector<std::pair<double, double>>{{0.5, 0.982}, {1, 0.964}, {2, 0.964}, {-0.5, 1.018}, {-1, 1.036}, {-3, 1.036}, {0, 1}})
        EXPECT_NEAR(PeekSwipe::scale(p), s, 1e-12) << p;

    const Rect card{0, 0, 1000, 800};
    const Rect shrunk = PeekSwipe::card(card, 1);
    EXPECT_NEAR(shrunk.width, 964, 1e-9);
    EXPECT_NEAR(shrunk.height, 771.2, 1e-9);
    // Staying centred accounts for (1000 − 964) / 2 = 18 of this. The other 32.76 is a sideways
    // shift with the swipe, while vertically the card stays centred at 14.4.
    EXPECT_NEAR(shrunk.x, 50.76, 1e-9);
    EXPECT_NEAR(shrunk.y, 14.4, 1e-9);
    const Rect grown = PeekSwipe::card(card, -1);
    EXPECT_NEAR(grown.width, 1036, 1e-9);
    EXPECT_NEAR(grown.x, -50.4, 1e-9);

    const Rect column{1013, 660, 34, 120};
    const Rect c = PeekSwipe::column(column, card, 1);  // the card lost 36 points of width, its top fell 14.4
    EXPECT_NEAR(c.x, 1013 - 36 * 0.64, 1e-9);
    EXPECT_NEAR(c.y, 660 - 14.4, 1e-9);
    EXPECT_EQ(c.width, 34);
    // The card grows by the same 36 here, but the column follows with a factor of 0.78 instead of
    // 0.64. The two directions are not mirror images.
    EXPECT_NEAR(PeekSwipe::column(column, card, -1).x, 1013 + 36 * 0.78, 1e-9);
    const auto m = PeekSwipe::moment(card, column, 1);
    EXPECT_EQ(m.frame, shrunk);
    EXPECT_EQ(m.sourceOpacity, 0);
    EXPECT_EQ(m.buttonsOpacity, 1);
    EXPECT_EQ(m.column, c);

    EXPECT_EQ(PeekSwipe::settling(80, 0), 80);
    // The spring-back ends by 0.19, and later times stay at 0 rather than running past it.
    EXPECT_EQ(PeekSwipe::settling(80, 0.19), 0);
    EXPECT_EQ(PeekSwipe::settling(80, 5), 0);
    const double half = PeekSwipe::settling(80, 0.095);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 40);  // the spring-back eases out
}

}  // namespace
}  // namespace morvane
