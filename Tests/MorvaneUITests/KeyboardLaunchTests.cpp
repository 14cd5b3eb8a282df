#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::Json;
using morvane::UUID;
using morvane::test::LayoutReport;
using morvane::test::pressUntil;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::sendKeys;

namespace {

std::string selectedURL(const fs::path& data) {
    auto tabs = readJson(data / "tabs.json");
    if (!tabs || !tabs->is_object()) return "";
    for (const auto& t : (*tabs)["tabs"])
        if (t.value("id", "") == tabs->value("selected", "")) return t.value("url", "");
    return "";
}

// Writes a tab list of the pages, the first selected.
void savedTabs(const fs::path& data, const std::vector<std::string>& urls) {
    fs::create_directories(data);
    Json tabs = Json::array();
    for (const auto& url : urls) tabs.push_back({{"id", UUID::random().string()}, {"url", url}, {"title", ""}});
    std::ofstream(data / "tabs.json") << Json{{"favorites", Json::array()}, {"tabs", tabs}, {"selected", tabs[0]["id"]}}.dump();
}

}  // namespace

// Ctrl+Tab switches tabs while the find field has the keys, as everywhere else in the window.
TEST(KeyboardLaunch, CtrlTabInTheFindFieldSwitchesTabs) {
    morvane::test::ScratchFolder scratch("morvane-ui-find-ctrl-tab");
    const fs::path data = scratch.path() / "data";
    const std::string page = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/shell-page.html";
    const std::vector<std::string> urls{page + "?one", page + "?two"};
    savedTabs(data, urls);
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-sidebar") || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());

    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+f"}));
    ASSERT_TRUE(runUntil([&] {
        const Json* field = layout.find("pad-find-field");
        return field && field->contains("focused");
    }, 20s)) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"type", "shell"}));
    ASSERT_TRUE(runUntil([&] { return layout.text("pad-find-field") == "shell"; }, 20s)) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+Tab"}));
    EXPECT_TRUE(runUntil([&] { return selectedURL(data) == urls[1]; }, 20s)) << selectedURL(data);
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+shift+Tab"}));
    EXPECT_TRUE(runUntil([&] { return selectedURL(data) == urls[0]; }, 20s)) << selectedURL(data);
}

namespace {

// Where the keyboard is, read from the report: a control of the sidebar, of the toolbar, or the page.
enum class Place { sidebar, toolbar, panel, page, elsewhere };
Place focusPlace(LayoutReport& layout) {
    layout.read();
    if (layout.focused("pad-sidebar")) return Place::sidebar;
    if (layout.focused("pad-page-toolbar")) return Place::toolbar;
    if (layout.focused("pad-agent-panel")) return Place::panel;
    // The page's view has no name of its own: the card holds the focus and no named control in it does.
    if (!layout.focused("pad-page-card")) return Place::elsewhere;
    for (const auto& entry : layout.last)
        if (entry.value("focused", false)) {
            const std::string name = entry.value("name", "");
            if (name != "morvane-main-window" && name != "pad-root" && name != "pad-page-card") return Place::elsewhere;
        }
    return Place::page;
}

// Presses the key until the focus is where `there` says; false when twenty presses do not bring it there.
bool tabUntil(const Program& program, LayoutReport& layout, const std::string& key, const std::function<bool()>& there) {
    auto written = [&] {
        std::error_code error;
        return fs::last_write_time(layout.file, error);
    };
    for (int press = 0; press < 20; ++press) {
        if (!sendKeys(program, {"key", "--clearmodifiers", key})) return false;
        // The place is read from a report begun after the key went in: the second one written
        // since. The next press waits for it, so a slow answer is never pressed past.
        for (int report = 0; report < 2; ++report) {
            const auto before = written();
            if (!runUntil([&] { return written() != before; }, 20s)) return false;
        }
        if (there()) return true;
    }
    return false;
}
bool tabUntil(const Program& program, LayoutReport& layout, const std::string& key, Place place) {
    return tabUntil(program, layout, key, [&] { return focusPlace(layout) == place; });
}

}  // namespace

