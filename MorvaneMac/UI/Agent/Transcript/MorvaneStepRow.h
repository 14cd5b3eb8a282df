#pragma once
#include <functional>
#include <optional>

#include <gtkmm.h>

#include "MorvaneMac/UI/Agent/Transcript/MorvaneShotViews.h"
#include "MorvaneMac/UI/Agent/Transcript/TranscriptParts.h"

namespace morvane {

class MorvaneOrb;

// One step of a run: its symbol and title or text, a spinner or "paused" while it runs, its
// duration once it ended, a failure's detail, an opened thought, and a screenshot.
class MorvaneStepRow : public Gtk::Box {
public:
    struct Facts {
        MacAgent::Step step;
        std::optional<Date> end;
        bool live = false;
        bool paused = false;
        std::optional<MacShotContext> shots;
        bool thoughtOpen = false;
        std::function<void()> toggleThought;  // unset: the row folds the thought by itself
    };

    MorvaneStepRow();
    void set(Facts facts);
    bool thoughtShown() const { return thoughtText_.get_visible(); }
    std::string labelText() const;
    std::string trailingText() const;
    // The failure's line under the title; empty when none shows.
    std::string detailText() const { return detail_.get_visible() ? std::string(detail_.get_text()) : std::string(); }
    bool spinning() const { return spinner_.get_visible(); }
    bool pausedShown() const { return paused_.get_visible(); }
    MorvaneShotThumbnail* thumbnail() { return thumbnail_; }

private:
    bool thoughtIsOpen() const;
    Facts facts_;
    bool ownThoughtOpen_ = false;
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 9};
    Gtk::Image icon_;
    Gtk::Label title_;
    Gtk::Button thought_;
    Gtk::Label thoughtLabel_;
    MorvaneShotNotKeptTag notKept_;
    Gtk::Spinner spinner_;
    Gtk::Box paused_{Gtk::Orientation::HORIZONTAL, 5};
    Gtk::Label duration_;
    Gtk::Label detail_;
    MorvaneChunkedLabel thoughtText_{"morvane-step-thought-text", {"morvane-step-thought-text"}, false};
    MorvaneShotThumbnail* thumbnail_ = nullptr;
};

// What the agent is doing now: the spinning orb and a line over which a bright band sweeps.
class MorvaneStatusLine : public Gtk::Box {
public:
    MorvaneStatusLine();
    void setText(const std::string& text);
    std::string text() const;
    bool animating() const;

private:
    class Shine;
    MorvaneOrb* orb_;
    Shine* shine_;
};

}  // namespace morvane
