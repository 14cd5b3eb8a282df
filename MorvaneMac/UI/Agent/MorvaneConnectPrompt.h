#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneKit/Local/LocalAgentCLI.h"

namespace morvane {

class MacAgentSettings;

// What the panel shows in place of the chat while the agent has no key and no local agent:
// what it can run on, a way to the key settings and the provider's key page, and one button
// for each local coding agent installed here.
// While the provider's key sits in a locked keyring, it says so instead and offers to unlock it.
class MorvaneConnectPrompt : public Gtk::Box {
public:
    MorvaneConnectPrompt(MacAgentSettings& settings, std::function<void()> openSettings);
    // The installed local agents, in their fixed order.
    static std::vector<LocalAgentCLI> clis(const MacAgentSettings& settings);
    // Shows the locked keyring's texts and button, or the ones for adding a key.
    void setLocked(bool locked);
    bool locked() const { return locked_; }
    // While the keys are still being read: says so, with nothing to press until they are.
    void setReading(bool reading);
    bool reading() const { return reading_; }
    // The keyring has not answered the read for a while: says so, with a button to ask again.
    void setSilent(bool silent);
    // The keys are kept for this run only (asked for, or as no keyring runs): the texts say so.
    void setKeptForThisRun(bool kept);
    // What the last unlock said when the keyring stayed locked; empty otherwise.
    std::string failure() const { return failure_->get_visible() ? std::string(failure_->get_text()) : std::string(); }

private:
    MacAgentSettings& settings_;
    std::function<void()> openSettings_;
    void show();
    bool locked_ = false;
    bool reading_ = false;
    bool silent_ = false;
    bool kept_ = false;
    Gtk::Label* title_ = nullptr;
    Gtk::Label* message_ = nullptr;
    Gtk::Label* failure_ = nullptr;
    Gtk::Button* add_ = nullptr;
    Gtk::Button* pick_ = nullptr;
    std::vector<std::string> names_;  // the local agents installed
};

}  // namespace morvane
