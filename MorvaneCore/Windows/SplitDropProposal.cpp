/*
 * Turns a drag position into a drop proposal and a proposal into new pane factors, along with a
 * few small split decisions. propose() first rules out positions that allow no drop, then tries to
 * hold on to the proposal already shown, and only then measures against the nearest pane. The
 * caller passes the shown proposal and its region back in with the next Drag, since nothing is
 * remembered here. panes() applies an accepted insert.
 */
#include "MorvaneCore/Windows/SplitDropProposal.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

namespace SplitDropProposal {

namespace {

struct Edge {
    Insert insert;
    double distance, extent;
};

// With y up, the top edge is maxY and gives index 0. Distances go negative for a point outside the
// rectangle, and a tie keeps the earlier entry, so left and right win over top and bottom.
Edge nearestEdge(Point p, const Rect& r) {
    using O = SplitOrientation;
    const Edge edges[] = {{{0, O::horizontal}, p.x - r.minX(), r.width},
                          {{1, O::horizontal}, r.maxX() - p.x, r.width},
                          {{0, O::vertical}, r.maxY() - p.y, r.height},
                          {{1, O::vertical}, p.y - r.minY(), r.height}};
    const Edge* best = &edges[0];
    for (const auto& e : edges)
        if (e.distance < best->distance) best = &e;
    return *best;
}

bool withinArea(Point p, const Rect& r) { return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY(); }

}  // namespace

std::optional<Target> propose(const Drag& d) {
    if (d.ids.empty() || !d.area.contains(d.at)) return std::nullopt;
    if (d.sidebarSide) {
        // A right-hand sidebar is handled by mirroring x: in an area from 0 to 1000, a pointer at
        // 980 becomes 20, inside the 40 band, and nothing is proposed.
        const double x = d.sidebarOn == SidebarSide::right ? d.area.minX() + d.area.maxX() - d.at.x : d.at.x;
        if (x < d.area.minX() + sidebarSideBand) return std::nullopt;
    }
    const int count = static_cast<int>(d.ids.size());
    auto onlyFrame = [&]() -> const Rect* {
        if (count != 1) return nullptr;
        auto it = d.frames.find(d.ids.front());
        return it == d.frames.end() ? nullptr : &it->second;
    };
    // Keeps a shown insert while the pointer is within 5 of its indicator, so the proposal does
    // not flicker as the pointer moves over it. A replace proposal is worked out afresh.
    if (count < d.paneLimit && d.current && !d.current->replace && d.region) {
        const Rect grown{d.region->minX() - 5, d.region->minY() - 5, d.region->width + 10, d.region->height + 10};
        if (withinArea(d.at, grown)) {
            if (const Rect* frame = onlyFrame()) {
                const Edge edge = nearestEdge(d.at, *frame);
                // A lone pane may still switch edges inside the indicator. On a 400 wide pane the
                // edge share reaches 80, but a link must come within 60.
                if (edge.distance <= paneEdgeShare * edge.extent && !(d.link && edge.distance > linkEdgeBand)) return Target::inserting(edge.insert);
            }
            return d.current;
        }
    }

    std::optional<int> nearest;
    double nearestDistance = 0;
    for (int i = 0; i < count; ++i) {
        auto it = d.frames.find(d.ids[i]);
        if (it == d.frames.end()) continue;
        const double dist = distance(d.at, it->second);
        if (!nearest || dist < nearestDistance) {
            nearest = i;
            nearestDistance = dist;
        }
    }
    // A pointer in a gap still counts for the nearest pane, up to 10 away.
    if (!nearest || nearestDistance > 10) return std::nullopt;
    const Rect& frame = d.frames.at(d.ids[*nearest]);
    // One pane offers no replace: a tab lands at the nearest edge from wherever it is, a link only
    // within its band.
    if (count == 1) {
        const Edge edge = nearestEdge(d.at, frame);
        if (d.link && edge.distance > linkEdgeBand) return std::nullopt;
        return Target::inserting(edge.insert);
    }

    const bool across = d.orientation == SplitOrientation::horizontal;
    const double extent = across ? frame.width : frame.height;
    // Measured from the top for a vertical split, so a small offset means before in both
    // orientations.
    const double offset = across ? d.at.x - frame.minX() : frame.maxY() - d.at.y;
    const double zone = paneEdgeShare * extent;
    // At the pane limit both stay empty, so the edge zones propose nothing while the middle can
    // still replace.
    const bool room = count < d.paneLimit;
    const auto before = room ? std::optional(Target::inserting({*nearest, d.orientation})) : std::nullopt;
    const auto after = room ? std::optional(Target::inserting({*nearest + 1, d.orientation})) : std::nullopt;
    if (d.link && zone > linkEdgeBand) {
        if (offset < linkEdgeBand) return before;
        if (offset > extent - linkEdgeBand) return after;
        return std::nullopt;
    }
    if (offset < zone) return before;
    if (offset > extent - zone) return after;
    if (d.link) return std::nullopt;
    return Target::replacing(*nearest);
}

std::vector<SplitPaneLayout::Pane> panes(const std::vector<SplitPaneLayout::Pane>& current, UUID inserting, Insert at) {
    const double n = static_cast<double>(current.size());
    double sum = 0;
    for (const auto& p : current) sum += p.factor;
    std::vector<SplitPaneLayout::Pane> out;
    // Existing panes shrink to n / (n + 1) of the whole and keep their proportions: 0.5 and 0.5
    // become a third each, beside a third for the new pane. If the factors add up to nothing, the
    // panes share equally.
    for (const auto& p : current) out.push_back({p.id, sum > 0 ? p.factor / sum * n / (n + 1) : 1 / (n + 1)});
    const auto where = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(at.index, 0)), 0, current.size());
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(where), {inserting, 1 / (n + 1)});
    return out;
}

}  // namespace SplitDropProposal

int index(NewPanePlacement placement, int anchor, int count) {
    switch (placement) {
    case NewPanePlacement::end: return count;
    // An anchor of -1 gives 0, the front.
    case NewPanePlacement::afterAnchor: return std::min(anchor + 1, count);
    case NewPanePlacement::beforeAnchor: return std::max(std::min(anchor, count), 0);
    }
    return count;
}

namespace SplitPanePick {
Outcome of(UUID picked, std::optional<UUID> emptyPane, const std::vector<UUID>& panes, bool sameProfile) {
    if (!emptyPane || picked == *emptyPane) return {};
    // Tested before the profile, so a page already in the split is selected even when the profiles
    // differ.
    if (std::find(panes.begin(), panes.end(), picked) != panes.end()) return {Outcome::Kind::selectPane, *emptyPane};
    if (sameProfile) return {Outcome::Kind::join, *emptyPane};
    return {};
}
}  // namespace SplitPanePick

namespace SplitCopyPages {
SplitCopyPage decide(bool copyHasPage, std::optional<PinnedPage> pinnedPage) {
    if (!pinnedPage) return SplitCopyPage::sleep;
    // Picture in picture wins over handing the page over, even when the copy has none.
    if (pinnedPage->pictureInPicture) return SplitCopyPage::stay;
    if (pinnedPage->live && !copyHasPage) return SplitCopyPage::handOver;
    return SplitCopyPage::sleep;
}
}  // namespace SplitCopyPages

}  // namespace morvane
