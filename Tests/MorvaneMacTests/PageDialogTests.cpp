#include <gtkmm.h>

#include "MorvaneMac/Browser/MacPageDialog.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/WindowManager.h"

namespace morvane::test {
namespace {

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

Gtk::Window* openPanel() {
    for (auto* window : Gtk::Window::list_toplevels())
        if (window->get_name() == "mac-page-dialog" && window->get_visible()) return window;
    return nullptr;
}

unsigned long xidOf(Gtk::Window& window) { return gdk_x11_surface_get_xid(window.get_surface()->gobj()); }

// Real key presses into the panel.
bool pressInto(Gtk::Window& panel, const std::string& keys) {
    auto xid = std::to_string(xidOf(panel));
    return PageWindow::spawn({"xdotool", "windowraise", xid, "windowfocus", xid, "key", keys});
}

std::string answers(MacPage& page) { return run(page, "answers").value_or(nullptr).dump(); }

TEST(MacPageDialogs, ClosingTheWindowOrTheTabAnswersThemAsDismissed) {
    struct Case {
        const char* kind;
        bool closeTab;  // else the window's close button
        std::string answered;
    };
    for (const auto& c : std::vector<Case>{
             {"alert", false, R"(["undefined"])"},
             {"confirm", false, R"(["false"])"},
             {"prompt", false, R"(["null"])"},
             {"confirm", true, ""},
             {"prompt", true, ""},
         }) {
        SCOPED_TRACE(std::string(c.kind) + (c.closeTab ? " tab" : " window"));
        auto browser = std::make_shared<FakeBrowser>();
        auto page = browser->addTab(fixtureURL("dialogs.html"));
        ASSERT_TRUE(waitForTitle(*page, "Dialogs fixture"));
        PageWindow host(*page);
        int closeRequests = 0;
        host.window.signal_close_request().connect([&] { return ++closeRequests, true; }, false);

        ASSERT_TRUE(run(*page, std::string("ask('") + c.kind + "'); true").has_value());
        ASSERT_TRUE(runUntil([] { return openPanel() != nullptr; }));
        if (c.closeTab) {
            browser->closeFromPage(page->tabID());
            EXPECT_EQ(openPanel(), nullptr);
            continue;
        }
        ASSERT_TRUE(sendCloseButton(xidOf(host.window)));
        ASSERT_TRUE(runUntil([&] { return closeRequests == 1; }));
        EXPECT_EQ(openPanel(), nullptr);
        ASSERT_TRUE(runUntil([&] { return answers(*page) != "[]"; }));
        EXPECT_EQ(answers(*page), c.answered);
    }
}

TEST(MacPageDialogs, QuitAndCloseTabKeysWorkInsideThemEvenForAPageThatAsksAgainAndAgain) {
    auto app = Gtk::Application::create("app.morvane.PageDialogTests", Gio::Application::Flags::NON_UNIQUE);
    ASSERT_TRUE(app->register_application());
    int quits = 0, selectedTabCloses = 0;
    app->add_action("quit", [&] { ++quits; });
    app->add_action("closeTab", [&] { ++selectedTabCloses; });
    app->set_accel_for_action("app.quit", "<Control>q");
    app->set_accel_for_action("app.closeTab", "<Control>w");

    int shown = 0;
    MacPageDialog::presenter() = [&](Gtk::Widget* over, const MacPageDialogRequest& request,
                                     std::function<void(MacPageDialogAnswer)> done, std::function<void()> closeAsker) {
        ++shown;
        return MacPageDialog::present(over, request, std::move(done), std::move(closeAsker));
    };
    auto browser = std::make_shared<FakeBrowser>();
    auto other = browser->addTab(fixtureURL("hello.html"));
    auto page = browser->addTab(fixtureURL("dialogs.html"));
    browser->selected = other->tabID();
    ASSERT_TRUE(waitForTitle(*page, "Dialogs fixture"));
    PageWindow host(*page);
    host.window.set_application(app);

    ASSERT_TRUE(run(*page, "trap(); true").has_value());
    ASSERT_TRUE(runUntil([&] { return shown == 1 && openPanel(); }));
    ASSERT_TRUE(pressInto(*openPanel(), "ctrl+q"));
    ASSERT_TRUE(runUntil([&] { return quits == 1; }));
    // The quit key answered the panel; the page asks at once again.
    ASSERT_TRUE(runUntil([&] { return shown == 2 && openPanel(); }));

    ASSERT_TRUE(pressInto(*openPanel(), "ctrl+w"));
    ASSERT_TRUE(runUntil([&] { return !browser->closedByPage.empty(); }));
    // The tab that asked closes, not the selected one, and its panel goes with it.
    EXPECT_EQ(browser->closedByPage, std::vector<UUID>{page->tabID()});
    EXPECT_EQ(selectedTabCloses, 0);
    EXPECT_TRUE(page->isClosed());
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_EQ(browser->tabs.size(), 1u);
    MacPageDialog::presenter() = MacPageDialog::present;
}

}  // namespace
}  // namespace morvane::test
