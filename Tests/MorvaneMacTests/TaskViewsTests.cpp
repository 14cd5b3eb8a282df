#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit/webkit.h>

#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Tasks/MacTaskRail.h"
#include "MorvaneMac/UI/Tasks/MacTaskRailStills.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace morvane::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
struct Folder {
    fs::path path;
    Folder() {
        char pattern[] = "/tmp/morvane-task-views-XXXXXX";
        path = g_mkdtemp(pattern);
    }
    ~Folder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};
}  // namespace

// A still is taken only of a page shown in a window with a width, one snapshot at a time,
// scaled to the still width; it goes with its page.
TEST(TaskRailStills, SnapshotsShownPagesOneAtATimeAndForgetsClosedOnes) {
    gtk_init();
    Folder folder;
    auto browser = MacBrowser::create(folder.path / "data");
    auto shown = browser->open(fixtureURL("hello.html"), std::nullopt, false);
    auto second = browser->open(fixtureURL("hello.html"), std::nullopt, false);
    auto hidden = browser->open(fixtureURL("hello.html"), std::nullopt, false);
    for (const auto& t : {shown, second, hidden}) ASSERT_TRUE(browser->page(t.id));

    Gtk::Window window;
    Gtk::Box stack{Gtk::Orientation::VERTICAL};
    for (const auto& t : {shown, second}) {
        auto* view = Glib::wrap(GTK_WIDGET(browser->page(t.id)->webView()));
        view->set_size_request(640, 300);
        stack.append(*view);
    }
    window.set_child(stack);
    window.present();
    ASSERT_TRUE(runUntil([&] { return gtk_widget_get_width(GTK_WIDGET(browser->page(second.id)->webView())) > 0; }, 20s));
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(browser->page(second.id)->webView()); }, 20s));

    auto& stills = MacTaskRailStills::shared();
    const int before = stills.taken();
    ASSERT_TRUE(runTask(stills.refresh({hidden.id, shown.id, second.id}, browser), 30s));
    EXPECT_EQ(stills.taken() - before, 2);
    EXPECT_EQ(stills.maxInFlight(), 1);
    ASSERT_TRUE(stills.images().contains(shown.id));
    EXPECT_TRUE(stills.images().contains(second.id));
    EXPECT_FALSE(stills.images().contains(hidden.id));
    EXPECT_EQ(stills.images().at(shown.id)->get_width(), MacTaskRailStills::stillWidth);

    stack.remove(*Glib::wrap(GTK_WIDGET(browser->page(second.id)->webView())));
    browser->close(second.id);
    ASSERT_TRUE(runTask(stills.refresh({}, browser), 10s));
    EXPECT_FALSE(stills.images().contains(second.id));
    EXPECT_TRUE(stills.images().contains(shown.id));
    stack.remove(*Glib::wrap(GTK_WIDGET(browser->page(shown.id)->webView())));
}

// The user's own file opens with its default application, unless it could run: then never.
TEST(TaskRailFiles, OnlyFilesThatCannotRunAreHandedToTheirApplication) {
    Folder folder;
    auto write = [&](const std::string& name, const std::string& bytes, fs::perms perms) {
        const auto path = folder.path / name;
        std::ofstream(path) << bytes;
        fs::permissions(path, perms);
        return path;
    };
    const auto plain = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_TRUE(MacTaskRail::launchable(write("notes.txt", "hello", plain)));
    EXPECT_TRUE(MacTaskRail::launchable(write("paper.pdf", "%PDF-1.4", plain)));
    EXPECT_FALSE(MacTaskRail::launchable(write("run.txt", "hello", plain | fs::perms::owner_exec)));
    EXPECT_FALSE(MacTaskRail::launchable(write("evil.desktop", "[Desktop Entry]\nExec=sh -c id\n", plain)));
    EXPECT_FALSE(MacTaskRail::launchable(write("setup.sh", "#!/bin/sh\nid\n", plain)));
    EXPECT_FALSE(MacTaskRail::launchable(write("tool.py", "import os\n", plain)));
    EXPECT_FALSE(MacTaskRail::launchable(folder.path / "missing.txt"));
    EXPECT_FALSE(MacTaskRail::launchable(folder.path));
}
