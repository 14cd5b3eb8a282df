#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "MorvaneCore/Tablet/MobileSearchMotion.h"

using namespace morvane;
using namespace morvane::MobileSearchMotion;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
}  // namespace

TEST(MobileSearchMotion, PlusAndTextMoveFromThePillsMiddleToTheLeadingEdge) {
    struct Case { double openness, plus; };
    for (const auto& c : std::vector<Case>{
             {0, 22}, {1, 2}, {0.5, 12}, {-1, 22}, {3, 2}, {notANumber, 22},
         }) {
        EXPECT_DOUBLE_EQ(plusCenter(44, c.openness), c.plus) << c.openness;
        EXPECT_DOUBLE_EQ(textInset(44, c.openness), c.plus + 22.5) << c.openness;
    }
    EXPECT_DOUBLE_EQ(textInset(44, 1), 24.5);
}

TEST(MobileSearchMotion, OpacitiesOverTheirSpans) {
    EXPECT_EQ(fieldEdgeOpacity(0), 0);
    EXPECT_EQ(fieldEdgeOpacity(0.98), 0);
    EXPECT_NEAR(fieldEdgeOpacity(0.99), 0.5, 1e-9);
    EXPECT_EQ(fieldEdgeOpacity(1), 1);
    EXPECT_EQ(fieldEdgeOpacity(notANumber), 0);

    EXPECT_EQ(opacity(0.75, accessorySpan), 0.5);
    EXPECT_EQ(opacity(0.2, accessorySpan), 0);
    EXPECT_EQ(opacity(0.125, surfaceSpan), 0.5);
    EXPECT_EQ(opacity(2, surfaceSpan), 1);
    EXPECT_EQ(opacity(notANumber, surfaceSpan), 0);
    // A span of no length switches at its point without dividing into a non-number.
    EXPECT_EQ(opacity(0.5, {0.5, 0.5}), 0);
    EXPECT_EQ(opacity(0.6, {0.5, 0.5}), 1);

    EXPECT_EQ(accessorySpanFor(true), (OpennessSpan{0, 1}));
    EXPECT_EQ(accessorySpanFor(false), (OpennessSpan{0.5, 1}));
    EXPECT_EQ(accessorySpanFor(false), accessorySpan);
}

TEST(MobileSearchMotion, FadeWindowIsTheShareOfTheAnimationCrossingTheSpan) {
    struct Case { double from, to; OpennessSpan over, expected; };
    for (const auto& c : std::vector<Case>{
             {1, 0, {0.5, 1}, {0, 0.5}},        // closing: the accessory fades out first
             {0, 1, {0.5, 1}, {0.5, 1}},
             {0, 1, {0, 0.25}, {0, 0.25}},
             {0.5, 1, {0, 0.25}, {0, 0}},       // already past the span
             {0, 0.5, {0.5, 1}, {1, 1}},        // reaches the span only at its end
             {0.3, 0.3, {0, 1}, {0, 0}},
             {notANumber, 1, {0, 1}, {0, 0}},
             {0, infinity, {0, 1}, {0, 0}},
         }) {
        const OpennessSpan got = fadeWindow(c.from, c.to, c.over);
        EXPECT_DOUBLE_EQ(got.lower, c.expected.lower) << c.from << "→" << c.to;
        EXPECT_DOUBLE_EQ(got.upper, c.expected.upper) << c.from << "→" << c.to;
    }
}

TEST(MobileSheetLeave, LiftsTheCoverOnceThePageHasDrawnOrAtTheLongestHold) {
    struct Case { double elapsed; std::optional<double> sinceDrawn; bool lifts; };
    for (const auto& c : std::vector<Case>{
             {0.2, 10, false},
             {0.25, 10, true},
             {0.25, 0.1, true},
             {0.25, 0.09, false},
             {1.0, std::nullopt, false},
             {1.49, std::nullopt, false},
             {1.5, std::nullopt, true},
             {notANumber, 10, false},
         })
        EXPECT_EQ(MobileSheetLeave::liftsCover(c.elapsed, c.sinceDrawn), c.lifts) << c.elapsed;
    EXPECT_EQ(MobileSheetLeave::leaveRise, 160);
}
