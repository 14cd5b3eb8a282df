#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneMac/UI/PadLook/PadSpringReveal.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tasks/MobileTaskRail.h"
#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneMac/UI/Agent/AgentPanelView.h"

namespace morvane {

class MacAgent;
class MacBrowser;
class MacTaskAlert;
class MacTaskBar;
class MacTaskRail;
class MacWindowState;

// A task's page, shown in the page card while a task tab is selected: the task bar, the chat
// in a centred column, and the rail while it has something to show and is not hidden.
class MacTaskPage : public Gtk::Overlay {
public:
    MacTaskPage(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, MacWindowState& window,
                AgentPanelView::Options panel);
    ~MacTaskPage() override;

    std::optional<UUID> chat() const { return chat_; }
    MacTaskBar* bar() const { return bar_; }
    MacTaskRail* rail() const { return rail_; }
    AgentPanelView* panel() const { return panel_; }
    bool railHidden() const { return railHidden_; }
    void setRailHidden(bool hidden);
    // Opens the rename question with the chat's current title.
    void startRename(UUID chat);

    // The starter prompts of an empty task; picking one fills the composer.
    static Gtk::Widget* starters(std::function<void(const std::string&)> pick);
    static Gtk::Widget* emptyHeading();

private:
    struct Facts {
        std::optional<UUID> chat;
        UUID tab;
        MobileTasks::State state;
        MobileTaskRail::Rail rail;
        bool sidebarHidden = false;
        bool operator==(const Facts&) const = default;
    };
    void show(const Facts& facts);
    void build(UUID chat, UUID tab);
    void place();

    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    MacWindowState& window_;
    AgentPanelView::Options panelOptions_;
    Facts facts_;
    std::optional<UUID> chat_;
    bool railHidden_ = false;
    std::optional<UUID> renaming_;
    Gtk::Box content_{Gtk::Orientation::VERTICAL};
    Gtk::Box row_{Gtk::Orientation::HORIZONTAL};
    Gtk::Widget* holder_ = nullptr;
    PadSpringReveal revealer_{Spring::Parameters{0.3, 0.85}};
    MacTaskBar* bar_ = nullptr;
    MacTaskRail* rail_ = nullptr;
    AgentPanelView* panel_ = nullptr;
    MacTaskAlert* renameAlert_ = nullptr;
    Gtk::Entry* renameField_ = nullptr;
    ObservationToken watch_;
};

}  // namespace morvane
