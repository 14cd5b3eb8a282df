#include "MorvaneMac/UI/PadLook/PadStyleSheet.h"

#include <fmt/format.h>

#include "MorvaneCore/Style/MorvaneStyle.h"

namespace morvane::PadStyleSheet {

namespace {

// Opacities the themed views paint their ink at; `.pad-ink-60` is ink at 0.6.
constexpr int inkLevels[] = {7, 13, 25, 30, 35, 40, 45, 50, 55, 60, 70, 82, 85, 86, 90, 100};

std::string themed(const char* theme, bool dark) {
    auto ink = [&](double opacity) { return (dark ? StyleColor::white(opacity) : StyleColor::hex(0x2A1E33, opacity)).css(); };
    auto white = [](double opacity) { return StyleColor::white(opacity).css(); };
    auto tint = [](double opacity) { return StyleColor{0.16, 0.12, 0.20, opacity}.css(); };
    auto violet = dark ? StyleColor{0.72, 0.61, 1.0, 1} : PadShell::violet;
    std::string out;
    for (int level : inkLevels) out += fmt::format(".{0} .pad-ink-{1}, .{0}.pad-ink-{1} {{ color: {2}; }}\n", theme, level, ink(level / 100.0));
    out += fmt::format(".{0}.pad-sidebar {{ color: {1}; }}\n", theme, ink(dark ? 0.86 : 0.82));
    out += fmt::format(".{0} .pad-hairline {{ background-color: {1}; min-height: 1px; }}\n", theme, ink(0.13));
    out += fmt::format(".{0} .pad-violet {{ color: {1}; }}\n", theme, violet.css());
    out += fmt::format(".{0} .pad-done {{ color: {1}; }}\n", theme, StyleColor{0.2, 0.62, 0.45, 1}.css());
    // Toolbar buttons: tinted label, a rounded fill on hover and press.
    out += fmt::format(".{0} button.pad-toolbar-button {{ color: {1}; }}\n", theme, ink(0.6));
    out += fmt::format(".{0} button.pad-toolbar-button:hover {{ background-color: {1}; }}\n", theme, ink(0.06));
    out += fmt::format(".{0} button.pad-toolbar-button:active {{ background-color: {1}; }}\n", theme, ink(0.08));
    out += fmt::format(".{0} button.pad-toolbar-button:disabled {{ color: {1}; background-color: transparent; }}\n", theme, ink(0.25));
    // Tab rows.
    out += fmt::format(".{0} .pad-tab-row.selected {{ background-color: {1}; box-shadow: {2}; }}\n", theme, white(dark ? 0.14 : 0.92),
                       dark ? std::string("none") : fmt::format("0 1px 1.5px {}, 0 5px 7px {}", tint(0.1), tint(0.07)));
    out += fmt::format(".{0} .pad-tab-row:not(.selected):hover {{ background-color: {1}; }}\n", theme, dark ? white(0.08) : ink(0.06));
    out += fmt::format(".{0} .pad-tab-row .pad-title {{ color: {1}; }}\n", theme, dark ? white(0.86) : ink(0.82));
    out += fmt::format(".{0} .pad-tab-row.selected .pad-title {{ color: {1}; }}\n", theme, ink(1));
    out += fmt::format(".{0} .pad-favicon-blank {{ background-color: {1}; border-radius: 5px; }}\n", theme, ink(0.07));
    // Favourite tiles: the tile's shadow does not depend on the theme.
    out += fmt::format(".{0} button.pad-favorite {{ background-color: {1}; }}\n", theme, white(dark ? 0.08 : 0.45));
    out += fmt::format(".{0} button.pad-favorite.selected {{ background-color: {1}; box-shadow: 0 1px 3px {2}; }}\n", theme,
                       white(dark ? 0.14 : 0.92), tint(0.1));
    return out;
}

}  // namespace

std::string text(bool dark) {
    auto panelTint = MorvaneStyle::panelTint.resolve(dark).css();
    auto shadow = [](double opacity) { return StyleColor::hex(padShadowRGB, opacity).css(); };
    std::string out;
    out += ".pad-root { background: none; }\n";
    out += "button.pad-plain, button.pad-toolbar-button, button.pad-favorite, .pad-tab-row button { background: none; border: none; "
           "box-shadow: none; outline: none; padding: 0; min-height: 0; min-width: 0; }\n";
    out += "button.pad-toolbar-button { border-radius: 9px; }\n";
    out += "button.pad-plain:active, .pad-tab-row button:active { opacity: 0.6; }\n";
    out += ".pad-tab-row { border-radius: 9px; padding: 0 9px; min-height: 36px; }\n";
    out += ".pad-tab-row.agent { padding: 0 7px; }\n.pad-tab-row.tall { min-height: 46px; }\n";
    out += ".pad-title { font-size: 13px; font-weight: 500; }\n.pad-tab-row.selected .pad-title { font-weight: 600; }\n";
    out += ".pad-second-line { font-size: 11px; font-weight: 500; }\n";
    out += ".pad-reopen { font-size: 12px; font-weight: 600; }\n";
    out += "button.pad-favorite { border-radius: 12px; min-height: 46px; }\n";
    out += "button.pad-favorite:active { opacity: 0.7; }\n";
    out += ".pad-favorite-initial { font-size: 15px; font-weight: 600; }\n";
    out += ".pad-space-title { font-size: 12px; font-weight: 600; }\n";
    out += ".pad-new-tab-title { font-size: 13px; font-weight: 500; }\n";
    out += ".pad-new-tab-key { font-size: 11px; font-weight: 500; }\n";
    out += ".pad-clear { font-size: 11px; font-weight: 500; }\n";
    out += fmt::format(".pad-page-card {{ border-radius: 14px; background-color: {}; box-shadow: 0 2px 3px {}, 0 20px 25px {}; }}\n",
                       dark ? "#1e1e1e" : "#ffffff", shadow(0.10), shadow(0.16));
    out += fmt::format(".pad-agent-panel {{ border-radius: 14px; background-color: {}; box-shadow: 0 2px 3px {}, 0 20px 25px {}; }}\n",
                       panelTint, shadow(0.08), shadow(0.12));
    out += fmt::format(".pad-page-toolbar {{ min-height: 46px; padding: 0 10px; color: {}; }}\n", MorvaneStyle::ink(0.6).resolve(dark).css());
    for (int radius : {9, 12, 14})
        out += fmt::format(".pad-hover-{0} {{ border-radius: {0}px; }}\n.pad-hover-{0}:hover {{ background-color: {1}; }}\n", radius,
                           (dark ? StyleColor::white(0.07) : StyleColor::hex(0x2A1E33, 0.07)).css());
    out += themed("pad-theme-dark", true);
    out += themed("pad-theme-light", false);
    return out;
}

}  // namespace morvane::PadStyleSheet
