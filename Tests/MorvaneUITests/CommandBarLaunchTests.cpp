#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;

namespace {

class Program {
public:
    Program(std::vector<std::string> args, const fs::path& tmpdir) {
        std::vector<const char*> argv{MORVANE_PROGRAM};
        for (auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        g_subprocess_launcher_setenv(launcher, "TMPDIR", tmpdir.c_str(), TRUE);
        GError* error = nullptr;
        process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
        g_object_unref(launcher);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        if (process_) {
            g_subprocess_wait_async(process_, nullptr, +[](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; },
                                    &exited_);
        }
    }
    ~Program() {
        if (process_ && !exited_) {
            g_subprocess_send_signal(process_, SIGTERM);
            if (!morvane::test::runUntil([&] { return exited_; }, std::chrono::seconds(20))) g_subprocess_force_exit(process_);
            morvane::test::runUntil([&] { return exited_; }, std::chrono::seconds(10));
        }
        if (process_) g_object_unref(process_);
    }
    bool alive() const { return process_ && !exited_; }

private:
    GSubprocess* process_ = nullptr;
    bool exited_ = false;
};

struct Picture {
    GdkPixbuf* pixbuf = nullptr;
    explicit Picture(const fs::path& png) : pixbuf(gdk_pixbuf_new_from_file(png.c_str(), nullptr)) {}
    ~Picture() {
        if (pixbuf) g_object_unref(pixbuf);
    }
    // Light: the command bar's panel over the dimmed blue page.
    bool light(int x, int y) const {
        const guchar* p = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * gdk_pixbuf_get_n_channels(pixbuf);
        return p[0] > 170 && p[1] > 170 && p[2] > 170;
    }
    bool blue(int x, int y) const {
        const guchar* p = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * gdk_pixbuf_get_n_channels(pixbuf);
        return p[2] > 120 && p[0] < 90;
    }
};

}  // namespace

// The launch text goes into the bar, and made-up completions fill its list: the panel stands
// over the page from a sixth of the way down and reaches far below its field.
TEST(CommandBarLaunch, TheBarShowsTheLaunchTextWithCompletions) {
    const auto scratch = fs::temp_directory_path() / ("morvane-ui-commandbar-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const auto shot = scratch / "window.png";
    const std::string page = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/shell-page.html";
    // The program writes its pictures into the folder until it ends, so it ends before the folder goes.
    auto morvane = std::make_unique<Program>(std::vector<std::string>{"-MorvaneDataDir", "fresh", "-MorvaneOpenURL", page, "-MorvaneCommandBar",
                                                                      "weather", "-MorvaneFakeSuggestions", "YES", "-MorvaneScreenshot", shot.string()},
                                             scratch);
    bool shown = false;
    morvane::test::runUntil(
        [&] {
            if (fs::exists(shot)) {
                Picture picture(shot);
                // Field row and the sixth completion row, both inside the panel; the page beside it.
                shown = picture.pixbuf && gdk_pixbuf_get_width(picture.pixbuf) >= 1200 && picture.light(640, 200) &&
                        picture.light(900, 600) && picture.blue(1200, 400);
            }
            return shown || !morvane->alive();
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(shown);
    if (fs::exists(shot)) {
        fs::create_directories(MORVANE_ARTIFACTS_DIR);
        fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / "command-bar-launch.png", fs::copy_options::overwrite_existing);
    }
    morvane.reset();
    fs::remove_all(scratch);
}
