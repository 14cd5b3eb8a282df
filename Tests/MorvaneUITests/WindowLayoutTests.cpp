#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/UUID.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;

namespace {

struct Program {
    explicit Program(std::vector<std::string> args) {
        std::vector<const char*> argv{MORVANE_PROGRAM};
        for (auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        GError* error = nullptr;
        process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        if (process) g_subprocess_wait_async(process, nullptr, +[](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; }, &exited);
    }
    ~Program() {
        if (process && !exited) {
            g_subprocess_force_exit(process);
            morvane::test::runUntil([&] { return exited; }, std::chrono::seconds(10));
        }
        if (process) g_object_unref(process);
    }
    GSubprocess* process = nullptr;
    bool exited = false;
};

nlohmann::json readJSON(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

std::vector<nlohmann::json> entries(const nlohmann::json& report, const std::string& name) {
    std::vector<nlohmann::json> out;
    if (report.is_array())
        for (const auto& e : report)
            if (e["name"] == name) out.push_back(e);
    return out;
}

// Mean brightness of a region of the picture, 0...255.
double brightness(GdkPixbuf* pixbuf, int x0, int y0, int w, int h) {
    int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / (w * h);
}

}  // namespace

TEST(WindowLayout, SidebarCardAndTogglesWhereTheyBelong) {
    auto folder = fs::temp_directory_path() / ("morvane-ui-window-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto shot = folder / "window.png";
    auto layout = fs::path(shot.string() + ".layout.json");
    std::string page = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/shell-page.html";
    Program morvane({"-MorvaneDataDir", "fresh", "-MorvaneOpenURL", page, "-MorvaneScreenshot", shot.string()});
    nlohmann::json report;
    morvane::test::runUntil([&] {
        if (fs::exists(shot) && fs::exists(layout)) report = readJSON(layout);
        return !entries(report, "pad-page-card").empty() || morvane.exited;
    }, std::chrono::seconds(60));
    // A few more pictures follow while the page paints; take one once two reports in a row agree.
    morvane::test::LayoutReport beside{layout};
    ASSERT_TRUE(beside.settled("pad-page-card")) << beside.last.dump();
    report = readJSON(layout);
    ASSERT_TRUE(report.is_array());

    fs::create_directories(MORVANE_ARTIFACTS_DIR);
    fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / "window-layout.png", fs::copy_options::overwrite_existing);

    auto one = [&](const std::string& name) {
        auto found = entries(report, name);
        EXPECT_FALSE(found.empty()) << name;
        return found.empty() ? nlohmann::json{{"x", -1}, {"y", -1}, {"width", 0}, {"height", 0}} : found.front();
    };
    auto sidebar = one("pad-sidebar"), card = one("pad-page-card"), toggle = one("pad-sidebar-toggle"), newTab = one("pad-new-tab");
    auto root = one("pad-root");
    double top = root["y"];  // below the menu bar
    double width = root["width"];
    EXPECT_EQ(width, 1280);
    // The sidebar is 268 wide (min(0.3 × 1280, 268)) with its insets; the card follows it.
    EXPECT_NEAR(double(sidebar["x"]), 17, 0.5);
    EXPECT_NEAR(double(sidebar["x"]) + double(sidebar["width"]), 260, 0.5);
    EXPECT_NEAR(double(card["x"]), 268, 0.5);
    EXPECT_NEAR(double(card["y"]), top + 10, 0.5);
    EXPECT_NEAR(double(card["width"]), 1280 - 268 - 10, 0.5);
    // The hide button begins 74 points from the sidebar's edge, in the toolbar row.
    EXPECT_NEAR(double(toggle["x"]), 74, 0.5);
    EXPECT_LT(double(toggle["y"]), top + 60);
    // Favourite tiles: four to a row in the sidebar, above the New Tab row.
    auto tiles = entries(report, "pad-favorite");
    ASSERT_GE(tiles.size(), 1u);
    for (const auto& t : tiles) {
        EXPECT_GE(double(t["x"]), 17);
        EXPECT_LE(double(t["x"]) + double(t["width"]), 260.5);
        EXPECT_EQ(double(t["height"]), 46);
        EXPECT_LT(double(t["y"]), double(newTab["y"]));
    }
    EXPECT_GE(double(newTab["x"]), 17);
    EXPECT_TRUE(entries(report, "pad-sidebar-show").empty());  // the card's show button hides while the sidebar shows
    EXPECT_FALSE(entries(report, "pad-ask-morvane").empty());
    EXPECT_FALSE(entries(report, "pad-library").empty());

    // The picture: a dark themed sidebar beside the bright page card.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(shot.c_str(), nullptr);
    ASSERT_NE(pixbuf, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 1280);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 820);
    EXPECT_LT(brightness(pixbuf, 20, 500, 200, 200), 80);
    EXPECT_GT(brightness(pixbuf, 600, int(top) + 20, 200, 20), 200);  // the card's light toolbar strip
    g_object_unref(pixbuf);
}

// At 800 × 600 with the agent panel the sidebar leaves the row and the card keeps 400 points;
// the card's Show Sidebar button brings it over the page, Escape puts it away, Ctrl+S brings it
// back, and choosing a tab in it (the one shown, or another) puts it away.
TEST(WindowLayout, AtEightHundredTheSidebarShowsOverThePage) {
    using namespace std::chrono_literals;
    morvane::test::ScratchFolder scratch("morvane-ui-narrow");
    const fs::path data = scratch.path() / "data", report = scratch.path() / "layout.json";
    fs::create_directories(data);
    const std::string page = "file://" + std::string(MORVANE_FIXTURES_DIR) + "/shell-page.html";
    std::vector<std::string> urls{page + "?one", page + "?two"};
    auto tabs = nlohmann::json::array();
    for (const auto& url : urls) tabs.push_back({{"id", morvane::UUID::random().string()}, {"url", url}, {"title", ""}});
    std::ofstream(data / "tabs.json") << nlohmann::json{{"favorites", nlohmann::json::array()}, {"tabs", tabs}, {"selected", tabs[0]["id"]}}.dump();

    morvane::test::Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneLayoutReport", report.string()});
    nlohmann::json shown;
    auto latest = [&] {
        if (auto r = morvane::test::readJson(report)) shown = *r;
        return shown;
    };
    auto one = [&](const std::string& name) {
        auto found = entries(shown, name);
        return found.empty() ? nlohmann::json() : found.front();
    };
    ASSERT_TRUE(morvane::test::runUntil([&] { return !entries(latest(), "pad-agent-panel").empty() || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane::test::xdotool({"search", "--all", "--sync", "--onlyvisible", "--pid", morvane.pid(), "--name", "Morvane$", "windowsize", "800", "600"}));
    ASSERT_TRUE(morvane::test::runUntil([&] {
        latest();
        return !one("pad-root").is_null() && one("pad-root")["width"] == 800 && entries(shown, "pad-sidebar").empty() &&
               !entries(shown, "pad-sidebar-show").empty();
    }, 20s)) << shown.dump();
    EXPECT_NEAR(double(one("pad-page-card")["x"]), 10, 0.5);
    EXPECT_NEAR(double(one("pad-page-card")["width"]), 400, 0.5);
    EXPECT_NEAR(double(one("pad-agent-panel")["width"]), 372, 0.5);

    auto over = [&] {
        return morvane::test::runUntil([&] {
            latest();
            auto sidebar = one("pad-sidebar");
            return !sidebar.is_null() && std::abs(double(sidebar["x"]) - 17) < 1 && !entries(shown, "pad-sidebar-scrim").empty();
        }, 20s);
    };
    auto away = [&] { return morvane::test::runUntil([&] { return entries(latest(), "pad-sidebar").empty(); }, 20s); };
    morvane::test::LayoutReport layout{report};
    ASSERT_TRUE(morvane::test::clickOn(morvane, layout, "pad-sidebar-show")) << layout.last.dump();
    ASSERT_TRUE(over()) << shown.dump();
    // The card stays where it was, under the sidebar.
    EXPECT_NEAR(double(one("pad-page-card")["x"]), 10, 0.5);

    const fs::path shot = scratch.path() / "sidebar-over-page.png";
    std::ofstream(report.string() + ".shot") << shot.string() << "\n";
    ASSERT_TRUE(morvane::test::runUntil([&] { return fs::exists(shot); }, 20s));
    fs::create_directories(MORVANE_ARTIFACTS_DIR);
    fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / "sidebar-over-page.png", fs::copy_options::overwrite_existing);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(shot.c_str(), nullptr);
    ASSERT_NE(pixbuf, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 800);
    EXPECT_LT(brightness(pixbuf, 20, 400, 200, 150), 80);  // the dark sidebar lies where the light card was
    g_object_unref(pixbuf);

    ASSERT_TRUE(morvane::test::sendKeys(morvane, {"key", "--clearmodifiers", "Escape"}));
    EXPECT_TRUE(away());
    ASSERT_TRUE(morvane::test::sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+s"}));
    ASSERT_TRUE(over());

    ASSERT_EQ(entries(shown, "pad-tab-row").size(), 2u);
    // The tab already shown, chosen again, puts it away as well. Choosing a tab twice is
    // harmless, so a click the rows' rebuilding took is made again while the sidebar stays.
    auto gone = [&] { return entries(latest(), "pad-sidebar").empty(); };
    EXPECT_TRUE(morvane::test::clickUntil(morvane, layout, "pad-tab-row", gone, 0)) << shown.dump();
    ASSERT_TRUE(morvane::test::sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+s"}));
    ASSERT_TRUE(over());
    ASSERT_EQ(entries(shown, "pad-tab-row").size(), 2u);
    auto chosen = [&] {
        auto saved = morvane::test::readJson(data / "tabs.json");
        return saved && saved->value("selected", "") == tabs[1]["id"];
    };
    EXPECT_TRUE(morvane::test::clickUntil(morvane, layout, "pad-tab-row", [&] { return gone() && chosen(); }, 1)) << shown.dump();

    // The size the user gave the window is the one it opens with next time.
    morvane.quit();
    EXPECT_TRUE(morvane.endedCleanly());
    fs::remove(report);
    morvane::test::Program again({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", report.string()});
    EXPECT_TRUE(morvane::test::runUntil([&] {
        latest();
        return !one("pad-root").is_null() && one("pad-root")["width"] == 800 &&
               double(one("pad-root")["y"]) + double(one("pad-root")["height"]) == 600;
    }, 60s)) << one("pad-root").dump();
}
