/*
 * Holds the measured looks of the sidebar, its floating panels, rows, tooltips and folder icons as
 * plain values. The backdrop presets are compile-time constants that the resolving functions
 * choose from, replacing the source where a live one applies. All types compare field by field, so
 * a caller can tell whether a newly resolved look differs from the last one.
 */
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// What the sidebar is drawn over: a blur of what lies behind, the desktop's tint or a flat fill,
// under an overlay of opacity `dim` whose grey runs from liftTop to liftBottom (0 black, 1 white).
struct SidebarBackdrop {
    // The order is tied to the names in RawNames below, so a new case needs its name at the same
    // place.
    enum class Source { none, blur, desktopTint };

    // The values used when the sidebar is not solid. The active look has a lift for each end,
    // while the inactive one has a single lift for both, which also serves as the flat fill under
    // reduced transparency.
    struct Vibrant {
        double dim = 0, liftTop = 0, liftBottom = 0, dimInactive = 0, liftInactive = 0;
        bool operator==(const Vibrant&) const = default;
    };

    Source source = Source::none;
    // The defaults make a flat, opaque black.
    double dim = 1;
    double liftTop = 0;
    double liftBottom = 0;

    // One lift for both ends gives an even grey without a gradient.
    static constexpr SidebarBackdrop preset(Source source, double dim, double lift) { return {source, dim, lift, lift}; }
    static constexpr SidebarBackdrop solidActive() { return preset(Source::blur, 0.3, 0.26); }
    static constexpr SidebarBackdrop solidActiveLight() { return preset(Source::blur, 0.1, 0.65); }
    static constexpr SidebarBackdrop solidActiveDarkGradient() { return preset(Source::blur, 0.585, 0.157); }
    static constexpr SidebarBackdrop solidActiveDarkOneColour() { return preset(Source::blur, 0.5955, 0.137); }
    // The inactive and reduced presets have dim 1 and no source: the grey alone is seen.
    static constexpr SidebarBackdrop solidInactiveLight() { return preset(Source::none, 1, 0.99); }
    static constexpr SidebarBackdrop solidInactive() { return preset(Source::none, 1, 0.83); }
    static constexpr SidebarBackdrop solidInactiveDark() { return preset(Source::none, 1, 0.1); }
    static constexpr SidebarBackdrop solidInactiveDarkGradient() { return preset(Source::none, 1, 0.108); }
    static constexpr SidebarBackdrop solidReduced() { return preset(Source::none, 1, 0.63); }

    static SidebarBackdrop resolve(bool solid, bool active, bool fullscreen, bool reduceTransparency, bool tintAvailable, const Vibrant& vibrant,
                                   bool lightMaterial, bool darkGradient, bool oneColour, bool macOSDark);
    // A miniaturized window is never active. Otherwise an active appearance is enough alone, while
    // an active app counts only if this window holds key or main.
    static bool windowActive(bool appActive, bool miniaturized, bool holdsKeyOrMain, bool activeAppearance) {
        return !miniaturized && ((appActive && holdsKeyOrMain) || activeAppearance);
    }
    // Dark is asked first, so it gives 0.15 whether or not transparency is reduced.
    static double floatingLift(bool dark, bool reduceTransparency, double lift) { return dark ? 0.15 : reduceTransparency ? 0 : lift; }
    // "blur, active, dim 0.30"
    std::string logLine(bool active, bool reduceTransparency) const;
    bool operator==(const SidebarBackdrop&) const = default;
};
template <> struct RawNames<SidebarBackdrop::Source> {
    static constexpr std::array<std::string_view, 3> names{"flat", "blur", "desktop tint"};
};

// The glass look of floating panels.
namespace SidebarGlass {
inline constexpr SidebarBackdrop dark = SidebarBackdrop::preset(SidebarBackdrop::Source::blur, 0.68, 0.02);
inline constexpr SidebarBackdrop light = SidebarBackdrop::preset(SidebarBackdrop::Source::blur, 0.04, 0.6);
// The reduced pair is opaque, so its lift is the final grey: 0.12 for dark and 0.9 for light.
inline constexpr SidebarBackdrop darkReduced = SidebarBackdrop::preset(SidebarBackdrop::Source::none, 1, 0.12);
inline constexpr SidebarBackdrop lightReduced = SidebarBackdrop::preset(SidebarBackdrop::Source::none, 1, 0.9);

SidebarBackdrop backdrop(bool dark, bool fullscreen, bool reduceTransparency, bool tintAvailable);
double alpha(double intensity);
// Unlike the sidebar's own version, dark gives 0.15 only under reduced transparency and 0
// otherwise. The caller's lift counts only for light with transparency on.
inline double floatingLift(bool dark, bool reduceTransparency, double lift) {
    if (reduceTransparency) return dark ? 0.15 : 0;
    return dark ? 0 : lift;
}
inline double ground(bool dark) { return dark ? 0.1 : 0.8; }
}  // namespace SidebarGlass

namespace SidebarTones {
struct Tone {
    bool white = false;
    double alpha = 0;
    bool operator==(const Tone&) const = default;
};
// The first field is the dark flag itself, so dark looks get white and light ones do not.
inline Tone sectionTitle(bool dark) { return {dark, dark ? 0.45 : 0.46}; }
inline Tone pill(bool dark) { return {dark, dark ? 0.095 : 0.045}; }
// Hovering strengthens the pill: 0.095 becomes 0.145 on dark, and 0.045 becomes 0.09 on light.
inline Tone pillHover(bool dark) { return {dark, dark ? 0.145 : 0.09}; }
}  // namespace SidebarTones

// A tooltip's colours from the theme's darkest palette tone.
struct TooltipTones {
    RGB fill, title, badge, ink;
    static TooltipTones fromShadedDark(const RGB& s);
    // Takes the darkest tone from the theme, so both ways in share one set of mixes.
    static TooltipTones fromTheme(const SpaceTheme& theme) { return fromShadedDark(theme.shadedDark()); }
    bool operator==(const TooltipTones&) const = default;
};

// A folder icon's colours from a theme colour: its light, dark and middle palette tones.
struct FolderTones {
    RGB outline, front, back;
    static FolderTones make(const std::optional<std::string>& themeColor, bool dark);
    bool operator==(const FolderTones&) const = default;
};

}  // namespace morvane
