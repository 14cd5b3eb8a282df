#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"

namespace morvane {

class MacAgent;

// What the agent panel holds until its own views exist: the shown chat's turns as text, the
// run's status with a stop button, and one field that asks the agent.
class AgentPanelStandIn : public Gtk::Box {
public:
    using Ask = std::function<void(const std::string& text)>;
    AgentPanelStandIn(std::shared_ptr<MacAgent> agent, Ask ask);

    // The transcript as shown, for tests.
    std::string transcript() const { return transcript_.get_text(); }

private:
    std::shared_ptr<MacAgent> agent_;
    Ask ask_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Label transcript_;
    Gtk::Box statusRow_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label status_;
    Gtk::Button stop_{"Stop"};
    Gtk::Entry composer_;
    ObservationToken shown_;
};

}  // namespace morvane
