#pragma once
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// A peek: a link opened in a card over the page, grown out of the link and shrunk back into it,
// with its button column and the dimmed page behind. Window coordinates with y up; times in
// seconds since the animation began.
namespace PeekLayout {
inline constexpr double widthFraction = 0.8, verticalInset = 12, cornerRadius = 8, barHeight = 32;
inline constexpr Size buttonSize{34, 33};
inline constexpr double buttonGap = 13, buttonTop = 7, buttonPitch = 43.5;
inline constexpr int buttonCount = 3;
inline constexpr double pageAlpha = 0.28, pageScale = 0.985, dismissInset = 3;
inline constexpr Size clickSourceSize{20, 20};
inline constexpr double clickRecency = 1;

inline constexpr double openFadeDuration = 0.075, openScaleDelay = 0.016, openScaleDuration = 0.205, openHeightDelay = 0.028;
inline constexpr double openHeightDuration = 0.21, openButtonsDelay = 0.075, openButtonsDuration = 0.06, openVeilDuration = 0.18;
inline constexpr double openDuration = 0.238, closeScaleDuration = 0.16, closeToAreaDuration = 0.12, closeFadeDelay = 0.07;
inline constexpr double closeFadeDuration = 0.09, closeButtonsDuration = 0.05, closeVeilDuration = 0.2;

// A cubic Bézier timing curve from (0, 0) to (1, 1), evaluated by 40 bisection steps.
struct Curve {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    double operator()(double progress) const;
    static constexpr Curve easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr Curve easeOutCubic() { return {0.215, 0.61, 0.355, 1}; }
    static constexpr Curve close() { return {0.25, 0.25, 0.5, 1}; }
    bool operator==(const Curve&) const = default;
};

struct Moment {
    Rect frame;
    double sourceOpacity = 1;
    double buttonsOpacity = 0;
    std::optional<Rect> column;  // none: resting beside the card
    bool operator==(const Moment&) const = default;
};

struct Backdrop {
    double alpha = 1, scale = 1;
    bool operator==(const Backdrop&) const = default;
};

struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const Transform&) const = default;
};

Rect area(Size window, double contentMinX, std::optional<double> contentMaxX);
Rect card(const Rect& area);
std::vector<Rect> buttons(const Rect& card);
Rect column(const Rect& card);
Rect dismissArea(const Rect& covering, double contentMinX, std::optional<double> contentMaxX);
Rect content(const Rect& frame, const Rect& card);
Rect column(const Rect& column, const Rect& card, const Rect& frame);
Backdrop backdrop(bool veiled, bool edgeToEdge);
Transform backdropTransform(double scale, Point around, Point anchor);

Rect frame(const Rect& from, const Rect& to, double p, double q);
Moment opening(const Rect& from, const Rect& to, double t);
Moment closing(const Rect& from, const Rect& to, double t, double duration);
inline double closeDuration(double scale) { return scale < closeScaleDuration ? closeScaleDuration : scale; }
}  // namespace PeekLayout

}  // namespace morvane
