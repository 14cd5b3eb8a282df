/*
 * Pins the theme editor's behaviour: what a click does to it, the spring that reveals it, and the
 * feel of its sliders. The spring constants are checked against their formulas and the curve at
 * single moments. Slider functions limit out-of-range values, and the tick table shows when a drag
 * passes a step.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "MorvaneCore/Spaces/SpaceStyleControls.h"
#include "MorvaneCore/Spaces/ThemeEditorCard.h"
#include "MorvaneCore/Spaces/ThemeEditorClick.h"
#include "MorvaneCore/Spaces/ThemeEditorReveal.h"

namespace morvane {
namespace {

TEST(ThemeEditor, ClicksAndTheRevealSpring) {
    // The first flag wins over the others and keeps the editor open. Without it, closeOnly needs
    // both remaining flags, and either one alone gives close.
    EXPECT_EQ(ThemeEditorClicks::outcome(false, true, true), ThemeEditorClick::closeOnly);
    EXPECT_EQ(ThemeEditorClicks::outcome(false, true, false), ThemeEditorClick::close);
    EXPECT_EQ(ThemeEditorClicks::outcome(false, false, true), ThemeEditorClick::close);
    EXPECT_EQ(ThemeEditorClicks::outcome(true, true, true), ThemeEditorClick::keep);

    EXPECT_EQ(ThemeEditorReveal::scale(0), 0);
    EXPECT_NEAR(ThemeEditorReveal::scale(0.1), 0.635, 1e-3);
    // The spring first passes full size between 0.213 and 0.215 and overshoots to about 1.02 by
    // 0.272. Opacity is at 1 there and does not follow the overshoot.
    EXPECT_LT(ThemeEditorReveal::scale(0.213), 1);
    EXPECT_GT(ThemeEditorReveal::scale(0.215), 1);
    EXPECT_NEAR(ThemeEditorReveal::scale(0.272), 1.0199, 1e-4);
    EXPECT_EQ(ThemeEditorReveal::opacity(0.272), 1);
    EXPECT_NEAR(ThemeEditorReveal::scale(3), 1, 1e-9);
    // These are the usual formulas for a spring of mass 1, so stiffness and damping must change
    // together with response.
    EXPECT_DOUBLE_EQ(ThemeEditorReveal::stiffness, std::pow(2 * M_PI / ThemeEditorReveal::response, 2));
    EXPECT_DOUBLE_EQ(ThemeEditorReveal::damping, 4 * M_PI * ThemeEditorReveal::dampingFraction / ThemeEditorReveal::response);
    // Only y is taken from the point, held between 10 and 90, and x is 0 in each case. Without a
    // point the middle is used, (10 + 90) / 2 = 50.
    EXPECT_EQ(ThemeEditorReveal::anchor(SpaceGeometry::Point{40, -5}, 10, 90), (SpaceGeometry::Point{0, 10}));
    EXPECT_EQ(ThemeEditorReveal::anchor(SpaceGeometry::Point{40, 500}, 10, 90), (SpaceGeometry::Point{0, 90}));
    EXPECT_EQ(ThemeEditorReveal::anchor(std::nullopt, 10, 90), (SpaceGeometry::Point{0, 50}));
    // Black input does not give 0: the constant part, 27 * 0.3 / 0.52, about 15.6, remains.
    EXPECT_NEAR(ThemeEditorCard::shade(0, 0), 27 * 0.3 / 0.52, 1e-12);
    EXPECT_NEAR(ThemeEditorCard::shade(255, 255), 255 * (ThemeEditorCard::tint + 0.3) + 27 * 0.3 / 0.52, 1e-9);
}

TEST(ThemeEditor, SliderTicksWaveAndThumb) {
    struct Case {
        double from, to, step;
        bool ticks;
    };
    // A tick needs a multiple of the step on the way, in either direction: 0.34 to 0.41 passes
    // 0.4, while 0.41 to 0.49 passes none. Starting on a multiple counts, as 0.2 does, but
    // standing still does not, and a step of 0 never ticks. Values outside 0 to 1 do not count, so
    // 1.05 to 1.2 is silent although it passes 1.1.
    for (const auto& c : std::vector<Case>{{0.34, 0.41, 0.1, true}, {0.41, 0.49, 0.1, false}, {0.5, 0.5, 0.1, false},
                                           {0.3, 0.5, 0, false}, {0.95, 1.2, 0.1, true}, {1.05, 1.2, 0.1, false},
                                           {0.41, 0.34, 0.1, true}, {-0.3, -0.1, 0.2, false}, {0.2, 0.3, 0.2, true},
                                           {0.61, 0.79, 0.2, false}})
        EXPECT_EQ(SpaceStyleControls::ticks(c.from, c.to, c.step), c.ticks) << c.from << " " << c.to << " " << c.step;
    // The amplitude is 14.25 times the input, which is limited to 0 to 1: half gives 7.125, and 4
    // gives no more than 1 would.
    EXPECT_EQ(SpaceStyleControls::waveAmplitude(0.5), 7.125);
    EXPECT_EQ(SpaceStyleControls::waveAmplitude(-1), 0);
    EXPECT_EQ(SpaceStyleControls::waveAmplitude(4), 14.25);
    auto held = SpaceStyleControls::thumbSize(2, true);
    EXPECT_NEAR(held.width, 28.05, 1e-12);
    EXPECT_NEAR(held.height, 58.52, 1e-12);
    EXPECT_EQ(SpaceStyleControls::thumbSize(-1, false), (SpaceGeometry::Size{11.5, 40.5}));
}

}  // namespace
}  // namespace morvane
