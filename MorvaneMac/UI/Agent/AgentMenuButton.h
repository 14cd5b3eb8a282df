#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneMac/UI/PadLook/PadPopover.h"

namespace morvane {

// One line of the panel's menus: an entry, a section heading or a separator.
struct AgentMenuRow {
    enum class Kind { item, heading, separator };
    Kind kind = Kind::item;
    std::string title;
    std::string subtitle;                  // a second line under the title
    std::string symbol;                    // a symbol name, or none
    std::optional<bool> checked;           // a picker's entry: whether it is the chosen one
    std::string identifier;                // widget name, or none
    std::string hint;                      // the keys that do the same, shown at the end
    std::function<void()> action;

    static AgentMenuRow heading(std::string title) { return {Kind::heading, std::move(title)}; }
    static AgentMenuRow separator() { return {Kind::separator}; }
};

// A button that opens a menu of rows under itself through the popover presenter; the rows are
// built from the current state each time it opens. Choosing a row closes the menu first.
class AgentMenuButton : public Gtk::Button {
public:
    using Rows = std::function<std::vector<AgentMenuRow>()>;
    AgentMenuButton(MacPopover::Placement placement, Rows rows);
    ~AgentMenuButton() override;

    void open();
    void close();
    bool isOpen() const { return open_; }
    PadPopoverPresenter& presenter() { return *presenter_; }

private:
    Gtk::Widget* content();

    Rows rows_;
    bool open_ = false;
    std::unique_ptr<PadPopoverPresenter> presenter_;
};

}  // namespace morvane
