#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/WindowManager.h"

namespace fs = std::filesystem;
using morvane::test::runUntil;

namespace {

const std::string trapPage = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/pages/dialogs.html#trap";

std::string output(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    char* out = nullptr;
    g_spawn_sync(nullptr, argv.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
                 &out, nullptr, nullptr, nullptr);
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
        process_ = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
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
    // The visible windows of the program: the main window is titled "Morvane", a page's panel
    // has no title.
    std::vector<std::pair<std::string, std::string>> windows() {
        std::vector<std::pair<std::string, std::string>> found;
        if (!process_ || exited_) return found;
        std::istringstream ids(output({"xdotool", "search", "--onlyvisible", "--pid", g_subprocess_get_identifier(process_)}));
        for (std::string id; ids >> id;) {
            auto name = output({"xdotool", "getwindowname", id});
            if (!name.empty() && name.back() == '\n') name.pop_back();
            found.emplace_back(id, name);
        }
        return found;
    }
    std::string window(bool panel) {
        for (auto& [id, name] : windows())
            if ((name == "Morvane") != panel) return id;
        return "";
    }
    std::string waitForPanel() {
        std::string id;
        runUntil([&] { return !(id = window(true)).empty() || exited_; }, std::chrono::seconds(60));
        return id;
    }
    static bool press(const std::string& window, const std::string& keys) {
        return output({"xdotool", "windowraise", window, "windowfocus", window, "key", keys}).empty();
    }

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
    auto data = scratch("dialog-trap") / "data";
    {
        // Quit from inside the panel.
        Morvane morvane(data, {"-MorvaneOpenURL", trapPage});
        auto panel = morvane.waitForPanel();
        ASSERT_FALSE(panel.empty());
        ASSERT_TRUE(Morvane::press(panel, "ctrl+q"));
        ASSERT_TRUE(morvane.exitedCleanly());
    }
    EXPECT_EQ(tabAddresses(data), std::vector<std::string>{trapPage});
    {
        // The restored tab asks again at once; closing the tab from its panel ends it.
        Morvane morvane(data);
        auto panel = morvane.waitForPanel();
        ASSERT_FALSE(panel.empty());
        ASSERT_TRUE(Morvane::press(panel, "ctrl+w"));
        ASSERT_TRUE(runUntil([&] { return morvane.window(true).empty(); }));
        ASSERT_TRUE(morvane::test::sendCloseButton(std::stoul(morvane.window(false))));
        ASSERT_TRUE(morvane.exitedCleanly());
    }
    EXPECT_EQ(tabAddresses(data), std::vector<std::string>{});
    {
        // The window's close button, with a panel open.
        Morvane morvane(data, {"-MorvaneOpenURL", trapPage});
        ASSERT_FALSE(morvane.waitForPanel().empty());
        ASSERT_TRUE(morvane::test::sendCloseButton(std::stoul(morvane.window(false))));
        ASSERT_TRUE(morvane.exitedCleanly());
    }
    fs::remove_all(data.parent_path());
}
