#include "MorvaneCore/Tablet/MobileSearchMotion.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

namespace MobileSearchMotion {

double plusCenter(double closedWidth, double openness) {
    const double o = unitClamped(openness);
    return closedWidth / 2 * (1 - o) + 2 * o;
}

double textInset(double closedWidth, double openness) { return plusCenter(closedWidth, openness) + 22.5; }

OpennessSpan accessorySpanFor(bool growsFromBar) { return growsFromBar ? drawerAccessorySpan : accessorySpan; }

double fieldEdgeOpacity(double openness) { return unitClamped((openness - 0.98) / 0.02); }

double opacity(double openness, OpennessSpan over) { return unitClamped((openness - over.lower) / (over.upper - over.lower)); }

OpennessSpan fadeWindow(double from, double to, OpennessSpan over) {
    if (from == to || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(over.lower) || !std::isfinite(over.upper))
        return {0, 0};
    const double a = unitClamped((over.lower - from) / (to - from)), b = unitClamped((over.upper - from) / (to - from));
    return {std::min(a, b), std::max(a, b)};
}

}  // namespace MobileSearchMotion

namespace MobileSheetLeave {

bool liftsCover(double elapsed, std::optional<double> sinceDrawn) {
    if (elapsed >= coverLongestHold) return true;
    return elapsed >= leaveDuration && sinceDrawn && *sinceDrawn >= drawnSettle;
}

}  // namespace MobileSheetLeave

}  // namespace morvane
