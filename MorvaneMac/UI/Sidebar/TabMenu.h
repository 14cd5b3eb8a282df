#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Tabs/MacTab.h"

namespace morvane {

class MacBrowser;

// The context menu of a tab: favourite or not, copy its address, close it.
class TabMenu : public Gtk::PopoverMenu {
public:
    struct Item {
        std::string title;
        std::string symbol;
        std::string action;  // "favorite", "unfavorite", "copy", "close"
        bool enabled = true;
        bool destructive = false;
        bool operator==(const Item&) const = default;
    };
    static std::vector<Item> items(const MacTab& tab, bool isFavorite);

    TabMenu(const MacTab& tab, std::shared_ptr<MacBrowser> browser);
    // Opens a fresh menu for the tab at a point of `anchor`.
    static void present(Gtk::Widget& anchor, double x, double y, const MacTab& tab, const std::shared_ptr<MacBrowser>& browser);

private:
    MacTab tab_;
    std::weak_ptr<MacBrowser> browser_;
};

}  // namespace morvane
