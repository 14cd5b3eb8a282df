#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

namespace morvane {

class MacAgent;

// The card under a turn of the shown chat that ended without an answer: why it stopped and,
// while the stop is open (the chat's last turn, no run, not yet answered), the choices that
// deal with it. Shows itself only when the turn gets a card.
class MorvaneStopCard : public Gtk::Box {
public:
    using OpenSettings = std::function<void()>;
    MorvaneStopCard(std::shared_ptr<MacAgent> agent, UUID turn, OpenSettings openSettings);

    // The symbol a stop's kind shows.
    static std::string symbol(const MobileAgentStop::Kind& kind);

private:
    struct Shown {
        std::optional<MobileAgentStop> stop;
        MobileAgentStop::Context context;
        bool live = false;
        bool operator==(const Shown&) const = default;
    };
    ObservationHandle observe();
    void show(const Shown& shown);
    void perform(const MobileAgentStop::Action& action);

    std::shared_ptr<MacAgent> agent_;
    const UUID turn_;
    OpenSettings openSettings_;
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 10};
    Gtk::Image symbol_;
    Gtk::Box badge_;
    Gtk::Box titles_{Gtk::Orientation::VERTICAL, 2};
    Gtk::Label title_, subtitle_, body_;
    Gtk::Box actions_{Gtk::Orientation::HORIZONTAL, 8};
    AgentCardObservation shown_{*this, [this] { return observe(); }};
};

}  // namespace morvane
