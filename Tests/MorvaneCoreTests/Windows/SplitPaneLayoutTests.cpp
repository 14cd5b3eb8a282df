/*
 * These tests pin down how a split container is divided among its panes. The layout helper builds
 * a SplitPaneLayout from plain factors, and compute turns it into frames, gaps, effective factors
 * and hidden panes. The first test covers that geometry, including minimum lengths, pixel snapping
 * and a pane shown full screen. The second covers the factor arithmetic around it: completing
 * stored factors, giving one pane everything, and moving a divider. Expected values follow from
 * one rule: gaps of 10 points come off the container first, and the factors share what is left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Windows/SplitPaneLayout.h"

namespace morvane {
namespace {

// The parse result is dereferenced unchecked, so these literals must stay well formed.
const UUID a = *UUID::fromString("00000000-0000-4000-8000-00000000000A");
const UUID b = *UUID::fromString("00000000-0000-4000-8000-00000000000B");
const UUID c = *UUID::fromString("00000000-0000-4000-8000-00000000000C");

// Panes take their ids by position from the three-element array, so factors may hold at most three
// entries.
SplitPaneLayout layout(std::vector<double> factors, Size size, SplitOrientation o = SplitOrientation::horizontal) {
    SplitPaneLayout l;
    const UUID ids[] = {a, b, c};
    for (std::size_t i = 0; i < factors.size(); ++i) l.panes.push_back({ids[i], factors[i]});
    l.orientation = o;
    l.containerSize = size;
    return l;
}

TEST(SplitPaneLayout, FramesGapsMinimumsAndFullscreen) {
    // One gap of 10 leaves 990 of the 1000 points, 495 for each pane, so the second pane starts at
    // 495 + 10 = 505.
    const auto two = layout({1, 1}, {1000, 600}).compute();
    EXPECT_EQ(two.frames.at(a), (Rect{0, 0, 495, 600}));
    EXPECT_EQ(two.frames.at(b), (Rect{505, 0, 495, 600}));
    EXPECT_EQ(two.gaps, std::vector<Rect>{(Rect{495, 0, 10, 600})});
    EXPECT_EQ(two.factors.at(a), 0.5);

    // Of 790 points the second pane's quarter would be 197.5. It is raised to the minimum of 220,
    // and the first pane keeps the remaining 570.
    const auto raised = layout({3, 1}, {800, 600}).compute();
    EXPECT_NEAR(raised.factors.at(a), 570.0 / 790, 1e-12);
    EXPECT_NEAR(raised.factors.at(b), 220.0 / 790, 1e-12);

    // Three minimums of 220 need 660 points but only 580 are left after two gaps, so the panes
    // share equally whatever their factors.
    const auto three = layout({5, 1, 1}, {600, 400}).compute();
    EXPECT_NEAR(three.factors.at(a), 1.0 / 3, 1e-12);
    EXPECT_NEAR(three.factors.at(c), 1.0 / 3, 1e-12);
    // Without a positive factor there is no proportion to follow, and the panes are split evenly.
    const auto zeros = layout({0, -1}, {1000, 600}).compute();
    EXPECT_EQ(zeros.factors.at(a), 0.5);
    const auto nan = layout({std::nan(""), 1}, {1000, 600}).compute();
    EXPECT_NEAR(nan.factors.at(b), 770.0 / 990, 1e-12);  // the NaN pane is raised to its minimum

    // Offsets snap to the pixel grid: 100.3 starts at 100.5 with two pixels a point.
    auto snapped = layout({100.3, 889.7}, {1000, 600});
    // The factors add up to 990, the length left after the gap, so they read directly as points.
    // The minimum has to go, or the first pane would be raised from 100.3 to 220.
    snapped.minimumPaneLength = 0;
    EXPECT_EQ(snapped.compute().gaps[0].x, 100.5);
    snapped.backingScaleFactor = 0.5;
    EXPECT_EQ(snapped.compute().gaps[0].x, 100);

    // Two gaps leave 980 of the 1000 points. In this orientation the last pane's minimum is 10
    // longer than that of the others.
    auto stacked = layout({1, 1, 1}, {600, 1000}, SplitOrientation::vertical);
    EXPECT_EQ(stacked.minimumLengths(980), (std::vector<double>{210, 210, 220}));
    const auto tall = stacked.compute();
    // The y axis points up: the first pane has the larger y and lies on top, and the last one
    // rests at 0.
    EXPECT_GT(tall.frames.at(a).y, tall.frames.at(b).y);
    EXPECT_EQ(tall.frames.at(c).y, 0);

    auto full = layout({1, 1}, {1000, 600});
    full.fullscreenPane = b;
    const auto shown = full.compute();
    EXPECT_EQ(shown.frames.at(b), (Rect{0, 0, 1000, 600}));
    EXPECT_TRUE(shown.gaps.empty());
    EXPECT_EQ(shown.hidden, std::set<UUID>{a});
    // An id that belongs to none of the panes is ignored, so the ordinary layout with its single
    // gap comes back.
    full.fullscreenPane = UUID::random();
    EXPECT_TRUE(full.compute().hidden.empty());
    EXPECT_EQ(full.compute().gaps.size(), 1u);
    EXPECT_TRUE(SplitPaneLayout{}.compute().frames.empty());
}

TEST(SplitPaneLayout, StoredFactorsExpandingAndDragging) {
    using F = std::map<UUID, double>;
    // Equal sizes plus a lookup of each wanted id prove that the key sets match. ASSERT_EQ leaves
    // only the lambda, so the caller goes on to its next check.
    auto near = [](const F& got, const F& want) {
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [id, v] : want) EXPECT_NEAR(got.at(id), v, 1e-12);
    };
    // A pane without a stored factor receives what is missing from 1, here 1 - 0.7 = 0.3. In the
    // next line the stored ones already reach 1.4, so c gets 0 and the others are divided by 1.4.
    near(SplitPaneLayout::normalizedFactors({a, b, c}, {{a, 0.5}, {b, 0.2}}), {{a, 0.5}, {b, 0.2}, {c, 0.3}});
    near(SplitPaneLayout::normalizedFactors({a, b, c}, {{a, 0.8}, {b, 0.6}}), {{a, 0.8 / 1.4}, {b, 0.6 / 1.4}, {c, 0}});
    near(SplitPaneLayout::normalizedFactors({a, b, c}, {{a, 3}}), {{a, 1}, {b, 0}, {c, 0}});
    // With no positive sum to divide by, the factors come back unchanged, even the negative one.
    near(SplitPaneLayout::normalizedFactors({a, b}, {{a, 0}, {b, -2}}), {{a, 0}, {b, -2}});
    near(SplitPaneLayout::normalizedFactors({a, b}, {{a, 2}, {b, 6}}), {{a, 0.25}, {b, 0.75}});
    EXPECT_TRUE(SplitPaneLayout::normalizedFactors({}, {{a, 1}}).empty());
    EXPECT_EQ(SplitPaneLayout::expanding(b, {a, b}), (F{{a, 0}, {b, 1}}));
    EXPECT_TRUE(SplitPaneLayout::expanding(c, {a, b}).empty());

    const auto two = layout({1, 1}, {1000, 600});
    // Two panes have one divider, index 0. Any other index returns the factors as they were given,
    // not scaled to a sum of 1.
    for (int index : {1, -1}) {
        const auto same = two.dragging(index, 50, 8);
        EXPECT_EQ(same.factors, (F{{a, 1}, {b, 1}}));
        EXPECT_FALSE(same.snapped);
    }
    // A container of 5 points has nothing left after the 10-point gap, so there is no length to
    // drag in.
    EXPECT_FALSE(layout({1, 1}, {5, 600}).dragging(0, 1, 8).snapped);
    // A move of 3 ends within the snap distance of 8 from the even split, so it lands on exactly
    // 0.5.
    const auto back = two.dragging(0, 3, 8);
    EXPECT_TRUE(back.snapped);
    EXPECT_EQ(back.factors.at(a), 0.5);
    // The move would leave the second pane with less than nothing, so it stops at its minimum of
    // 220 out of 990.
    const auto far = two.dragging(0, 500, 8);
    EXPECT_NEAR(far.factors.at(b), 220.0 / 990, 1e-12);
    // Divider 1 lies between b and c. Moving it by 40 adds 40 to b and takes 40 from c, a
    // difference of 80 out of 1180.
    const auto three = layout({1, 1, 1}, {1200, 600}).dragging(1, 40, 5);
    EXPECT_FALSE(three.snapped);
    EXPECT_NEAR(three.factors.at(b) - three.factors.at(c), 80.0 / 1180, 1e-12);
}

}  // namespace
}  // namespace morvane
