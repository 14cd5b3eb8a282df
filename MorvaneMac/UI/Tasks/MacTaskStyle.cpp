#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

#include <fmt/format.h>
#include <gtkmm.h>

#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane::MacTaskStyle {

namespace {
constexpr int levels[] = {6, 7, 8, 10, 30, 40, 45, 50, 55, 60, 80, 82, 85, 86, 88, 92, 100};

// The sidebar's own theme decides the section's ink, not the window's appearance.
std::string sectionCss(const std::string& t, bool dark) {
    auto ink = [&](double o) { return (dark ? StyleColor::white(o) : StyleColor::hex(0x2A1E33, o)).css(); };
    const std::string violet = (dark ? StyleColor{0.72, 0.61, 1.0, 1} : StyleColor{122 / 255.0, 79 / 255.0, 214 / 255.0, 1}).css();
    const std::string shadow = dark ? std::string("none")
                                    : fmt::format("0 1px 1.5px {}, 0 5px 7px {}", StyleColor{0.16, 0.12, 0.2, 0.1}.css(),
                                                  StyleColor{0.16, 0.12, 0.2, 0.07}.css());
    std::string out;
    out += fmt::format("{} .pad-tasks-heading-text {{ font-size: 11pt; font-weight: 600; letter-spacing: 0.4px; color: {}; }}\n", t, ink(0.45));
    out += fmt::format("{} button.pad-task-new {{ background: none; border: none; box-shadow: none; border-radius: 6px; padding: 0; "
                       "min-width: 24px; min-height: 20px; color: {}; }}\n",
                       t, ink(0.4));
    out += fmt::format("{} button.pad-task-new:hover {{ background-color: {}; }}\n", t, ink(0.07));
    out += fmt::format("{} box.pad-task-row {{ border-radius: 9px; padding: 0 7px; min-height: 46px; }}\n", t);
    out += fmt::format("{} box.pad-task-row.selected {{ background-color: {}; box-shadow: {}; }}\n", t,
                       StyleColor::white(dark ? 0.14 : 0.92).css(), shadow);
    out += fmt::format("{} box.pad-task-row.hovering:not(.selected) {{ background-color: {}; }}\n", t,
                       dark ? StyleColor::white(0.08).css() : ink(0.06));
    out += fmt::format("{} .pad-task-row-title {{ font-size: 13pt; font-weight: 500; color: {}; }}\n", t,
                       dark ? StyleColor::white(0.86).css() : ink(0.82));
    out += fmt::format("{} .pad-task-row.selected .pad-task-row-title {{ font-weight: 600; color: {}; }}\n", t, ink(1));
    out += fmt::format("{} .pad-task-row-status {{ font-size: 11pt; font-weight: 500; }}\n", t);
    out += fmt::format("{} .pad-task-tone-working {{ color: {}; }}\n", t, violet);
    out += fmt::format("{} .pad-task-tone-needs {{ color: rgb(194,106,0); }}\n", t);
    out += fmt::format("{} .pad-task-tone-done {{ color: {}; }}\n", t, StyleColor{0.2, 0.62, 0.45, 1}.css());
    out += fmt::format("{} .pad-task-tone-quiet {{ color: {}; }}\n", t, ink(0.4));
    out += fmt::format("{} .pad-task-tone-failed {{ color: rgb(209,59,59); }}\n", t);
    out += fmt::format("{} button.pad-task-reopen {{ background: none; border: none; box-shadow: none; padding: 0; font-size: 12pt; "
                       "font-weight: 600; color: {}; }}\n",
                       t, violet);
    out += fmt::format("{0} button.pad-task-close, {0} button.pad-task-pages {{ background: none; border: none; box-shadow: none; "
                       "padding: 0; min-width: 22px; min-height: 22px; color: {1}; }}\n",
                       t, ink(0.45));
    out += fmt::format("{} .pad-task-page-icon {{ border-radius: 4px; padding: 1px; background-color: {}; }}\n", t,
                       StyleColor::white(dark ? 0.14 : 0.92).css());
    out += fmt::format("{} button.pad-task-group-page {{ color: {}; }}\n", t, dark ? StyleColor::white(0.86).css() : ink(0.82));
    return out;
}
}  // namespace

