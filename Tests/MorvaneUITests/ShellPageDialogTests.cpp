#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/WindowManager.h"

namespace fs = std::filesystem;
using morvane::test::runUntil;

namespace {

const std::string trapPage = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/pages/dialogs.html#trap";

// A virtual display of the test's own: the keys it presses there cannot reach, or be taken by,
// the tests running beside it on the shared one.
class PrivateDisplay {
public:
    PrivateDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE);
        g_subprocess_launcher_take_fd(launcher, fds[1], 3);
        // Xvfb writes the number of the display it took to descriptor 3. It must not reset when
        // the program quits: the next launch would find no display while it does.
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-ac", "-noreset", "-nolisten", "tcp", "-screen", "0", "1600x1000x24", nullptr};
        GError* error = nullptr;
        process_ = g_subprocess_launcher_spawnv(launcher, argv, &error);
        g_object_unref(launcher);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        std::string number;
        char c;
        while (process_ && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~PrivateDisplay() {
        if (!process_) return;
        g_subprocess_force_exit(process_);
        g_subprocess_wait(process_, nullptr, nullptr);
        g_object_unref(process_);
    }
    const std::string& name() const { return name_; }

private:
    GSubprocess* process_ = nullptr;
    std::string name_;
};

PrivateDisplay& display() {
    static PrivateDisplay shared;
    return shared;
}

std::string output(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    char** environment = g_environ_setenv(g_get_environ(), "DISPLAY", display().name().c_str(), TRUE);
    char* out = nullptr;
    g_spawn_sync(nullptr, argv.data(), environment, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                 nullptr, &out, nullptr, nullptr, nullptr);
    g_strfreev(environment);
    std::string text = out ? out : "";
    g_free(out);
    return text;
}

// The real program on a data folder of its own.
class Morvane {
public:
    explicit Morvane(const fs::path& data, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{MORVANE_PROGRAM, "-MorvaneDataDir", data.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        for (auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        GError* error = nullptr;
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        g_subprocess_launcher_setenv(launcher, "DISPLAY", display().name().c_str(), TRUE);
        process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
        g_object_unref(launcher);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return;
        }
        g_subprocess_wait_async(process_, nullptr, +[](GObject*, GAsyncResult*, gpointer done) {
            *static_cast<bool*>(done) = true;
        }, &exited_);
    }
    ~Morvane() {
        if (process_ && !exited_) {
            g_subprocess_force_exit(process_);
            runUntil([&] { return exited_; });
        }
        if (process_) g_object_unref(process_);
    }
    bool exitedCleanly() {
        return runUntil([&] { return exited_; }, std::chrono::seconds(20)) && g_subprocess_get_if_exited(process_) &&
               g_subprocess_get_exit_status(process_) == 0;
    }
    // The program's visible windows: the main window's title ends in "Morvane"; a page's panel is a
    // small window with no title, taller than a tooltip.
    struct Window {
        std::string id, name;
        int width = 0, height = 0;
    };
    std::vector<Window> windows() {
        std::vector<Window> found;
        if (!process_ || exited_) return found;
        std::istringstream ids(output({"xdotool", "search", "--onlyvisible", "--pid", g_subprocess_get_identifier(process_)}));
        for (std::string id; ids >> id;) {
            Window window{id, output({"xdotool", "getwindowname", id})};
            if (!window.name.empty() && window.name.back() == '\n') window.name.pop_back();
            std::istringstream geometry(output({"xdotool", "getwindowgeometry", "--shell", id}));
            for (std::string line; std::getline(geometry, line);)
                if (line.starts_with("WIDTH=")) window.width = std::atoi(line.c_str() + 6);
                else if (line.starts_with("HEIGHT=")) window.height = std::atoi(line.c_str() + 7);
            found.push_back(window);
        }
        return found;
    }
    static bool isPanel(const Window& w) { return w.name.empty() && w.width < 800 && w.height > 60; }
    static bool isMain(const Window& w) { return w.name.ends_with("Morvane"); }
    std::string waitFor(bool panel) {
        std::string id;
        runUntil([&] {
            auto found = windows();
            auto it = std::find_if(found.begin(), found.end(), panel ? isPanel : isMain);
            id = it != found.end() ? it->id : "";
            return !id.empty() || exited_;
        }, std::chrono::seconds(60));
        return id;
    }
    std::string waitForPanel() { return waitFor(true); }
    std::string mainWindow() { return waitFor(false); }
    // The main window when no panel is left over it, else empty.
    std::string mainWindowAlone() {
        auto found = windows();
        auto main = std::find_if(found.begin(), found.end(), isMain);
        return main != found.end() && std::none_of(found.begin(), found.end(), isPanel) ? main->id : "";
    }
    // Real key presses into the open panel once it holds the display's focus, then their effect
    // waited for; pressed again only when the focus left the panel while they went and the
    // panel is still there without the effect (the keys went elsewhere).
    bool pressIntoPanel(const std::string& keys, const std::function<bool()>& done) {
        morvane::test::DisplayFocus focus(display().name().c_str());
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The list can come back empty while windows come and go.
            std::string panel;
            runUntil([&] {
                auto found = windows();
                auto it = std::find_if(found.begin(), found.end(), isPanel);
                panel = it != found.end() ? it->id : "";
                return !panel.empty() || done();
            });
            if (panel.empty()) break;
            const unsigned long xid = std::stoul(panel);
            if (!morvane::test::holdFocus(focus, xid)) {
                ADD_FAILURE() << "the panel never held the display's focus: " << focus.describe() << " does";
                return false;
            }
            focus.watch(xid);
            output({"xdotool", "key", keys});
            const bool whole = !focus.keysLost();
            if (runUntil(done, whole ? std::chrono::seconds(60) : std::chrono::seconds(20))) return true;
            if (whole) break;
            const auto left = windows();
            if (std::none_of(left.begin(), left.end(), [&](const Window& w) { return w.id == panel; })) break;
        }
        return done();
    }
    bool exited() const { return exited_; }

private:
    GSubprocess* process_ = nullptr;
    bool exited_ = false;
};

std::vector<std::string> tabAddresses(const fs::path& data) {
    std::ifstream in(data / "tabs.json");
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    std::vector<std::string> urls;
    if (json.is_object() && json["tabs"].is_array())
        for (auto& tab : json["tabs"]) urls.push_back(tab.value("url", ""));
    return urls;
}

fs::path scratch(const std::string& name) {
    auto folder = fs::temp_directory_path() / ("morvane-ui-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace

TEST(ShellPageDialog, APageAskingWithoutEndNeverLocksTheUserIn) {
    ASSERT_FALSE(display().name().empty());
    auto data = scratch("dialog-trap") / "data";
    {
        // Quit from inside the panel.
        Morvane morvane(data, {"-MorvaneOpenURL", trapPage});
        ASSERT_FALSE(morvane.waitForPanel().empty());
        ASSERT_TRUE(morvane.pressIntoPanel("ctrl+q", [&] { return morvane.exited(); }));
        ASSERT_TRUE(morvane.exitedCleanly());
    }
    EXPECT_EQ(tabAddresses(data), std::vector<std::string>{trapPage});
    {
        // The restored tab asks again at once; closing the tab from its panel ends it.
        Morvane morvane(data);
        ASSERT_FALSE(morvane.waitForPanel().empty());
        std::string window;
        ASSERT_TRUE(morvane.pressIntoPanel("ctrl+w", [&] { return !(window = morvane.mainWindowAlone()).empty(); }));
        ASSERT_TRUE(morvane::test::sendCloseButton(std::stoul(window), display().name().c_str()));
        ASSERT_TRUE(morvane.exitedCleanly());
    }
    EXPECT_EQ(tabAddresses(data), std::vector<std::string>{});
    {
        // The window's close button, with a panel open.
        Morvane morvane(data, {"-MorvaneOpenURL", trapPage});
        ASSERT_FALSE(morvane.waitForPanel().empty());
        auto window = morvane.mainWindow();
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(morvane::test::sendCloseButton(std::stoul(window), display().name().c_str()));
        ASSERT_TRUE(morvane.exitedCleanly());
    }
    fs::remove_all(data.parent_path());
}
