#include "MorvaneCore/Foundation/ReferenceDate.h"

#include <cmath>
#include <limits>

namespace morvane {

double secondsSinceReferenceDate(Date date) {
    auto sinceReference = date - referenceDate();
    return std::chrono::duration<double>(sinceReference).count();
}

std::optional<Date> heldDateFromReferenceSeconds(double seconds) {
    using Tick = Date::duration;
    constexpr double ticksPerSecond = double(Tick::period::den) / double(Tick::period::num);
    double ticks = std::round(seconds * ticksPerSecond);
    // The clock counts ticks from the Unix epoch in a 64-bit integer; stay well inside it.
    double unixTicks = ticks + double(std::chrono::duration_cast<Tick>(referenceDateUnixOffset).count());
    constexpr double limit = 9.0e18;
    if (!std::isfinite(unixTicks) || std::fabs(unixTicks) > limit) return std::nullopt;
    return referenceDate() + Tick{static_cast<Tick::rep>(ticks)};
}

Date dateFromReferenceSeconds(double seconds) { return heldDateFromReferenceSeconds(seconds).value_or(referenceDate()); }

double secondsBetween(Date from, Date to) {
    using Tick = Date::duration;
    constexpr double ticksPerSecond = double(Tick::period::den) / double(Tick::period::num);
    Tick::rep a = to.time_since_epoch().count(), b = from.time_since_epoch().count(), difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return double(difference) / ticksPerSecond;
    return (double(a) - double(b)) / ticksPerSecond;
}

}  // namespace morvane
