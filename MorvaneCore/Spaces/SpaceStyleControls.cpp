#include "MorvaneCore/Spaces/SpaceStyleControls.h"

#include <algorithm>
#include <cmath>

namespace morvane::SpaceStyleControls {

bool ticks(double from, double to, double step) {
    if (from == to || !(step > 0)) return false;
    double lo = std::min(from, to) - 1e-12, hi = std::max(from, to) + 1e-12;
    // The first multiple of the step at or above lo, and whether it is still a tick (at most 1).
    double k = std::max(0.0, std::ceil(lo / step) - 1);
    for (; k * step <= 1.000000001; k += 1) {
        double tick = k * step;
        if (tick > hi) return false;
        if (tick >= lo) return true;
    }
    return false;
}

double waveAmplitude(double value) {
    if (!(value > 0)) return 0;
    return std::min(value, 1.0) * waveMaxAmplitude;
}

SpaceGeometry::Size thumbSize(double value, bool held) {
    double v = value > 0 ? std::min(value, 1.0) : 0;
    double f = held ? heldScale : 1;
    return {(14 * v + 11.5) * f, (12.7 * v + 40.5) * f};
}

}  // namespace morvane::SpaceStyleControls
