/*
 * Turns the agent panel's look into one string of GTK CSS, with its colours already resolved for a
 * light or a dark appearance. Two small helpers convert the shared palette to CSS text, and the
 * rules are then appended in turn to a single string. Nothing is stored or applied here, so a
 * change of appearance needs a new call with the other flag. The selectors match names and classes
 * that the panel's widgets put on themselves, so a class renamed on one side loses its styling
 * without an error.
 */
#include "MorvaneMac/UI/Agent/AgentPanelStyle.h"

#include <fmt/format.h>

#include "MorvaneCore/Style/MorvaneStyle.h"

namespace morvane::AgentPanelStyle {

// Lines that go through fmt::format double the CSS braces, because a single pair marks an
// argument; "{{ color: {}; }}" comes out as "{ color: ...; }". The few plain literals below are
// appended unformatted and so keep single braces. Adding a colour to one of those means changing
// both the call and its braces.
std::string text(bool dark) {
    // The argument is an opacity of one base ink, which makes the ranks of text and fill: 1 for
    // titles, 0.85 for the transcript, 0.6 for secondary controls, and 0.07 for a hover fill.
    auto ink = [dark](double opacity) { return MorvaneStyle::ink(opacity).resolve(dark).css(); };
    // Palette entries are dynamic colours, so the appearance must be chosen before they can be
    // written as CSS text.
    auto token = [dark](const DynamicColor& c) { return c.resolve(dark).css(); };
    // These two hues are chosen here by appearance and not taken from the palette. The same pairs
    // are written again further down with an alpha for the badge and refusal fills, so a new hue
    // has to go in at both places.
    const std::string orange = StyleColor::hex(dark ? 0xFF9F0A : 0xFF9500).css();
    const std::string red = StyleColor::hex(dark ? 0xFF453A : 0xFF3B30).css();
    std::string out;
    // A colour set on the panel's root is inherited by the text inside that no other rule colours.
    out += fmt::format(".morvane-agent-panel {{ color: {}; }}\n", ink(1));
    out += fmt::format(".morvane-chat-title-text {{ font-size: 13.5px; font-weight: 600; color: {}; }}\n", ink(1));
    out += fmt::format(".morvane-header-button {{ color: {}; border-radius: 8px; }}\n", ink(0.6));
    out += fmt::format(".morvane-header-button:hover {{ background-color: {}; }}\n", ink(0.07));
    out += fmt::format(".morvane-transcript-text {{ font-size: 13.5px; color: {}; }}\n", ink(0.85));
    // The composer's card.
    out += fmt::format(".morvane-composer-card {{ background-color: {}; border-radius: 18px; border: 1px solid {}; padding: 12px 12px 10px 12px; "
                       "box-shadow: 0 3px 6px rgba(42, 30, 51, 0.06); }}\n",
                       token(MorvaneStyle::card), ink(0.08));
    // A GTK text view paints its background on an inner node named "text", so the class and that
    // node are both cleared to let the card show through.
    out += fmt::format(".morvane-composer-text, .morvane-composer-text text {{ background: none; font-size: 14px; color: {}; caret-color: {}; }}\n",
                       ink(1), ink(1));
    out += fmt::format(".morvane-composer-placeholder {{ font-size: 14px; color: {}; }}\n", ink(0.42));
    // The outline is an inset shadow because a shadow takes no room in the layout, where a border
    // would add to the button's size.
    out += fmt::format("button.morvane-options-button {{ border-radius: 14px; box-shadow: inset 0 0 0 1px {}; color: {}; }}\n", ink(0.12),
                       ink(0.6));
    out += fmt::format("button.morvane-confirm-pill {{ border-radius: 14px; min-height: 28px; padding: 0 10px; background-color: {}; color: {}; }}\n",
                       token(MorvaneStyle::accentSoft), token(MorvaneStyle::accent));
    out += fmt::format(".morvane-confirm-pill-text {{ font-size: 12px; font-weight: 600; color: {}; }}\n", token(MorvaneStyle::accentStrong));
    out += fmt::format(".morvane-model-title {{ font-size: 12px; font-weight: 500; color: {}; }}\n", ink(0.6));
    out += fmt::format("button.morvane-model-pill {{ color: {}; }}\n", ink(0.4));
    // The colours are inverted here: the fill is the ink and the glyph has the card's colour, so
    // the contrast holds in both appearances.
    out += fmt::format("button.morvane-send {{ border-radius: 15px; background-color: {}; color: {}; }}\n", ink(1), token(MorvaneStyle::card));
    // The faint class marks an empty composer, while :disabled also covers a typed draft that
    // can't be sent for want of a key. The extra class or state makes these selectors more
    // specific than the rule above, so they win whatever their order.
    out += fmt::format("button.morvane-send.faint, button.morvane-send:disabled {{ background-color: {}; color: {}; }}\n", ink(0.2),
                       token(MorvaneStyle::card));
    // The square is an empty box, so its size comes from the minimum width and height.
    out += fmt::format(".morvane-stop-square {{ background-color: {}; border-radius: 2.5px; min-width: 10px; min-height: 10px; }}\n",
                       token(MorvaneStyle::card));
    // Chips.
    out += fmt::format(".morvane-tab-chip {{ background-color: {}; border-radius: 8px; padding: 4px 8px 4px 5px; }}\n", ink(0.05));
    out += fmt::format(".morvane-tab-chip-title {{ font-size: 11.5px; font-weight: 500; color: {}; }}\n", ink(0.75));
    out += fmt::format(".morvane-tab-chip-globe {{ background-color: {}; border-radius: 4px; color: white; }}\n", token(MorvaneStyle::accent));
    out += fmt::format("button.morvane-chip-remove {{ color: {}; }}\n", ink(0.4));
    // No argument goes in here, but the call is still needed to turn the doubled braces into
    // single ones.
    out += fmt::format(".morvane-badge {{ border-radius: 8px; padding: 0 8px; min-height: 23px; font-size: 11.5px; font-weight: 600; }}\n");
    // The button inside the badge is named as well, since a theme may give buttons a text colour
    // that would stop the badge's from being inherited.
    out += fmt::format(".morvane-badge.morvane-tint-orange, .morvane-badge.morvane-tint-orange button {{ color: {0}; }}\n", orange);
    out += fmt::format(".morvane-badge.morvane-tint-orange {{ background-color: {}; }}\n", StyleColor::hex(dark ? 0xFF9F0A : 0xFF9500, 0.14).css());
    // Drawn inside the edge and outside the layout, the ring can come and go during a drag without
    // moving the content.
    out += fmt::format(".morvane-agent-panel.drop-targeted {{ box-shadow: inset 0 0 0 2px {}; }}\n", token(MorvaneStyle::accent));
    out += fmt::format(".morvane-file-chip {{ background-color: {}; border-radius: 9px; padding: 5px 9px 5px 5px; }}\n", ink(0.05));
    out += fmt::format(".morvane-file-chip.blind {{ background-color: {}; }}\n", token(MorvaneStyle::warnFill));
    out += fmt::format(".morvane-file-name {{ font-size: 11.5px; font-weight: 500; color: {}; }}\n", ink(0.85));
    out += fmt::format(".morvane-file-detail {{ font-size: 10.5px; color: {}; }}\n", ink(0.5));
    out += fmt::format(".morvane-file-chip.blind .morvane-file-detail {{ color: {}; }}\n", token(MorvaneStyle::warnText));
    // The arguments are numbered: {0} is the solid red of the text and {1} the same red at 0.1 for
    // the fill behind it.
    out += fmt::format(".morvane-file-refusal {{ color: {0}; font-size: 11.5px; font-weight: 500; background-color: {1}; border-radius: 9px; "
                       "padding: 6px 8px; }}\n",
                       red, StyleColor::hex(dark ? 0xFF453A : 0xFF3B30, 0.1).css());
    // The connect prompt.
    out += fmt::format(".morvane-no-key-title {{ font-size: 17px; font-weight: 600; color: {}; }}\n", ink(1));
    out += fmt::format(".morvane-no-key-message {{ font-size: 13.5px; color: {}; }}\n", ink(0.6));
    // The background shorthand also resets a background image from the theme, which
    // background-color alone would leave on top of the fill.
    out += fmt::format("button.morvane-filled-button {{ background: {}; color: {}; border-radius: 11px; min-height: 38px; padding: 0 18px; "
                       "font-size: 13px; font-weight: 600; border: none; box-shadow: none; }}\n",
                       ink(1), token(MorvaneStyle::card));
    out += fmt::format("button.morvane-link-button {{ color: {}; font-size: 12.5px; font-weight: 500; }}\n", token(MorvaneStyle::accentText));
    // Menus and the session information.
    out += ".morvane-menu { padding: 4px; min-width: 180px; }\n";
    out += fmt::format("button.morvane-menu-row {{ background: none; border: none; box-shadow: none; border-radius: 6px; padding: 4px 8px; "
                       "color: {}; font-size: 13px; }}\n",
                       ink(1));
    // The selected class gives a row picked with the keys the same fill as one under the pointer.
    out += fmt::format("button.morvane-menu-row:hover, button.morvane-menu-row.selected {{ background-color: {}; }}\n", ink(0.07));
    out += fmt::format(".morvane-menu-subtitle {{ font-size: 11px; color: {}; }}\n", ink(0.5));
    out += fmt::format(".morvane-menu-heading {{ font-size: 11px; font-weight: 600; color: {}; padding: 6px 8px 2px 8px; }}\n", ink(0.5));
    out += ".morvane-menu-separator { margin: 4px 6px; }\n";
    out += fmt::format(".morvane-menu-hint {{ font-size: 11.5px; font-weight: 500; color: {}; }}\n", ink(0.45));
    // The chat history.
    out += fmt::format(".morvane-history-search-box {{ padding: 0 10px; border-radius: 9px; background-color: {}; }}\n", ink(0.05));
    out += fmt::format(".morvane-history-glass {{ color: {}; }}\n", ink(0.45));
    // The box around the entry draws the field's look, so the entry gives up its own. The
    // focus-within form is listed too, or the theme's focus styling could come back while the user
    // types.
    out += "entry.morvane-history-search, entry.morvane-history-search:focus-within { background: none; border: none; box-shadow: none; "
           "outline: none; font-size: 13px; min-height: 0; padding: 0; }\n";
    out += fmt::format(".morvane-history-empty {{ font-size: 13px; color: {}; }}\n", ink(0.5));
    out += fmt::format(".morvane-history-group {{ font-size: 10.5px; font-weight: 600; letter-spacing: 0.5px; color: {}; }}\n", ink(0.42));
    out += fmt::format("button.morvane-history-row, button.morvane-history-new-chat {{ border-radius: 0; padding: 0 14px; color: {}; }}\n",
                       ink(1));
    out += fmt::format("button.morvane-history-row:hover, button.morvane-history-new-chat:hover, button.morvane-history-row.current {{ "
                       "background-color: {}; }}\n",
                       ink(0.05));
    out += fmt::format(".morvane-history-row-title, .morvane-history-new-chat-title {{ font-size: 13px; font-weight: 500; color: {}; }}\n",
                       ink(1));
    out += fmt::format(".morvane-history-row-subtitle {{ font-size: 11px; color: {}; }}\n", ink(0.5));
    out += fmt::format(".morvane-history-row-subtitle.running {{ color: {}; }}\n", token(MorvaneStyle::accent));
    out += fmt::format(".morvane-history-check {{ color: {}; }}\n", ink(0.6));
    out += fmt::format(".morvane-history-hint {{ font-size: 11.5px; font-weight: 500; color: {}; }}\n", ink(0.45));
    out += ".morvane-session-info { padding: 14px; }\n";
    out += fmt::format(".morvane-session-title {{ font-size: 13.5px; font-weight: 600; color: {}; }}\n", ink(1));
    out += fmt::format(".morvane-session-started, .morvane-session-note {{ font-size: 11.5px; color: {}; }}\n", ink(0.5));
    out += fmt::format(".morvane-session-facts {{ background-color: {}; border-radius: 10px; padding: 4px 10px; font-size: 12.5px; }}\n",
                       ink(0.04));
    // Two rules share this one call, label first and value second. The tnum feature asks the font
    // for digits of equal width, so numbers in the column line up.
    out += fmt::format(".morvane-session-label {{ color: {}; }}\n.morvane-session-value {{ color: {}; font-feature-settings: \"tnum\"; }}\n",
                       ink(0.6), ink(1));
    return out;
}

}  // namespace morvane::AgentPanelStyle
