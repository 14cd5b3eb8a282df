/*
 * Fills the About page once, in its constructor, with the program's name, its version and a text
 * on where requests go. The version comes from two macros set by the build, and each falls back to
 * "?" on its own when it is missing. Nothing here observes the settings, so the text on keys is
 * the one that held when the page was made.
 */
#include "MorvaneMac/UI/Settings/PadAboutSettings.h"

#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

#ifndef MORVANE_SHORT_VERSION
// A null pointer lets the file compile without the build's value; orUnknown() turns it into "?".
#define MORVANE_SHORT_VERSION nullptr
#endif
#ifndef MORVANE_BUILD_VERSION
#define MORVANE_BUILD_VERSION nullptr
#endif

namespace morvane {

namespace {
// Null is tested before the first character is read, and an empty text counts as unknown too.
const char* orUnknown(const char* text) { return text && *text ? text : "?"; }
}  // namespace

std::string PadAboutSettings::shortVersion() { return orUnknown(MORVANE_SHORT_VERSION); }
std::string PadAboutSettings::version() { return version(MORVANE_SHORT_VERSION, MORVANE_BUILD_VERSION); }
// With "1.2.0" and a null build this gives "1.2.0 · build ?".
std::string PadAboutSettings::version(const char* shortVersion, const char* build) {
    return std::string(orUnknown(shortVersion)) + " \u00B7 build " + orUnknown(build);
}

// The browser is copied into the base, not moved, because the body still takes the chrome from it.
PadAboutSettings::PadAboutSettings(std::shared_ptr<MacBrowser> browser, const MacAgentSettings& settings) : PadSettingsPageView(browser, MobilePadSettingsSection::about) {
    auto& chrome = browser->settingsChrome();
    auto* identity = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    auto* orb = Gtk::make_managed<MorvaneOrb>(44, false, false);
    orb->set_valign(Gtk::Align::CENTER);
    identity->append(*orb);
    auto* names = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    names->set_valign(Gtk::Align::CENTER);
    auto* name = Gtk::make_managed<Gtk::Label>("Morvane");
    name->add_css_class("pad-about-name");
    name->set_xalign(0);
    names->append(*name);
    auto* tagline = Gtk::make_managed<Gtk::Label>("An agentic browser for " + std::string(PlatformWords::platformName));
    tagline->add_css_class("pad-about-tagline");
    tagline->set_xalign(0);
    names->append(*tagline);
    identity->append(*names);
    add(*identity);

    auto* versionCard = Gtk::make_managed<PadSettingsCard>("This version", std::nullopt, std::nullopt);
    auto* value = Gtk::make_managed<Gtk::Label>(version());
    value->add_css_class("pad-settings-value");
    value->set_name("pad-settings-version");
    // Selectable, so the version can be copied from the page.
    value->set_selectable(true);
    versionCard->add(*Gtk::make_managed<PadSettingsRow>(chrome, "Version", std::nullopt, "version", value));
    add(*versionCard);

    auto* keysCard = Gtk::make_managed<PadSettingsCard>("Your keys, your models", std::nullopt, std::nullopt);
    keysCard->add(*Gtk::make_managed<PadSettingsRow>(
        chrome, "Morvane has no account and no server of its own",
        "Requests go from " + std::string(PlatformWords::thisComputer) +
            " straight to the provider whose key you added, or to Claude Code or Codex as you set them up. " + settings.keysKept(),
        std::nullopt));
    add(*keysCard);
}

}  // namespace morvane
