#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"
#include "MorvaneMac/App/MacWindowState.h"

typedef struct _WebKitWebView WebKitWebView;

namespace morvane {

class MacAgent;
class MacAgentSettings;
class MacBrowser;
class MacBrowserCommandBarHost;
class MacCommandBarPresenter;
class MorvaneShotViewerHost;
class MacLibraryHost;
class UserDefaults;
class RootView;

// Owns the application's top-level objects for the life of the process: the browser model,
// the window layout state and the main window, which closing only hides.
class MacAppDelegate {
public:
    explicit MacAppDelegate(UserDefaults& defaults);
    ~MacAppDelegate();

    // Runs the event loop; returns the exit status.
    int run(int argc, char** argv);

    // One item of the main menu: its menu, title, key equivalent and action.
    struct MenuItem {
        std::string menu;
        std::string title;   // empty: a separator
        std::string key;     // empty: no shortcut
        int modifiers = 0;   // command 1, shift 2, option 4, control 8
        std::string action;  // the application action it sends
        int tag = 0;         // the tab number of "Tab n" items
    };
    // `backToTask`: the move-chat item reads "Back to the Task" while a task's page is selected.
    // `shortcuts`: the user's chords, which the menu's keys follow.
    static std::vector<MenuItem> menuItems(bool backToTask = false, const MobileShortcuts::Overrides& shortcuts = {});

    // The launch steps after the browser is built: the saved search engine, then
    // MorvaneOpenURL, MorvaneShowAgent, MorvaneCommandBar, MorvaneShowSettings and
    // MorvaneShowLibrary, in that order.
    // About Morvane: the name, version and what it is; the caller owns and presents it.
    static Gtk::AboutDialog* aboutDialog();
    static void applyLaunchSwitches(const UserDefaults& defaults, MacBrowser& browser, MacWindowState& state);
    void attachLaunchFiles();

    const std::shared_ptr<MacBrowser>& browser() const { return browser_; }
    // The one agent configuration, built at launch before the window.
    MacAgentSettings* agentSettings() const { return agentSettings_.get(); }
    // The agent controller, built at launch over the browser and the agent settings.
    const std::shared_ptr<MacAgent>& agent() const { return agent_; }
    // Hands a typed request to the agent, routed by where it was typed.
    void ask(const std::string& text, MobileTasks::AskFrom from);
    // Opens the settings at the agent section.
    void openSettings();
    MacWindowState& state() { return state_; }
    // The command bar and new tab page of the window, once it is shown.
    MacCommandBarPresenter* commandBar() const { return commandBar_.get(); }

private:
    void applicationDidFinishLaunching();
    // Addresses and files another program hands over (the desktop's "open with", a link clicked
    // elsewhere while this is the default browser), each in a tab of its own, the last selected.
    void openHanded(const std::vector<Glib::RefPtr<Gio::File>>& files);
    void applicationWillTerminate();
    // Quit and the window's close button: every page may ask its leave question first.
    void quitAsking();
    void showWindow();
    void installMenu();
    void retitleMenu(bool backToTask);
    bool menuBackToTask_ = false;
    MobileShortcuts::Overrides menuShortcuts_;
    void perform(const std::string& action, int tag);
    void sendToFocus(const char* widgetAction, const char* webCommand);
    void snapshotWhenLoaded(WebKitWebView* view, bool waitForLoad);
    void reportLayoutWhileRunning();

    UserDefaults& defaults_;
    Glib::RefPtr<Gtk::Application> app_;
    std::shared_ptr<MacBrowser> browser_;
    // Before the window, which reads it, so it goes after the window.
    std::unique_ptr<MacAgentSettings> agentSettings_;
    std::shared_ptr<MacAgent> agent_;
    ObservationToken moveChatTitle_;
    ObservationToken launchAttach_;
    MacWindowState state_;
    std::unique_ptr<Gtk::ApplicationWindow> window_;
    RootView* root_ = nullptr;
    std::unique_ptr<MacBrowserCommandBarHost> commandBarHost_;
    std::unique_ptr<MacCommandBarPresenter> commandBar_;
    std::unique_ptr<MorvaneShotViewerHost> shotViewer_;
    std::unique_ptr<MacLibraryHost> library_;
    ObservationToken findBarShown_;
    ObservationToken findFollowsTab_;
    ObservationToken windowTitle_;
    bool launched_ = false;
};

}  // namespace morvane
