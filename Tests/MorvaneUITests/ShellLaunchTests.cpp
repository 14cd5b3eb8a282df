#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;

namespace {

// The real program as a child process, ended politely when the test is done with it.
class RunningMorvane {
public:
    explicit RunningMorvane(std::vector<std::string> args) {
        std::vector<const char*> argv{MORVANE_PROGRAM};
        for (auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        GError* error = nullptr;
        process_ = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        if (process_) g_subprocess_wait_async(process_, nullptr, +[](GObject*, GAsyncResult*, gpointer done) {
            *static_cast<bool*>(done) = true;
        }, &exited_);
    }
    ~RunningMorvane() {
        if (process_ && !exited_) {
            g_subprocess_force_exit(process_);
            morvane::test::runUntil([&] { return exited_; }, std::chrono::seconds(10));
        }
        if (process_) g_object_unref(process_);
    }
    bool alive() const { return process_ && !exited_; }
    // SIGTERM: the program quits as from the menu and writes its state.
    bool terminate() {
        if (!process_) return false;
        g_subprocess_send_signal(process_, SIGTERM);
        return morvane::test::runUntil([&] { return exited_; }, std::chrono::seconds(20));
    }
    int exitStatus() const { return g_subprocess_get_if_exited(process_) ? g_subprocess_get_exit_status(process_) : -1; }

private:
    GSubprocess* process_ = nullptr;
    bool exited_ = false;
};

// Share of the picture's pixels close to the fixture page's blue, #2F6FD6.
double fixtureColourShare(const fs::path& png) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
    if (!pixbuf) return 0;
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    long hits = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            if (std::abs(p[0] - 0x2F) < 12 && std::abs(p[1] - 0x6F) < 12 && std::abs(p[2] - 0xD6) < 12) ++hits;
        }
    g_object_unref(pixbuf);
    return double(hits) / (double(width) * height);
}

fs::path newScratchFolder(const std::string& name) {
    auto folder = fs::temp_directory_path() / ("morvane-ui-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace

TEST(ShellLaunch, OpensTheWindowWithTheGivenPage) {
    auto scratch = newScratchFolder("launch");
    auto shot = scratch / "window.png";
    std::string page = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/shell-page.html";
    RunningMorvane morvane({"-MorvaneDataDir", "fresh", "-MorvaneOpenURL", page, "-MorvaneScreenshot", shot.string()});

    // The page fills most of the 1280x820 window; a blank or unpainted window has none of its blue.
    double share = 0;
    bool painted = morvane::test::runUntil([&] {
        if (fs::exists(shot)) share = fixtureColourShare(shot);
        return share > 0.5 || !morvane.alive();
    }, std::chrono::seconds(60));
    ASSERT_TRUE(morvane.alive()) << "the program ended early";
    EXPECT_TRUE(painted && share > 0.5) << "fixture colour covers only " << share;

    fs::create_directories(MORVANE_ARTIFACTS_DIR);
    fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / "shell-launch-window.png", fs::copy_options::overwrite_existing);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(shot.c_str(), nullptr);
    ASSERT_NE(pixbuf, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 1280);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 820);
    g_object_unref(pixbuf);

    EXPECT_TRUE(morvane.terminate());
    EXPECT_EQ(morvane.exitStatus(), 0);
    fs::remove_all(scratch);
}
