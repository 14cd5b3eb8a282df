#include <fstream>
#include <gtkmm.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MobileTaskRail.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPageDialog.h"
#include "MorvaneMac/UI/Page/PageToolbar.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/RunTask.h"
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

// A real key press into the open panel, made again only when it was lost: the panel takes the
// focus first, but another test's window opening on the shared display may take it back before
// the key arrives. A key the panel saw is never pressed twice; one is lost when the panel gave up
// the focus without seeing it.
bool pressInto(const std::string& keys, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        Gtk::Window* panel = openPanel();
        if (!panel) break;
        // Shared with the panel's own handlers, which may outlive this call with the panel.
        struct Seen {
            bool key = false, focusLeft = false;
        };
        auto seen = std::make_shared<Seen>();
        auto keysSeen = Gtk::EventControllerKey::create();
        keysSeen->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        keysSeen->signal_key_pressed().connect([seen](guint, guint, Gdk::ModifierType) { return seen->key = true, false; }, false);
        panel->add_controller(keysSeen);
        auto focus = panel->property_is_active().signal_changed().connect([seen, panel] {
            if (!panel->is_active()) seen->focusLeft = true;
        });
        auto xid = std::to_string(xidOf(*panel));
        PageWindow::spawn({"xdotool", "windowraise", xid, "windowfocus", "--sync", xid, "key", keys});
        runUntil([&] { return done() || seen->key || seen->focusLeft; });
        focus.disconnect();  // safe on a connection its panel took with it
        if (done() || seen->key) return runUntil(done);
        if (!seen->focusLeft) return false;
    }
    return done();
}

// Answers each question at once, leaving or staying as `leave` says then, and counts the leave
// questions in `asked`.
void answerAtOnce(int& asked, const bool& leave) {
    MacPageDialog::presenter() = [&asked, &leave](Gtk::Widget*, const MacPageDialogRequest& request,
                                                  std::function<void(MacPageDialogAnswer)> done, std::function<void()>) {
        asked += request.kind == MacPageDialogRequest::Kind::leave;
        done(MacPageDialogAnswer{leave, std::nullopt});
        return MacPageDialogDismiss();
    };
}

std::string answers(MacPage& page) { return run(page, "answers").value_or(nullptr).dump(); }

// A selected tab on the fixture that asks before it is left, beside another tab; its page once
// loaded, or none.
std::pair<UUID, std::shared_ptr<MacPage>> openLeaveFixture(MacBrowser& browser) {
    browser.open(fixtureURL("hello.html"), std::nullopt, false);
    const UUID id = browser.open(fixtureURL("leave.html"), std::nullopt, true).id;
    auto page = browser.page(id);
    if (page && !waitForTitle(*page, "Leave fixture")) page = nullptr;
    return {id, page};
}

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
        PageWindow host(*page, PageWindow::Place::origin);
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
    int quits = 0;
    app->add_action("quit", [&] { ++quits; });
    // Keys without modifiers: the keyboard is shared with tests that hold Control meanwhile.
    app->set_accel_for_action("app.quit", "F9");
    app->set_accel_for_action("app.closeTab", "F8");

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
    PageWindow host(*page, PageWindow::Place::origin);
    host.window.set_application(app);

    ASSERT_TRUE(run(*page, "trap(); true").has_value());
    ASSERT_TRUE(runUntil([&] { return shown == 1 && openPanel(); }));
    ASSERT_TRUE(pressInto("F9", [&] { return quits > 0; }));
    // The quit key answered the panel; the page asks at once again.
    ASSERT_TRUE(runUntil([&] { return shown == 2 && openPanel(); }));

    ASSERT_TRUE(pressInto("F8", [&] { return !browser->closedByPage.empty(); }));
    // The tab that asked closes, not the selected one, and its panel goes with it.
    EXPECT_EQ(browser->closedByPage, std::vector<UUID>{page->tabID()});
    EXPECT_TRUE(page->isClosed());
    EXPECT_EQ(openPanel(), nullptr);
    ASSERT_EQ(browser->tabs.size(), 1u);
    EXPECT_EQ(browser->tabs.front().id, other->tabID());
    MacPageDialog::presenter() = MacPageDialog::present;
}

