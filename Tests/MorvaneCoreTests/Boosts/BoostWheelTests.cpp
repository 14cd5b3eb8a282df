/*
 * Checks the geometry and colours of a boost's colour wheel, with points measured from its centre.
 * Hue is a fraction of a turn and strength is the distance out, so `handles` places the two
 * handles and `pick` and `darkHue` read a point back. The last test covers editor shades and
 * resize times. The cases keep no state between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Boosts/BoostWheel.h"

using namespace morvane;
using namespace morvane::BoostWheel;

namespace {

void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

}  // namespace

TEST(BoostWheel, HandlesAndPicks) {
    // At strength 0 the hue is ignored: the big handle rests at angle 0, radius 40.
    Handles rest = handles(0.7, 0, 0.25);
    expectNear(rest.big, {40, 0});
    expectNear(rest.small, {0, 40});
    // Strength 2 counts as 1, radius 56. The small handle's 0.25 is added to the big one's 0.25,
    // giving half a turn.
    Handles full = handles(0.25, 2, 0.25);
    expectNear(full.big, {0, 56});
    expectNear(full.small, {-56, 0});
    expectNear(handles(0.25, 0.5, 0).big, {0, 28});

    EXPECT_EQ(pick({0, 0}), (Pick{0, 0}));
    Pick far = pick({0, -112});
    EXPECT_NEAR(far.hue, 0.75, 1e-12);
    EXPECT_EQ(far.strength, 1);
    EXPECT_NEAR(pick({-28, 0}).strength, 0.5, 1e-12);
    EXPECT_NEAR(turns({-1, 0}), 0.5, 1e-12);
    EXPECT_EQ(turns({1, 0}), 0);
    const Point tenth{std::cos(0.2 * M_PI), std::sin(0.2 * M_PI)};
    // The result is relative to the main hue and wraps: 0.1 - 0.9 = -0.8, which becomes 0.2.
    EXPECT_NEAR(darkHue(tenth, 0.9), 0.2, 1e-9);
    EXPECT_NEAR(darkHue(tenth, 0.05), 0.05, 1e-9);
}

TEST(BoostWheel, GrabbingAndTheConnector) {
    const Point big{0, 0}, small{20, 0};
    EXPECT_EQ(grabbedHandle({16, 0}, big, small), Handle::big);  // within both: the big one wins
    EXPECT_EQ(grabbedHandle({31, 0}, big, small), Handle::small);
    // 11.5 from the small handle is out of its reach, and a miss falls back to the big one.
    EXPECT_EQ(grabbedHandle({31.5, 0}, big, small), Handle::big);
    EXPECT_EQ(grabbedHandle({200, 200}, big, small), Handle::big);

    EXPECT_NEAR(connectorSweep({1, 0}, {0, 1}), M_PI / 2, 1e-12);
    // The sweep runs one way only, so going back takes three quarters of a turn.
    EXPECT_NEAR(connectorSweep({0, 1}, {1, 0}), 1.5 * M_PI, 1e-12);
    EXPECT_EQ(connectorSweep({1, 0}, {2, 0}), 0);
}

TEST(BoostWheel, ColoursAndRing) {
    HSB t = tint(1.25, 1);
    EXPECT_NEAR(t.hue, 0.25, 1e-12);
    EXPECT_NEAR(t.saturation, 0.6, 1e-12);
    EXPECT_NEAR(t.brightness, 0.76, 1e-12);
    EXPECT_EQ(tint(0.5, 3), tint(0.5, 1));
    // No strength gives a plain grey, with the hue set to 0 so that equal greys compare equal.
    EXPECT_EQ(tint(0.5, 0), (HSB{0, 0, 0.51}));
    HSB a = accent(0.25, 1, 0.125);
    EXPECT_NEAR(a.hue, 0.375, 1e-12);
    EXPECT_NEAR(a.saturation, 0.48, 1e-12);
    EXPECT_NEAR(a.brightness, 0.35, 1e-12);
    EXPECT_EQ(accent(0.25, -1, 0.125), (HSB{0, 0, 0.27}));

    EXPECT_EQ(ringGradient.front().r, ringGradient.back().r);
    EXPECT_EQ(ringGradient.back().location, 1.0);
    for (std::size_t i = 1; i < ringGradient.size(); ++i) EXPECT_NEAR(ringGradient[i].location, i / 24.0, 0.001) << i;
}

TEST(BoostEditorLook, ShadesAndMotion) {
    using namespace morvane::BoostEditorLook;
    EXPECT_EQ(buttonFill(true), buttonHover);
    EXPECT_EQ(buttonFill(false), button);
    EXPECT_EQ(fontDisc(true, true), fontPicked);
    EXPECT_EQ(fontDisc(false, true), fontHover);
    EXPECT_FALSE(fontDisc(false, false));
    EXPECT_EQ(BoostEditorMotion::resizeDuration(300, 300), 0);
    EXPECT_EQ(BoostEditorMotion::resizeDuration(300, 340), 0.35);
    EXPECT_EQ(BoostEditorMotion::resizeDuration(340, 300), 0.13);
}
