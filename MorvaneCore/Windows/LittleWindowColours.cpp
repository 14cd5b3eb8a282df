/*
 * Builds the colours of the little window's chrome, stepping lightness until text and graphics
 * stand out from their background. LittleChromeTones::make settles the background first (the
 * page's colour, else a dark or light strip) and with it `light`; the padlock and the text-like
 * colours are then derived from both, so that order matters. The stepping moves just the lightness
 * and leaves the base colour's hue and saturation alone. LittleStripColor separately holds the
 * current page colour, and the move menu's icon is stepped in the same way against its tile.
 */
#include "MorvaneCore/Windows/LittleWindowColours.h"

#include <algorithm>

#include "MorvaneCore/PageAI/AskOnPageTone.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

namespace {

constexpr double step = 0.005;

RGB bytes(double r, double g, double b) { return {r / 255, g / 255, b / 255}; }

RGB parsedOr(std::string_view text, double fallback) {
    auto c = HexColor::components(text);
    return c ? RGB{c->r, c->g, c->b} : RGB{fallback, fallback, fallback};
}

double contrast(const RGB& a, const RGB& b) { return AskOnPageTone::contrast(a, b); }

// HSL with the hue taken as 0 for a grey.
HSL hslOf(const RGB& c) {
    HSL out = AskOnPageTone::hsl(c);
    if (out.s == 0) out.h = 0;
    return out;
}

RGB at(HSL c, double lightness) {
    c.l = lightness;
    return AskOnPageTone::rgb(c);
}

// Lightness stepped toward dark (or light) while the contrast with `on` is under `target`,
// stopping at 0 or 1; gives the last lightness and whether the target was met.
std::pair<double, bool> stepped(const HSL& c, const RGB& on, double target, bool lighter) {
    double l = c.l;
    for (;;) {
        if (contrast(at(c, l), on) >= target) return {l, true};
        // The clamp below lands exactly on 0 or 1, so this test ends the loop when the target is
        // out of reach.
        if (lighter ? l >= 1 : l <= 0) return {l, false};
        l = std::clamp(l + (lighter ? step : -step), 0.0, 1.0);
    }
}

std::string spaceHex(const SpaceTheme& target, bool systemDark, std::string_view fallback) {
    // The theme is resolved for the appearance first; its accent outranks its colours, and the
    // fallback serves a theme with neither.
    const SpaceTheme shown = target.resolved(systemDark);
    if (shown.accent) return *shown.accent;
    if (!shown.colors.empty()) return shown.colors.front();
    return std::string(fallback);
}

}  // namespace

LittleStripTones LittleStripTones::make(const SpaceTheme& target, bool systemDark) {
    const RGB space = parsedOr(spaceHex(target, systemDark, "#FFFFFF"), 0.5);
    return {stripLeft, stripRight, space.mixed(RGB::white(), 0.72)};
}

RGB LittleChromeTones::graphic(const RGB& colour, const RGB& on, bool lighter) {
    const HSL c = hslOf(colour);
    auto [first, reached] = stepped(c, on, 3, lighter);
    if (reached) return at(c, first);
    // The second walk restarts from the colour's own lightness; if it fails too, its end point is
    // used, black or white.
    return at(c, stepped(c, on, 3, !lighter).first);
}

