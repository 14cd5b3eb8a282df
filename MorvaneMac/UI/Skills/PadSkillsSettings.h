#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Skills/SkillImport.h"
#include "MorvaneKit/Skills/SkillLibrary.h"

namespace morvane {

class MacBrowser;

// The Skills settings page: the built-in and the user's skills with their switches, one
// skill's page, importing from a folder, a .zip or a SKILL.md, and the questions and problems
// on the way. Every change goes through its skill library; the page never touches the folder.
class PadSkillsSettings : public Gtk::Box, public Observable {
public:
    explicit PadSkillsSettings(std::shared_ptr<MacBrowser> browser);
    ~PadSkillsSettings() override;

    SkillLibrary& library() { return *library_; }
    // The page's state: the shown skill, and what waits on an alert.
    Observed<std::optional<std::string>> opened{this};
    Observed<std::optional<std::string>> problem{this};
    Observed<std::optional<SkillImport::Candidate>> replacing{this};
    // An imported skill that asks for rights beyond its text, waiting for the user's grant.
    Observed<std::optional<SkillImport::Candidate>> granting{this};
    Observed<std::optional<SkillItem>> deleting{this};

    // What follows a picked folder or file.
    void imported(const std::filesystem::path& picked);
    // The alerts' buttons.
    void confirmReplace();
    void grant(bool allowed);
    void confirmDelete();
    void dismissAlert();
    // Shows alerts as dialogs over the window; tests answer through the calls above instead.
    bool showsDialogs = true;
    // The alert due on a later turn, while one is; it goes with the page.
    const sigc::connection& alertComing() const { return alertLater_; }

private:
    void pickImport();
    void install(const SkillImport::Candidate& candidate, bool grantRights);
    void rebuild();
    void showAlert();
    Gtk::Widget* list();

    std::shared_ptr<MacBrowser> browser_;
    std::unique_ptr<SkillLibrary> library_;
    Gtk::Box content_{Gtk::Orientation::VERTICAL};
    ObservationToken redraw_, alerts_;
    sigc::connection changed_, alertLater_;
    Gtk::Window* dialog_ = nullptr;
};

}  // namespace morvane
