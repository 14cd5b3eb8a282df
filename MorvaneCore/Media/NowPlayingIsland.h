/*
 * Describes the opened island as values to draw: a layout for a width, a pair of transport buttons
 * and a progress row that is exactly one of Times, Hidden or Live. The functions take everything
 * they need as arguments, so they can be called in any order.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "MorvaneCore/Media/NowPlayingMedia.h"

// The opened now-playing island: its measurements for a width, its transport buttons, its
// progress row and the title it shows.
namespace morvane::NowPlayingIsland {

inline constexpr double skipSeconds = 15;
inline constexpr double wideWidth = 220;
// From this width up the layout is no longer stacked; from here to just under wideWidth,
// pipUnderClose is set as well.
inline constexpr double besideWidth = 160;

enum class Transport { previousTrack, nextTrack, skipBack, skipAhead };

struct OpenLayout {
    bool stacked = false;
    double height = 0, cover = 0, textLeading = 0;
    bool pipUnderClose = false;
    double scrubberTop = 0, button = 0, pitch = 0;
    bool showsBack = false, showsVolume = false;
    double transportCentre = 0;
    bool operator==(const OpenLayout&) const = default;
};

struct Times {
    std::string elapsed, remaining;
    // Kept within 0...1, and 0 when the duration is zero.
    double fraction = 0;
    bool operator==(const Times&) const = default;
};
struct Hidden {
    bool operator==(const Hidden&) const = default;
};
struct Live {
    bool operator==(const Live&) const = default;
};
using Progress = std::variant<Times, Hidden, Live>;

OpenLayout openLayout(double width);
// The first of the pair is the backward button, the second the forward one.
std::pair<Transport, Transport> transport(bool hasPrevious, bool hasNext, bool canSeek);
bool canSeek(const std::optional<NowPlayingMedia>& media);
Progress progress(const std::optional<NowPlayingClock>& clock, double at);
std::string timeLabel(double seconds);
double seekTarget(double fraction, double duration);
std::string title(const std::optional<NowPlayingMedia>& media, std::string_view tabTitle);
std::string withoutPlayingMark(std::string_view tabTitle);

}  // namespace morvane::NowPlayingIsland
