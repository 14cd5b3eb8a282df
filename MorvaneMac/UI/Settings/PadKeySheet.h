#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtkmm.h>

#include "MorvaneKit/Providers/ProviderID.h"

namespace morvane {

class MacAgentSettings;

// The sheet that adds, shows masked, replaces or removes one provider's API key. The key is
// typed into a password entry and never shown in full; a saved key is shown only masked.
class PadKeySheet : public Gtk::Box {
public:
    struct Target {
        ProviderID provider = ProviderID::anthropic;
        bool editing = false;  // the provider had a key when the sheet opened
        std::string id() const;
        bool operator==(const Target&) const = default;
    };

    PadKeySheet(Target target, MacAgentSettings& settings, std::function<void()> dismiss);
    ~PadKeySheet() override;
    // Stores the draft when its form passes the key check; a first key makes its provider the
    // current one. Nothing closes when the store refuses the key: the sheet says so instead.
    void save();
    void paste(const std::string& text);
    void remove();
    void replace();
    const std::string& draft() const { return draft_; }
    void setDraft(std::string draft);
    const Target& target() const { return target_; }
    bool entryMode() const { return !target_.editing || replacing_; }
    // The store's refusal, shown under the field; empty when there is none.
    const std::string& failure() const { return failure_; }

private:
    void rebuild();
    void refresh();

    Target target_;
    MacAgentSettings& settings_;
    std::function<void()> dismiss_;
    std::string draft_;
    bool replacing_ = false;
    std::string failure_;
    Gtk::PasswordEntry* field_ = nullptr;
    Gtk::Box* fieldBox_ = nullptr;
    Gtk::Box* feedback_ = nullptr;
    Gtk::Button* save_ = nullptr;
    Gtk::Button* clear_ = nullptr;
    Gtk::Button* pasteButton_ = nullptr;
    bool updating_ = false;
    // A clipboard whose owner answers late, and the removal question, may outlast the sheet.
    Glib::RefPtr<Gio::Cancellable> reading_ = Gio::Cancellable::create();
    std::unique_ptr<Gtk::MessageDialog> removeAsk_;
};

}  // namespace morvane
