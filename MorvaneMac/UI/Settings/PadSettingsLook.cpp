/*
 * Supplies the settings pages' colours and turns them into one GTK style sheet. install() builds
 * the sheet for the current appearance with css(), adds it to the default display and loads it
 * again when PadAppearance reports a change; widgets pick up the rules by class name. The page,
 * its cards and its rows call install() from their constructors, which costs little because calls
 * after the sheet is in place return at once.
 */
#include "MorvaneMac/UI/Settings/PadSettingsLook.h"

#include <fmt/format.h>
#include <gtkmm.h>

#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane::PadSettingsLook {

// The pairs swap with the appearance: in light the sidebar matches the page and the fill matches
// the card, while in dark the sidebar matches the card and the fill matches the page. Changing one
// of these four alone breaks its pair.
StyleColor page(bool dark) { return dark ? StyleColor::hex(0x1C1C1E) : StyleColor::hex(0xF2F2F7); }
StyleColor card(bool dark) { return dark ? StyleColor::hex(0x2C2C2E) : StyleColor::white(); }
StyleColor sidebar(bool dark) { return dark ? StyleColor::hex(0x2C2C2E) : StyleColor::hex(0xF2F2F7); }
StyleColor fill(bool dark) { return dark ? StyleColor::hex(0x1C1C1E) : StyleColor::white(); }
// The same in light and dark. The wash of a highlighted row is this colour at 0.12 opacity.
StyleColor violet() { return {0.48, 0.30, 0.86, 1}; }

