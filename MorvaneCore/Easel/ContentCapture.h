#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Easel/Easel.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Capturing part of a web page onto a board: the scripts that ask the page what lies under the
// pointer, the reading of their answers, the choice of element, and where the lens and the menu
// go. Geometry has its origin at the top left with y growing downwards.
namespace ContentCapture {

using Point = Easel::Point;
using Size = Easel::Size;
using Rect = Easel::Rect;

inline constexpr double dragThreshold = 4;
inline constexpr double minimumSize = 8;
inline constexpr double sourceAnswerWait = 0.5;  // seconds
inline constexpr double elementClearance = 2;
inline constexpr double lensRing = 4;
inline constexpr double lensInnerRadius = 4.5;
inline constexpr double menuGap = 4.5;
inline constexpr double menuMargin = 8;
inline constexpr double liftedMenuGap = 10;
inline constexpr double deeperMinimum = 8;  // CSS pixels

struct PickerElement {
    std::string tag;
    bool isInline = false;
    bool inShadowRoot = false;
    Size size{0, 0};  // CSS pixels
    Rect rect{0, 0, 0, 0};  // device pixels from the visible area's top left
    bool operator==(const PickerElement&) const = default;
};

struct PickerStack {
    Size viewport{0, 0};  // CSS pixels
    std::vector<PickerElement> elements;  // innermost shadow root first, topmost first
    bool operator==(const PickerStack&) const = default;
};

struct HostWindow {
    UUID id;
    bool isStandalone = false;
    bool operator==(const HostWindow&) const = default;
};

struct LiftedLayout {
    Rect image, menu;
    bool operator==(const LiftedLayout&) const = default;
};

bool isDrag(Point from, Point to);
// The rectangle the two points span, within the bounds; the zero rectangle when it lies outside.
Rect selection(Point from, Point to, const Rect& bounds);
bool isCapturable(const Rect& area);
// A rectangle in page points as whole pixels of a snapshot of the page, clipped to the snapshot.
Rect pixelRect(const Rect& area, Size pageSize, Size imageSize);

// An answer with "x", "y", "width" and "height" in device pixels, in view points within the page.
std::optional<Rect> elementRect(const Json& answer, double scale, const Rect& pageBounds);
std::optional<Rect> elementRect(const std::optional<PickerElement>& element, double scale, const Rect& pageBounds);

Rect clearArea(const Rect& element);
Rect lensFrame(const Rect& area);
Rect menuFrame(Size menu, const Rect& lens, const Rect& bounds);
LiftedLayout liftedLayout(Size image, Size menu, const Rect& bounds);

// Page scripts for a point in device pixels of the visible area; none for a coordinate that is
// not finite, which would not be a number in the script.
std::optional<std::string> imageRectScript(double x, double y);
std::optional<std::string> pickerScript(double x, double y);

std::optional<PickerStack> pickerStack(const Json& answer);
double captureScore(const PickerElement& element, Size viewport);
std::optional<PickerElement> choose(const PickerStack& stack, bool deeper);

std::optional<UUID> hostWindowID(const std::vector<HostWindow>& windows, const std::optional<UUID>& lastNormalWindowID,
                                 const std::optional<UUID>& fallbackID);

}  // namespace ContentCapture

}  // namespace morvane
