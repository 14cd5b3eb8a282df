/*
 * Runs the built program as a child process and checks what can be seen from outside: its error
 * output, its exit status, the picture of its window and the tab list it saves. The window tests
 * wait until the picture shows the blue fixture page, end the program with SIGTERM and then read
 * tabs.json, which is written on quitting. The child's end arrives as a GLib callback, so the
 * waits for it go through runUntil. The test without a display launches the program by itself,
 * because it needs the error output through a pipe.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;

namespace {

// The real program as a child process, ended politely when the test is done with it.
class RunningMorvane {
public:
    explicit RunningMorvane(std::vector<std::string> args, std::optional<fs::path> tmpdir = std::nullopt,
                            std::optional<fs::path> errors = std::nullopt) {
        // These pointers lead into the strings of `args`, which is held by value and lives until
        // the constructor returns, past the spawn. The null pointer added last marks the end of
        // the array.
        std::vector<const char*> argv{MORVANE_PROGRAM};
        for (auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        GError* error = nullptr;
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        // A program started with "-MorvaneDataDir fresh" makes its data folder under the temporary
        // directory, so this decides where a test can find it.
        if (tmpdir) g_subprocess_launcher_setenv(launcher, "TMPDIR", tmpdir->c_str(), TRUE);
        if (errors) g_subprocess_launcher_set_stderr_file_path(launcher, errors->c_str());
        process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
        g_object_unref(launcher);
        // ADD_FAILURE records the failure without leaving the constructor. `process_` is then
        // null, and alive() and terminate() answer false.
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        // The callback gets the address of `exited_` and sets it when the child has ended. The
        // object must therefore stay where it is until then, which the destructor sees to by
        // waiting.
        if (process_) g_subprocess_wait_async(process_, nullptr, +[](GObject*, GAsyncResult*, gpointer done) {
            *static_cast<bool*>(done) = true;
        }, &exited_);
    }
    ~RunningMorvane() {
        // A test that returned early can leave the child running. It is killed, and the wait gives
        // the callback time to run while `exited_` still exists.
        if (process_ && !exited_) {
            g_subprocess_force_exit(process_);
            morvane::test::runUntil([&] { return exited_; }, std::chrono::seconds(10));
        }
        if (process_) g_object_unref(process_);
    }
    bool alive() const { return process_ && !exited_; }
    // SIGTERM: the program quits as from the menu and writes its state.
    bool terminate() {
        // True means that the end was seen within 20 seconds, not that it went well; exitStatus()
        // tells that.
        if (!process_) return false;
        g_subprocess_send_signal(process_, SIGTERM);
        return morvane::test::runUntil([&] { return exited_; }, std::chrono::seconds(20));
    }
    // Gives -1 when a signal ended the program, so a 0 means it exited by itself. GLib has these
    // answers once the process has been waited for, so ask after terminate().
    int exitStatus() const { return g_subprocess_get_if_exited(process_) ? g_subprocess_get_exit_status(process_) : -1; }

private:
    GSubprocess* process_ = nullptr;
    bool exited_ = false;
};

// Share of the picture's pixels close to the fixture page's blue, #2F6FD6.
double fixtureColourShare(const fs::path& png) {
    // A picture that is missing or cannot be decoded yet counts as a share of 0, and the polling
    // caller tries again.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
    if (!pixbuf) return 0;
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    // Rows can be padded, so the next row starts `stride` bytes on, which may be more than width *
    // channels. An alpha channel, if there is one, is stepped over and not compared.
    int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    long hits = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            // Each channel may be off by up to 11: red 36 to 58, green 100 to 122, blue 203 to
            // 225. So (50, 115, 210) counts, while (60, 111, 214) does not, its red being 13 off.
            if (std::abs(p[0] - 0x2F) < 12 && std::abs(p[1] - 0x6F) < 12 && std::abs(p[2] - 0xD6) < 12) ++hits;
        }
    g_object_unref(pixbuf);
    // For a picture of 1280 by 820 that is hits / 1049600, so a share above 0.5 takes more than
    // 524800 matching pixels.
    return double(hits) / (double(width) * height);
}

// Gives an empty folder: anything under the same name and process id is deleted first.
fs::path newScratchFolder(const std::string& name) {
    auto folder = fs::temp_directory_path() / ("morvane-ui-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Waits for the window picture to show the fixture page: it fills most of the window, and a
// blank or unpainted window has none of its blue.
bool waitForFixturePaint(RunningMorvane& morvane, const fs::path& shot) {
    // Keeps the last share measured, so the message below can report it even when the wait stopped
    // because the program ended.
    double share = 0;
    morvane::test::runUntil([&] {
        if (fs::exists(shot)) share = fixtureColourShare(shot);
        return share > 0.5 || !morvane.alive();
    }, std::chrono::seconds(60));
    EXPECT_GT(share, 0.5) << "fixture colour covers only " << share;
    // A program that painted the page and then died still counts as failed.
    return share > 0.5 && morvane.alive();
}

// With exceptions turned off, a missing or malformed file gives a discarded value instead of a
// throw, and is_object() is false for it.
nlohmann::json readJSON(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// Used both as the address to open and as the one expected in tabs.json, so it has to be spelled
// the way the program saves it.
const std::string fixturePage = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/shell-page.html";

}  // namespace

// Without a display the program says so in one line and ends with a failure, not a crash.
TEST(ShellLaunch, WithoutADisplayItSaysSoAndEnds) {
    // A null `display` stands for DISPLAY being unset; otherwise it is the value DISPLAY is given.
    const struct {
        const char* display;
        std::string printed;
    } cases[] = {
        {nullptr, "morvane: no display to open: set DISPLAY or WAYLAND_DISPLAY\n"},
        {":9731", "morvane: cannot open the display \":9731\"\n"},
    };
    for (const auto& c : cases) {
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_PIPE);
        // Removed in both cases, or a run inside a Wayland session would find a display after all.
        g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
        if (c.display) g_subprocess_launcher_setenv(launcher, "DISPLAY", c.display, TRUE);
        else g_subprocess_launcher_unsetenv(launcher, "DISPLAY");
        GError* error = nullptr;
        GSubprocess* process = g_subprocess_launcher_spawn(launcher, &error, MORVANE_PROGRAM, "-MorvaneDataDir", "fresh", nullptr);
        g_object_unref(launcher);
        ASSERT_NE(process, nullptr) << error->message;
        char* printed = nullptr;
        // Reads the error output to its end and waits for the child to finish, which is why the
        // exit status can be asked for straight after.
        ASSERT_TRUE(g_subprocess_communicate_utf8(process, nullptr, nullptr, nullptr, &printed, &error)) << error->message;
        EXPECT_EQ(std::string(printed ? printed : ""), c.printed);
        EXPECT_TRUE(g_subprocess_get_if_exited(process));
        EXPECT_EQ(g_subprocess_get_exit_status(process), 1);
        g_free(printed);
        g_object_unref(process);
    }
}

// Follows one launch from the painted window to the files left after quitting. `scratch` is passed
// as the program's temporary directory, so the "fresh" data folder turns up inside it.
TEST(ShellLaunch, OpensTheWindowWithTheGivenPage) {
    auto scratch = newScratchFolder("launch");
    auto shot = scratch / "window.png";
    auto errors = scratch / "stderr.txt";
    RunningMorvane morvane({"-MorvaneDataDir", "fresh", "-MorvaneOpenURL", fixturePage, "-MorvaneScreenshot", shot.string()}, scratch,
                           errors);
    ASSERT_TRUE(waitForFixturePaint(morvane, shot));

    fs::create_directories(MORVANE_ARTIFACTS_DIR);
    fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / "shell-launch-window.png", fs::copy_options::overwrite_existing);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(shot.c_str(), nullptr);
    ASSERT_NE(pixbuf, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 1280);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 820);
    g_object_unref(pixbuf);

    EXPECT_TRUE(morvane.terminate());
    // A SIGTERM left to its default action would give -1 here, so 0 shows that the program handled
    // the signal and quit by itself.
    EXPECT_EQ(morvane.exitStatus(), 0);
    // Quitting tears the window down cleanly: GTK has nothing to complain about.
    std::ifstream printed(errors);
    std::stringstream text;
    text << printed.rdbuf();
    EXPECT_EQ(text.str().find("CRITICAL"), std::string::npos) << text.str();

    // "fresh" made a new folder under the temporary directory, and quitting wrote the tab there.
    std::vector<fs::path> folders;
    // The picture and stderr.txt lie in the same folder; the name's prefix picks out the data
    // folder.
    for (auto& entry : fs::directory_iterator(scratch))
        if (entry.path().filename().string().starts_with("morvane-")) folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 1u);
    auto tabs = readJSON(folders[0] / "tabs.json");
    ASSERT_TRUE(tabs.is_object());
    ASSERT_EQ(tabs["tabs"].size(), 1u);
    EXPECT_EQ(tabs["tabs"][0]["url"], fixturePage);
    EXPECT_EQ(tabs["tabs"][0]["title"], "Shell Fixture");
    // The selection is saved as the tab's id, not as its position in the list.
    EXPECT_EQ(tabs["selected"], tabs["tabs"][0]["id"]);
    EXPECT_EQ(tabs["favorites"].size(), 4u);
    fs::remove_all(scratch);
}

TEST(ShellLaunch, RestoresItsTabsAtTheNextLaunch) {
    auto scratch = newScratchFolder("restore");
    auto data = scratch / "data";
    {
        RunningMorvane first({"-MorvaneDataDir", data.string(), "-MorvaneOpenURL", fixturePage, "-MorvaneScreenshot",
                              (scratch / "first.png").string()});
        ASSERT_TRUE(waitForFixturePaint(first, scratch / "first.png"));
        // tabs.json is written on quitting, so the first program has to be gone before the file is
        // read and the second one starts.
        ASSERT_TRUE(first.terminate());
    }
    auto written = readJSON(data / "tabs.json");
    ASSERT_EQ(written["tabs"].size(), 1u);

    // No address this time: the window comes back with the saved tab selected and loads it.
    auto shot = scratch / "second.png";
    RunningMorvane second({"-MorvaneDataDir", data.string(), "-MorvaneScreenshot", shot.string()});
    ASSERT_TRUE(waitForFixturePaint(second, shot));
    fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / "shell-restored-window.png", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(second.terminate());
    auto again = readJSON(data / "tabs.json");
    // Whole entries are compared, ids included, so a restored tab that was given a new id would
    // fail here.
    EXPECT_EQ(again["tabs"], written["tabs"]);
    EXPECT_EQ(again["selected"], written["selected"]);
    fs::remove_all(scratch);
}

