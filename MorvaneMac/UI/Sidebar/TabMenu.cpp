/*
 * Builds a popover menu for one tab and runs the chosen command on the browser. present() makes a
 * new menu per opening, the constructor turns items() into menu entries with matching actions, and
 * the actions reach the browser through a weak pointer. A menu works on its own copy of the tab,
 * taken when it was made, and is deleted after closing.
 */
#include "MorvaneMac/UI/Sidebar/TabMenu.h"

#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

std::vector<TabMenu::Item> TabMenu::items(const MacTab& tab, bool isFavorite) {
    return {
        isFavorite ? Item{"Remove from Favorites", "star.slash", "unfavorite"} : Item{"Add to Favorites", "star", "favorite"},
        Item{"Copy Link", "link", "copy", !tab.url.empty()},
        Item{"Close Tab", "xmark", "close", true, true},
    };
}

TabMenu::TabMenu(const MacTab& tab, std::shared_ptr<MacBrowser> browser) : tab_(tab), browser_(browser) {
    set_name("pad-tab-menu");
    set_has_arrow(false);
    auto menu = Gio::Menu::create();
    auto group = Gio::SimpleActionGroup::create();
    // browser must not be null here: the favourite state is asked for at once, and it settles
    // which of the two entries this menu shows.
    for (const auto& item : items(tab, browser->tabs().isFavorite(tab.id))) {
        auto entry = Gio::MenuItem::create(item.title, "tab." + item.action);
        if (auto icon = PadSymbols::icon(item.symbol); icon)
            entry->set_icon(Gio::ThemedIcon::create(std::string(*icon)));
        menu->append_item(entry);
        // The name is copied because item goes away with the loop's list. It must match a string
        // tested below, or the entry does nothing.
        auto action = group->add_action(item.action, [this, name = item.action] {
            auto browser = browser_.lock();
            if (!browser) return;
            if (name == "favorite") browser->addToFavorites(tab_.id);
            else if (name == "unfavorite") browser->removeFromFavorites(tab_.id);
            else if (name == "close") browser->closeAsking(tab_.id);
            else if (name == "copy") {
                // The address exactly as stored, replacing whatever the clipboard held.
                if (auto display = Gdk::Display::get_default()) display->get_clipboard()->set_text(tab_.url);
            }
        });
        action->set_enabled(item.enabled);
    }
    set_menu_model(menu);
    // This name must equal the "tab." prefix of the entries' actions, or they find nothing to run.
    insert_action_group("tab", group);
}

void TabMenu::present(Gtk::Widget& anchor, double x, double y, const MacTab& tab, const std::shared_ptr<MacBrowser>& browser) {
    auto* menu = new TabMenu(tab, browser);  // owned by the anchor until closed
    menu->set_parent(anchor);
    Gdk::Rectangle point(int(x), int(y), 1, 1);
    menu->set_pointing_to(point);
    menu->signal_closed().connect([menu, weak = std::weak_ptr(browser)] {
        // Waits for an idle turn because the menu is still emitting its closed signal here and
        // must outlive it.
        Glib::signal_idle().connect_once([menu, weak] {
            // The keys the menu held go to the window's first control, its menu bar, as it
            // closes: they come back to the page instead.
            if (auto* root = menu->get_root()) {
                GtkWidget* focus = gtk_root_get_focus(root->gobj());
                // Focus that has already gone somewhere else is left there.
                if (auto browser = weak.lock(); browser && (!focus || gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER_MENU_BAR)))
                    browser->focusSelectedPage();
            }
            menu->unparent();
            delete menu;
        });
    });
    menu->popup();
}

}  // namespace morvane
