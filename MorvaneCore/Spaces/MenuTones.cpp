/*
 * Derives a menu's colours from a theme in two steps: the theme gives four base tones, and the
 * palette built from them is searched by name.
 */
#include "MorvaneCore/Spaces/MenuTones.h"

#include <string_view>

#include "MorvaneCore/Spaces/ThemePalette.h"

namespace morvane {

MenuTones MenuTones::fromTones(const RGB& sd, const RGB& s, const RGB& mt, const RGB& tl, bool dark) {
    auto palette = ThemePalette::palette(sd, s, mt, tl, dark);
    // A name the palette lacks gives a default Color rather than an error.
    auto entry = [&](std::string_view name) {
        for (const auto& [n, c] : palette)
            if (n == name) return c;
        return ThemePalette::Color{};
    };
    MenuTones out;
    out.fill = entry("backgroundExtra").rgb;
    auto hover = entry("hover");
    // The hover colour's alpha is mixed into the fill, so the fill must be set first.
    out.hover = out.fill.mixed(hover.rgb, hover.alpha);
    out.separator = out.hover;
    out.shortcut = entry("subtitle").rgb;
    out.disabled = dark ? disabledInk : disabledInkLight;
    out.ink = dark ? RGB::white() : RGB::black();
    return out;
}

MenuTones MenuTones::fromTheme(const SpaceTheme& theme, bool dark) {
    auto source = theme.paletteSource();
    return fromTones(SpaceTheme::shadedDark(source), SpaceTheme::shaded(source), SpaceTheme::midTone(source),
                     SpaceTheme::tintedLight(source), dark);
}

}  // namespace morvane
