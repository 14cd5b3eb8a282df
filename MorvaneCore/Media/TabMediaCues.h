#pragma once
#include <optional>
#include <string_view>
#include <utility>

#include "MorvaneCore/Foundation/UUID.h"

// A tab's audible cue held through short gaps, picture in picture on leaving a playing tab,
// the recording dot, and the rings and control of tab sharing.
namespace morvane {

struct AudibleHold {
    enum class Step { announce, holdThenQuiet, nothing };
    static constexpr double quiet = 2.0;

    bool playing = false;
    bool audible = false;
    bool holding() const { return audible && !playing; }

    Step setPlaying(bool playing);
    // True when the cue went off.
    bool quietEnded();
    static double quietLeft(double elapsed);
    bool operator==(const AudibleHold&) const = default;
};

namespace AutoPictureInPictureMoment {
bool opensOnLeaving(const std::optional<UUID>& from, const std::optional<UUID>& to, bool alsoOnSpaceSwitch);
}

namespace RecordingDot {
inline constexpr double diameter = 7, gap = 7, shift = 14, pulseWhite = 0.35, pulseHalfPeriod = 0.75;
struct Leading {
    std::optional<double> dotX;
    double iconX = 0;
    bool operator==(const Leading&) const = default;
};
Leading leading(double iconX, bool recording);
}  // namespace RecordingDot

namespace TabSharing {
inline constexpr double ringWidth = 2;
inline constexpr std::string_view shareInsteadHelp = "Share this tab instead";
inline constexpr std::string_view shareInsteadSymbol = "rectangle.inset.filled.and.person.filled";
enum class PaneRing { none, focus, shared };
PaneRing paneRing(long long panes, bool focused, bool shared, bool fullscreen);
bool showsShareInstead(bool hovered, bool editing, bool canShareInstead, bool shared);
}  // namespace TabSharing

}  // namespace morvane
