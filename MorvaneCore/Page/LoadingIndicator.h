#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The pill at the top of the window while a page loads: it pulses until the navigation is
// committed, then sweeps along a faint track, then widens and fades. y grows upward.
namespace LoadingIndicator {
enum class Phase { hidden, waiting, loading };
constexpr Phase phase(bool isLoading, bool committed) {
    return !isLoading ? Phase::hidden : committed ? Phase::loading : Phase::waiting;
}

// What the indicator is drawn over; the toolbar and the page with their colour when known.
struct Ground {
    enum class Kind { toolbar, page, margin, developerBar };
    Kind kind = Kind::margin;
    std::optional<std::string> colour;
    bool operator==(const Ground&) const = default;
};

inline constexpr double pillWidth = 48, trackWidth = 130, height = 4, brightAlpha = 0.76, trackAlpha = 0.18;
inline constexpr double pulsePeriod = 1.6, sweepPeriod = 1.12, sweepTailStart = 0.33035714285714285;
inline constexpr double expandDuration = 0.35, finishDuration = 0.3, finishWidth = 75, topBand = 10;

struct PulseKey {
    double time, opacity;
};
inline constexpr std::array<PulseKey, 4> pulseKeyframes{{{0, 0}, {0.43749999999999994, 1}, {0.84375, 0}, {1, 0}}};
struct SweepKey {
    double time, start, end;
};
inline constexpr std::array<SweepKey, 4> sweepKeyframes{{{0, 0, 0}, {0.33035714285714285, 0, 1}, {0.6607142857142857, 1, 1}, {1, 1, 1}}};

// The bright segment (start, end) of the track at `t` seconds.
std::pair<double, double> sweep(double t);
Rect frame(const Rect& window, const Rect& card);
inline bool overCard(const Rect& window, const Rect& card) { return window.maxY() - card.maxY() < topBand; }
bool lightInk(const Ground& on, bool themeDark, bool canvasDark);
}  // namespace LoadingIndicator

}  // namespace morvane
