#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtkmm.h>

#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

namespace morvane {

class MacAgent;

// The messages waiting for the shown chat, why they wait, and for each: send now, take back
// into the composer, remove; a paused queue offers Resume. Shows itself only while the shown
// chat has queued messages.
class MorvaneQueueTray : public Gtk::Box {
public:
    using Edit = std::function<void(const std::string& text)>;
    MorvaneQueueTray(std::shared_ptr<MacAgent> agent, Edit edit);

    // The title line for the tray's state, first rule first.
    static std::string title(bool paused, bool waitsForRoom, std::int64_t running);

private:
    struct Shown;
    ObservationHandle observe();
    void show(const Shown& shown);

    std::shared_ptr<MacAgent> agent_;
    Edit edit_;
    Gtk::Box titleRow_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label title_;
    Gtk::Button resume_{"Resume"};
    Gtk::Box rows_{Gtk::Orientation::VERTICAL, 4};
    AgentCardObservation shown_{*this, [this] { return observe(); }};
};

}  // namespace morvane
