#include "MorvaneCore/Tablet/MobilePullRing.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Style/HexColor.h"
#include "MorvaneCore/Tablet/MobileSwipe.h"

namespace morvane {

namespace MobilePullRing {

double side(double safeTop) {
    if (std::isnan(safeTop)) return 20;
    return std::clamp(safeTop - 32, 20.0, 28.0);
}

Point center(double safeTop, double screenWidth) { return {screenWidth / 2, safeTop + side(safeTop) / 2 + 8}; }

double progress(double pull) {
    if (!std::isfinite(pull)) return 0;
    return std::clamp(pull / MobileSwipe::pullToRefreshDistance, 0.0, 1.0);
}

std::string ink(std::optional<std::string_view> statusBarFill, bool darkMode) {
    constexpr std::string_view light = "#FFFFFF", dark = "#404040";
    if (!statusBarFill) return std::string(darkMode ? light : dark);
    const auto luma = HexColor::luminance(*statusBarFill);
    return std::string(luma && *luma < 0.5 ? light : dark);
}

Bump bump(double speed) {
    const double t = std::isfinite(speed) && speed > 0 ? std::min(speed / 2000, 1.0) : 0;
    return {(1 + 29 * t) * std::numbers::pi / 180, 8 - 5 * t};
}

double lap(const Bump& bump, double phase) {
    const double c = std::isnan(phase) ? 0 : std::clamp(phase, 0.0, 1.0);
    return bump.peak * std::exp(-bump.decay * (c - 0.25)) * std::abs(std::sin(2 * std::numbers::pi * c));
}

}  // namespace MobilePullRing

namespace MobileRainbowClock {

namespace {
// `value` modulo `period`, in [0, period).
double wrapped(double value, double period) {
    if (!std::isfinite(value) || !std::isfinite(period) || period <= 0) return 0;
    double r = std::fmod(value, period);
    if (r < 0) r += period;
    return r < period ? r : 0;
}
}  // namespace

double turn(double time, double period) {
    if (!std::isfinite(time) || !std::isfinite(period) || period <= 0) return 0;
    double phase = time / period - std::trunc(time / period);
    if (phase < 0) phase += 1;
    return phase < 1 && std::isfinite(phase) ? phase : 0;
}

double breath(double time) {
    if (!std::isfinite(time)) return 0.5;
    return 0.5 + 0.5 * std::sin(2 * std::numbers::pi * time / breathPeriod);
}

double breathOffset(double time) { return wrapped(time - 0.75 * breathPeriod, breathPeriod); }

double turnOffset(double time, double period) { return wrapped(time, period); }

}  // namespace MobileRainbowClock

}  // namespace morvane
