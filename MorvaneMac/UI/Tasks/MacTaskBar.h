#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tasks/MobileTaskPage.h"
#include "MorvaneCore/Tasks/MobileTasks.h"

namespace morvane {

class MacAgent;
class MacBrowser;
class MacTaskPill;
class AgentMenuButton;
class PadPopoverPresenter;

// The bar across a task page: show the sidebar, the task's name (rename), its ticking pill,
// the rail button and the More menu. Built afresh for each task.
class MacTaskBar : public Gtk::Box {
public:
    struct Inputs {
        std::shared_ptr<MacBrowser> browser;
        std::shared_ptr<MacAgent> agent;
        UUID chat;
        UUID tab;
        std::function<void()> showSidebar;
        std::function<void()> toggleRail;
        std::function<void(UUID chat)> rename;
    };
    struct Facts {
        MobileTasks::State state;
        bool sidebarHidden = false;
        bool hasRail = false;
        bool railHidden = false;
        bool operator==(const Facts&) const = default;
    };
    static constexpr int deferMs = 300;

    explicit MacTaskBar(Inputs inputs);
    ~MacTaskBar() override;
    void update(const Facts& facts);
    // The name button's text.
    std::string title() const;
    // Performs an item of the More menu.
    void pick(MobileTaskPage::MenuItem item);
    // Whether the chat history or the session information is asked for.
    bool historyOpen() const { return shared_->historyOpen; }
    bool sessionInfoOpen() const { return shared_->sessionInfo.has_value(); }

private:
    struct Shared {
        bool historyOpen = false;
        std::optional<std::pair<UUID, bool>> sessionInfo;  // chat, asked from the history
    };
    void tick();
    void showPopovers();
    Gtk::Widget* historyContent();
    Gtk::Widget* sessionInfoContent();
    void later(std::function<void()> work);

    Inputs in_;
    Facts facts_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    Gtk::Box sidebarGap_;
    Gtk::Button showSidebar_;
    Gtk::Button name_;
    Gtk::Box nameFace_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Box orbPlace_;
    Gtk::Label title_;
    std::optional<bool> orbSpins_;
    MacTaskPill* pill_ = nullptr;
    Gtk::Button railButton_;
    AgentMenuButton* more_ = nullptr;
    std::unique_ptr<PadPopoverPresenter> history_, infoFromHistory_, infoFromMore_;
    ObservationToken titleWatch_;
    sigc::connection ticker_;
};

}  // namespace morvane
