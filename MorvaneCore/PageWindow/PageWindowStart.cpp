/*
 * Centres a new window on an existing one, preferring one both in use and on screen, then on
 * screen, then in use, then the first. Without a window that has a non-empty frame there is no
 * answer.
 */
#include "MorvaneCore/PageWindow/PageWindowStart.h"

#include <algorithm>
#include <cmath>

namespace morvane {

std::optional<Rect> PageWindowStart::frame(Size size, const std::vector<Window>& among) {
    // These pointers lead into among, so ties go to the earlier window in the caller's order.
    std::vector<const Window*> windows;
    for (const auto& w : among)
        if (!w.frame.isEmpty()) windows.push_back(&w);
    if (windows.empty()) return std::nullopt;
    const auto first = [&](auto pred) -> const Window* {
        auto it = std::ranges::find_if(windows, pred);
        return it == windows.end() ? nullptr : *it;
    };
    const Window* chosen = first([](const Window* w) { return w->isInUse && w->isOnScreen; });
    if (!chosen) chosen = first([](const Window* w) { return w->isOnScreen; });
    if (!chosen) chosen = first([](const Window* w) { return w->isInUse; });
    if (!chosen) chosen = windows.front();
    return Rect{std::round(chosen->frame.midX() - size.width / 2), std::round(chosen->frame.midY() - size.height / 2), size.width,
                    size.height};
}

}  // namespace morvane