// Doubled braces come out as single CSS braces and single ones name a fmt argument, so a rule
// added with plain braces would be read as an argument. In dark, alpha({ink}, 0.55) becomes
// alpha(#FFFFFF, 0.55). The sheet serves the whole display, so a rule without a pad- class, such
// as switch:checked, matches switches outside the settings pages too.
std::string css(bool dark) {
    const std::string ink = dark ? "#FFFFFF" : "#000000";
    return fmt::format(R"(
.pad-settings {{ background-color: {fill}; color: {ink}; }}
.pad-settings-page, .pad-settings-results {{ background-color: {page}; }}
.pad-settings-sidebar {{ background-color: {sidebar}; }}
.pad-settings-heading {{ font-size: 28px; font-weight: bold; letter-spacing: -0.4px; color: {ink}; }}
.pad-settings-subtitle {{ font-size: 14px; color: alpha({ink}, 0.55); }}
.pad-settings-card-title {{ font-size: 11.5px; font-weight: 600; letter-spacing: 0.6px; color: alpha({ink}, 0.55); }}
.pad-settings-card-body {{ background-color: {card}; border-radius: 16px; border: 1px solid alpha({ink}, 0.08); }}
.pad-settings-card-footer {{ font-size: 12.5px; color: alpha({ink}, 0.55); }}
.pad-settings-divider {{ background-color: alpha({ink}, 0.1); min-height: 1px; }}
.pad-settings-row {{ transition: background-color 300ms ease-in-out; }}
.pad-settings-row.pad-washed {{ background-color: {wash}; }}
.pad-settings-row-title {{ font-size: 15px; color: {ink}; }}
.pad-settings-row-detail {{ font-size: 12.5px; color: alpha({ink}, 0.55); }}
.pad-settings-secondary {{ color: alpha({ink}, 0.55); }}
.pad-settings-value {{ font-size: 14.5px; color: alpha({ink}, 0.55); }}
.pad-settings-mono {{ font-family: monospace; font-size: 14px; color: alpha({ink}, 0.55); }}
button.pad-settings-plain, dropdown.pad-settings-plain > button, menubutton.pad-settings-plain > button {{ background: none; border: none; box-shadow: none; padding: 0 2px; min-height: 0; }}
button.pad-settings-action {{ background: none; border: none; box-shadow: none; font-size: 14px; font-weight: 500; color: {violet}; min-height: 44px; }}
button.pad-settings-action.pad-destructive {{ color: #FF3B30; }}
button.pad-settings-section {{ background: none; border: none; box-shadow: none; border-radius: 9px; min-height: 36px; padding: 0 10px; color: alpha({ink}, 0.75); font-size: 14px; }}
button.pad-settings-section.pad-selected {{ background-color: alpha({ink}, 0.08); color: {ink}; font-weight: 600; }}
button.pad-settings-about {{ background: none; border: none; box-shadow: none; font-size: 12.5px; color: alpha({ink}, 0.55); min-height: 40px; padding: 0 10px; }}
button.pad-settings-about.pad-selected {{ font-weight: 600; }}
.pad-settings-title {{ font-size: 26px; font-weight: bold; color: {ink}; }}
.pad-settings-search {{ background-color: alpha({ink}, 0.06); border-radius: 9px; min-height: 34px; padding: 0 10px; }}
.pad-settings-search text {{ font-size: 14px; }}
.pad-settings-search entry, .pad-settings-search text {{ background: none; border: none; box-shadow: none; outline: none; }}
.pad-settings-result-path {{ font-size: 12.5px; color: alpha({ink}, 0.55); }}
.pad-settings-return {{ font-size: 12px; font-weight: 600; color: alpha({ink}, 0.55); background-color: alpha({ink}, 0.07); border-radius: 6px; min-width: 24px; min-height: 22px; }}
switch:checked {{ background-color: {violet}; }}
.pad-settings-segments > togglebutton:checked {{ background-color: {card}; color: {ink}; }}
.pad-provider-mark {{ border-radius: 9px; color: white; font-size: 14px; font-weight: bold; min-width: 32px; min-height: 32px; }}
.pad-provider-badge {{ font-size: 10.5px; font-weight: 600; color: alpha({ink}, 0.55); background-color: alpha({ink}, 0.07); border-radius: 9px; padding: 0 6px; min-height: 18px; }}
.pad-about-name {{ font-size: 19px; font-weight: 600; color: {ink}; }}
.pad-about-tagline {{ font-size: 13.5px; color: alpha({ink}, 0.55); }}
.pad-key-sheet {{ background-color: {page}; color: {ink}; }}
.pad-key-title {{ font-size: 22px; font-weight: bold; }}
.pad-key-field {{ background-color: {card}; border-radius: 11px; border: 1px solid alpha({ink}, 0.1); min-height: 46px; padding: 0 12px; }}
.pad-key-field.pad-wrong {{ border-color: #FF9500; }}
.pad-key-field text, .pad-key-field entry {{ background: none; border: none; box-shadow: none; font-family: monospace; font-size: 15px; }}
.pad-key-wrong {{ background-color: alpha(#FF9500, 0.1); border-radius: 11px; padding: 12px; }}
.pad-key-note {{ font-size: 12.5px; color: #34C759; }}
)",
                       fmt::arg("fill", fill(dark).css()), fmt::arg("page", page(dark).css()), fmt::arg("card", card(dark).css()),
                       fmt::arg("sidebar", sidebar(dark).css()), fmt::arg("ink", ink), fmt::arg("violet", violet().css()),
                       fmt::arg("wash", violet().withOpacity(0.12).css()));
}

void install() {
    static Glib::RefPtr<Gtk::CssProvider> provider;
    auto display = Gdk::Display::get_default();
    // A call made before there is a display leaves provider empty, so a later call can still
    // install the sheet.
    if (provider || !display) return;
    provider = Gtk::CssProvider::create();
    // provider is static, so the lambda uses it without capturing it, and the handler connected
    // below has nothing that can go out of scope.
    auto load = [] { provider->load_from_data(css(PadAppearance::shared().dark())); };
    load();
    // One step above the application priority, so these rules win over sheets added at that level.
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    PadAppearance::shared().changed().connect(load);
}

}  // namespace morvane::PadSettingsLook
