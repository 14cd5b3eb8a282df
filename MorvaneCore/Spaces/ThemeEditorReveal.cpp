/*
 * Evaluates a closed-form spring curve for the card's growth and picks the point it grows from,
 * held within the card's vertical span.
 */
#include "MorvaneCore/Spaces/ThemeEditorReveal.h"

#include <algorithm>
#include <cmath>

namespace morvane::ThemeEditorReveal {

double scale(double t) {
    if (t <= 0) return 0;
    constexpr double decay = 14.414366292941402, frequency = 11.564378374075053, ratio = 1.2464454055961567;
    return 1 - std::exp(-decay * t) * (std::cos(frequency * t) + ratio * std::sin(frequency * t));
}

double opacity(double t) { return std::min(scale(t), 1.0); }

double progress(double t) { return scale(t); }

SpaceGeometry::Point anchor(std::optional<SpaceGeometry::Point> click, double cardTop, double cardBottom) {
    if (!click) return {0, (cardTop + cardBottom) / 2};
    return {0, std::min(std::max(click->y, cardTop), cardBottom)};
}

}  // namespace morvane::ThemeEditorReveal