// A page is closed through the engine's own close request: one with a leave question asks it
// (once the user has worked in it) and may go only when the user leaves; one without closes at once.
TEST(MacPageDialogs, AskingToCloseAPageLetsItsLeaveQuestionShow) {
    struct Case {
        const char* page;
        const char* title;
        std::optional<bool> leave;  // the user's answer; none when no question may come
        bool closes;
    };
    for (const auto& c : std::vector<Case>{
             {"hello.html", "Hello fixture", std::nullopt, true},
             {"leave.html", "Leave fixture", false, false},
             {"leave.html", "Leave fixture", true, true},
         }) {
        SCOPED_TRACE(std::string(c.page) + (c.leave ? (*c.leave ? " leave" : " stay") : ""));
        std::vector<MacPageDialogRequest> asked;
        MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                         std::function<void()>) {
            asked.push_back(request);
            done(MacPageDialogAnswer{c.leave.value_or(true), std::nullopt});
            return MacPageDialogDismiss();
        };
        auto browser = std::make_shared<FakeBrowser>();
        auto page = browser->addTab(fixtureURL(c.page));
        ASSERT_TRUE(waitForTitle(*page, c.title));
        PageWindow host(*page);
        // The engine asks only a page the user has worked in.
        if (c.leave) { ASSERT_TRUE(clickElement(host, *page, "field", false)); }
        if (c.leave) { ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; })); }

        std::optional<bool> answer;
        page->askToClose([&](bool mayClose) { answer = mayClose; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.closes);
        ASSERT_EQ(asked.size(), c.leave ? 1u : 0u);
        if (c.leave) {
            EXPECT_EQ(asked[0].kind, MacPageDialogRequest::Kind::leave);
            EXPECT_EQ(asked[0].header, "Leave fixture");  // the tab's page, by its title
            EXPECT_EQ(asked[0].body, MacPageDialog::leaveMessage("Leave fixture"));
        }
        // Staying leaves the page working, with what was typed in it.
        if (!c.closes) { EXPECT_EQ(run(*page, "asked"), 1); }
        EXPECT_TRUE(browser->closedByPage.empty());
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

// Leaving a page that asks for another address puts the same question as closing it, naming the
// page; staying keeps the page and what was typed, leaving goes on to the address.
TEST(MacPageDialogs, LeavingForAnotherAddressAsksTheProgramsQuestion) {
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "leave" : "stay");
        std::vector<MacPageDialogRequest> asked;
        MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                         std::function<void()>) {
            asked.push_back(request);
            done(MacPageDialogAnswer{leave, std::nullopt});
            return MacPageDialogDismiss();
        };
        auto browser = std::make_shared<FakeBrowser>();
        auto page = browser->addTab(fixtureURL("leave.html"));
        ASSERT_TRUE(waitForTitle(*page, "Leave fixture"));
        PageWindow host(*page);
        ASSERT_TRUE(clickElement(host, *page, "field", false));
        ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; }));
        ASSERT_TRUE(run(*page, "document.getElementById('field').value = 'draft'; true").has_value());

        page->load(fixtureURL("hello.html"));
        ASSERT_TRUE(runUntil([&] { return !asked.empty(); }));
        EXPECT_EQ(asked[0].kind, MacPageDialogRequest::Kind::leave);
        EXPECT_EQ(asked[0].header, "Leave fixture");
        EXPECT_EQ(asked[0].body, MacPageDialog::leaveMessage("Leave fixture"));
        if (leave) {
            EXPECT_TRUE(waitForTitle(*page, "Hello fixture"));
        } else {
            EXPECT_EQ(run(*page, "document.getElementById('field').value"), "draft");
            EXPECT_EQ(run(*page, "document.title"), "Leave fixture");
        }
        EXPECT_EQ(asked.size(), 1u);
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

Gtk::Widget* byTooltip(Gtk::Widget& root, const std::string& tip) {
    if (root.get_visible() && std::string(root.get_tooltip_text()) == tip) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = byTooltip(*child, tip)) return found;
    return nullptr;
}

