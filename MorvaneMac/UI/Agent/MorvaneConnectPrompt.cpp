/*
 * Builds the prompt's widgets once and then rewrites their texts and visibility as the key state
 * changes. Each setter stores a flag and calls `show`, which picks one of the looks: a silent
 * keyring, keys being read, a locked keyring, or no key. The `add_` button is shared between these
 * looks, and its click handler tests the same flags to decide whether to read the keys again,
 * unlock them or open the settings. `settings_` is held by reference and must outlive the prompt.
 */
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
    // The loop follows this list rather than `installed()`, which is what fixes the order of names
    // and buttons.
    for (auto cli : {LocalAgentCLI::claudeCode, LocalAgentCLI::codex})
        if (settings.installed().contains(cli)) out.push_back(cli);
    return out;
}

MorvaneConnectPrompt::MorvaneConnectPrompt(MacAgentSettings& settings, std::function<void()> openSettings)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 14), settings_(settings), openSettings_(std::move(openSettings)) {
    set_name("morvane-connect-prompt");
    add_css_class("morvane-connect-prompt");
    set_valign(Gtk::Align::CENTER);
    set_vexpand(true);
    set_hexpand(true);
    set_margin(24);
    auto* orb = Gtk::make_managed<MorvaneOrb>(36, true, false);
    orb->set_halign(Gtk::Align::CENTER);
    append(*orb);
    title_ = Gtk::make_managed<Gtk::Label>(std::string(MacAgentNoKey::title));
    title_->set_name("morvane-no-key-title");
    title_->add_css_class("morvane-no-key-title");
    append(*title_);
    // Read once: the buttons and `names_` reflect what is installed now, and `show` reuses
    // `names_` without asking again.
    const auto installed = clis(settings);
    for (auto cli : installed) names_.emplace_back(LocalAgentCLIs::name(cli));
    message_ = Gtk::make_managed<Gtk::Label>(MacAgentNoKey::message(names_, settings.memoryKeys(), settings.noKeyring()));
    message_->set_name("morvane-no-key-message");
    message_->set_wrap(true);
    message_->set_justify(Gtk::Justification::CENTER);
    message_->set_max_width_chars(40);
    message_->add_css_class("morvane-no-key-message");
    append(*message_);
    failure_ = Gtk::make_managed<Gtk::Label>();
    failure_->set_name("morvane-no-key-failure");
    failure_->set_wrap(true);
    failure_->set_justify(Gtk::Justification::CENTER);
    failure_->set_max_width_chars(40);
    failure_->add_css_class("morvane-no-key-message");
    // Hidden until an unlock fails; `failure()` goes by this visibility, so it returns an empty
    // string until then.
    failure_->set_visible(false);
    append(*failure_);
    add_ = Gtk::make_managed<Gtk::Button>(std::string(MacAgentNoKey::action));
    PadDraw::identify(*add_, "morvane-add-key", "Add a key");
    add_->add_css_class("morvane-filled-button");
    add_->set_halign(Gtk::Align::CENTER);
    add_->signal_clicked().connect([this] {
        // These tests must keep the same precedence as `show`, or the button would do something
        // other than its label says. Reading without silence needs no case, as the button is
        // hidden then.
        if (reading_ && silent_) {
            settings_.readKeysAgain();
            return;
        }
        if (!locked_) {
            if (openSettings_) openSettings_();
            return;
        }
        // The keyring asks for its password; the panel follows the key once it reads.
        auto opened = settings_.unlockKeys();
        failure_->set_text(opened ? "" : std::string(MacAgentNoKey::stayedLocked));
        failure_->set_visible(!opened);
    });
    append(*add_);
    pick_ = Gtk::make_managed<Gtk::Button>("Which one should I pick?");
    pick_->add_css_class("pad-plain");
    pick_->add_css_class("morvane-link-button");
    pick_->set_halign(Gtk::Align::CENTER);
    pick_->signal_clicked().connect([&settings] {
        // The provider is looked up at the click, so the page matches a provider chosen after the
        // prompt was built.
        const auto page = ProviderCatalog::preset(settings.provider()).keyPageURL;
        MacLaunch::openURI(page);
    });
    append(*pick_);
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

void MorvaneConnectPrompt::setLocked(bool locked) {
    // Only a repeated false is skipped. A repeated true redraws, because the locked message names
    // the current provider, which may have changed while the lock state did not.
    if (locked == locked_ && !locked) return;
    locked_ = locked;
    show();
}

void MorvaneConnectPrompt::setReading(bool reading) {
    if (reading == reading_) return;
    reading_ = reading;
    show();
}

void MorvaneConnectPrompt::setKeptForThisRun(bool kept) {
    if (kept == kept_) return;
    // `kept_` only detects the change; the wording comes from `memoryKeys()` and `noKeyring()`,
    // which `show` reads afresh.
    kept_ = kept;
    show();
}

void MorvaneConnectPrompt::setSilent(bool silent) {
    if (silent == silent_) return;
    // Has a visible effect only together with `reading_`; otherwise `show` redraws the locked or
    // no-key look as before.
    silent_ = silent;
    show();
}

void MorvaneConnectPrompt::show() {
    // The narrower case comes first, since the plain reading branch below would also match it and
    // hide the retry button. Each branch has to set the visibility of the shared widgets itself,
    // because they keep whatever the previous look left.
    if (reading_ && silent_) {
        const std::string action(MacAgentNoKey::silentAction);
        title_->set_text(std::string(MacAgentNoKey::silentTitle));
        message_->set_text(std::string(MacAgentNoKey::silentMessage));
        add_->set_label(action);
        add_->set_visible(true);
        PadDraw::identify(*add_, "morvane-keyring-retry", action.c_str());
        pick_->set_visible(false);
        failure_->set_visible(false);
        return;
    }
    if (reading_) {
        title_->set_text(std::string(MacAgentNoKey::readingTitle));
        message_->set_text(std::string(MacAgentNoKey::readingMessage));
        add_->set_visible(false);
        pick_->set_visible(false);
        failure_->set_visible(false);
        return;
    }
    const std::string action(locked_ ? MacAgentNoKey::unlockAction : MacAgentNoKey::action);
    title_->set_text(std::string(locked_ ? MacAgentNoKey::lockedTitle : MacAgentNoKey::title));
    message_->set_text(locked_ ? MacAgentNoKey::lockedMessage(ProviderCatalog::preset(settings_.provider()).shortName)
                               : MacAgentNoKey::message(names_, settings_.memoryKeys(), settings_.noKeyring()));
    add_->set_label(action);
    add_->set_visible(true);
    // The button's identifier changes with its role, so whatever looks it up by name must expect a
    // different one in each state.
    PadDraw::identify(*add_, locked_ ? "morvane-unlock-keys" : "morvane-add-key", action.c_str());
    pick_->set_visible(!locked_);
    // While locked, a failure message from the last unlock stays up through redraws; it goes once
    // the keyring is no longer locked.
    if (!locked_) failure_->set_visible(false);
}

}  // namespace morvane
