#include <filesystem>
#include <fstream>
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
using morvane::test::Program;
using morvane::test::SavedTabs;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::sendKeys;

namespace {

bool shows(const fs::path& report, const std::string& name) {
    if (auto entries = readJson(report))
        for (const auto& e : *entries)
            if (e["name"] == name) return true;
    return false;
}

SavedTabs saved(const fs::path& data) { return morvane::test::savedTabs(data); }

// Writes a tab list of the fixture page, one tab for each query, the first selected; their addresses.
std::vector<std::string> savedTabs(const fs::path& data, const std::vector<std::string>& queries) {
    fs::create_directories(data);
    const std::string page = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/shell-page.html";
    std::vector<std::string> urls;
    Json tabs = Json::array();
    for (const auto& query : queries) {
        urls.push_back(page + "?" + query);
        tabs.push_back({{"id", UUID::random().string()}, {"url", urls.back()}, {"title", ""}});
    }
    std::ofstream(data / "tabs.json") << Json{{"favorites", Json::array()}, {"tabs", tabs}, {"selected", tabs[0]["id"]}}.dump();
    return urls;
}

}  // namespace

// Ctrl+Tab and Ctrl+Shift+Tab move through the tabs; Ctrl+W with the new-tab palette open
// closes the palette and leaves every tab; Ctrl+Shift+T brings back the tab Ctrl+W closed.
TEST(TabKeysLaunch, TabKeysSwitchCloseThePaletteFirstAndReopen) {
    morvane::test::ScratchFolder scratch("morvane-ui-tabkeys");
    const fs::path data = scratch.path() / "data", report = scratch.path() / "layout.json";
    const std::vector<std::string> urls = savedTabs(data, {"one", "two", "three"});

    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", report.string()});
    ASSERT_TRUE(runUntil([&] { return shows(report, "pad-sidebar") || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());

    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+Tab"}));
    EXPECT_TRUE(runUntil([&] { return saved(data).selected == urls[1]; }, 20s)) << saved(data).selected;
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+shift+Tab"}));
    EXPECT_TRUE(runUntil([&] { return saved(data).selected == urls[0]; }, 20s)) << saved(data).selected;

    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+t"}));
    ASSERT_TRUE(runUntil([&] { return shows(report, "mac-command-bar"); }, 20s));
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+w"}));
    EXPECT_TRUE(runUntil([&] { return !shows(report, "mac-command-bar"); }, 20s));
    // A move the list is saved after: by then a wrongly closed tab would be gone from it too.
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+Tab"}));
    ASSERT_TRUE(runUntil([&] { return saved(data).selected == urls[1]; }, 20s)) << saved(data).selected;
    EXPECT_EQ(saved(data).urls, urls);

    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+w"}));
    ASSERT_TRUE(runUntil([&] { return saved(data).urls.size() == 2; }, 20s));
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+shift+t"}));
    EXPECT_TRUE(runUntil([&] { return saved(data).urls.size() == 3 && saved(data).selected == urls[1]; }, 20s)) << saved(data).selected;

    const fs::path shot = scratch.path() / "tab-keys.png";
    std::ofstream(report.string() + ".shot") << shot.string() << "\n";
    ASSERT_TRUE(runUntil([&] { return fs::exists(shot); }, 20s));
    fs::create_directories(MORVANE_ARTIFACTS_DIR);
    fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / "tab-keys.png", fs::copy_options::overwrite_existing);
}

// Find belongs to the page it was opened on: showing another tab closes the bar.
TEST(TabKeysLaunch, AnotherTabShownClosesTheFindBar) {
    morvane::test::ScratchFolder scratch("morvane-ui-tabfind");
    const fs::path data = scratch.path() / "data", report = scratch.path() / "layout.json";
    const std::vector<std::string> urls = savedTabs(data, {"one", "two"});

    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", report.string()});
    ASSERT_TRUE(runUntil([&] { return shows(report, "pad-sidebar") || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());

    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+f"}));
    ASSERT_TRUE(runUntil([&] { return shows(report, "pad-find-bar"); }, 20s));
    // The second tab's row in the sidebar, clicked once it has settled; choosing a tab again is
    // harmless, so a click the rows' rebuilding took is made again.
    morvane::test::LayoutReport layout{report};
    auto choose = [&](std::size_t nth) {
        return morvane::test::clickUntil(morvane, layout, "pad-tab-row", [&] { return saved(data).selected == urls[nth]; }, nth);
    };
    ASSERT_TRUE(choose(1)) << saved(data).selected << "\n" << layout.last.dump();
    EXPECT_TRUE(runUntil([&] { return !shows(report, "pad-find-bar"); }, 20s));
    // Back on the first page, find opens there again.
    ASSERT_TRUE(choose(0)) << saved(data).selected << "\n" << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+f"}));
    EXPECT_TRUE(runUntil([&] { return shows(report, "pad-find-bar"); }, 20s));
}
