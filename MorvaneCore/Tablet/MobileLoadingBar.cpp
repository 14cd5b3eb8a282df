#include "MorvaneCore/Tablet/MobileLoadingBar.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

namespace {
// F(0.45): the distance the finishing run covers, so that the share ends at 1.
constexpr double finishNormaliser = 0.06371147494912852;
// 1 / (1/0.02 + 1/0.08): the rising and the dying speed together.
constexpr double combined = 0.016;
}  // namespace

MobileLoadingBar::MobileLoadingBar(bool isLoading, double p) {
    if (isLoading) {
        phase = Phase::loading;
        progress = unitClamped(p);
    }
}

bool MobileLoadingBar::update(bool isLoading, double p) {
    if (isLoading && phase == Phase::loading) {
        const double next = std::max(progress, unitClamped(p));
        const bool changed = next != progress;
        progress = next;
        return changed;
    }
    if (isLoading) {
        // A load that starts already reporting full progress starts from an empty line.
        phase = Phase::loading;
        progress = p >= 0 && p < 1 ? p : 0;
        return true;
    }
    if (phase == Phase::loading) {
        phase = Phase::finishing;
        progress = 1;
        return true;
    }
    return false;
}

void MobileLoadingBar::faded() {
    if (phase != Phase::finishing) return;
    phase = Phase::hidden;
    progress = 0;
}

double MobileLoadingBar::width(double total) const {
    switch (phase) {
    case Phase::hidden: return 0;
    case Phase::loading: return total * progress;
    case Phase::finishing: return total;
    }
    return 0;
}

MobileLoadingBar::Span MobileLoadingBar::span(double width, double cornerRadius) {
    const double inset = std::min(continuousCorner * (cornerRadius > 0 ? cornerRadius : 0), width / 2);
    return {inset, width - 2 * inset};
}

double MobileLoadingBar::finishShare(double t) {
    if (!(t > 0)) return 0;
    if (t >= finishDuration) return 1;
    const double f = finishSlowdown * (1 - std::exp(-t / finishSlowdown)) - combined * (1 - std::exp(-t / combined));
    return f / finishNormaliser;
}

}  // namespace morvane
