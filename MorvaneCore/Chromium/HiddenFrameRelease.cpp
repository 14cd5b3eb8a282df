/*
 * Ranks hidden tabs by how recently they were hidden, picks those whose frames go, cuts that list
 * into passes and lists the window steps that follow drawing.
 */
#include "MorvaneCore/Chromium/HiddenFrameRelease.h"

#include <algorithm>

namespace morvane::HiddenFrameRelease {

std::vector<UUID> due(const std::vector<Tab>& hidden, int visible, Date now, double evictedAfterSeconds) {
    std::vector<Tab> sorted = hidden;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Tab& a, const Tab& b) { return a.hiddenAt > b.hiddenAt; });
    // Visible tabs use up the allowance first: with 2 visible, 3 hidden places are left; with 5 or
    // more, none.
    const std::size_t keep = static_cast<std::size_t>(std::max(0, savedFrames - visible));
    std::vector<UUID> out;
    for (std::size_t position = 0; position < sorted.size(); ++position) {
        const Tab& tab = sorted[position];
        // Hiding a tab again gives it a new `hiddenAt` that differs from `releasedFor`, so it can
        // come due once more.
        if (tab.releasedFor == tab.hiddenAt) continue;
        if (position >= keep || secondsBetween(tab.hiddenAt, now) >= evictedAfterSeconds) out.push_back(tab.id);
    }
    return out;
}

std::pair<std::vector<UUID>, bool> pass(const std::vector<UUID>& ids) {
    if (ids.size() <= perPass) return {ids, false};
    return {std::vector<UUID>(ids.begin(), ids.begin() + perPass), true};
}

std::vector<WindowStep> doneSteps(bool shown) {
    std::vector<WindowStep> steps;
    if (!shown) steps.push_back({WindowStep::Kind::orderOut});
    steps.insert(steps.end(), {{WindowStep::Kind::detach}, {WindowStep::Kind::opaque}, {WindowStep::Kind::clickThrough, false}});
    return steps;
}

}  // namespace morvane::HiddenFrameRelease
