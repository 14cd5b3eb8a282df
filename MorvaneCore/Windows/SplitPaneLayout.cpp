/*
 * Divides a container among panes along one axis and converts divider drags back into factors.
 * compute() turns factors into lengths, lifts short panes to their minimum, then rounds positions
 * to device pixels. dragging() starts from the factors compute() returns, so it moves what is on
 * screen rather than the raw input. normalizedFactors() and expanding() prepare factors without
 * needing a layout.
 */
#include "MorvaneCore/Windows/SplitPaneLayout.h"

#include <algorithm>
#include <cmath>

namespace morvane {

// `total` is the length left after the gaps. When an equal share is below the minimum, that share
// becomes the minimum: 600 for three panes gives 200 each instead of 220.
std::vector<double> SplitPaneLayout::minimumLengths(double total) const {
    const std::size_t n = panes.size();
    if (n == 0) return {};
    const double each = total / static_cast<double>(n);
    if (!(minimumPaneLength <= each)) return std::vector<double>(n, std::max(each, 0.0));
    std::vector<double> out(n, minimumPaneLength);
    // In a vertical split the panes before the last may be one gap shorter, 210 with the defaults.
    if (orientation == SplitOrientation::vertical)
        for (std::size_t i = 0; i + 1 < n; ++i) out[i] = std::max(minimumPaneLength - gap, 0.0);
    return out;
}

SplitPaneLayout::Result SplitPaneLayout::compute() const {
    Result out;
    const std::size_t n = panes.size();
    if (n == 0) return out;

    std::vector<double> share(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        share[i] = panes[i].factor >= 0 ? panes[i].factor : 0;  // NaN fails the test too
        sum += share[i];
    }
    // Factors that add up to zero give equal panes.
    for (auto& s : share) s = sum > 0 ? s / sum : 1.0 / static_cast<double>(n);

    const double main = mainLength(), cross = crossLength();
    const double room = main - gap * static_cast<double>(n - 1);
    std::vector<double> length(n);
    for (std::size_t i = 0; i < n; ++i) length[i] = room * share[i];

    const auto minimum = minimumLengths(room);
    // Lifts short panes and charges the others by how far they exceed their minimum. Lengths 160,
    // 380 and 260 with a minimum of 220 lack 60; the spare 160 and 40 pay 48 and 12, leaving 220,
    // 332 and 248. The next pass finds no deficit and stops.
    for (std::size_t pass = 0; pass < n; ++pass) {
        double deficit = 0;
        std::vector<std::size_t> donors;
        for (std::size_t i = 0; i < n; ++i) {
            if (length[i] < minimum[i]) {
                deficit += minimum[i] - length[i];
                length[i] = minimum[i];
            } else {
                donors.push_back(i);
            }
        }
        if (!(deficit > 0) || donors.empty()) break;
        double slack = 0;
        for (auto d : donors) slack += length[d] - minimum[d];
        for (auto d : donors) length[d] -= slack > 0 ? deficit * (length[d] - minimum[d]) / slack : deficit / static_cast<double>(donors.size());
    }

    const double s = std::max(backingScaleFactor, 1.0);
    // Running positions are rounded, not lengths, so rounding errors do not pile up across panes.
    // At scale 2 positions fall on halves.
    auto snap = [s](double v) { return std::round(s * v) / s; };
    double offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double start = snap(offset);
        // The last pane ends exactly at the container's edge, so rounding leaves no strip there.
        const double end = i + 1 == n ? main : snap(offset + length[i]);
        const double extent = std::max(end - start, 0.0);
        // With y up, the first vertical pane sits at the top, hence the subtraction from the full
        // length.
        out.frames[panes[i].id] = orientation == SplitOrientation::horizontal ? Rect{start, 0, extent, cross} : Rect{0, main - end, cross, extent};
        // Taken from the unrounded lengths after the minimums, so these can differ from the
        // factors passed in.
        out.factors[panes[i].id] = room > 0 ? length[i] / room : 0;
        if (i + 1 < n) {
            const double next = snap(offset + length[i] + gap);
            const double thickness = next - end;
            out.gaps.push_back(orientation == SplitOrientation::horizontal ? Rect{end, 0, thickness, cross} : Rect{0, main - next, cross, thickness});
        }
        offset += gap + length[i];
    }

