/*
 * Checks what dropping a tab or link on a split view would do. A drag carries the pointer, the
 * panes with their frames, and the current proposal; the answer is to insert at an index, to
 * replace a pane, or nothing. Distances to pane edges decide between them, with stricter limits
 * for links and a pane limit for insertions. Further tests cover the sizes after an insertion,
 * where a new pane is placed, and what happens when a pane is picked or a copied page is left
 * over. The y axis runs upwards, so the first pane of a vertical split has the larger y.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/SplitDropProposal.h"

namespace morvane {
namespace {

using namespace SplitDropProposal;
using O = SplitOrientation;

// The ids are dereferenced directly, so these literals must parse as valid UUIDs.
const UUID p1 = *UUID::fromString("00000000-0000-4000-8000-000000000001");
const UUID p2 = *UUID::fromString("00000000-0000-4000-8000-000000000002");
const UUID p3 = *UUID::fromString("00000000-0000-4000-8000-000000000003");
const UUID p4 = *UUID::fromString("00000000-0000-4000-8000-000000000004");

// One pane fills the whole area, so a point's distance to the area's edges is also its distance to
// the pane's.
Drag onePage(Point at) {
    Drag d;
    d.at = at;
    d.ids = {p1};
    d.frames = {{p1, {0, 0, 1000, 600}}};
    d.area = {0, 0, 1000, 600};
    return d;
}

// The panes meet at x = 500, so a drop's distance from the divider is its x minus 500 on the
// right-hand side.
Drag twoPanes(Point at, bool link = false) {
    Drag d;
    d.at = at;
    d.ids = {p1, p2};
    d.frames = {{p1, {0, 0, 500, 600}}, {p2, {500, 0, 500, 600}}};
    d.area = {0, 0, 1000, 600};
    d.link = link;
    return d;
}

TEST(SplitDropProposal, OnePageAndTheSidebarBand) {
    EXPECT_EQ(propose(onePage({50, 300})), Target::inserting({0, O::horizontal}));
    // y = 550 is 50 from the top edge, and the top pane is index 0. Near the bottom, at y = 50,
    // the new pane goes to index 1.
    EXPECT_EQ(propose(onePage({400, 550})), Target::inserting({0, O::vertical}));
    EXPECT_EQ(propose(onePage({400, 50})), Target::inserting({1, O::vertical}));
    EXPECT_EQ(propose(onePage({50, 550})), Target::inserting({0, O::horizontal}));  // a tie goes to the left
    // The point is 230 from the bottom, its nearest edge. That is close enough for a tab but too
    // far for a link.
    Drag link = onePage({500, 230});
    link.link = true;
    EXPECT_FALSE(propose(link));
    link.link = false;
    EXPECT_EQ(propose(link), Target::inserting({1, O::vertical}));

    // A point 30 from the left edge is refused while the sidebar is on that side. Moving the
    // sidebar to the right frees it and blocks the matching point at 970 instead.
    Drag band = onePage({30, 300});
    band.sidebarSide = true;
    EXPECT_FALSE(propose(band));
    band.sidebarOn = SidebarSide::right;
    EXPECT_TRUE(propose(band));
    band.at = {970, 300};
    EXPECT_FALSE(propose(band));
    EXPECT_FALSE(propose(onePage({1200, 300})));  // outside the area
}

TEST(SplitDropProposal, PanesTabsAndLinks) {
    // The point is 120 into the second pane, far enough from its edge to mean replacing it. Links
    // do not replace a pane, so the same point gives them nothing.
    EXPECT_EQ(propose(twoPanes({620, 300})), Target::replacing(1));
    EXPECT_FALSE(propose(twoPanes({620, 300}, true)));
    // At 80 past the divider a tab is inserted between the panes, but a link has to be nearer: 50
    // from the outer edge is accepted further down.
    EXPECT_EQ(propose(twoPanes({580, 300})), Target::inserting({1, O::horizontal}));
    EXPECT_FALSE(propose(twoPanes({580, 300}, true)));
    EXPECT_EQ(propose(twoPanes({950, 300})), Target::inserting({2, O::horizontal}));
    EXPECT_EQ(propose(twoPanes({950, 300}, true)), Target::inserting({2, O::horizontal}));

    Drag four = twoPanes({620, 300});
    four.ids = {p1, p2, p3, p4};
    four.frames = {{p1, {0, 0, 250, 600}}, {p2, {250, 0, 250, 600}}, {p3, {500, 0, 250, 600}}, {p4, {750, 0, 250, 600}}};
    // Four panes are the limit here, so a point by a divider, which would normally insert, is
    // refused. Replacing from a pane's middle still works because it adds none.
    four.at = {260, 300};
    EXPECT_FALSE(propose(four));
    four.at = {375, 300};
    EXPECT_EQ(propose(four), Target::replacing(1));

    Drag narrowLink = twoPanes({70, 300}, true);
    narrowLink.frames = {{p1, {0, 0, 400, 600}}, {p2, {400, 0, 600, 600}}};
    EXPECT_FALSE(propose(narrowLink));

    Drag outside = twoPanes({5, 300});
    // The pointer lies outside the panes. A gap of 13 − 5 = 8 still counts as the first pane's
    // edge, while 17 − 5 = 12 is too far.
    outside.frames = {{p1, {13, 0, 400, 600}}, {p2, {500, 0, 400, 600}}};
    EXPECT_EQ(propose(outside), Target::inserting({0, O::horizontal}));
    outside.frames = {{p1, {17, 0, 400, 600}}, {p2, {500, 0, 400, 600}}};
    EXPECT_FALSE(propose(outside));

    Drag kept = twoPanes({620, 300});
    kept.current = Target::inserting({1, O::horizontal});
    // On its own this point would replace pane 1. The current insertion is kept while the pointer
    // is in its region or within 5 points of it, so the proposal does not flicker at a boundary.
    kept.region = Rect{600, 0, 100, 600};
    EXPECT_EQ(propose(kept), Target::inserting({1, O::horizontal}));
    kept.region = Rect{625, 0, 100, 600};  // within 5 points
    EXPECT_EQ(propose(kept), Target::inserting({1, O::horizontal}));
    // A current replacement is not held in the same way, and the target is worked out afresh.
    kept.current = Target::replacing(0);
    EXPECT_EQ(propose(kept), Target::replacing(1));

    // The point is 20 below the top edge of the upper pane, so the new pane goes before it at
    // index 0.
    Drag vertical = twoPanes({500, 580});
    vertical.orientation = O::vertical;
    vertical.frames = {{p1, {0, 300, 1000, 300}}, {p2, {0, 0, 1000, 300}}};
    EXPECT_EQ(propose(vertical), Target::inserting({0, O::vertical}));

    // Index 5 is beyond the two panes and is clamped to the end. The sizes are then shared out
    // evenly at 1/3 each.
    const auto after = panes({{p1, 0.5}, {p2, 0.5}}, p3, {5, O::horizontal});
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].id, p3);
    for (const auto& p : after) EXPECT_NEAR(p.factor, 1.0 / 3, 1e-12);
    // A total factor of 0 must not break the insertion.
    EXPECT_EQ(panes({{p1, 0}}, p2, {0, O::vertical}).front().id, p2);
}

TEST(SplitDropProposal, LimitsPlacesPicksAndCopies) {
    EXPECT_TRUE(SplitPaneLimit::canAdd(3, false));
    EXPECT_FALSE(SplitPaneLimit::canAdd(4, false));
    EXPECT_TRUE(SplitPaneLimit::canAdd(7, true));
    EXPECT_FALSE(SplitPaneLimit::canAdd(8, true));
    // After 5 would be 6, which is clamped to the count of 3. Negative anchors clamp to 0, and an
    // empty split gives 0.
    EXPECT_EQ(index(NewPanePlacement::afterAnchor, 5, 3), 3);
    EXPECT_EQ(index(NewPanePlacement::beforeAnchor, -2, 3), 0);
    EXPECT_EQ(index(NewPanePlacement::beforeAnchor, 9, 3), 3);
    EXPECT_EQ(index(NewPanePlacement::end, 1, 0), 0);

    using K = SplitPanePick::Outcome::Kind;
    // The first id is looked up in the list: if it is there, the second id is selected as a pane.
    // If not, the flag allows a join.
    EXPECT_EQ(SplitPanePick::of(p1, p3, {p1, p2}, false), (SplitPanePick::Outcome{K::selectPane, p3}));
    EXPECT_EQ(SplitPanePick::of(p4, p3, {p1, p2}, true), (SplitPanePick::Outcome{K::join, p3}));
    EXPECT_EQ(SplitPanePick::of(p4, p3, {p1, p2}, false).kind, K::switchTo);
    // An id cannot join itself, and with no second id there is nothing to join, so both cases
    // switch.
    EXPECT_EQ(SplitPanePick::of(p3, p3, {p1, p2}, true).kind, K::switchTo);
    EXPECT_EQ(SplitPanePick::of(p1, std::nullopt, {p1}, true).kind, K::switchTo);

    using SplitCopyPages::PinnedPage;
    // With the first field of the pinned page set, the flag chooses between sleeping and handing
    // over. With no pinned page, the copy sleeps even when the flag is false.
    EXPECT_EQ(SplitCopyPages::decide(true, PinnedPage{true, false}), SplitCopyPage::sleep);
    EXPECT_EQ(SplitCopyPages::decide(false, PinnedPage{true, false}), SplitCopyPage::handOver);
    EXPECT_EQ(SplitCopyPages::decide(true, PinnedPage{false, true}), SplitCopyPage::stay);
    EXPECT_EQ(SplitCopyPages::decide(false, std::nullopt), SplitCopyPage::sleep);
    // The stored name has a space, unlike the enumerator, so the two spellings are not
    // interchangeable.
    EXPECT_EQ(enumFromRaw<SplitCopyPage>("hand over"), SplitCopyPage::handOver);
    EXPECT_FALSE(enumFromRaw<SplitCopyPage>("handOver"));
}

}  // namespace
}  // namespace morvane
