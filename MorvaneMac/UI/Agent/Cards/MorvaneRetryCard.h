#pragma once
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Agent/MobileAgentRetry.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

namespace morvane {

class MacAgent;

// While the shown chat's run waits to try a failed model call again: for whom, why, a countdown
// redrawn every second, which try comes next, and Retry now or Stop.
class MorvaneRetryCard : public Gtk::Box {
public:
    explicit MorvaneRetryCard(std::shared_ptr<MacAgent> agent);
    ~MorvaneRetryCard() override;

private:
    struct Shown {
        std::optional<MobileAgentRetry> retry;
        std::string provider;
        bool operator==(const Shown&) const = default;
    };
    ObservationHandle observe();
    void show(const Shown& shown);
    void tick();
    void stopped();

    std::shared_ptr<MacAgent> agent_;
    std::optional<MobileAgentRetry> retry_;
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 10};
    Gtk::Spinner spinner_;
    Gtk::Box titles_{Gtk::Orientation::VERTICAL, 2};
    Gtk::Label title_, subtitle_, detail_;
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button retryNow_{"Retry now"}, stop_{"Stop"};
    sigc::connection timer_;
    AgentCardObservation shown_{*this, [this] { return observe(); }, [this] { stopped(); }};
};

}  // namespace morvane
