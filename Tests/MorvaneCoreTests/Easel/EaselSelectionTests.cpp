/*
 * Checks how a selection is made, moved and restacked. Clicks, bands and touching give plain lists
 * of ids, and snapping works on bare rectangles. moving() combines the two: it treats the chosen
 * items as one frame, snaps that, and returns a changed copy of the board with the guides. The
 * stacking calls instead change the board in place, so each of their checks builds on the order
 * left by the one before.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Easel/Easel.h"

using namespace morvane;
using R = Easel::Rect;
using G = Easel::Guide;
using Ids = std::vector<UUID>;

namespace {

Easel::Item box(R frame) { return Easel::Item(UUID::random(), Easel::Rectangle{}, frame); }

}  // namespace

TEST(EaselSelection, ClicksBandsAndTouching) {
    EXPECT_FALSE(Easel::bounds({}));
    EXPECT_EQ(Easel::bounds({{1, 2, 3, 4}}), (R{1, 2, 3, 4}));
    // The union spans x from -1 to 4 and y from 2 to 15.
    EXPECT_EQ(Easel::bounds({{1, 2, 3, 4}, {-1, 5, 1, 10}}), (R{-1, 2, 5, 13}));

    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random();
    const Ids group{a, b};
    // A plain click on a chosen item keeps the whole group, on another item picks that one alone,
    // and on empty canvas clears. With extend, the clicked id is toggled and a click on empty
    // canvas changes nothing.
    struct Click {
        std::optional<UUID> on;
        bool extend;
        Ids result;
    } clicks[] = {{std::nullopt, false, {}}, {std::nullopt, true, group}, {a, false, group}, {c, false, {c}}, {a, true, {b}}, {c, true, {a, b, c}}};
    for (const Click& k : clicks) EXPECT_EQ(Easel::picked(group, k.on, k.extend), k.result);
    EXPECT_EQ(Easel::picked({a, b, a}, a, true), Ids{b});  // every occurrence goes
    EXPECT_EQ(Easel::pickedBand(group, {c, b}, false), (Ids{c, b}));
    // An extending band toggles each id it covers: c and a leave, b stays, and the id not yet
    // chosen is appended.
    EXPECT_EQ(Easel::pickedBand({a, b, c}, {c, UUID(), a}, true), (Ids{b, UUID()}));
    EXPECT_EQ(Easel::pickedBand(group, {b, c, a}, true), Ids{c});

    Easel e(UUID::random(), "B", {box({0, 0, 10, 10}), box({20, 0, 10, 10}), box({0, 20, 10, 10})});
    EXPECT_EQ(e.touching({10, 10, 10, 10}), (Ids{e.items[0].id, e.items[1].id, e.items[2].id}));  // edges and corners meet
    // This band runs from 10.1 to 19.9 on both axes, so it stops 0.1 short of its neighbours.
    EXPECT_EQ(e.touching({10.1, 10.1, 9.8, 9.8}), Ids{});
    EXPECT_EQ(e.touching({25, 5, 0, 0}), Ids{e.items[1].id});
}

TEST(EaselSelection, SnappingTieBreaksAndGuides) {
    const std::vector<R> target{{100, 0, 50, 50}};
    struct Case {
        // The snap distance is inclusive, so 6 snaps and 6.1 does not. In the last case the right
        // edge at 95 is 5 from the target's left at 100, which puts x at 90.
        const char* name;
        R moving;
        double x;
        std::size_t guides;
    } cases[] = {
        {"3 away", {103, 200, 10, 10}, 100, 1},
        {"6 away", {106, 200, 10, 10}, 100, 1},
        {"6.1 away", {106.1, 200, 10, 10}, 106.1, 0},
        {"right onto left", {85, 200, 10, 10}, 90, 1},
    };
    for (const Case& c : cases) {
        const auto s = Easel::snapped(c.moving, target, Easel::snapDistance);
        EXPECT_DOUBLE_EQ(s.frame.x, c.x) << c.name;
        EXPECT_EQ(s.frame.y, c.moving.y) << c.name;
        EXPECT_EQ(s.guides.size(), c.guides) << c.name;
    }

    // Equal distances: moving left before centre before right, earlier frames first, then left before centre before right.
    EXPECT_EQ(Easel::snapped({2, 500, 20, 10}, {{0, 0, 0, 0}, {4, 0, 0, 0}}, 6).frame.x, 0);
    // The moving left edge at 2 is 2 away from both frames, so the frame listed first decides.
    EXPECT_EQ(Easel::snapped({2, 500, 20, 10}, {{4, 0, 0, 0}, {0, 0, 0, 0}}, 6).frame.x, 4);
    // A later candidate wins only when strictly nearer.
    EXPECT_EQ(Easel::snapped({12, 500, 20, 10}, {{10, 0, 0, 0}, {22, 0, 0, 0}}, 6).frame.x, 12);
    // The left edge at 11 is 2 from 9, but the centre at 21 is only 1 from 22, so the centre wins
    // and x becomes 12.
    EXPECT_EQ(Easel::snapped({11, 500, 20, 10}, {{9, 0, 0, 0}, {22, 0, 0, 0}}, 6).frame.x, 12);

    // Both axes: the vertical guide first, measured before the vertical move.
    const auto both = Easel::snapped({103, 204, 10, 10}, {{100, 0, 50, 50}, {300, 200, 20, 40}}, 6);
    EXPECT_EQ(both.frame, (R{100, 200, 10, 10}));
    ASSERT_EQ(both.guides.size(), 2u);
    // The guide ends at 214, the bottom before the snap from y 204 to 200. Measured afterwards it
    // would end at 210.
    EXPECT_EQ(both.guides[0], (G{G::Axis::vertical, 100, 0, 214}));
    // This one starts at 100, the x already snapped, and ends at 320, the right edge of the second
    // target.
    EXPECT_EQ(both.guides[1], (G{G::Axis::horizontal, 200, 100, 320}));
}

TEST(EaselSelection, MovingGroupsAndStacking) {
    Easel e(UUID::random(), "B", {box({100, 0, 50, 50}), box({0, 200, 10, 10}), Easel::Item(UUID::random(), Easel::Arrow{{0, 300}, {10, 310}}, {0, 300, 10, 10})});
    // The repeated id must not move its item twice: a shift of 3 gives x 3, not 6.
    const Ids group{e.items[1].id, e.items[2].id, e.items[1].id};
    const auto free = e.moving(group, {3, 0}, false);
    EXPECT_TRUE(free.guides.empty());
    EXPECT_EQ(free.easel.items[1].frame, (R{3, 200, 10, 10}));
    EXPECT_EQ(std::get<Easel::Arrow>(free.easel.items[2].kind).to, (Easel::Point{13, 310}));
    EXPECT_EQ(e.items[1].frame, (R{0, 200, 10, 10}));  // the board itself is unchanged

    const auto snapped = e.moving(group, {98, 0}, true);  // the group's left at 98 snaps to 100
    EXPECT_EQ(snapped.easel.items[1].frame.x, 100);
    EXPECT_EQ(snapped.easel.items[2].frame.x, 100);
    ASSERT_EQ(snapped.guides.size(), 1u);
    // The line runs from the top of the unselected target at 0 to the bottom of the whole group at
    // 310.
    EXPECT_EQ(snapped.guides[0], (G{G::Axis::vertical, 100, 0, 310}));
    const auto nobody = e.moving({UUID::random()}, {97, 0}, true);
    EXPECT_EQ(nobody.easel, e);
    EXPECT_TRUE(nobody.guides.empty());

    const UUID a = e.items[0].id, b = e.items[1].id, c = e.items[2].id;
    e.bringToFront(Ids{c, a});
    EXPECT_EQ(e.items[0].id, b);
    EXPECT_EQ(e.items[1].id, a);  // chosen keep their board order
    // These two are already on top in the order b, a, c, so nothing changes.
    e.bringToFront(Ids{a, c});
    EXPECT_EQ(e.items[2].id, c);
    e.sendToBack(Ids{c});
    EXPECT_EQ(e.items[0].id, c);
    // No ids at all count as being both in front and at the back.
    EXPECT_TRUE(e.isFront(Ids{}) && e.isBack(Ids{}));
    EXPECT_TRUE(e.isFront(Ids{a, b}));
    // A repeated id is not collapsed, so the answer is no although a is on top. Likewise four ids
    // cannot be the back of a board of three.
    EXPECT_FALSE(e.isFront(Ids{a, a}));
    EXPECT_TRUE(e.isBack(Ids{c}));
    EXPECT_FALSE(e.isBack(Ids{a, b, c, a}));
}
