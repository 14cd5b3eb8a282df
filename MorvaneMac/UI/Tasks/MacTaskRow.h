#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneCore/Tasks/MobileTaskSidebar.h"

namespace morvane {

class MacBrowser;

// One task in the sidebar's tasks section: orb, title, status line, and while the pointer is
// over it (or it is selected) its close button; "Reopen" once its run closed pages.
class MacTaskRow : public Gtk::Box {
public:
    struct Facts {
        MacTab tab;
        UUID chat;
        std::string title;
        MobileTaskSidebar::StatusLine line;
        bool selected = false;
        bool running = false;
        bool reopen = false;
        bool unfolded = false;
        std::vector<MacTab> foldedPages;
        bool operator==(const Facts&) const = default;
    };
    MacTaskRow(std::shared_ptr<MacBrowser> browser, Facts facts, bool dark, std::function<void()> toggleFold);
    ~MacTaskRow() override;
    const Facts& facts() const { return facts_; }
    // What the pointer's entering and leaving do.
    void hover(bool inside);

private:
    std::shared_ptr<MacBrowser> browser_;
    Facts facts_;
    bool hovering_ = false;
    Gtk::Button* reopen_ = nullptr;
    Gtk::Button* close_ = nullptr;
    std::unique_ptr<Gtk::PopoverMenu> menu_;
};

}  // namespace morvane
