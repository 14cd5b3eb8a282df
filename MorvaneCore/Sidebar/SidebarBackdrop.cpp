/*
 * Picks what the sidebar is drawn over and derives the colours of tooltips and folder icons from
 * theme tones. The sidebar and the floating glass panels follow one pattern: reduced transparency
 * gives a flat fill, and otherwise the live source is the desktop tint in a fullscreen window that
 * has one, or else a blur. Nothing here keeps state, so equal inputs give equal results.
 */
#include "MorvaneCore/Sidebar/SidebarBackdrop.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace morvane {

SidebarBackdrop SidebarBackdrop::resolve(bool solid, bool active, bool fullscreen, bool reduceTransparency, bool tintAvailable,
                                         const Vibrant& vibrant, bool lightMaterial, bool darkGradient, bool oneColour, bool macOSDark) {
    const Source live = fullscreen && tintAvailable ? Source::desktopTint : Source::blur;
    if (solid) {
        if (reduceTransparency) return solidReduced();
        if (active) {
            // Later matches overwrite earlier ones, so the light material wins over the dark
            // gradient, which wins over one dark colour. The order of these lines is the priority.
            SidebarBackdrop out = solidActive();
            if (oneColour && macOSDark) out = solidActiveDarkOneColour();
            if (darkGradient) out = solidActiveDarkGradient();
            if (lightMaterial) out = solidActiveLight();
            // The presets name blur, so the source is set after the choice to let the desktop tint
            // in.
            out.source = live;
            return out;
        }
        if (lightMaterial) return solidInactiveLight();
        if (macOSDark && darkGradient) return solidInactiveDarkGradient();
        if (macOSDark && oneColour) return solidInactiveDark();
        return solidInactive();
    }
    if (reduceTransparency) return preset(Source::none, 1, vibrant.liftInactive);
    // At dim 1 the overlay is opaque and would hide the source, so none is asked for.
    if (active) return {vibrant.dim < 1 ? live : Source::none, vibrant.dim, vibrant.liftTop, vibrant.liftBottom};
    return {vibrant.dimInactive < 1 ? live : Source::none, vibrant.dimInactive, vibrant.liftInactive, vibrant.liftInactive};
}

std::string SidebarBackdrop::logLine(bool active, bool reduceTransparency) const {
    return fmt::format("{}, {}, dim {:.2f}{}", rawValue(source), active ? "active" : "inactive", dim, reduceTransparency ? ", reduce transparency" : "");
}

namespace SidebarGlass {

SidebarBackdrop backdrop(bool dark, bool fullscreen, bool reduceTransparency, bool tintAvailable) {
    if (reduceTransparency) return dark ? darkReduced : lightReduced;
    // The parameter hides the constant of the same name, hence the qualified one.
    SidebarBackdrop out = dark ? SidebarGlass::dark : light;
    out.source = fullscreen && tintAvailable ? SidebarBackdrop::Source::desktopTint : SidebarBackdrop::Source::blur;
    return out;
}

double alpha(double intensity) {
    if (!(intensity < 1)) return 0.444;  // 1 and above, and a value that is not a number
    const double i = std::max(intensity, 0.0);
    // Runs from 0.114 at 0 through 0.279 at 0.5 and meets the fixed 0.444 at 1 without a step.
    return (i * 0.55 + 0.19) * 0.6;
}

}  // namespace SidebarGlass

TooltipTones TooltipTones::fromShadedDark(const RGB& s) {
    return {{0.3 * s.r, 0.3 * s.g, 0.3 * s.b}, RGB::white().mixed(s, 0.15), RGB::white().mixed(s, 0.2), s};
}

FolderTones FolderTones::make(const std::optional<std::string>& themeColor, bool dark) {
    const RGB light = SpaceTheme::tintedLight(themeColor), darkTone = SpaceTheme::shadedDark(themeColor), middle = SpaceTheme::midTone(themeColor);
    // The front and the outline swap tones between the two looks, while the back stays the middle
    // tone.
    return dark ? FolderTones{light, darkTone, middle} : FolderTones{darkTone, light, middle};
}

}  // namespace morvane
