#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Media/PictureInPictureThrow.h"

// Geometry of the browser's own picture-in-picture window: where it opens, its size limits,
// where it rests after a drop or a display change, and its controls. Screen frames have y up;
// the top bar is in the window's own coordinates, y down from its top-left corner.
// GTK on Wayland cannot place windows, so there these are values for the caller to apply where
// it can.
namespace morvane::PictureInPictureLayout {

using Corner = PictureInPictureThrow::Corner;

inline constexpr double cornerRadius = 6;
inline constexpr double scrimAlpha = 0.33;
inline constexpr double fadeDuration = 0.2;
inline constexpr double addressFontSize = 11;
inline constexpr double edgeMargin = 10;
inline constexpr double defaultHeightFraction = 0.4059040590405904;

struct Display {
    std::optional<std::string> id{};
    Rect frame;
    Rect visible;
    bool operator==(const Display&) const = default;
};

struct Placement {
    Rect frame;
    std::optional<std::string> display{};
    std::optional<Rect> displayFrame{};
    bool operator==(const Placement&) const = default;
};

struct Landing {
    Corner corner;
    Rect frame;
    bool operator==(const Landing&) const = default;
};

struct Rest {
    Rect frame;
    std::optional<Corner> corner{};
    bool operator==(const Rest&) const = default;
};

struct CentreControls {
    double playPointSize = 0, playDiameter = 0;
    bool showsSkips = false;
    double skipPointSize = 0, skipDiameter = 0, gap = 0;
    double clusterWidth() const { return showsSkips ? playDiameter + 2 * (gap + skipDiameter) : playDiameter; }
    bool operator==(const CentreControls&) const = default;
};

struct TopBar {
    Rect back, minimize, close;
    std::optional<Rect> address{};
    bool operator==(const TopBar&) const = default;
};

bool hearsPointer(std::uint64_t trackingOptions);
double buttonCentreInset(double width);
CentreControls centreControls(double width);
bool labelsBackToTab(double width);
TopBar topBar(double width, double buttonSize, std::optional<double> backWidth, double addressWidth);
std::string address(std::string_view pageAddress);

// The window's size at aspect ratio `aspect` (width over height) for a wanted width.
Size clamped(double aspect, double wantedWidth, const Rect& visible);
std::pair<Size, Size> sizeLimits(double aspect, const Rect& visible);
Rect defaultFrame(double aspect, const Rect& visible);
Rect initialFrame(double aspect, const Rect& visible, const std::optional<Rect>& remembered);
Rect rememberedFrame(double aspect, const std::vector<Display>& displays, const Display& current, const std::optional<Placement>& remembered);
Rect initialFrame(double aspect, const std::vector<Display>& displays, const Display& current, const std::optional<Placement>& remembered);
std::optional<Display> display(const Rect& holding, const std::vector<Display>& displays);
std::optional<Landing> landing(const Rect& afterDropping, const std::vector<Display>& displays);
std::optional<Rest> rest(const Rect& afterDropping, const std::optional<Display>& from, const std::vector<Display>& displays);
Size size(Size size, const std::optional<Display>& movedFrom, const Display& onto);
Rect frame(Corner corner, Size size, const Display& on);
Rect fit(const Rect& rect, const Rect& into);
std::optional<Size> undoingChromiumCap(Size was, Size now, Size cap, bool capChanged, const Display& on);

}  // namespace morvane::PictureInPictureLayout
