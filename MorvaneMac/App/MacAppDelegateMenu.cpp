#include <algorithm>

#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/App/MacMenuChords.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacTabCommands.h"
#include "MorvaneMac/UI/Settings/PadAboutSettings.h"

namespace morvane {

Gtk::AboutDialog* MacAppDelegate::aboutDialog() {
    auto* about = new Gtk::AboutDialog();
    about->set_program_name("Morvane");
    about->set_version(PadAboutSettings::version());
    about->set_comments("An agentic browser for " + std::string(PlatformWords::platformName));
    about->set_logo_icon_name("app.morvane.Morvane");
    return about;
}

namespace {

MacAppDelegate::MenuItem fromTable(const std::vector<MobileShortcuts::Shortcut>& table, std::string menu, std::string title,
                                   MobileShortcuts::Action action, std::string name) {
    // These take their chord from the shortcut table with the user's chords; a cleared one leaves no shortcut.
    auto found = std::find_if(table.begin(), table.end(), [&](const auto& s) { return s.action == action; });
    std::optional<MobileShortcuts::Shortcut> entry;
    if (found != table.end()) entry = *found;
    std::string key = entry ? entry->chord.key : "";
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return {std::move(menu), std::move(title), key, entry ? entry->chord.modifiers : 0, std::move(name)};
}

}  // namespace

std::vector<MacAppDelegate::MenuItem> MacAppDelegate::menuItems(bool backToTask, const MobileShortcuts::Overrides& shortcuts) {
    using A = MobileShortcuts::Action;
    const auto table = MobileShortcuts::resolved(shortcuts);
    auto fromTable = [&](std::string menu, std::string title, A action, std::string name) {
        return morvane::fromTable(table, std::move(menu), std::move(title), action, std::move(name));
    };
    constexpr int cmd = 1, shift = 2;
    std::vector<MenuItem> items{
        {"Morvane", "About Morvane", "", 0, "about"},
        {"Morvane", "", "", 0, ""},
        fromTable("Morvane", "Settings…", A::settings, "openSettings"),
        {"Morvane", "", "", 0, ""},
        // Ctrl+H is the history key of this platform's browsers, and hiding only minimises here.
        {"Morvane", "Hide Morvane", "", 0, "hide"},
        {"Morvane", "", "", 0, ""},
        {"Morvane", "Quit Morvane", "q", cmd, "quit"},
        fromTable("File", "New Tab", A::newTab, "newTab"),
        fromTable("File", "New Task", A::newTask, "newTask"),
        fromTable("File", "Open Location…", A::addressBar, "openLocation"),
        {"File", "", "", 0, ""},
        fromTable("File", "Close Tab", A::closeTab, "closeTab"),
        {"Edit", "Undo", "z", cmd, "undo"},
        {"Edit", "Redo", "z", shift | cmd, "redo"},
        {"Edit", "", "", 0, ""},
        {"Edit", "Cut", "x", cmd, "cut"},
        {"Edit", "Copy", "c", cmd, "copy"},
        {"Edit", "Paste", "v", cmd, "paste"},
        {"Edit", "Select All", "a", cmd, "selectAll"},
        fromTable("Edit", "Copy Link", A::copyLink, "copyLink"),
        {"Edit", "", "", 0, ""},
        fromTable("Edit", "Find…", A::find, "findInPage"),
        {"Edit", "Find Next", "g", cmd, "findNext"},
        {"Edit", "Find Previous", "g", shift | cmd, "findPrevious"},
        fromTable("View", "Toggle Sidebar", A::toggleSidebar, "toggleSidebar"),
        fromTable("View", "Agent", A::askMorvane, "toggleAgent"),
        {"View", "Stop Agent", ".", cmd, "stopAgent"},
        fromTable("View", "New Chat Beside This Page", A::newChat, "newChatBeside"),
        fromTable("View", backToTask ? "Back to the Task" : "Move Chat to Its Own Page", A::moveChat, "moveChat"),
        fromTable("View", "Library", A::library, "toggleLibrary"),
        {"View", "", "", 0, ""},
        fromTable("View", "Reload Page", A::reload, "reload"),
        // Full screen is F11 on this platform.
        {"View", "Enter Full Screen", "", 0, "toggleFullScreen"},
        fromTable("Tabs", "Back", A::back, "goBack"),
        fromTable("Tabs", "Forward", A::forward, "goForward"),
        {"Tabs", "", "", 0, ""},
        fromTable("Tabs", "Reopen Closed Tab", A::reopenClosedTab, "reopenClosedTab"),
        fromTable("Tabs", "Next Tab", A::nextTab, "nextTab"),
        fromTable("Tabs", "Previous Tab", A::previousTab, "previousTab"),
        {"Tabs", "", "", 0, ""},
        {"Tabs", "Keep After Task", "d", cmd, "keepAgentTab"},
        {"Tabs", "", "", 0, ""},
    };
    for (int n = 1; n <= 9; ++n)
        items.push_back({"Tabs", n == 9 ? "Last Tab" : "Tab " + std::to_string(n), std::to_string(n), cmd, "selectTabNumber", n});
    items.push_back({"Window", "Minimize", "m", cmd, "minimize"});
    items.push_back({"Window", "Maximize", "", 0, "zoom"});
    return items;
}

void MacAppDelegate::installMenu() { retitleMenu(false); }

// GTK menus cannot retitle an item in place: the bar is built again with the new title.
void MacAppDelegate::retitleMenu(bool backToTask) {
    menuBackToTask_ = backToTask;
    menuShortcuts_ = browser_ ? browser_->padSettings().value().shortcuts : MobileShortcuts::Overrides{};
    auto bar = Gio::Menu::create();
    Glib::RefPtr<Gio::Menu> menu, section;
    std::string current;
    for (const auto& item : menuItems(backToTask, menuShortcuts_)) {
        if (item.menu != current) {
            current = item.menu;
            menu = Gio::Menu::create();
            section = Gio::Menu::create();
            menu->append_section(section);
            bar->append_submenu(current, menu);
        }
        if (item.title.empty()) {
            section = Gio::Menu::create();
            menu->append_section(section);
            continue;
        }
        std::string detailed = "app." + item.action;
        if (item.tag) detailed += "(" + std::to_string(item.tag) + ")";
        auto entry = Gio::MenuItem::create(item.title, detailed);
        section->append_item(entry);
        if (!app_->lookup_action(item.action)) {
            if (item.tag) {
                app_->add_action_with_parameter(item.action, Glib::Variant<int>::variant_type(), [this, name = item.action](const Glib::VariantBase& v) {
                    perform(name, Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(v).get());
                });
            } else {
                app_->add_action(item.action, [this, name = item.action] { perform(name, 0); });
            }
        }
        auto accels = MacMenuChords::accelerators(item.action, item.key, item.modifiers);
        // Set even when empty, so a cleared chord lets go of its key.
        app_->set_accels_for_action(detailed, std::vector<Glib::ustring>(accels.begin(), accels.end()));
    }
    app_->set_menubar(bar);
}

void MacAppDelegate::sendToFocus(const char* widgetAction, const char* webCommand) {
    if (!window_) return;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_->gobj()));
    for (GtkWidget* w = focus; w; w = gtk_widget_get_parent(w))
        if (WEBKIT_IS_WEB_VIEW(w)) {
            webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(w), webCommand);
            return;
        }
    if (focus) gtk_widget_activate_action(focus, widgetAction, nullptr);
}

