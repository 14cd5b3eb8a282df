#pragma once
#include <memory>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/UI/Skills/MorvaneSkillIcon.h"

namespace morvane {

class MacAgent;

// The card of a skill the agent drafted in the shown chat: what it is, when it comes in, its
// instructions, and Save (Ctrl+Return) or Discard. Shows itself only while the draft waits.
class MorvaneSkillDraftCard : public Gtk::Box {
public:
    MorvaneSkillDraftCard(std::shared_ptr<MacAgent> agent, int buttonHeight = 38);

private:
    void update();

    std::shared_ptr<MacAgent> agent_;
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 10};
    MorvaneSkillIcon icon_{std::nullopt, 30};
    Gtk::Box titles_{Gtk::Orientation::VERTICAL, 1};
    Gtk::Label title_, subtitle_{"Custom skill draft \u00B7 not saved yet"};
    Gtk::Label description_;
    Gtk::Box triggers_{Gtk::Orientation::HORIZONTAL, 5};
    Gtk::Label triggersText_;
    Gtk::ScrolledWindow bodyScroller_;
    Gtk::Label body_;
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button save_, discard_{"Discard"};
    Gtk::Box saveContent_{Gtk::Orientation::HORIZONTAL, 7};
    Gtk::Label saveLabel_{"Save"}, returnMark_{"\u21A9"};
    ObservationToken shown_;
};

}  // namespace morvane
