/*
 * Holds a menu's colours as plain values that compare member by member, with one factory for a
 * theme and one for ready tones.
 */
#pragma once

#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// The six tones of a themed pop-up menu.
struct MenuTones {
    RGB fill, hover, separator, shortcut, disabled, ink;

    // Greys for disabled items, fixed for dark and light menus whatever the theme; channels are
    // fractions, so 121 becomes about 0.475.
    static constexpr RGB disabledInk{121 / 255.0, 120 / 255.0, 129 / 255.0};
    static constexpr RGB disabledInkLight{171 / 255.0, 171 / 255.0, 171 / 255.0};

    static MenuTones fromTones(const RGB& shadedDark, const RGB& shaded, const RGB& midTone, const RGB& tintedLight,
                                  bool dark);
    static MenuTones fromTheme(const SpaceTheme& theme, bool dark);
    bool operator==(const MenuTones&) const = default;
};

}  // namespace morvane