void MacAppDelegate::perform(const std::string& action, int tag) {
    if (!browser_) return;
    auto& b = *browser_;
    auto selected = b.tabs().selected();
    auto withPage = [&](auto&& f) {
        if (!selected) return;
        if (auto page = b.page(*selected)) f(*page);
    };
    if (action == "about") {
        showWindow();
        auto* about = aboutDialog();
        about->set_transient_for(*window_);
        about->set_hide_on_close(true);
        about->signal_hide().connect([about] { delete about; });
        about->present();
    } else if (action == "openSettings") {
        showWindow();
        b.openSettings(MacSettings::OpenedFromMenu{}, std::nullopt);
    } else if (action == "hide") {
        if (window_) window_->minimize();
    } else if (action == "quit") {
        quitAsking();
    } else if (action == "newTab") {
        showWindow();
        b.setCommandBar(MacCommandBar::Mode::newTab);
    } else if (action == "openLocation") {
        showWindow();
        b.setCommandBar(MacCommandBar::Mode::editCurrent);
    } else if (action == "newTask") {
        showWindow();
        if (agent_) agent_->newTask();
    } else if (action == "closeTab") {
        if (!MacTabCommands::close(b) && window_) window_->close();
    } else if (action == "reopenClosedTab") {
        showWindow();
        MacTabCommands::reopenLastClosed(b);
    } else if (action == "nextTab" || action == "previousTab") {
        MacTabCommands::selectNeighbour(b, action == "nextTab" ? 1 : -1);
    } else if (action == "undo") {
        sendToFocus("text.undo", WEBKIT_EDITING_COMMAND_UNDO);
    } else if (action == "redo") {
        sendToFocus("text.redo", WEBKIT_EDITING_COMMAND_REDO);
    } else if (action == "cut") {
        sendToFocus("clipboard.cut", WEBKIT_EDITING_COMMAND_CUT);
    } else if (action == "copy") {
        sendToFocus("clipboard.copy", WEBKIT_EDITING_COMMAND_COPY);
    } else if (action == "paste") {
        sendToFocus("clipboard.paste", WEBKIT_EDITING_COMMAND_PASTE);
    } else if (action == "selectAll") {
        sendToFocus("selection.select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL);
    } else if (action == "copyLink") {
        showWindow();
        b.copyLink(window_->get_clipboard());
    } else if (action == "findInPage") {
        showWindow();
        b.find().open(b.findablePage());
    } else if (action == "findNext" || action == "findPrevious") {
        b.find().step(action == "findNext" ? 1 : -1, b.findablePage());
    } else if (action == "toggleSidebar") {
        state_.toggleSidebar();
    } else if (action == "toggleAgent") {
        state_.setShowAgent(!state_.showAgent());
    } else if (action == "newChatBeside") {
        auto tab = b.selectedTab();
        if (tab && TaskAddress::fromURL(tab->url)) {
            if (agent_) agent_->newTask();
        } else {
            if (agent_) agent_->newChat();
            state_.setShowAgent(true);
        }
    } else if (action == "stopAgent") {
        if (agent_) agent_->stop();
    } else if (action == "moveChat") {
        if (agent_) agent_->moveChat(state_.showAgent());
    } else if (action == "toggleLibrary") {
        b.library().toggle();
    } else if (action == "reload") {
        withPage([](MacPage& p) { p.reload(); });
    } else if (action == "goBack") {
        withPage([](MacPage& p) { p.goBack(); });
    } else if (action == "goForward") {
        withPage([](MacPage& p) { p.goForward(); });
    } else if (action == "keepAgentTab") {
        if (selected) b.toggleKeepAgentTab(*selected);
    } else if (action == "selectTabNumber") {
        const auto& tabs = b.tabs().tabs();
        if (tabs.empty()) return;
        long index = tag == 9 ? long(tabs.size()) - 1 : tag - 1;
        if (index >= 0 && index < long(tabs.size())) b.select(tabs[std::size_t(index)].id);
    } else if (action == "toggleFullScreen") {
        if (window_) window_->is_fullscreen() ? window_->unfullscreen() : window_->fullscreen();
    } else if (action == "minimize") {
        if (window_) window_->minimize();
    } else if (action == "zoom") {
        if (window_) window_->is_maximized() ? window_->unmaximize() : window_->maximize();
    }
}

}  // namespace morvane
