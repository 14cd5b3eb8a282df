#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Spaces/ThemePalette.h"
#include "MorvaneCore/Spaces/SpaceGeometry.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// The command bar's soft shadow, in points outside the bar's edge.
namespace CommandBarShadow {
inline constexpr double opacity = 0.41;
inline constexpr double sigma = 44;
inline constexpr double drop = 24;
inline constexpr double layerRadius = 47;
inline constexpr double layerOpacity = 0.48;
inline constexpr double margin = 156;

enum class Edge { above, beside, below };
// A Gaussian blur's edge profile moved down by the drop, so it reaches further below the bar.
double darkness(double outside, Edge edge);
}  // namespace CommandBarShadow

// The row that offers to focus a space, with the space in a pill after the title.
namespace CommandBarSpaceRow {
inline constexpr std::string_view lead = "Focus on";
inline constexpr double pillGap = 10;
inline constexpr double pillHeight = 24;
inline constexpr double pillCorner = 4;
inline constexpr double iconInset = 6.5;
inline constexpr double iconToName = 10;
inline constexpr double nameInset = 9;
inline constexpr double selectedPillWhite = 0.13;

struct Frames {
    SpaceGeometry::Rect pill, icon, name;
    bool operator==(const Frames&) const = default;
};

std::string title(std::string_view space);
// None when not even one point is left for the name before the right limit.
std::optional<Frames> frames(double titleEnd, SpaceGeometry::Size iconSize, SpaceGeometry::Size nameSize, double height, double maxX);
}  // namespace CommandBarSpaceRow

// The selection and badge colours of the bar, from the space's theme.
struct CommandBarTones {
    ThemePalette::Color selection;
    RGB badge;

    static constexpr double selectionAlpha = 0.86;

    static ThemePalette::Color panel(bool dark);
    static CommandBarTones of(const RGB& shadedDark, const RGB& shaded, const RGB& midTone, const RGB& tintedLight, bool dark);
    static CommandBarTones of(const SpaceTheme& theme, bool dark);
    // From a palette already built; "focus" and "backgroundExtra" may be missing.
    static CommandBarTones of(const ThemePalette::Palette& palette, const RGB& shadedDark, bool dark);
    bool operator==(const CommandBarTones&) const = default;
};

}  // namespace morvane
