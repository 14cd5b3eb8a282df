#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Extensions/ExtensionActionState.h"
#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// A laid-out badge of an extension's toolbar button, in the icon's coordinates.
struct ExtensionBadge {
    struct RGBA {
        double r = 0, g = 0, b = 0, a = 0;
        // "#RRGGBB" or "RRGGBBAA", spaces and tabs around allowed.
        static std::optional<RGBA> fromHex(std::string_view text);
        double luminance() const;
        bool operator==(const RGBA&) const = default;
    };

    static constexpr double measuringFontSize = 9;
    static constexpr double scale = 0.5;
    static constexpr double fontSize = measuringFontSize * scale;
    // Below this background luminance the text is white.
    static constexpr double darkBackgroundLuminance = 0.211692036;

    std::string text;
    RGBA background;
    RGBA textColor;
    Rect frame;
    Rect cutout;  // cleared from the icon behind the badge
    double cornerRadius = 2;
    double cutoutCornerRadius = 1.5;

    // None when the state has no badge text. `textWidth` measures at `measuringFontSize`.
    static std::optional<ExtensionBadge> make(const ExtensionActionState& state, double iconSize, RGBA defaultBackground,
                                              const std::function<double(std::string_view)>& textWidth);
    bool operator==(const ExtensionBadge&) const = default;
};

// The image files of an extension's icon map (size in pixels → path) to load.
namespace ExtensionIcons {
using IconMap = std::map<std::string, std::string>;
inline constexpr int settingsPoints = 32;

// One path per scale, the smallest icon at least scale × points (else the largest), no repeats.
std::vector<std::string> files(const IconMap& icons, int points, const std::vector<int>& scales);
// The manifest's icons when usable, else the action's, else none.
IconMap logo(const std::optional<IconMap>& manifest, const std::optional<IconMap>& action);
}  // namespace ExtensionIcons

}  // namespace morvane
