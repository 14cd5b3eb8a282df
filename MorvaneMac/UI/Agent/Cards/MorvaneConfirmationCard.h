#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Agent/ConfirmationCardLook.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

namespace morvane {

class MacAgent;

// The card of a step that waits for the user's approval in the shown chat: what the step
// does, and allow, always on this site, deny or don't ask. With a draft in the composer the
// main button hands the draft over as instructions and empties it. Shows itself only while
// the shown chat's run has a pending confirmation.
class MorvaneConfirmationCard : public Gtk::Box {
public:
    MorvaneConfirmationCard(std::shared_ptr<MacAgent> agent, AgentCardDraft draft, int buttonHeight = 38);

private:
    void update();
    void allow();
    void answer(MacConfirmAnswer answer);

    std::shared_ptr<MacAgent> agent_;
    AgentCardDraft draft_;
    ConfirmationCardLook look_;
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 10};
    Gtk::Image symbol_;
    Gtk::Box badge_;
    Gtk::Box titles_{Gtk::Orientation::VERTICAL, 1};
    Gtk::Label title_, subtitle_;
    // The details, whole: as tall as they are up to 160 px, scrolled past that.
    AgentCardScroller detailsScroller_{1.0, 40, 160};
    AgentCardText details_;
    // What the page would send, as Morvane read it, whole up to a good share of the window and
    // scrolled past that.
    AgentCardScroller readingScroller_{0.4, 60};
    Gtk::Box readingBox_{Gtk::Orientation::VERTICAL, 6};
    Gtk::Label reading_;
    std::optional<UUID> shownOf_;  // the request the scrollers were put at their start for
    Gtk::Box note_{Gtk::Orientation::HORIZONTAL, 5};
    Gtk::Label noteText_;
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button allow_, always_{"Always on this site"}, deny_, dontAsk_{"Don't ask"};
    Gtk::Box allowContent_{Gtk::Orientation::HORIZONTAL, 7};
    Gtk::Label allowLabel_, returnMark_{"\u21A9"};
    AgentCardObservation shown_{*this, [this] { return observeUpdates([this] { update(); }); }};
};

}  // namespace morvane
