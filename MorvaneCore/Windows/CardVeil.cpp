/*
 * Sets how strong the white veil over a space's ground is, up to a cap for the empty card in dark
 * appearance.
 */
#include "MorvaneCore/Windows/CardVeil.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

double CardVeil::white(bool noTab, bool dark) {
    if (noTab) return dark ? 0.1 : 0.65;
    return dark ? 0.08 : 0.2;
}

double CardVeil::noTabCard(bool light, double l) {
    if (light) return 0.65;
    if (!(l > 0)) return addedOnDark;  // a ground with no lightness (or none known)
    // Dividing by the remaining darkness strengthens the veil on lighter grounds: 0.5 gives 0.16,
    // while 0.8 gives 0.4, capped at 0.35.
    return std::clamp(addedOnDark / (1 - std::min(l, 0.99)), addedOnDark, maxOnDark);
}

double CardVeil::lightness(const std::vector<std::string>& colors) {
    double sum = 0;
    int count = 0;
    for (const auto& text : colors)
        if (const auto c = HexColor::components(text)) {
            sum += (c->r + c->g + c->b) / 3;
            ++count;
        }
    return count == 0 ? 0.5 : sum / count;
}

}  // namespace morvane
