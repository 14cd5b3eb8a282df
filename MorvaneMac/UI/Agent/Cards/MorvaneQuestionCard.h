#pragma once
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Agent/QuestionCardPaging.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"

namespace morvane {

class MacAgent;

// The agent's questions in the shown chat, one at a time: options to pick or a typed answer
// (the composer's draft), Next and Back, then Submit or Cancel. A different list of questions
// starts afresh. Shows itself only while the shown chat's run has questions.
class MorvaneQuestionCard : public Gtk::Box {
public:
    MorvaneQuestionCard(std::shared_ptr<MacAgent> agent, AgentCardDraft draft, int buttonHeight = 38);
    // The keys the card shows, wherever the keyboard is around it (the composer, an option
    // clicked before): an option's number picks it while nothing is typed, and Return is Next
    // (Shift+Return still breaks a line; a focused Back or Cancel keeps its own Return). True
    // when the card took the key.
    bool takeKey(guint key, Gdk::ModifierType state, Gtk::Widget* focus);

private:
    void update();
    void showOptions(const MacQuestion& question);
    void next();
    void go(std::int64_t to);
    void resolve(std::optional<std::vector<MacAgentAnswer>> answers);
    std::string draft() const { return draft_.text ? draft_.text() : std::string(); }
    void setDraft(std::string text) {
        if (draft_.setText) draft_.setText(std::move(text));
    }

    std::shared_ptr<MacAgent> agent_;
    AgentCardDraft draft_;
    std::optional<QuestionCardPaging> paging_;
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 10};
    Gtk::ScrolledWindow questionScroller_;
    Gtk::Label question_, counter_;
    Gtk::Box options_{Gtk::Orientation::VERTICAL, 2};
    // The choices whole up to a good share of the window; scrolled past that, or in a small one.
    AgentCardScroller optionsScroller_{0.45, 90};
    Gtk::Box fieldBox_;
    Gtk::TextView field_;
    bool writingField_ = false;
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button next_, back_{"Back"}, cancel_{"Cancel"};
    Gtk::Box nextContent_{Gtk::Orientation::HORIZONTAL, 7};
    Gtk::Label nextLabel_, returnMark_{"\u21A9"};
    AgentCardObservation shown_{*this, [this] { return observeUpdates([this] { update(); }); }};
};

}  // namespace morvane
