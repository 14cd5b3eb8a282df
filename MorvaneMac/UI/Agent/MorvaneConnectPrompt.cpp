#include "MorvaneMac/UI/Agent/MorvaneConnectPrompt.h"

#include <gio/gio.h>

#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

std::vector<LocalAgentCLI> MorvaneConnectPrompt::clis(const MacAgentSettings& settings) {
    std::vector<LocalAgentCLI> out;
    for (auto cli : {LocalAgentCLI::claudeCode, LocalAgentCLI::codex})
        if (settings.installed().contains(cli)) out.push_back(cli);
    return out;
}

MorvaneConnectPrompt::MorvaneConnectPrompt(MacAgentSettings& settings, std::function<void()> openSettings)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 14) {
    set_name("morvane-connect-prompt");
    add_css_class("morvane-connect-prompt");
    set_valign(Gtk::Align::CENTER);
    set_vexpand(true);
    set_hexpand(true);
    set_margin(24);
    auto* orb = Gtk::make_managed<MorvaneOrb>(36, true, false);
    orb->set_halign(Gtk::Align::CENTER);
    append(*orb);
    auto* title = Gtk::make_managed<Gtk::Label>(std::string(MacAgentNoKey::title));
    title->set_name("morvane-no-key-title");
    title->add_css_class("morvane-no-key-title");
    append(*title);
    std::vector<std::string> names;
    const auto installed = clis(settings);
    for (auto cli : installed) names.emplace_back(LocalAgentCLIs::name(cli));
    auto* message = Gtk::make_managed<Gtk::Label>(MacAgentNoKey::message(names));
    message->set_wrap(true);
    message->set_justify(Gtk::Justification::CENTER);
    message->set_max_width_chars(40);
    message->add_css_class("morvane-no-key-message");
    append(*message);
    auto* add = Gtk::make_managed<Gtk::Button>(std::string(MacAgentNoKey::action));
    PadDraw::identify(*add, "morvane-add-key", "Add a key");
    add->add_css_class("morvane-filled-button");
    add->set_halign(Gtk::Align::CENTER);
    add->signal_clicked().connect([openSettings] {
        if (openSettings) openSettings();
    });
    append(*add);
    auto* pick = Gtk::make_managed<Gtk::Button>("Which one should I pick?");
    pick->add_css_class("pad-plain");
    pick->add_css_class("morvane-link-button");
    pick->set_halign(Gtk::Align::CENTER);
    pick->signal_clicked().connect([&settings] {
        const auto page = ProviderCatalog::preset(settings.provider()).keyPageURL;
        MacLaunch::openURI(page);
    });
    append(*pick);
    for (auto cli : installed) {
        auto* use = Gtk::make_managed<Gtk::Button>(MacAgentNoKey::useCLI(LocalAgentCLIs::name(cli)));
        use->set_name("morvane-use-" + std::string(rawValue(cli)));
        use->add_css_class("pad-plain");
        use->add_css_class("morvane-link-button");
        use->set_halign(Gtk::Align::CENTER);
        use->signal_clicked().connect([&settings, cli] { settings.setLocal(cli); });
        append(*use);
    }
}

}  // namespace morvane