// Staying drops the navigation at once: the agent's navigate says the user stayed, a typed
// address or Back stops loading, and the page and toolbar show the page that stayed, as before.
TEST(MacPageDialogs, StayingEndsTheNavigationTheAgentOrTheUserBegan) {
    enum class Way { agent, agentBack, typed, back };
    for (const Way way : {Way::agent, Way::agentBack, Way::typed, Way::back}) {
        SCOPED_TRACE(way == Way::agent ? "the agent's navigate" : way == Way::agentBack ? "the agent's back" : way == Way::typed ? "a typed address" : "back");
        const bool back = way == Way::back || way == Way::agentBack;
        int asked = 0;
        const bool leave = false;
        answerAtOnce(asked, leave);
        // Over http, as the agent goes only to web addresses.
        auto server = LoopbackServer::start();
        ASSERT_TRUE(server);
        const auto leavePage = readFile(std::string(MORVANE_FIXTURES_DIR) + "/pages/leave.html");
        ASSERT_TRUE(leavePage);
        (*server)->handle("/leave", [html = *leavePage](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, html, "text/html");
        });
        (*server)->handle("/away", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, "<title>Away</title>", "text/html");
        });
        const std::string leaveURL = (*server)->url("/leave"), away = (*server)->url("/away");
        char pattern[] = "/tmp/morvane-stay-XXXXXX";
        const std::filesystem::path folder = g_mkdtemp(pattern);
        {
            auto browser = MacBrowser::create(folder / "data");
            // Back goes to the page the tab showed first.
            const UUID id = browser->open(back ? away : leaveURL, std::nullopt, true).id;
            auto page = browser->page(id);
            ASSERT_TRUE(page);
            if (back) {
                ASSERT_TRUE(waitForTitle(*page, "Away"));
                page->load(leaveURL);
            }
            ASSERT_TRUE(waitForTitle(*page, "Leave fixture"));
            PageWindow host(*page);
            PageToolbar toolbar(browser, PageToolbarActions{});
            ASSERT_TRUE(clickElement(host, *page, "field", false));
            ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; }));
            ASSERT_TRUE(run(*page, "document.getElementById('field').value = 'draft'; true").has_value());
            if (way == Way::agent || way == Way::agentBack) {
                MacToolExecutor executor(browser, UUID::random());
                const std::string target = way == Way::agent ? away : "back";
                auto input = JSONValue::parse(R"({"url":")" + target + R"(","tab":")" + MacTabs::handle(id) + R"("})");
                ASSERT_TRUE(input);
                auto output = runTask(executor.execute("navigate", *input), std::chrono::seconds(60));
                ASSERT_TRUE(output);
                EXPECT_TRUE(output->isError);
                EXPECT_EQ(textOf(*output), "The page asked whether to leave it, and the user chose to stay on the page: the tab did "
                                           "not go " + (way == Way::agent ? "to " + away : "back") + " and still shows the page it was on.");
            } else {
                if (way == Way::typed) page->load(away);
                else page->goBack();
                ASSERT_TRUE(runUntil([&] { return asked == 1; }));
            }
            // The page's answer comes after the user's: the question is gone by then.
            EXPECT_EQ(run(*page, "asked"), 1);
            EXPECT_EQ(asked, 1);
            EXPECT_FALSE(page->isLoading());
            EXPECT_EQ(page->url(), leaveURL);
            EXPECT_EQ(browser->tabs().tab(id)->url, leaveURL);
            EXPECT_TRUE(byTooltip(toolbar, "Reload"));
            EXPECT_FALSE(byTooltip(toolbar, "Stop"));
            EXPECT_EQ(run(*page, "document.getElementById('field').value"), "draft");
        }
        std::filesystem::remove_all(folder);
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

// A task's page list reads a page the user stayed on as not loading, as its toolbar does, though
// the engine goes on showing the address they stayed from as loading.
TEST(MacPageDialogs, ATasksPageListReadsAPageTheUserStayedOnAsNotLoading) {
    int asked = 0;
    const bool leave = false;
    answerAtOnce(asked, leave);
    {
        WaitingAgent host("stayed-task");
        host.agent->newTask();
        std::optional<UUID> chat;
        for (const auto& tab : host.browser->tabs().all())
            if (auto address = TaskAddress::fromURL(tab.url)) chat = address->chat;
        ASSERT_TRUE(chat);
        const UUID task = *host.browser->tabs().taskTab(*chat);
        const auto [id, page] = openLeaveFixture(*host.browser);
        ASSERT_TRUE(page);
        host.browser->changeAgentRuns([&, id = id](MacAgentRuns& runs) {
            runs.start(*chat, task);
            runs.opened(id, *chat);
        });
        PageWindow window(*page);
        ASSERT_TRUE(clickElement(window, *page, "field", false));
        ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; }));
        page->load(fixtureURL("hello.html"));
        ASSERT_TRUE(runUntil([&] { return asked == 1; }));
        ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
        EXPECT_TRUE(webkit_web_view_is_loading(page->webView()));
        const auto rail = host.agent->taskRail(*chat);
        ASSERT_EQ(rail.pages.size(), 1u);
        EXPECT_EQ(rail.pages[0].id, id);
        // Named through the field: X's headers take the type's own name.
        using PageStatus = decltype(MobileTaskRail::Preview::status);
        EXPECT_NE(rail.pages[0].status, PageStatus::loading);
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

