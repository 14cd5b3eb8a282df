#pragma once
#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/UI/Find/PadFind.h"

namespace morvane {

// The floating find bar: field, count, previous and next, Done, and the offer to find by
// meaning. Built once; redrawn from the observed find state.
class PadFindBar : public Gtk::Box {
public:
    using AskAgent = std::function<void(const std::string& query)>;
    PadFindBar(PadFind& find, AskAgent askAgent);

    Gtk::Entry& field() { return field_; }
    Gtk::Label& count() { return count_; }
    Gtk::Button& previous() { return previous_; }
    Gtk::Button& next() { return next_; }
    Gtk::Button& done() { return done_; }
    Gtk::Button& offer() { return offer_; }
    Gtk::Box& offerRow() { return offerRow_; }

private:
    void redraw();
    bool onKey(guint key, GdkModifierType state);

    PadFind& find_;
    AskAgent askAgent_;
    Gtk::Box fieldRow_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Image glass_;
    Gtk::Entry field_;
    Gtk::Label count_;
    Gtk::Box steps_{Gtk::Orientation::HORIZONTAL, 2};
    Gtk::Button previous_, next_, done_;
    Gtk::Box offerRow_{Gtk::Orientation::VERTICAL};
    Gtk::Separator line_;
    Gtk::Button offer_;
    Gtk::Box offerContent_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Label orb_, offerTitle_, keyCap_;
    bool editing_ = false;
    ObservationToken state_;
    ObservationToken focus_;
};

}  // namespace morvane
