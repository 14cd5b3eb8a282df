/*
 * Computes how the command bar looks: the shadow's darkness at a distance from an edge, the frames
 * of the space pill with its icon and name, and the panel and selection colours. The colour
 * overloads form a chain from theme to shades to palette, where the last one chooses the tones.
 */
#include "MorvaneCore/CommandBar/CommandBarLooks.h"

#include <cmath>

namespace morvane {

namespace CommandBarShadow {

// The complementary error function gives the profile of a blurred straight edge. With no offset, a
// point on the edge has erfc(0) = 1 and so half of `opacity`; the value tends to the full opacity
// far inside and to 0 far outside.
double darkness(double outside, Edge edge) {
    const double offset = edge == Edge::above ? drop : edge == Edge::below ? -drop : 0;
    return opacity / 2 * std::erfc((outside + offset) / (sigma * std::sqrt(2.0)));
}

}  // namespace CommandBarShadow

namespace CommandBarSpaceRow {

std::string title(std::string_view space) { return std::string(lead) + " " + std::string(space); }

std::optional<Frames> frames(double titleEnd, SpaceGeometry::Size iconSize, SpaceGeometry::Size nameSize, double height, double maxX) {
    const double pillX = titleEnd + pillGap;
    const double iconX = pillX + iconInset;
    const double nameX = iconX + iconSize.width + iconToName;
    // The name shrinks to the room left before `maxX`, and a shortened one makes the pill end
    // exactly there.
    const double nameWidth = std::min(maxX - nameInset - nameX, nameSize.width);
    // Less than one point of room gives no pill at all; the negated test refuses a NaN width too.
    if (!(nameWidth >= 1)) return std::nullopt;
    return Frames{{pillX, (height - pillHeight) / 2, nameX + nameWidth + nameInset - pillX, pillHeight},
                  {iconX, (height - iconSize.height) / 2, iconSize.width, iconSize.height},
                  {nameX, (height - nameSize.height) / 2, nameWidth, nameSize.height}};
}

}  // namespace CommandBarSpaceRow

ThemePalette::Color CommandBarTones::panel(bool dark) {
    if (dark) return {{26.0 / 255, 26.0 / 255, 26.0 / 255}, 0.85};
    return {RGB::white(), 0.94};
}

CommandBarTones CommandBarTones::of(const ThemePalette::Palette& palette, const RGB& shadedDark, bool dark) {
    // The first colour of a repeated name counts.
    auto named = [&](std::string_view name) -> const ThemePalette::Color* {
        for (const auto& [key, color] : palette)
            if (key == name) return &color;
        return nullptr;
    };
    const auto* focus = named("focus");
    const auto* extra = named("backgroundExtra");
    // The selection takes only the RGB part of the focus colour and a fixed alpha. A palette
    // without these names falls back to `shadedDark` and to plain black or white.
    return {{focus ? focus->rgb : shadedDark, selectionAlpha}, extra ? extra->rgb : (dark ? RGB::black() : RGB::white())};
}

CommandBarTones CommandBarTones::of(const RGB& shadedDark, const RGB& shaded, const RGB& midTone, const RGB& tintedLight, bool dark) {
    return of(ThemePalette::palette(shadedDark, shaded, midTone, tintedLight, dark), shadedDark, dark);
}

CommandBarTones CommandBarTones::of(const SpaceTheme& theme, bool dark) {
    return of(theme.shadedDark(), theme.shaded(), theme.midTone(), theme.tintedLight(), dark);
}

}  // namespace morvane
