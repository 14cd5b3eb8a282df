#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gio/gio.h>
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
class Program {
public:
    Program(std::vector<std::string> args, const fs::path& config, bool dark = false) {
        std::vector<const char*> argv{MORVANE_PROGRAM};
        for (auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", config.c_str(), TRUE);
        if (dark) g_subprocess_launcher_setenv(launcher, "GTK_THEME", "Adwaita:dark", TRUE);
        GError* error = nullptr;
        process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
        g_object_unref(launcher);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        if (process_)
            g_subprocess_wait_async(process_, nullptr, +[](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; }, &exited_);
    }
    ~Program() { quit(); }
    void quit() {
        if (process_ && !exited_) {
            g_subprocess_send_signal(process_, SIGTERM);
            if (!runUntil([&] { return exited_; }, 20s)) g_subprocess_force_exit(process_);
            runUntil([&] { return exited_; }, 10s);
        }
        if (process_) g_object_unref(process_);
        process_ = nullptr;
    }
    std::string pid() const { return process_ ? g_subprocess_get_identifier(process_) : ""; }

private:
    GSubprocess* process_ = nullptr;
    bool exited_ = false;
};

using Layout = morvane::test::LayoutReport;

bool xdotool(const Program& program, std::vector<std::string> keys) {
    std::vector<std::string> args{"search", "--all", "--sync", "--onlyvisible", "--pid", program.pid(), "--name", "Morvane$", "windowfocus", "--sync"};
    args.insert(args.end(), keys.begin(), keys.end());
    return morvane::test::xdotool(std::move(args));
}

bool clickOn(const Program& program, Layout& layout, const std::string& name) {
    auto* entry = layout.find(name);
    if (!entry) return false;
    double x = (*entry)["x"].get<double>() + (*entry)["width"].get<double>() / 2;
    double y = (*entry)["y"].get<double>() + (*entry)["height"].get<double>() / 2;
    return xdotool(program, {"mousemove", "--window", "%1", std::to_string(int(x)), std::to_string(int(y)), "click", "1"});
}

}  // namespace

// The settings tab opens from the launch switch; a search finds the thinking effort, Return
// opens the Advanced page on it, a click picks High and Never is picked on the agent page;
// after a restart, in the dark look, both are still chosen.
TEST(SettingsLaunch, SearchOpensASettingAndAChangedControlIsKeptAfterARestart) {
    const auto scratch = fs::temp_directory_path() / ("morvane-ui-settings-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path data = scratch / "data", config = scratch / "config";
    Layout layout{scratch / "layout.json"};
    const std::vector<std::string> args{"-MorvaneDataDir", data.string(), "-MorvaneMemoryKeys", "YES", "-MorvaneShowSettings", "general",
                                        "-MorvaneLayoutReport", layout.file.string()};
    {
        Program morvane(args, config);
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-settings-search") && layout.find("pad-settings-page-general"); }, 60s)) << layout.last.dump();
        keepPicture(layout, scratch, "settings-general.png");
        ASSERT_TRUE(clickOn(morvane, layout, "pad-settings-search"));
        ASSERT_TRUE(xdotool(morvane, {"type", "--delay", "20", "effort"}));
        ASSERT_TRUE(runUntil([&] { return layout.text("pad-settings-results-summary") == "1 setting matches. Return opens the first one."; }, 20s))
            << layout.last.dump();
        EXPECT_TRUE(layout.find("pad-settings-result-effort"));
        keepPicture(layout, scratch, "settings-search.png");
        ASSERT_TRUE(xdotool(morvane, {"key", "--clearmodifiers", "Return"}));
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-segment-effort-2"); }, 20s)) << layout.last.dump();
        EXPECT_TRUE(layout.checked("pad-segment-effort-1"));
        keepPicture(layout, scratch, "settings-advanced.png");
        ASSERT_TRUE(clickOn(morvane, layout, "pad-segment-effort-2"));
        ASSERT_TRUE(runUntil([&] { return layout.checked("pad-segment-effort-2"); }, 20s));

        ASSERT_TRUE(clickOn(morvane, layout, "pad-settings-agent"));
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-segment-confirm-1"); }, 20s)) << layout.last.dump();
        keepPicture(layout, scratch, "settings-agent.png");
        ASSERT_TRUE(clickOn(morvane, layout, "pad-segment-confirm-1"));
        ASSERT_TRUE(runUntil([&] { return layout.checked("pad-segment-confirm-1"); }, 20s));
        ASSERT_TRUE(clickOn(morvane, layout, "pad-settings-about"));
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-settings-version"); }, 20s));
        EXPECT_NE(layout.text("pad-settings-version").find(" \u00B7 build "), std::string::npos);
        keepPicture(layout, scratch, "settings-about.png");
        ASSERT_TRUE(clickOn(morvane, layout, "pad-settings-skills"));
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-skills-settings"); }, 20s));
        keepPicture(layout, scratch, "settings-skills.png");
    }
    fs::remove(layout.file);
    {
        Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneMemoryKeys", "YES", "-MorvaneShowSettings", "advanced",
                         "-MorvaneLayoutReport", layout.file.string()},
                        config, true);
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-segment-effort-2"); }, 60s)) << layout.last.dump();
        EXPECT_TRUE(layout.checked("pad-segment-effort-2"));
        keepPicture(layout, scratch, "settings-advanced-dark.png");
        ASSERT_TRUE(clickOn(morvane, layout, "pad-settings-agent"));
        ASSERT_TRUE(runUntil([&] { return layout.find("pad-segment-confirm-1"); }, 20s));
        EXPECT_TRUE(layout.checked("pad-segment-confirm-1"));
        keepPicture(layout, scratch, "settings-agent-dark.png");
    }
    std::error_code error;
    fs::remove_all(scratch, error);
}
