/*
 * Computes where the loading pill sits, which part of its track is bright at a given time, and
 * whether its ink is light.
 */
#include "MorvaneCore/Page/LoadingIndicator.h"

#include <cmath>

#include "MorvaneCore/Style/HexColor.h"

namespace morvane::LoadingIndicator {

std::pair<double, double> sweep(double t) {
    // A time that is not finite has no place in the sweep: it reads as past every keyframe.
    if (!std::isfinite(t)) return {1, 1};
    const double f = std::fmod(t / sweepPeriod, 1.0);  // keeps the sign of t
    for (std::size_t i = 1; i < sweepKeyframes.size(); ++i) {
        const auto& next = sweepKeyframes[i];
        if (next.time < f) continue;
        const auto& previous = sweepKeyframes[i - 1];
        // At t = 0.56, f is 0.5, between the second and third keyframes; k is about 0.51, so the
        // segment runs from about 0.51 to 1.
        const double k = (f - previous.time) / (next.time - previous.time);
        return {previous.start + (next.start - previous.start) * k, previous.end + (next.end - previous.end) * k};
    }
    return {1, 1};
}

// 66 is half the width of 132, which centres the frame on the card; the height hangs from the
// window's top edge.
Rect frame(const Rect& window, const Rect& card) { return {std::round(card.midX() - 66), window.maxY() - topBand, 132, topBand}; }

bool lightInk(const Ground& on, bool themeDark, bool canvasDark) {
    auto dark = [](const std::optional<std::string>& colour) -> std::optional<bool> {
        // A missing colour and an unreadable one both give no answer, which leaves the choice to
        // each ground's fallback below.
        if (!colour) return std::nullopt;
        auto l = HexColor::luminance(*colour);
        if (!l) return std::nullopt;
        return *l <= 0.6;
    };
    switch (on.kind) {
    case Ground::Kind::toolbar: return dark(on.colour).value_or(false);
    case Ground::Kind::page: return dark(on.colour).value_or(canvasDark);
    case Ground::Kind::margin: return themeDark;
    case Ground::Kind::developerBar: return true;
    }
    return false;
}

}  // namespace morvane::LoadingIndicator