LittleChromeTones LittleChromeTones::make(const std::optional<std::string>& page, const SpaceTheme& target, bool systemDark) {
    const auto pageHex = ToolbarColor::hex(page, std::nullopt, std::nullopt);
    const auto pageColour = pageHex ? HexColor::components(*pageHex) : std::nullopt;
    const LittleStripTones strip = LittleStripTones::make(target, systemDark);

    LittleChromeTones t;
    if (pageColour) {
        t.left = t.right = {pageColour->r, pageColour->g, pageColour->b};
        // Above 0.6 the page counts as light and its ink is stepped darker; 0.6 itself counts as
        // dark.
        t.light = HexColor::luminance(*pageColour) > 0.6;
    } else if (systemDark) {
        t.left = strip.left;
        t.right = strip.right;
        t.light = false;
    } else {
        t.left = lightStripLeft;
        t.right = lightStripRight;
        t.light = true;
    }
    // Needs `left` and `light` settled above: on a light strip darker shades are tried first, on a
    // dark one lighter.
    t.padlock = graphic(bytes(233, 55, 0), t.left, !t.light);

    // Text-like colours reach 4.5 against the page's colour; the fixed strips take them as they are.
    auto ink = [&](const RGB& base) {
        if (!pageColour) return base;
        const HSL c = hslOf(base);
        // With a page colour, left and right are equal, so one contrast test covers the whole
        // strip.
        return at(c, stepped(c, t.left, 4.5, !t.light).first);
    };
    if (t.light) {
        t.pill = {0, 0.04};
        t.pillHover = {0, 0.07};
        t.text = ink(bytes(47, 48, 51));
        t.icon = ink(bytes(179, 173, 176));
        t.iconHot = t.text;
        t.iconHover = {0, 0.06};
        t.chip = {0, 0.05};
        t.chipHover = {0, 0.09};
        t.label = bytes(145, 145, 145);
        t.button = bytes(253, 253, 255);
        t.buttonBorder = bytes(233, 233, 234);
        t.buttonHover = bytes(246, 246, 248);
        t.badge = bytes(238, 238, 240);
        t.badgeText = bytes(136, 136, 137);
        t.menuGlyph = bytes(191, 191, 192);
        t.menuPlaceholder = bytes(145, 145, 146);
        t.menuTitle = bytes(49, 51, 52);
        const HSL space = hslOf(parsedOr(spaceHex(target, systemDark, "#888888"), 0.5));
        // The name is measured against the near-white button, not the strip; a colour already at
        // 4.5 keeps its lightness.
        double l = space.l;
        while (contrast(at(space, l), t.button) < 4.5 && l > 0) l = std::max(0.0, l - step);
        t.spaceName = at(space, l);
    } else {
        t.pill = {1, 0.09};
        t.pillHover = {1, 0.14};
        t.text = ink(bytes(163, 161, 169));
        t.icon = ink(bytes(110, 111, 128));
        t.iconHot = ink(bytes(170, 168, 180));
        t.iconHover = {1, 0.05};
        t.chip = {1, 31 / 255.0};
        t.chipHover = {1, 46 / 255.0};
        t.label = bytes(130, 131, 146);
        t.button = bytes(5, 6, 37);
        t.buttonBorder = bytes(29, 30, 55);
        t.buttonHover = bytes(22, 23, 52);
        t.badge = bytes(23, 24, 50);
        t.badgeText = bytes(139, 140, 153);
        t.menuGlyph = bytes(80, 81, 102);
        t.menuPlaceholder = bytes(142, 143, 157);
        t.menuTitle = {210 / 255.0, 0.8242352941176471, 0.8461176470588235};
        t.spaceName = strip.spaceName;
    }
    return t;
}

void LittleStripColor::background(std::string_view hex) {
    // Once a sample is taken, this call changes nothing until committed() clears the flag.
    // committed() itself keeps the old colour, which stays until a readable one or a new sample
    // replaces it.
    if (read_ || !HexColor::components(hex)) return;
    hex_ = hex;
}

namespace LittleMoveMenu {

RGB iconColor(std::string_view onTile) {
    const RGB tile = parsedOr(onTile, 0.5);
    // White is tried first; a lighter tile gets its own hue darkened, and `l > 0` stops that walk
    // at black.
    if (contrast(RGB::white(), tile) >= 4.5) return RGB::white();
    const HSL c = hslOf(tile);
    double l = c.l;
    while (contrast(at(c, l), tile) < 4.5 && l > 0) l = std::max(0.0, l - step);
    return at(c, l);
}

}  // namespace LittleMoveMenu

}  // namespace morvane