// Tab goes from the page's last link on to the window's controls, through the agent panel, the
// sidebar and the toolbar and back into the page; Shift+Tab goes the other way. The window rings the control
// with the keys, and Return presses it.
TEST(KeyboardLaunch, TabMovesThroughThePageTheSidebarAndTheToolbar) {
    morvane::test::ScratchFolder scratch("morvane-ui-tab-chain");
    const fs::path data = scratch.path() / "data";
    std::ofstream(scratch.path() / "links.html")
        << "<!doctype html><title>Links</title><body style='font:24px sans-serif'><a href=a.html>First</a> <a href=b.html>Second</a></body>";
    savedTabs(data, {"file://" + (scratch.path() / "links.html").string()});
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneMemoryKeys", "YES", "-MorvaneLayoutReport",
                     layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return (layout.find("pad-sidebar") && layout.find("pad-agent-panel")) || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());
    // The keys start in the page.
    auto card = layout.settled("pad-page-card");
    ASSERT_TRUE(card);
    ASSERT_TRUE(pressUntil(
        layout,
        [&] {
            return morvane::test::click(morvane, (*card)["x"].get<double>() + (*card)["width"].get<double>() / 2,
                                        (*card)["y"].get<double>() + (*card)["height"].get<double>() * 0.7);
        },
        [&] { return focusPlace(layout) == Place::page; }, 30s))
        << layout.last.dump();

    EXPECT_TRUE(tabUntil(morvane, layout, "Tab", Place::panel)) << layout.last.dump();
    EXPECT_TRUE(tabUntil(morvane, layout, "Tab", Place::sidebar)) << layout.last.dump();
    EXPECT_TRUE(tabUntil(morvane, layout, "Tab", Place::toolbar)) << layout.last.dump();
    // A ring marks the control with the keys while the keyboard moves them.
    const Json* window = layout.find("morvane-main-window");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->value("focusVisible", false)) << window->dump();
    morvane::test::keepPicture(layout, scratch.path(), "tab-focus-ring.png");
    EXPECT_TRUE(tabUntil(morvane, layout, "Tab", Place::page)) << layout.last.dump();
    EXPECT_TRUE(tabUntil(morvane, layout, "shift+Tab", Place::toolbar)) << layout.last.dump();
    EXPECT_TRUE(tabUntil(morvane, layout, "shift+Tab", Place::sidebar)) << layout.last.dump();
    // Return presses the control with the keys: the sidebar's New Tab opens the palette.
    ASSERT_TRUE(tabUntil(morvane, layout, "shift+Tab", [&] {
        layout.read();
        return layout.focused("pad-new-tab");
    })) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));
    EXPECT_TRUE(runUntil([&] { return layout.find("mac-command-bar") != nullptr; }, 20s)) << layout.last.dump();
}

// Whatever goes away from over the page gives the keys back to it: the library closed with
// Escape, and a page coming back in place of the new tab page (a closed tab reopened); the new
// tab page that Clear leaves takes them in its field. Without that, Space pressed the control
// GTK had left them with.
TEST(KeyboardLaunch, TheKeysComeBackToThePageWhenWhatCoveredItGoes) {
    morvane::test::ScratchFolder scratch("morvane-ui-keys-back");
    const fs::path data = scratch.path() / "data";
    std::ofstream(scratch.path() / "page.html") << "<!doctype html><title>Page</title><body style='font:24px sans-serif'><input id=f></body>";
    const std::string page = "file://" + (scratch.path() / "page.html").string();
    savedTabs(data, {page + "?one", page + "?two"});
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-sidebar") || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());
    ASSERT_TRUE(runUntil([&] { return focusPlace(layout) == Place::page; }, 30s)) << layout.last.dump();
    auto keysThen = [&](const std::string& keys, const std::function<bool()>& there) {
        return morvane::test::keysUntil(morvane, layout, {"key", "--clearmodifiers", keys}, [&] {
            layout.read();
            return there();
        });
    };

    ASSERT_TRUE(keysThen("shift+ctrl+l", [&] { return layout.find("morvane-library") != nullptr; })) << layout.last.dump();
    ASSERT_TRUE(keysThen("Escape", [&] { return layout.find("morvane-library") == nullptr; })) << layout.last.dump();
    EXPECT_TRUE(runUntil([&] { return focusPlace(layout) == Place::page; }, 20s)) << layout.last.dump();

    ASSERT_TRUE(morvane::test::clickOn(morvane, layout, "pad-clear-today"));
    EXPECT_TRUE(runUntil([&] {
        layout.read();
        return layout.focused("mac-new-tab-field");
    }, 20s)) << layout.last.dump();
    ASSERT_TRUE(keysThen("shift+ctrl+t", [&] { return layout.find("mac-new-tab-field") == nullptr; })) << layout.last.dump();
    EXPECT_TRUE(runUntil([&] { return focusPlace(layout) == Place::page; }, 20s)) << layout.last.dump();
}
