/*
 * Drives the real program through its settings tab and judges it by the layout report it writes. A
 * test starts a program on folders of its own, sends clicks or keys, and waits for the report to
 * show the answer before the next step, since the program draws in its own time. Failure messages
 * print `layout.last`, the report as last read. In the restart test two launches share one data
 * folder and one configuration folder, which carry the choices from the first to the second.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::Json;
using morvane::test::runUntil;

namespace {

// The program with a configuration folder of its own, so what it stores stays with the test.
morvane::test::Program::Options ownConfiguration(const fs::path& config, bool dark = false) {
    morvane::test::Program::Options options;
    // GLib looks here for the user's configuration folder in place of ~/.config, so two launches
    // given the same `config` see the same stored settings.
    options.environment.emplace_back("XDG_CONFIG_HOME", config.string());
    // GTK_THEME overrides the theme GTK would otherwise pick; the part after the colon names the
    // variant.
    if (dark) options.environment.emplace_back("GTK_THEME", "Adwaita:dark");
    return options;
}

}  // namespace

using Layout = morvane::test::LayoutReport;
// Each click here (on the search field, a page, a segment) is harmless to make twice.
using morvane::test::clickUntil;
using morvane::test::Program;
using morvane::test::sendKeys;

// The settings tab opens from the launch switch; a search finds the thinking effort, Return
// opens the Advanced page on it, a click picks High and Never is picked on the agent page;
// after a restart, in the dark look, both are still chosen.
TEST(SettingsLaunch, SearchOpensASettingAndAChangedControlIsKeptAfterARestart) {
    // The process id keeps test processes running side by side apart. Ids get reused, so whatever
    // an earlier run left under the same name is cleared first.
    const auto scratch = fs::temp_directory_path() / ("morvane-ui-settings-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // Both folders outlive the first program, as the second launch has to find what the first one
    // stored.
    const fs::path data = scratch / "data", config = scratch / "config";
    Layout layout{scratch / "layout.json"};
    const std::vector<std::string> args{"-MorvaneDataDir", data.string(), "-MorvaneMemoryKeys", "YES", "-MorvaneShowSettings", "general",
                                        "-MorvaneLayoutReport", layout.file.string()};
    {
        // The block ends this program through its destructor before the second one starts on the
        // same folders.
        Program morvane(args, ownConfiguration(config));
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-settings-search") && layout.find("pad-settings-page-general"); }, 60s)) << layout.last.dump();
        keepPicture(layout, scratch, "settings-general.png");
        // typeInto needs the field to hold the keyboard focus already, so the click is repeated
        // until the report says it does.
        ASSERT_TRUE(clickUntil(morvane, layout, "pad-settings-search", [&] { return layout.focused("pad-settings-search"); })) << layout.last.dump();
        ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "pad-settings-search", "effort")) << layout.last.dump();
        // The whole sentence is compared, so "effort" has to match exactly one setting. If another
        // setting came to match it, the count would change and this wait would run out.
        ASSERT_TRUE(runUntil([&] { return layout.text("pad-settings-results-summary") == "1 setting matches. Return opens the first one."; }, 20s))
            << layout.last.dump();
        EXPECT_TRUE(layout.find("pad-settings-result-effort"));
        keepPicture(layout, scratch, "settings-search.png");
        ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-segment-effort-2"); }, 20s)) << layout.last.dump();
        // A new configuration starts with effort-1 chosen. Picking effort-2 below is therefore a
        // real change, and finding it after the restart cannot be mistaken for the default.
        EXPECT_TRUE(layout.checked("pad-segment-effort-1"));
        keepPicture(layout, scratch, "settings-advanced.png");
        ASSERT_TRUE(clickUntil(morvane, layout, "pad-segment-effort-2", [&] { return layout.checked("pad-segment-effort-2"); }))
            << layout.last.dump();

        // A page counts as open once a control of its own is in the report; the same test serves
        // the pages visited after it.
        ASSERT_TRUE(clickUntil(morvane, layout, "pad-settings-agent", [&] { return layout.find("pad-segment-confirm-1") != nullptr; }))
            << layout.last.dump();
        keepPicture(layout, scratch, "settings-agent.png");
        ASSERT_TRUE(clickUntil(morvane, layout, "pad-segment-confirm-1", [&] { return layout.checked("pad-segment-confirm-1"); }))
            << layout.last.dump();
        ASSERT_TRUE(clickUntil(morvane, layout, "pad-settings-about", [&] { return layout.find("pad-settings-version") != nullptr; }))
            << layout.last.dump();
        EXPECT_NE(layout.text("pad-settings-version").find(" \u00B7 build "), std::string::npos);
        keepPicture(layout, scratch, "settings-about.png");
        ASSERT_TRUE(clickUntil(morvane, layout, "pad-settings-skills", [&] { return layout.find("pad-skills-settings") != nullptr; }))
            << layout.last.dump();
        keepPicture(layout, scratch, "settings-skills.png");
    }
    // Without this the second launch's first wait could read the report left by the first program.
    // It has to come after the block, while no program is running that would write the file again.
    fs::remove(layout.file);
    {
        // Same data and configuration folders, but opened straight on the advanced page and with
        // the dark theme.
        Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneMemoryKeys", "YES", "-MorvaneShowSettings", "advanced",
                         "-MorvaneLayoutReport", layout.file.string()},
                        ownConfiguration(config, true));
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-segment-effort-2"); }, 60s)) << layout.last.dump();
        EXPECT_TRUE(layout.checked("pad-segment-effort-2"));
        keepPicture(layout, scratch, "settings-advanced-dark.png");
        ASSERT_TRUE(clickUntil(morvane, layout, "pad-settings-agent", [&] { return layout.find("pad-segment-confirm-1") != nullptr; }))
            << layout.last.dump();
        EXPECT_TRUE(layout.checked("pad-segment-confirm-1"));
        keepPicture(layout, scratch, "settings-agent-dark.png");
    }
    std::error_code error;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(scratch, error);
}

// The screenshot switch also pictures a window that opens on a tab without a page, such as the
// settings, with its layout report beside it.
TEST(SettingsLaunch, TheScreenshotSwitchPicturesTheSettingsOpenedAtLaunch) {
    // Declared before the program, hence destroyed after it: the program has been told to quit
    // before its folder is removed.
    const morvane::test::ScratchFolder scratch("morvane-ui-settings-picture");
    const fs::path picture = scratch.path() / "settings.png";
    Program morvane({"-MorvaneDataDir", (scratch.path() / "data").string(), "-MorvaneMemoryKeys", "YES", "-MorvaneShowSettings", "skills",
                     "-MorvaneScreenshot", picture.string()},
                    ownConfiguration(scratch.path() / "config"));
    // No layout report switch is given here; the report's path is the picture's path with
    // ".layout.json" added.
    Layout layout{scratch.path() / "settings.png.layout.json"};
    // Picture and report are separate files, so the wait asks for both. It also stops as soon as
    // the program ends, instead of using up the full minute.
    ASSERT_TRUE(runUntil([&] { return (fs::exists(picture) && layout.find("pad-skills-list")) || !morvane.alive(); }, 60s))
        << layout.last.dump();
    EXPECT_GT(fs::file_size(picture), 0u);
    // Called explicitly because endedCleanly() has its answer after quit(); leaving it to the
    // destructor would be too late for the check.
    morvane.quit();
    EXPECT_TRUE(morvane.endedCleanly());
}

// Ctrl+, opens the settings with the keys in their search field: the words typed search, and
// Return opens the first result.
TEST(SettingsLaunch, TheSettingsKeyGivesTheKeysToTheSearchField) {
    const morvane::test::ScratchFolder scratch("morvane-ui-settings-key");
    Layout layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", (scratch.path() / "data").string(), "-MorvaneMemoryKeys", "YES", "-MorvaneLayoutReport",
                     layout.file.string()},
                    ownConfiguration(scratch.path() / "config"));
    // The `||` lets the wait stop early when the program dies, and the `&&` after it turns that
    // early stop into a failure.
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-url-pill") || !morvane.alive(); }, 60s) && morvane.alive()) << layout.last.dump();
    ASSERT_TRUE(morvane::test::keysUntil(morvane, layout, {"key", "--clearmodifiers", "ctrl+comma"},
                                         [&] { return layout.find("pad-settings-search") != nullptr; }))
        << layout.last.dump();
    // The field can be in the report before it has the focus, and typing relies on the focus, so
    // it is waited for separately.
    ASSERT_TRUE(runUntil([&] { return layout.focused("pad-settings-search"); }, 20s)) << layout.last.dump();
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "pad-settings-search", "thinking effort")) << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-settings-result-effort") != nullptr; }, 20s)) << layout.last.dump();
    // The results appearing must not take the focus away, as the Return that follows is meant for
    // the search field.
    EXPECT_TRUE(layout.focused("pad-settings-search")) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "Return"}));
    EXPECT_TRUE(runUntil([&] { return layout.find("pad-segment-effort-1") != nullptr; }, 20s)) << "Return did not open the first result";
}
