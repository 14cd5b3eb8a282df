/*
 * Builds the pad look's CSS as one string. text() starts with the named colours, adds the shared
 * rules with colours resolved for the light or dark appearance, then appends the agent panel's
 * rules and the two themed blocks. The appearance flag and the theme classes are separate choices:
 * the flag changes the shared colours, while a theme class on a widget picks the ink for what lies
 * under it. Nothing is stored, so a change of appearance needs a fresh call.
 */
#include "MorvaneMac/UI/PadLook/PadStyleSheet.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorvaneCore/Style/MobilePadPopover.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/UI/Agent/AgentPanelStyle.h"

namespace morvane::PadStyleSheet {

namespace {

// Opacities the themed views paint their ink at; `.pad-ink-60` is ink at 0.6.
constexpr int inkLevels[] = {7, 13, 25, 30, 35, 40, 45, 50, 55, 60, 70, 82, 85, 86, 90, 100};

// Writes the rules that hold only under one theme class. Ink is white in the dark theme and
// 0x2A1E33 in the light one, and a rule mostly differs between them just by its opacity. Doubled
// braces in the format strings come out as single CSS braces.
std::string themed(const char* theme, bool dark) {
    auto ink = [&](double opacity) { return (dark ? StyleColor::white(opacity) : StyleColor::hex(0x2A1E33, opacity)).css(); };
    auto white = [](double opacity) { return StyleColor::white(opacity).css(); };
    auto tint = [](double opacity) { return StyleColor{0.16, 0.12, 0.20, opacity}.css(); };
    auto violet = dark ? StyleColor{0.72, 0.61, 1.0, 1} : PadShell::violet;
    std::string out;
    // The pair of selectors covers a label inside the themed widget and the themed widget itself.
    // Level 60 becomes class pad-ink-60 at opacity 0.6; dividing by 100.0 matters, as whole-number
    // division would turn all levels below 100 into 0.
    for (int level : inkLevels) out += fmt::format(".{0} .pad-ink-{1}, .{0}.pad-ink-{1} {{ color: {2}; }}\n", theme, level, ink(level / 100.0));
    // No space between the classes: the sidebar carries the theme class itself.
    out += fmt::format(".{0}.pad-sidebar {{ color: {1}; }}\n", theme, ink(dark ? 0.86 : 0.82));
    // The minimum height gives an empty box its one visible pixel.
    out += fmt::format(".{0} .pad-hairline {{ background-color: {1}; min-height: 1px; }}\n", theme, ink(0.13));
    out += fmt::format(".{0} .pad-violet {{ color: {1}; }}\n", theme, violet.css());
    out += fmt::format(".{0} .pad-done {{ color: {1}; }}\n", theme, StyleColor{0.2, 0.62, 0.45, 1}.css());
    // Toolbar buttons: tinted label, a rounded fill on hover and press.
    out += fmt::format(".{0} button.pad-toolbar-button {{ color: {1}; }}\n", theme, ink(0.6));
    // Hover, press and disabled have equal weight in CSS, so their order decides: a pressed button
    // is also hovered, and the later press fill of 0.08 wins over 0.06.
    out += fmt::format(".{0} button.pad-toolbar-button:hover {{ background-color: {1}; }}\n", theme, ink(0.06));
    out += fmt::format(".{0} button.pad-toolbar-button:active {{ background-color: {1}; }}\n", theme, ink(0.08));
    // Coming last, this also clears a hover or press fill.
    out += fmt::format(".{0} button.pad-toolbar-button:disabled {{ color: {1}; background-color: transparent; }}\n", theme, ink(0.25));
    // Tab rows.
    out += fmt::format(".{0} .pad-tab-row.selected {{ background-color: {1}; box-shadow: {2}; }}\n", theme, white(dark ? 0.14 : 0.92),
                       dark ? std::string("none") : fmt::format("0 1px 1.5px {}, 0 5px 7px {}", tint(0.1), tint(0.07)));
    // Without the :not, this later rule would replace the selected row's fill under the pointer.
    out += fmt::format(".{0} .pad-tab-row:not(.selected):hover {{ background-color: {1}; }}\n", theme, dark ? white(0.08) : ink(0.06));
    out += fmt::format(".{0} .pad-tab-row .pad-title {{ color: {1}; }}\n", theme, dark ? white(0.86) : ink(0.82));
    // The extra .selected class outweighs the plain title rule above.
    out += fmt::format(".{0} .pad-tab-row.selected .pad-title {{ color: {1}; }}\n", theme, ink(1));
    out += fmt::format(".{0} .pad-favicon-blank {{ background-color: {1}; border-radius: 5px; }}\n", theme, ink(0.07));
    out += fmt::format(".{0} .pad-favicon {{ border-radius: 5px; }}\n", theme);
    // Favourite tiles: the tile's shadow does not depend on the theme.
    out += fmt::format(".{0} button.pad-favorite {{ background-color: {1}; }}\n", theme, white(dark ? 0.08 : 0.45));
    // Selection raises the fill from 0.08 to 0.14 in the dark theme and from 0.45 to 0.92 in the
    // light one.
    out += fmt::format(".{0} button.pad-favorite.selected {{ background-color: {1}; box-shadow: 0 1px 3px {2}; }}\n", theme,
                       white(dark ? 0.14 : 0.92), tint(0.1));
    return out;
}

}  // namespace

StyleColor textBackground(bool dark) { return dark ? StyleColor::hex(0x1E1E1E) : StyleColor::white(); }

StyleColor material(bool dark) { return dark ? StyleColor::hex(0x2C2B30) : StyleColor::hex(0xF4F3F6); }

StyleColor linkGreen(bool dark) { return dark ? StyleColor{0.42, 0.86, 0.56, 1} : StyleColor{0.13, 0.55, 0.29, 1}; }

// Joins the layers into one box-shadow value, each as x, y, blur and colour. The separator goes
// before every layer but the first, so two layers read as "x y blur colour, x y blur colour" with
// no stray comma.
std::string popoverShadow(bool dark) {
    std::string out;
    for (const auto& layer : MobilePadPopover::shadows(dark))
        out += fmt::format("{}{}px {}px {}px {}", out.empty() ? "" : ", ", layer.x, layer.y, layer.radius(),
                           StyleColor::hex(layer.color, layer.opacity).css());
    return out;
}

// Writes one @define-color line per name, so rules can say @pad_ink or @morvane_accent and stay
// the same in both appearances. The names are collected first, from fixed pairs, style tokens and
// the rainbow, and written out together at the end.
std::string namedColors(bool dark) {
    // The light value comes first, the dark one second. pad_command_tint, for example, is white at
    // 0.78 in light and 0x1F1A24 at 0.82 in dark.
    auto pick = [dark](StyleColor light, StyleColor darkValue) { return dark ? darkValue : light; };
    auto shade = [](double opacity) { return StyleColor::hex(padShadowRGB, opacity); };
    auto white = [](double opacity) { return StyleColor::white(opacity); };
    auto ink = [dark](double opacity) { return dark ? StyleColor::white(opacity) : StyleColor::hex(0x2A1E33, opacity); };
    std::vector<std::pair<std::string, StyleColor>> named{
        {"pad_ink", ink(1)},
        {"pad_ink_inverse", pick(white(1), StyleColor{0, 0, 0, 1})},
        {"pad_shade", shade(1)},
        {"pad_black", StyleColor{0, 0, 0, 1}},
        {"pad_white", white(1)},
        {"pad_violet", PadShell::violet},
        {"pad_text_background", textBackground(dark)},
        {"pad_material", material(dark)},
        {"pad_command_tint", pick(white(0.78), StyleColor::hex(0x1F1A24, 0.82))},
        {"pad_command_border", pick(white(0.9), white(0.12))},
        {"pad_command_shadow_near", shade(dark ? 0.3 : 0.1)},
        {"pad_command_shadow_far", shade(dark ? 0.5 : 0.24)},
        {"pad_command_selected", pick(ink(0.07), white(0.12))},
        {"pad_command_ask_fill", pick(StyleColor::hex(0x241A2C), StyleColor::hex(0x2E2338))},
        {"pad_command_plan", pick(ink(0.55), white(0.62))},
        {"pad_command_badge_text", pick(ink(0.7), white(0.85))},
        {"pad_command_badge_fill", pick(ink(0.07), white(0.1))},
        {"pad_command_return_text", pick(ink(0.6), white(1))},
        {"pad_command_return_fill", pick(ink(0.07), white(0.14))},
        {"pad_new_tab_card", pick(white(1), white(0.08))},
        {"pad_new_tab_card_shadow", shade(dark ? 0.3 : 0.08)},
        {"pad_new_tab_mode_selected", pick(white(1), white(0.14))},
        {"pad_new_tab_mode_shadow", pick(StyleColor{0, 0, 0, 0.08}, StyleColor{0, 0, 0, 0})},
        {"pad_new_tab_starter", pick(white(0.85), white(0.08))},
        {"pad_find_offer", pick(PadShell::violetInk, PadShell::violet)},
    };
    // The colour tokens, for the agent's views.
    for (const auto& [name, token] : std::initializer_list<std::pair<const char*, const DynamicColor*>>{
             {"morvane_accent", &MorvaneStyle::accent},
             {"morvane_accent_text", &MorvaneStyle::accentText},
             {"morvane_accent_soft", &MorvaneStyle::accentSoft},
             {"morvane_bubble", &MorvaneStyle::bubble},
             {"morvane_chip_fill", &MorvaneStyle::chipFill},
             {"morvane_card", &MorvaneStyle::card},
             {"morvane_card_inset", &MorvaneStyle::cardInset},
             {"morvane_results_fill", &MorvaneStyle::resultsFill},
             {"morvane_ok_fill", &MorvaneStyle::okFill},
             {"morvane_ok_text", &MorvaneStyle::okText},
             {"morvane_warn_fill", &MorvaneStyle::warnFill},
             {"morvane_warn_text", &MorvaneStyle::warnText},
         })
        named.push_back({name, token->resolve(dark)});
    // The system's red, for failures.
    named.push_back({"morvane_bad", dark ? StyleColor::hex(0xFF453A) : StyleColor::hex(0xFF3B30)});
    // Names are numbered from pad_rainbow_0, so their count follows the palette's length.
    for (std::size_t i = 0; i < MorvaneStyle::rainbow.size(); ++i) named.push_back({fmt::format("pad_rainbow_{}", i), MorvaneStyle::rainbow[i]});
    std::string out;
    for (const auto& [name, colour] : named) out += fmt::format("@define-color {} {};\n", name, colour.css());
    return out;
}

std::string text(bool dark) {
    auto panelTint = MorvaneStyle::panelTint.resolve(dark).css();
    auto shadow = [](double opacity) { return StyleColor::hex(padShadowRGB, opacity).css(); };
    auto ink = [dark](double opacity) { return MorvaneStyle::ink(opacity).resolve(dark).css(); };
    std::string out = namedColors(dark);
    out += ".pad-root { background: none; }\n";
    // Clears the theme's button look and its minimum size. It has to stay ahead of the rules
    // below: button.pad-favorite has the same weight here and there, and its 46px height holds
    // only because it comes later.
    out += "button.pad-plain, button.pad-toolbar-button, button.pad-favorite, .pad-tab-row button { background: none; border: none; "
           "box-shadow: none; outline: none; padding: 0; min-height: 0; min-width: 0; }\n";
    out += "button.pad-toolbar-button { border-radius: 9px; }\n";
    // Plain buttons draw no frame, so the keyboard's place needs a ring of its own: shown only
    // while the keyboard moves the focus, over every sheet that takes the theme's ring away.
    out += "button:focus-visible, switch:focus-visible, checkbutton:focus-visible { outline: 2px solid @morvane_accent; "
           "outline-offset: -2px; }\n";
    // These buttons have no fill to change, so a press shows as dimming.
    out += "button.pad-plain:active, .pad-tab-row button:active { opacity: 0.6; }\n";
    out += ".pad-tab-row { border-radius: 9px; padding: 0 9px; min-height: 36px; }\n";
    // The second class makes these outweigh the plain row's padding and 36px height, wherever they
    // stand.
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
    // The card casts two shadows, a tight one close by and a wide one further down. The agent
    // panel below has the same corners and offsets but weaker shadows, 0.08 and 0.12 against 0.10
    // and 0.16.
    out += fmt::format(".pad-page-card {{ border-radius: 14px; background-color: {}; box-shadow: 0 2px 3px {}, 0 20px 25px {}; }}\n",
                       textBackground(dark).css(), shadow(0.10), shadow(0.16));
    out += fmt::format(".pad-agent-panel {{ border-radius: 14px; background-color: {}; box-shadow: 0 2px 3px {}, 0 20px 25px {}; }}\n",
                       panelTint, shadow(0.08), shadow(0.12));
    // The toolbar paints its own ink, so no theme's button colour reaches the address.
    out += fmt::format(".pad-page-toolbar {{ min-height: 46px; padding: 0 10px; color: {}; }}\n", ink(0.6));
    out += fmt::format(".pad-page-toolbar button.pad-toolbar-button {{ color: {}; }}\n", ink(0.6));
    out += fmt::format(".pad-page-toolbar button.pad-toolbar-button:hover {{ background-color: {}; }}\n", ink(0.06));
    out += fmt::format(".pad-page-toolbar button.pad-toolbar-button:active {{ background-color: {}; }}\n", ink(0.08));
    out += fmt::format(".pad-page-toolbar .pad-address-text {{ font-size: 14px; font-weight: 500; color: {}; }}\n", ink(0.92));
    // The copy-link confirmation's ground behind the pill: green when copied, ink when not.
    out += fmt::format("button.pad-plain.pad-flash-copied {{ background-color: {}; box-shadow: inset 0 0 0 1px {}; }}\n",
                       linkGreen(dark).withOpacity(dark ? 0.2 : 0.12).css(), linkGreen(dark).withOpacity(0.35).css());
    out += fmt::format("button.pad-plain.pad-flash-nothing {{ background-color: {}; }}\n", ink(0.06));
    // The colour goes to the image directly inside the flash, so the icon matches the ground
    // chosen by the rules above.
    out += fmt::format("#pad-link-flash.copied > image {{ color: {}; }}\n#pad-link-flash.nothing > image {{ color: {}; }}\n",
                       linkGreen(dark).css(), ink(1));
    // The added class outweighs the address rule, turning the text lighter in weight and fainter,
    // 0.5 against 0.92.
    out += fmt::format(".pad-page-toolbar .pad-address-text.placeholder {{ font-weight: 400; color: {}; }}\n", ink(0.5));
    // One class per corner size: radius 12 gives pad-hover-12 with 12px corners and a faint fill
    // under the pointer. The corners are set outside :hover, so they do not change as the pointer
    // enters.
    for (int radius : {9, 12, 14})
        out += fmt::format(".pad-hover-{0} {{ border-radius: {0}px; }}\n.pad-hover-{0}:hover {{ background-color: {1}; }}\n", radius,
                           (dark ? StyleColor::white(0.07) : StyleColor::hex(0x2A1E33, 0.07)).css());
    // These layers stand in for the theme's own popover shadow.
    out += fmt::format("popover.pad-popover-layered > contents {{ box-shadow: {}; }}\n", popoverShadow(dark));
    // Among rules of equal weight the later one wins, so the agent panel's rules can override
    // those above, and the themed ones can override both.
    out += AgentPanelStyle::text(dark);
    // Both themes are written whatever the appearance, so a dark-themed and a light-themed widget
    // can be styled by the same sheet at once.
    out += themed("pad-theme-dark", true);
    out += themed("pad-theme-light", false);
    return out;
}

}  // namespace morvane::PadStyleSheet
