#include "MorvaneCore/Sidebar/NewSpaceSwipe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvane::NewSpaceSwipe {

namespace {
double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
constexpr double zetaOmega = 4 * std::numbers::pi, dampedOmega = 3 * std::numbers::pi;
}  // namespace

double overscroll(double travel, double page) {
    if (!(travel > 0) || !(page > 0)) return 0;
    return page * (1 - 1 / (travel * 0.5 * 0.15 / page + 1));
}

double shown(double o) { return clamp01(o / showDistance); }
double progress(double o) { return clamp01(o / fillDistance); }

Rect discFrame(double s, Size strip) {
    const double start = strip.width + discStartPast, rest = strip.width - discRestGap - disc;
    return {start + clamp01(s) * (rest - start), (strip.height - disc) / 2, disc, disc};
}

double discAlpha(double s) { return clamp01(s / 0.2); }

Rect bulgeFrame(double s, Size strip) { return {(strip.width - 10) * (1 - clamp01(s)), 0, 2 * strip.width, strip.height}; }

double bulgeOpacity(double s) { return clamp01(2 * s); }

Look look(bool activated, bool dark) {
    const Color accent = dark ? Color{1, 1, 1, 0.93} : Color{0.153, 0.008, 0.761, 1};
    const Color neutral = dark ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
    auto withAlpha = [](Color c, double a) {
        c.alpha = a;
        return c;
    };
    if (activated) return {accent, accent, withAlpha(neutral, dark ? 0.68 : 1)};
    return {withAlpha(neutral, 0.22), accent, withAlpha(accent, dark ? 0.8 : 1)};
}

void Spring::advance(double target, double dt) {
    if (!(dt > 0)) return;
    const double d = value - target, u = velocity;
    const double e = std::exp(-zetaOmega * dt), c = std::cos(dampedOmega * dt), s = std::sin(dampedOmega * dt);
    const double b = (u + zetaOmega * d) / dampedOmega;
    value = target + e * (c * d + s * b);
    velocity = e * (c * (dampedOmega * b - zetaOmega * d) - s * (dampedOmega * d + zetaOmega * b));
}

bool Spring::isSettled(double target) const { return std::fabs(velocity) < 0.01 && std::fabs(value - target) < 0.001; }

}  // namespace morvane::NewSpaceSwipe
