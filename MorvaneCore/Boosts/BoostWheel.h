#pragma once
#include <array>
#include <optional>

// The boost editor's colour wheel, panel shades and motion. Points are relative to the wheel's
// centre; angles run from +x towards +y, in turns unless stated.
namespace morvane {

namespace BoostWheel {

inline constexpr double maxRadius = 56;
inline constexpr double restRadius = 40;
inline constexpr double accentOffset = 0.125;
inline constexpr double bigHandleRadius = 16;
inline constexpr double smallHandleRadius = 11;

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
struct Handles {
    Point big, small;
    bool operator==(const Handles&) const = default;
};
enum class Handle { big, small };
struct HSB {
    double hue = 0, saturation = 0, brightness = 0;
    bool operator==(const HSB&) const = default;
};
struct Pick {
    double hue = 0, strength = 0;
    bool operator==(const Pick&) const = default;
};
struct Stop {
    double location, r, g, b;
};

// Every 1/24 turn, the last stop equal to the first.
inline constexpr std::array<Stop, 25> ringGradient{{
    {0.0, 0.92, 0.296, 0.223},   {0.042, 0.916, 0.389, 0.211}, {0.083, 0.92, 0.464, 0.219},  {0.125, 0.937, 0.558, 0.251},
    {0.167, 0.954, 0.743, 0.306}, {0.208, 0.967, 0.929, 0.357}, {0.25, 0.82, 0.989, 0.365},   {0.292, 0.641, 0.988, 0.381},
    {0.333, 0.586, 0.984, 0.455}, {0.375, 0.524, 0.984, 0.536}, {0.417, 0.527, 0.984, 0.68},  {0.458, 0.524, 0.98, 0.807},
    {0.5, 0.516, 0.976, 0.94},    {0.542, 0.369, 0.714, 0.959}, {0.583, 0.227, 0.449, 0.966}, {0.625, 0.083, 0.192, 0.95},
    {0.667, 0.205, 0.179, 0.954}, {0.708, 0.356, 0.204, 0.958}, {0.75, 0.504, 0.217, 0.962},  {0.792, 0.743, 0.214, 0.878},
    {0.833, 0.857, 0.205, 0.748}, {0.875, 0.849, 0.201, 0.564}, {0.917, 0.869, 0.225, 0.435}, {0.958, 0.892, 0.237, 0.307},
    {1.0, 0.92, 0.296, 0.223},
}};

Handles handles(double hue, double strength, double darkHue);
Pick pick(Point point);
double turns(Point point);  // 0 up to but excluding 1
// The small handle's angle relative to the big one's.
double darkHue(Point pickedAt, double hue);
// The big handle wins where both overlap and for a press anywhere else.
Handle grabbedHandle(Point at, Point big, Point small);
// Radians from the big handle to the small one, 0 up to but excluding 2π.
double connectorSweep(Point big, Point small);
HSB tint(double hue, double strength);
HSB accent(double hue, double strength, double darkHue);

}  // namespace BoostWheel

namespace BoostEditorLook {

struct Shade {
    int r = 0, g = 0, b = 0;
    bool operator==(const Shade&) const = default;
};
inline constexpr Shade panel{253, 253, 255};
inline constexpr Shade header{245, 245, 247};
inline constexpr Shade button{235, 235, 237};
inline constexpr Shade buttonHover{223, 223, 224};
inline constexpr Shade done{171, 171, 172};
inline constexpr Shade doneHover{147, 147, 148};
inline constexpr Shade fontPicked{217, 217, 217};
inline constexpr Shade fontHover{236, 236, 236};
inline constexpr bool movableByBackground = true;
inline constexpr bool remembersPosition = false;

inline constexpr Shade buttonFill(bool hovered) { return hovered ? buttonHover : button; }
// None: no disc is drawn.
inline constexpr std::optional<Shade> fontDisc(bool picked, bool hovered) {
    if (picked) return fontPicked;
    if (hovered) return fontHover;
    return std::nullopt;
}

}  // namespace BoostEditorLook

namespace BoostEditorMotion {

inline constexpr double openScale = 0.85;
inline constexpr BoostWheel::Point openAnchor{1, 0.5};
inline constexpr double openDuration = 0.28;
inline constexpr double widenDuration = 0.35;
inline constexpr double narrowDuration = 0.13;
inline constexpr std::array<double, 4> easeOut{0.25, 0.46, 0.45, 0.94};

inline constexpr double resizeDuration(double fromWidth, double to) {
    return fromWidth == to ? 0 : to > fromWidth ? widenDuration : narrowDuration;
}

}  // namespace BoostEditorMotion

}  // namespace morvane
