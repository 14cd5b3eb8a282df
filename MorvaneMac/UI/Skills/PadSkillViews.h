#pragma once
#include <functional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Skills/SkillRegistry.h"

namespace morvane {

class SkillLibrary;

// One line of the skills list: icon, title, description, the permissions it needs, and its
// switch. `open` shows its page; a row of the user's own skill also has a context menu with
// Open and Delete….
class PadSkillRow : public Gtk::Box {
public:
    PadSkillRow(const SkillItem& item, SkillLibrary& library, std::function<void()> open, std::function<void()> askDelete);
    ~PadSkillRow() override;

private:
    Gtk::Switch switch_;
    Gtk::Popover menu_;
    ObservationToken switched_;
};

// The page of one skill: when and how it is used, where it comes from, its instructions and,
// for the user's own skills, a way to delete it.
class PadSkillPage : public Gtk::ScrolledWindow {
public:
    PadSkillPage(const SkillItem& item, SkillLibrary& library, std::function<void()> back, std::function<void()> askDelete);

private:
    Gtk::Switch switch_;
    ObservationToken switched_;
};

namespace PadSkillViews {
// A titled card of rows with an optional footer; `id` names it for tests and search.
Gtk::Box* card(const std::string& title, const std::string& footer, const std::string& id);
Gtk::Box* row(const std::string& title, const std::string& detail, const std::string& id = "");
}  // namespace PadSkillViews

}  // namespace morvane