    // An id that is not among the panes is ignored. The other panes keep their frames and factors
    // and are only listed as hidden.
    if (fullscreenPane && out.frames.contains(*fullscreenPane)) {
        for (const auto& p : panes)
            if (p.id != *fullscreenPane) out.hidden.insert(p.id);
        out.frames[*fullscreenPane] = {0, 0, containerSize.width, containerSize.height};
        out.gaps.clear();
    }
    return out;
}

std::map<UUID, double> SplitPaneLayout::normalizedFactors(const std::vector<UUID>& ids, const std::map<UUID, double>& stored) {
    std::map<UUID, double> out;
    if (ids.empty()) return out;
    double sum = 0;
    std::size_t storedCount = 0;
    for (const auto& id : ids)
        if (auto it = stored.find(id); it != stored.end()) {
            sum += it->second;
            ++storedCount;
        }
    if (storedCount == ids.size() && sum > 0) {
        for (const auto& id : ids) out[id] = stored.at(id) / sum;
        return out;
    }
    const std::size_t missing = ids.size() - storedCount;
    // Panes without a stored factor share what is left of 1: with 0.5 stored for one of three, the
    // others get 0.25 each. If the stored ones already exceed 1, they get 0.
    const double fill = missing == 0 ? 0 : (sum > 1 ? 0 : std::max(1 - sum, 0.0)) / static_cast<double>(missing);
    double total = 0;
    for (const auto& id : ids) {
        auto it = stored.find(id);
        out[id] = it != stored.end() ? std::min(it->second, 1.0) : fill;
        total += out[id];
    }
    if (total > 0)
        for (auto& [id, v] : out) v /= total;
    return out;
}

// The zeros are not final sizes, as compute() lifts those panes to their minimum. An unknown id
// gives an empty map.
std::map<UUID, double> SplitPaneLayout::expanding(UUID id, const std::vector<UUID>& ids) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return {};
    std::map<UUID, double> out;
    for (const auto& other : ids) out[other] = other == id ? 1 : 0;
    return out;
}

SplitPaneLayout::Drag SplitPaneLayout::dragging(int dividerAfter, double delta, double snapDistance) const {
    const int n = static_cast<int>(panes.size());
    const double room = mainLength() - gap * (n - 1);
    Drag out;
    // Without a pane on both sides of the divider, or without room, the factors come back
    // unchanged.
    if (dividerAfter < 0 || dividerAfter + 1 >= n || !(room > 0)) {
        for (const auto& p : panes) out.factors[p.id] = p.factor;
        return out;
    }
    const auto computed = compute().factors;
    std::vector<double> length(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto it = computed.find(panes[i].id);
        length[i] = (it != computed.end() ? it->second : panes[i].factor) * room;
    }
    const auto minimum = minimumLengths(room);
    const std::size_t a = static_cast<std::size_t>(dividerAfter), b = a + 1;
    // Limits the move so neither neighbour goes below its minimum: a pane of 300 with a minimum of
    // 220 turns a delta of -100 into -80.
    if (length[a] + delta < minimum[a]) delta = minimum[a] - length[a];
    if (length[b] - delta < minimum[b]) delta = length[b] - minimum[b];
    length[a] += delta;
    length[b] -= delta;
    if (n == 2) {
        if (std::fabs(length[0] - room / 2) < snapDistance) {
            length[0] = length[1] = room / 2;
            out.snapped = true;
        }
    } else {
        // With more panes only the two neighbours even out, leaving the rest alone: 455 and 445
        // with a snap distance of 8 both become 450.
        const double mean = (length[a] + length[b]) / 2;
        if (std::fabs(length[a] - mean) < snapDistance) {
            length[a] = length[b] = mean;
            out.snapped = true;
        }
    }
    for (int i = 0; i < n; ++i) out.factors[panes[i].id] = length[i] / room;
    return out;
}

}  // namespace morvane
