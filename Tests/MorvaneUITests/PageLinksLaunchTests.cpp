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
using morvane::test::LayoutReport;
using morvane::test::pressUntil;
using morvane::test::Program;
using morvane::test::SavedTabs;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::sendKeys;

namespace {

SavedTabs saved(const fs::path& data) { return morvane::test::savedTabs(data); }

// A page whose one link fills the view, and the page it leads to; the tab list holds the first.
struct LinkPages {
    std::string page, target;
};
LinkPages writeLinkPages(const fs::path& folder, const fs::path& data) {
    fs::create_directories(data);
    std::ofstream(folder / "target.html") << "<!doctype html><title>Target</title><body>Arrived</body>";
    std::ofstream(folder / "links.html")
        << "<!doctype html><title>Links</title><style>html,body{margin:0;height:100%}"
           "a{display:block;height:100%;background:#2f6fd6;color:#fff;font:40px sans-serif}</style>"
           "<body><a id=go href=target.html>Go to the target</a></body>";
    LinkPages pages{"file://" + (folder / "links.html").string(), "file://" + (folder / "target.html").string()};
    Json tabs = Json::array({{{"id", UUID::random().string()}, {"url", pages.page}, {"title", ""}}});
    std::ofstream(data / "tabs.json") << Json{{"favorites", Json::array()}, {"tabs", tabs}, {"selected", tabs[0]["id"]}}.dump();
    return pages;
}

// The middle of the page under the toolbar, in the window's coordinates, once the card has settled.
std::optional<std::pair<double, double>> pageMiddle(LayoutReport& layout) {
    auto card = layout.settled("pad-page-card");
    auto toolbar = layout.settled("pad-page-toolbar");
    if (!card || !toolbar) return std::nullopt;
    const double top = (*toolbar)["y"].get<double>() + (*toolbar)["height"].get<double>();
    const double bottom = (*card)["y"].get<double>() + (*card)["height"].get<double>();
    return std::pair((*card)["x"].get<double>() + (*card)["width"].get<double>() / 2, (top + bottom) / 2);
}

// Whether the tab list saved the page's title: the page has been read, its link with it.
bool pageRead(const fs::path& data) {
    auto tabs = readJson(data / "tabs.json");
    return tabs && tabs->is_object() && (*tabs)["tabs"].size() == 1 && (*tabs)["tabs"][0].value("title", "") == "Links";
}

bool press(const Program& program, std::pair<double, double> at, int button) {
    return morvane::test::xdotool({"search", "--all", "--sync", "--onlyvisible", "--pid", program.pid(), "--name", "Morvane$",
                                   "windowfocus", "--sync", "mousemove", "--window", "%1", std::to_string(int(at.first)),
                                   std::to_string(int(at.second)), "click", std::to_string(button)});
}

}  // namespace

// A middle click on a link opens it in a background tab after this one, as a Ctrl-click does;
// this page stays shown where it is.
TEST(PageLinksLaunch, AMiddleClickOpensTheLinkInABackgroundTab) {
    morvane::test::ScratchFolder scratch("morvane-ui-middle-click");
    const fs::path data = scratch.path() / "data";
    const LinkPages pages = writeLinkPages(scratch.path(), data);
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-url-pill") || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());
    auto middle = pageMiddle(layout);
    ASSERT_TRUE(middle) << layout.last.dump();

    // Clicked once the page has been read: a second click would open a second tab.
    ASSERT_TRUE(runUntil([&] { return pageRead(data); }, 60s));
    ASSERT_TRUE(press(morvane, *middle, 2));
    ASSERT_TRUE(runUntil([&] { return saved(data).urls.size() == 2; }, 40s)) << saved(data).urls.size();
    EXPECT_EQ(saved(data).urls, (std::vector<std::string>{pages.page, pages.target}));
    EXPECT_EQ(saved(data).selected, pages.page);
}

// The link's menu names tabs, not windows: its new-tab item opens the link behind this page.
TEST(PageLinksLaunch, TheLinkMenuOpensTheLinkInANewTab) {
    morvane::test::ScratchFolder scratch("morvane-ui-link-menu");
    const fs::path data = scratch.path() / "data";
    const LinkPages pages = writeLinkPages(scratch.path(), data);
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-url-pill") || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());
    auto middle = pageMiddle(layout);
    ASSERT_TRUE(middle) << layout.last.dump();

    // The menu is the page's own, named for the report, asked for once the page has been read.
    // One that shows without the link item (the link not yet laid out) is put away and asked for
    // again; a press is made again only once frames drawn after it show no menu.
    ASSERT_TRUE(runUntil([&] { return pageRead(data); }, 60s));
    auto linkMenu = [&] { return layout.find("pad-page-menu-item", "Open Link in New Tab") != nullptr; };
    ASSERT_TRUE(runUntil(
        [&] {
            if (linkMenu()) return true;
            if (layout.find("pad-page-menu") &&
                !pressUntil(layout, [&] { return morvane::test::pressKeys(morvane, {"key", "Escape"}); }, [&] { return !layout.find("pad-page-menu"); }, 20s))
                return false;
            return pressUntil(layout, [&] { return press(morvane, *middle, 3); }, [&] { return layout.find("pad-page-menu") != nullptr; }, 20s) &&
                   runUntil([&] { return linkMenu(); }, 5s);
        },
        60s))
        << layout.last.dump();
    const auto items = layout.texts("pad-page-menu-item");
    for (const auto& item : items) EXPECT_EQ(item.find("Window"), std::string::npos) << item;
    ASSERT_TRUE(morvane::test::clickOn(morvane, layout, "pad-page-menu-item", "Open Link in New Tab"));
    ASSERT_TRUE(runUntil([&] { return saved(data).urls.size() == 2; }, 20s));
    EXPECT_EQ(saved(data).urls, (std::vector<std::string>{pages.page, pages.target}));
    EXPECT_EQ(saved(data).selected, pages.page);
}