TEST(MacPageDialogs, ALeaveQuestionNamesTheTabsPage) {
    EXPECT_EQ(MacPageDialog::leaveHeader("Draft — Mail", "https://mail.example.com/compose"), "Draft — Mail");
    EXPECT_EQ(MacPageDialog::leaveHeader("  ", "https://mail.example.com/compose"), "mail.example.com");
    EXPECT_EQ(MacPageDialog::leaveHeader("", "file:///tmp/a.html"), "This page");
}

// The close key and quitting go through the page's leave question: staying keeps the tab (and
// the program), leaving closes the tab or lets the quit go on.
TEST(MacPageDialogs, TheCloseKeyAndQuittingLetAPageAskFirst) {
    bool leave = false;
    int asked = 0;
    answerAtOnce(asked, leave);
    char pattern[] = "/tmp/morvane-leave-XXXXXX";
    const std::filesystem::path folder = g_mkdtemp(pattern);
    {
        auto browser = MacBrowser::create(folder / "data");
        const auto [id, page] = openLeaveFixture(*browser);
        ASSERT_TRUE(page);
        PageWindow host(*page);
        // The engine asks only after the user worked in the page since it last asked.
        auto work = [&] {
            ASSERT_TRUE(run(*page, "document.activeElement.blur(); true").has_value());
            ASSERT_TRUE(clickElement(host, *page, "field", false));
            ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; }));
        };

        int quits = 0;
        work();
        browser->closeSelected();
        ASSERT_TRUE(runUntil([&] { return asked == 1; }));
        work();
        browser->askPagesToLeave([&] { ++quits; });
        ASSERT_TRUE(runUntil([&] { return asked == 2; }));
        for (int turn = 0; turn < 1000 && g_main_context_iteration(nullptr, FALSE); ++turn) {
        }
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(browser->tabs().tab(id));
        EXPECT_FALSE(page->isClosed());

        leave = true;
        work();
        browser->askPagesToLeave([&] { ++quits; });
        ASSERT_TRUE(runUntil([&] { return quits == 1; }));
        EXPECT_EQ(asked, 3);
        work();
        browser->closeSelected();
        ASSERT_TRUE(runUntil([&] { return !browser->tabs().tab(id); }));
        EXPECT_TRUE(page->isClosed());
    }
    std::filesystem::remove_all(folder);
    MacPageDialog::presenter() = MacPageDialog::present;
}

// Quitting while a tab behind the shown one asks to stay brings that tab to the front, and the
// question names its page.
TEST(MacPageDialogs, QuittingShowsTheTabThatAsksAndNamesItsPage) {
    std::vector<MacPageDialogRequest> asked;
    std::optional<UUID> shownWhenAsked;
    char pattern[] = "/tmp/morvane-leave-behind-XXXXXX";
    const std::filesystem::path folder = g_mkdtemp(pattern);
    {
        auto browser = MacBrowser::create(folder / "data");
        MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                         std::function<void()>) {
            asked.push_back(request);
            shownWhenAsked = browser->tabs().selected();
            done(MacPageDialogAnswer{false, std::nullopt});
            return MacPageDialogDismiss();
        };
        const auto [id, page] = openLeaveFixture(*browser);
        ASSERT_TRUE(page);
        PageWindow host(*page);
        ASSERT_TRUE(clickElement(host, *page, "field", false));
        ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; }));
        const UUID front = browser->open("about:blank", std::nullopt, true).id;
        ASSERT_EQ(browser->tabs().selected(), front);

        int quits = 0;
        browser->askPagesToLeave([&] { ++quits; });
        ASSERT_TRUE(runUntil([&] { return asked.size() == 1; }));
        EXPECT_EQ(asked[0].header, "Leave fixture");
        EXPECT_EQ(asked[0].body, "\u201CLeave fixture\u201D asks you to stay: what you entered in it may be lost if you leave.");
        EXPECT_EQ(shownWhenAsked, id);
        EXPECT_EQ(browser->tabs().selected(), id);
        EXPECT_EQ(quits, 0);
    }
    std::filesystem::remove_all(folder);
    MacPageDialog::presenter() = MacPageDialog::present;
}