std::string inkClass(int percent) { return fmt::format("pad-task-ink-{}", percent); }

std::string toneClass(MobileTaskPage::Tone tone) { return "pad-task-pill-" + std::string(MobileTaskPage::rawValue(tone)); }

std::string toneClass(MobileTaskSidebar::Tone tone) {
    using T = MobileTaskSidebar::Tone;
    switch (tone) {
    case T::working: return "pad-task-tone-working";
    case T::needsYou: return "pad-task-tone-needs";
    case T::done: return "pad-task-tone-done";
    case T::quiet: return "pad-task-tone-quiet";
    case T::failed: return "pad-task-tone-failed";
    }
    return "pad-task-tone-quiet";
}

std::string css(bool dark) {
    auto ink = [&](double o) { return (dark ? StyleColor::white(o) : StyleColor::hex(0x2A1E33, o)).css(); };
    auto token = [&](const DynamicColor& c) { return c.resolve(dark).css(); };
    auto inkToken = [&](double o) { return MorvaneStyle::ink(o).resolve(dark).css(); };
    const std::string violet = (dark ? StyleColor{0.72, 0.61, 1.0, 1} : StyleColor{122 / 255.0, 79 / 255.0, 214 / 255.0, 1}).css();
    std::string out;
    for (int l : levels) out += fmt::format(".{} {{ color: {}; }}\n", inkClass(l), ink(l / 100.0));
    out += fmt::format(".pad-task-page {{ background-color: {}; }}\n", (dark ? StyleColor::hex(0x1E1E1E) : StyleColor::white()).css());
    out += ".pad-task-bar { min-height: 46px; padding: 0 7px; }\n";
    out += fmt::format("button.pad-task-icon {{ background: none; border: none; box-shadow: none; border-radius: 8px; padding: 0; "
                       "min-width: 32px; min-height: 32px; color: {}; }}\n",
                       ink(0.6));
    out += fmt::format("button.pad-task-icon.on {{ background-color: {}; color: {}; }}\n", ink(0.07), ink(0.85));
    out += fmt::format("button.pad-task-icon:hover, button.pad-task-name:hover, button.pad-task-starter:hover, "
                       "button.pad-task-new:hover {{ background-color: {}; }}\n",
                       ink(0.07));
    out += "button.pad-task-name { background: none; border: none; box-shadow: none; border-radius: 8px; padding: 0 6px; "
           "min-height: 32px; }\n";
    out += fmt::format(".pad-task-title {{ font-size: 13.5pt; font-weight: 600; color: {}; }}\n", ink(0.92));
    // The pill.
    out += ".pad-task-pill { border-radius: 11px; padding: 0 9px; min-height: 22px; font-size: 11.5pt; font-weight: 600; "
           "font-feature-settings: \"tnum\"; }\n";
    out += ".pad-task-pill-dot { border-radius: 3px; min-width: 5px; min-height: 5px; background-color: currentColor; }\n";
    out += fmt::format(".pad-task-pill-violet {{ color: {}; background-color: {}; }}\n", token(MorvaneStyle::accentText),
                       token(MorvaneStyle::accentSoft));
    out += fmt::format(".pad-task-pill-amber {{ color: {}; background-color: {}; }}\n", token(MorvaneStyle::warnText),
                       token(MorvaneStyle::warnFill));
    out += fmt::format(".pad-task-pill-green {{ color: {}; background-color: {}; }}\n", token(MorvaneStyle::okText),
                       token(MorvaneStyle::okFill));
    out += fmt::format(".pad-task-pill-grey {{ color: {}; background-color: {}; }}\n", inkToken(0.55), inkToken(0.06));
    out += ".pad-task-pill-red { color: rgb(255,59,48); background-color: rgba(255,59,48,0.12); }\n";
    // The empty page.
    out += fmt::format(".pad-task-heading {{ font-size: 24pt; font-weight: 600; color: {}; }}\n", ink(0.92));
    out += fmt::format(".pad-task-explain {{ font-size: 13.5pt; color: {}; }}\n", ink(0.55));
    out += fmt::format("button.pad-task-starter {{ background: none; border-radius: 15px; box-shadow: inset 0 0 0 1px {}; "
                       "padding: 0 12px; min-height: 30px; }}\n",
                       ink(0.1));
    out += fmt::format(".pad-task-starter-text {{ font-size: 12pt; font-weight: 500; color: {}; }}\n", ink(0.8));
    out += fmt::format(".pad-task-violet {{ color: {}; }}\n", PadShell::violet.css());
    // The rail.
    out += fmt::format(".pad-task-rail {{ background-color: {}; box-shadow: inset 0.5px 0 0 {}; }}\n",
                       MorvaneStyle::cardInset.resolve(dark).withOpacity(MorvaneStyle::cardInset.resolve(dark).a * 0.6).css(), inkToken(0.08));
    out += fmt::format(".pad-task-rail-heading {{ font-size: 10.5pt; font-weight: 600; letter-spacing: 0.6px; color: {}; }}\n",
                       inkToken(0.45));
    out += fmt::format(".pad-task-rail-count {{ font-size: 10.5pt; font-weight: 500; color: {}; }}\n", inkToken(0.3));
    out += fmt::format(".pad-task-rail-note {{ font-size: 11pt; color: {}; }}\n", inkToken(0.5));
    out += fmt::format(".pad-task-accent-text {{ color: {}; }}\n", token(MorvaneStyle::accentText));
    out += fmt::format("button.pad-task-reopen-all {{ background: none; border: none; box-shadow: none; padding: 0; font-size: 11pt; "
                       "font-weight: 600; color: {}; }}\n",
                       token(MorvaneStyle::accentText));
    out += fmt::format(".pad-task-kept {{ font-size: 10pt; font-weight: 600; color: {}; background-color: {}; border-radius: 8px; "
                       "padding: 2px 6px; }}\n",
                       token(MorvaneStyle::accentText), token(MorvaneStyle::accentSoft));
    out += "button.pad-task-rail-row { background: none; border: none; box-shadow: none; padding: 0; border-radius: 6px; }\n";
    out += fmt::format(".pad-task-preview-picture {{ border-radius: 10px; background-color: {}; box-shadow: inset 0 0 0 0.5px {}, "
                       "0 2px 4px {}; }}\n",
                       token(MorvaneStyle::card), inkToken(0.1), inkToken(0.08));
    out += fmt::format(".pad-task-preview-picture.ring {{ box-shadow: inset 0 0 0 2px {}, 0 2px 4px {}; }}\n", token(MorvaneStyle::accent),
                       inkToken(0.08));
    out += fmt::format(".pad-task-waiting-dot {{ border-radius: 3px; min-width: 6px; min-height: 6px; background-color: {}; }}\n",
                       token(MorvaneStyle::warnText));
    out += sectionCss(".pad-theme-light", false) + sectionCss(".pad-theme-dark", true);
    // Alerts over the window.
    out += ".pad-task-alert-layer { background-color: rgba(0,0,0,0.18); }\n";
    out += fmt::format(".pad-task-alert {{ background-color: {}; border-radius: 12px; padding: 18px; box-shadow: 0 6px 24px {}; }}\n",
                       (dark ? StyleColor::hex(0x2C2B30) : StyleColor::white()).css(), inkToken(0.25));
    out += ".pad-task-alert-title { font-weight: 700; font-size: 13pt; }\n";
    return out;
}

void install() {
    static Glib::RefPtr<Gtk::CssProvider> provider;
    if (provider) return;
    auto display = Gdk::Display::get_default();
    if (!display) return;
    provider = Gtk::CssProvider::create();
    provider->load_from_data(css(PadAppearance::shared().dark()));
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
    PadAppearance::shared().changed().connect([] { provider->load_from_data(css(PadAppearance::shared().dark())); });
}

}  // namespace morvane::MacTaskStyle
