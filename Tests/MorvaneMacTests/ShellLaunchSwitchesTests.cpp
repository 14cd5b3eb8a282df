#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/Browser/MacBrowser.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {
struct GtkReady : ::testing::Environment {
    void SetUp() override {
        gtk_init();
        Gtk::init_gtkmm_internals();
    }
};
[[maybe_unused]] auto* const gtkReady = ::testing::AddGlobalTestEnvironment(new GtkReady);
}  // namespace

TEST(ShellLaunchSwitches, GiveTheStateTheyName) {
    using Check = std::function<void(MacBrowser&, MacWindowState&)>;
    struct Case { const char* name; std::map<std::string, std::string> switches; Check check; };
    auto selectedURL = [](MacBrowser& b) { return b.tabs().selectedTab() ? b.tabs().selectedTab()->url : std::string(); };
    std::vector<Case> cases{
        {"nothing given", {}, [&](MacBrowser& b, MacWindowState& s) {
             EXPECT_EQ(b.search(), MobileSearch::google);
             EXPECT_FALSE(s.showAgent());
             EXPECT_EQ(b.commandBar(), std::nullopt);
             EXPECT_FALSE(b.library().visible());
             EXPECT_EQ(b.tabs().selected(), std::nullopt);
         }},
        {"kagi", {{"morvane.searchEngine", "kagi"}}, [](MacBrowser& b, MacWindowState&) { EXPECT_EQ(b.search().engine, MobileSearchEngine::kagi); }},
        {"Kagi is not an engine", {{"morvane.searchEngine", "Kagi"}}, [](MacBrowser& b, MacWindowState&) { EXPECT_EQ(b.search(), MobileSearch::google); }},
        {"an address", {{"MorvaneOpenURL", "https://open.test/"}}, [&](MacBrowser& b, MacWindowState&) {
             EXPECT_EQ(selectedURL(b), "https://open.test/");
             EXPECT_EQ(b.tabs().tabs().size(), 1u);
         }},
        {"text that is no address still makes a tab", {{"MorvaneOpenURL", "not an address"}}, [&](MacBrowser& b, MacWindowState&) {
             EXPECT_EQ(selectedURL(b), "not an address");
         }},
        {"agent shown", {{"MorvaneShowAgent", "YES"}}, [](MacBrowser&, MacWindowState& s) { EXPECT_TRUE(s.showAgent()); }},
        {"agent NO", {{"MorvaneShowAgent", "NO"}}, [](MacBrowser&, MacWindowState& s) { EXPECT_FALSE(s.showAgent()); }},
        {"command bar even for NO", {{"MorvaneCommandBar", "NO"}}, [](MacBrowser& b, MacWindowState&) {
             EXPECT_EQ(b.commandBar(), MacCommandBar::Mode::newTab);
         }},
        {"skills settings", {{"MorvaneShowSettings", "skills"}}, [&](MacBrowser& b, MacWindowState&) {
             EXPECT_EQ(b.settingsChrome().section(), MobilePadSettingsSection::skills);
             EXPECT_TRUE(MacSettings::isSettings(selectedURL(b)));
         }},
        {"permissions is not listed", {{"MorvaneShowSettings", "permissions"}}, [](MacBrowser& b, MacWindowState&) {
             EXPECT_EQ(b.settingsChrome().section(), MobilePadSettingsSection::general);
         }},
        {"unknown section", {{"MorvaneShowSettings", "bogus"}}, [](MacBrowser& b, MacWindowState&) {
             EXPECT_EQ(b.settingsChrome().section(), MobilePadSettingsSection::general);
         }},
        {"settings after the address", {{"MorvaneOpenURL", "https://open.test/"}, {"MorvaneShowSettings", "about"}, {"MorvaneCommandBar", "x"}},
         [&](MacBrowser& b, MacWindowState&) {
             EXPECT_TRUE(MacSettings::isSettings(selectedURL(b)));
             EXPECT_EQ(b.tabs().tabs().size(), 2u);
             EXPECT_EQ(b.commandBar(), std::nullopt);  // opening the settings hides the bar
         }},
        {"archive in any case", {{"MorvaneShowLibrary", "aRcHiVe"}}, [](MacBrowser& b, MacWindowState&) {
             EXPECT_TRUE(b.library().visible());
             EXPECT_EQ(b.library().requestedTab(), MacLibrary::Tab::archive);
         }},
        {"unknown library tab", {{"MorvaneShowLibrary", "shelf"}}, [](MacBrowser& b, MacWindowState&) {
             EXPECT_EQ(b.library().requestedTab(), MacLibrary::Tab::agents);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = fs::temp_directory_path() / ("morvane-switch-" + UUID::random().string());
        auto browser = MacBrowser::create(folder);
        MacWindowState state;
        std::vector<std::string> arguments;
        for (const auto& [name, value] : c.switches) {
            arguments.push_back("-" + name);
            arguments.push_back(value);
        }
        UserDefaults defaults(folder / "config", arguments);
        MacAppDelegate::applyLaunchSwitches(defaults, *browser, state);
        c.check(*browser, state);
        browser.reset();
        fs::remove_all(folder);
    }
}
