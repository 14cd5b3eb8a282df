/*
 * Checks the stills of the task rail, its rule for which files may be opened, and the task page
 * with its rename and shortcuts. The stills come from one shared object that outlives a test, so
 * its counter is compared with an earlier reading. The task page runs on a scripted agent host,
 * and its state follows the selected tab and the chat through the main loop, hence the waits
 * between an action and its check. The shortcuts are real key presses sent by xdotool, so that
 * part needs an X11 display.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Tasks/MacTaskBar.h"
#include "MorvaneMac/UI/Tasks/MacTaskPage.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"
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
        // A writable array, because g_mkdtemp replaces the X's in place and returns the same
        // pointer; the path copies the text before the array goes.
        char pattern[] = "/tmp/morvane-task-views-XXXXXX";
        path = g_mkdtemp(pattern);
    }
    ~Folder() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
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
    // The hidden tab has a page as well, so its missing still later comes from not being in a
    // window.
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
    // A widget's width is 0 until it has been laid out, and a page without a width gets no still.
    ASSERT_TRUE(runUntil([&] { return gtk_widget_get_width(GTK_WIDGET(browser->page(second.id)->webView())) > 0; }, 20s));
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(browser->page(second.id)->webView()); }, 20s));

    auto& stills = MacTaskRailStills::shared();
    const int before = stills.taken();
    // The tab that can't be pictured comes first, so this also shows that skipping it doesn't end
    // the round: three asked for, two taken.
    ASSERT_TRUE(runTask(stills.refresh({hidden.id, shown.id, second.id}, browser), 30s));
    EXPECT_EQ(stills.taken() - before, 2);
    EXPECT_EQ(stills.maxInFlight(), 1);
    ASSERT_TRUE(stills.images().contains(shown.id));
    EXPECT_TRUE(stills.images().contains(second.id));
    EXPECT_FALSE(stills.images().contains(hidden.id));
    EXPECT_EQ(stills.images().at(shown.id)->get_width(), MacTaskRailStills::stillWidth);

    stack.remove(*Glib::wrap(GTK_WIDGET(browser->page(second.id)->webView())));
    browser->close(second.id);
    // An empty request takes no picture but still drops those of closed tabs. The open tab keeps
    // its still although it wasn't asked for.
    ASSERT_TRUE(runTask(stills.refresh({}, browser)));
    EXPECT_FALSE(stills.images().contains(second.id));
    EXPECT_TRUE(stills.images().contains(shown.id));
    stack.remove(*Glib::wrap(GTK_WIDGET(browser->page(shown.id)->webView())));
}

// The user's own file opens with its default application, unless it could run: then never.
TEST(TaskRailFiles, OnlyFilesThatCannotRunAreHandedToTheirApplication) {
    Folder folder;
    auto write = [&](const std::string& name, const std::string& bytes, fs::perms perms) {
        const auto path = folder.path / name;
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the permissions change and the file is judged.
        std::ofstream(path) << bytes;
        fs::permissions(path, perms);
        return path;
    };
    const auto plain = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_TRUE(MacTaskRail::launchable(write("notes.txt", "hello", plain)));
    EXPECT_TRUE(MacTaskRail::launchable(write("paper.pdf", "%PDF-1.4", plain)));
    // Same bytes and same ending as notes.txt, so the execute bit alone makes the difference. The
    // three files after it lack that bit and are refused all the same.
    EXPECT_FALSE(MacTaskRail::launchable(write("run.txt", "hello", plain | fs::perms::owner_exec)));
    EXPECT_FALSE(MacTaskRail::launchable(write("evil.desktop", "[Desktop Entry]\nExec=sh -c id\n", plain)));
    EXPECT_FALSE(MacTaskRail::launchable(write("setup.sh", "#!/bin/sh\nid\n", plain)));
    EXPECT_FALSE(MacTaskRail::launchable(write("tool.py", "import os\n", plain)));
    EXPECT_FALSE(MacTaskRail::launchable(folder.path / "missing.txt"));
    EXPECT_FALSE(MacTaskRail::launchable(folder.path));
}

namespace {
// Name and type must both match, and a widget of the right name but another type doesn't end the
// search. Hidden widgets are found too, which the visibility checks below rely on.
template <class W>
W* named(Gtk::Widget& root, const std::string& name) {
    if (root.get_name().raw() == name)
        if (auto* w = dynamic_cast<W*>(&root)) return w;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named<W>(*child, name)) return found;
    return nullptr;
}
}  // namespace

// The task page follows the selected tab; an empty task offers its starters, which fill the
// composer without sending; the rename question starts from the chat's title and a cancel
// renames nothing.
TEST(TaskPageView, ShowsTheSelectedTaskAndRenamesItsChat) {
    AgentHost host;
    // Sets up gtkmm's wrapper tables, which starting GTK through its C interface alone doesn't do.
    Gtk::init_gtkmm_internals();
    MacWindowState window;
    auto* page = Gtk::make_managed<MacTaskPage>(host.browser, host.agent, window, AgentPanelView::Options());
    Gtk::Window shell;
    shell.set_child(*page);
    shell.set_default_size(1000, 700);
    shell.present();
    // Selecting an ordinary tab must hide the task page, so its return below is really caused by
    // the new task.
    host.browser->open("about:blank", std::nullopt, true);
    ASSERT_TRUE(runUntil([&] { return !page->get_visible(); }));

    host.agent->newTask();
    ASSERT_TRUE(runUntil([&] { return page->get_visible() && page->bar() && page->get_mapped(); }));
    const UUID chat = *page->chat();
    EXPECT_EQ(page->bar()->title(), "New task");
    EXPECT_FALSE(named<Gtk::Widget>(*page, "pad-task-rail-button")->get_visible());
    auto* starter = named<Gtk::Button>(*page, "pad-task-starter");
    ASSERT_NE(starter, nullptr);
    starter->activate();
    // The starter's text lands in the draft only; the next check shows that no turn was made.
    ASSERT_TRUE(runUntil([&] { return page->panel()->state().draft.peek() == "Plan a weekend trip"; }));
    EXPECT_TRUE(host.agent->sessions().at(chat).turns.empty());

    // A chat with no turns that is not in the history starts the rename from "New chat".
    page->startRename(chat);
    auto* field = named<Gtk::Entry>(*page, "morvane-rename-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->get_text(), "New chat");
    field->set_text("Something else");
    named<Gtk::Button>(*page, "pad-task-rename-cancel")->activate();
    ASSERT_TRUE(runUntil([&] { return !named<Gtk::Widget>(*page, "pad-task-rename")->get_visible(); }));
    EXPECT_EQ(host.agent->sessions().at(chat).title, "New chat");

    host.script->answer("Here is a plan.");
    host.agent->send("Plan a weekend trip", std::nullopt);
    ASSERT_TRUE(host.idle(chat));
    ASSERT_TRUE(runUntil([&] { return page->bar()->title() == "Plan a weekend trip"; }));
    page->startRename(chat);
    // Looked up afresh, without relying on the field from the first rename still being the one in
    // use.
    field = named<Gtk::Entry>(*page, "morvane-rename-field");
    EXPECT_EQ(field->get_text(), "Plan a weekend trip");
    // Spaces at both ends and the newline are trimmed, so "  Lisbon in May \n" becomes "Lisbon in
    // May" in the bar, the chat and the tab.
    field->set_text("  Lisbon in May \n");
    named<Gtk::Button>(*page, "pad-task-rename-confirm")->activate();
    ASSERT_TRUE(runUntil([&] { return page->bar()->title() == "Lisbon in May"; }));
    EXPECT_EQ(host.agent->sessions().at(chat).title, "Lisbon in May");
    EXPECT_EQ(host.browser->tabs().selectedTab()->title, "Lisbon in May");

    // The More menu's keys work with the menu closed: Ctrl+Y the history, Ctrl+I the session.
    const std::string xid = std::to_string(gdk_x11_surface_get_xid(shell.get_surface()->gobj()));
    auto press = [&](const char* chord) {
        // Raises the window and, with --sync, waits until it has the focus, since the key goes to
        // whichever window is focused.
        return PageWindow::spawn({"xdotool", "windowraise", xid, "windowfocus", "--sync", xid, "key", "--clearmodifiers", chord});
    };
    ASSERT_TRUE(press("ctrl+y"));
    ASSERT_TRUE(runUntil([&] { return page->bar()->historyOpen(); }));
    ASSERT_TRUE(press("ctrl+i"));
    // Opening the session info must also close the history, so the two are never left open
    // together.
    ASSERT_TRUE(runUntil([&] { return page->bar()->sessionInfoOpen() && !page->bar()->historyOpen(); }));
    shell.unset_child();
}