// On a machine too busy for the document to put its question within the close's wait, the
// question still comes and staying keeps the tab: only a document whose process stopped
// answering is closed without it.
TEST(MacPageDialogs, ALateQuestionKeepsTheTabAndAHungDocumentLetsItGo) {
    int asked = 0;
    MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                     std::function<void()>) {
        asked += request.kind == MacPageDialogRequest::Kind::leave;
        done(MacPageDialogAnswer{false, std::nullopt});
        return MacPageDialogDismiss();
    };
    const unsigned wait = std::exchange(MacPage::closeAnswerMilliseconds(), 1);
    char pattern[] = "/tmp/morvane-late-XXXXXX";
    const std::filesystem::path folder = g_mkdtemp(pattern);
    {
        auto browser = MacBrowser::create(folder / "data");
        const auto [id, page] = openLeaveFixture(*browser);
        ASSERT_TRUE(page);
        PageWindow host(*page);
        ASSERT_TRUE(clickElement(host, *page, "field", false));
        ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; }));
        std::optional<MacBrowser::CloseAnswer> answer;
        browser->closeAsking(id, [&](MacBrowser::CloseAnswer a) { answer = a; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(*answer, MacBrowser::CloseAnswer::stays);
        EXPECT_TRUE(browser->tabs().tab(id));
        EXPECT_FALSE(page->isClosed());
    }
    MacPage::closeAnswerMilliseconds() = wait;
    // A document that hangs as it is asked still lets its tab go.
    {
        std::ofstream(folder / "hang.html") << "<!doctype html><title>Hang</title><script>addEventListener('beforeunload', () => { for (;;) {} });</script>";
        auto browser = MacBrowser::create(folder / "data-hang");
        const UUID id = browser->open("file://" + (folder / "hang.html").string(), std::nullopt, true).id;
        auto page = browser->page(id);
        ASSERT_TRUE(page && waitForTitle(*page, "Hang"));
        PageWindow host(*page);
        std::optional<MacBrowser::CloseAnswer> answer;
        browser->closeAsking(id, [&](MacBrowser::CloseAnswer a) { answer = a; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }, std::chrono::seconds(60)));
        EXPECT_EQ(*answer, MacBrowser::CloseAnswer::closed);
        EXPECT_FALSE(browser->tabs().tab(id));
    }
    std::filesystem::remove_all(folder);
    MacPageDialog::presenter() = MacPageDialog::present;
}

// The agent closes a tab as the user does: a page that asks before it is left asks the user, and
// the tab goes only when they leave. A question nobody answers holds the agent only for its wait;
// the user's answer still counts after that.
TEST(MacPageDialogs, TheAgentsCloseLetsAPageAskFirstWithoutHoldingTheAgent) {
    struct Case {
        const char* what;
        std::optional<bool> leave;  // none: the question waits
        std::string answer;
    };
    for (const auto& c : std::vector<Case>{
             {"stays", false, "The page asked whether to leave it, and the user chose to stay: the tab is still open."},
             {"leaves", true, "Closed."},
             {"no answer", std::nullopt,
              "The page asks the user whether to leave it, and they have not answered within 1 second: the tab stays open until "
              "they do, and closes if they choose to leave."},
         }) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        std::function<void(MacPageDialogAnswer)> waiting;
        MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                         std::function<void()>) {
            asked += request.kind == MacPageDialogRequest::Kind::leave;
            if (c.leave) done(MacPageDialogAnswer{*c.leave, std::nullopt});
            else waiting = std::move(done);
            return MacPageDialogDismiss();
        };
        char pattern[] = "/tmp/morvane-agent-leave-XXXXXX";
        const std::filesystem::path folder = g_mkdtemp(pattern);
        {
            auto browser = MacBrowser::create(folder / "data");
            const auto [id, page] = openLeaveFixture(*browser);
            ASSERT_TRUE(page);
            PageWindow host(*page);
            // The engine asks only a page the user has worked in.
            ASSERT_TRUE(clickElement(host, *page, "field", false));
            ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; }));

            MacToolExecutor executor(browser, UUID::random());
            executor.closeAnswerWait = std::chrono::seconds(1);
            auto input = JSONValue::parse(R"({"action":"close","tab":")" + MacTabs::handle(id) + R"("})");
            ASSERT_TRUE(input);
            auto output = runTask(executor.execute("tabs", *input), std::chrono::seconds(60));
            ASSERT_TRUE(output);
            EXPECT_EQ(asked, 1);
            const bool closes = c.leave.value_or(false);
            EXPECT_EQ(output->isError, !closes);
            EXPECT_EQ(textOf(*output).substr(0, c.answer.size()), c.answer);
            EXPECT_EQ(browser->tabs().tab(id).has_value(), !closes);
            EXPECT_EQ(page->isClosed(), closes);
            // Stayed, the page works on; asking, it waits for the answer.
            if (c.leave == false) { EXPECT_EQ(run(*page, "asked"), 1); }
            if (waiting) {
                waiting(MacPageDialogAnswer{true, std::nullopt});
                EXPECT_TRUE(runUntil([&] { return !browser->tabs().tab(id); }));
            }
        }
        std::filesystem::remove_all(folder);
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

// Quitting while the agent's close waits on the page's leave question puts the question again for
// the quit, and the agent learns the user's answer to that: leaving, the tab goes with the
// program; staying, it stays.
TEST(MacPageDialogs, QuittingWhileTheAgentsCloseAsksTellsTheAgentWhatTheUserChose) {
    struct Case {
        const char* what;
        bool leave;
        std::string answer;
        int quits;
    };
    auto app = Gtk::Application::create("app.morvane.PageDialogQuitTests", Gio::Application::Flags::NON_UNIQUE);
    ASSERT_TRUE(app->register_application());
    app->set_accel_for_action("app.quit", "F9");
    for (const auto& c : std::vector<Case>{
             {"leaves", true, "The user quit Morvane while the page asked whether to leave it, and chose to leave: the tab closes with", 1},
             {"stays", false, "The page asked whether to leave it, and the user chose to stay: the tab is still open.", 0},
         }) {
        SCOPED_TRACE(c.what);
        int shown = 0;
        MacPageDialog::presenter() = [&](Gtk::Widget* over, const MacPageDialogRequest& request,
                                         std::function<void(MacPageDialogAnswer)> done, std::function<void()> closeAsker) {
            shown += request.kind == MacPageDialogRequest::Kind::leave;
            return MacPageDialog::present(over, request, std::move(done), std::move(closeAsker));
        };
        char pattern[] = "/tmp/morvane-agent-quit-XXXXXX";
        const std::filesystem::path folder = g_mkdtemp(pattern);
        {
            auto browser = MacBrowser::create(folder / "data");
            int quits = 0;
            std::optional<ToolOutput> output;
            bool answeredFirst = false;  // the agent heard before the program went
            app->add_action("quit", [&] {
                browser->askPagesToLeave([&] {
                    ++quits;
                    answeredFirst = output.has_value();
                });
            });
            const auto [id, page] = openLeaveFixture(*browser);
            ASSERT_TRUE(page);
            PageWindow host(*page);
            host.window.set_application(app);
            ASSERT_TRUE(clickElement(host, *page, "field", false));
            ASSERT_TRUE(runUntil([&] { return run(*page, "document.activeElement.id") == "field"; }));

            MacToolExecutor executor(browser, UUID::random());
            auto input = JSONValue::parse(R"({"action":"close","tab":")" + MacTabs::handle(id) + R"("})");
            ASSERT_TRUE(input);
            auto handle = spawn(executor.execute("tabs", *input), [&](ToolOutput result) { output = std::move(result); });
            ASSERT_TRUE(runUntil([&] { return shown == 1 && openPanel(); }));
            ASSERT_TRUE(pressInto("F9", [&] { return shown == 2 && openPanel(); }));
            // The first question is gone; the quit's is up, and the agent still waits for it.
            for (int turn = 0; turn < 100 && g_main_context_iteration(nullptr, FALSE); ++turn) {
            }
            EXPECT_FALSE(output.has_value()) << (output ? textOf(*output) : "");
            auto* panel = dynamic_cast<Gtk::Dialog*>(openPanel());
            ASSERT_TRUE(panel);
            panel->response(c.leave ? Gtk::ResponseType::OK : Gtk::ResponseType::CANCEL);
            ASSERT_TRUE(runUntil([&] { return output.has_value(); }));
            EXPECT_EQ(textOf(*output).substr(0, c.answer.size()), c.answer);
            EXPECT_TRUE(output->isError);
            ASSERT_TRUE(runUntil([&] { return quits == c.quits; }));
            if (c.quits) { EXPECT_TRUE(answeredFirst); }
            EXPECT_EQ(shown, 2);
            EXPECT_EQ(openPanel(), nullptr);
            EXPECT_TRUE(browser->tabs().tab(id).has_value());
            app->remove_action("quit");
        }
        std::filesystem::remove_all(folder);
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

}  // namespace
}  // namespace morvane::test
