/*
 * Exercises what a page can ask of the browser around it: opening tabs, closing its own, showing
 * dialogs and following a link the engine refuses. Clicks come either from clickElement on a page
 * held in a PageWindow, or from clickScript run through runAsTheUser. A test then waits for the
 * FakeBrowser's tab list to change and checks position, opener and selection there. The dialog
 * tests either replace the shared presenter with a recorder that answers at once, or call the real
 * panel and press its buttons through GTK responses.
 */
#include <gtkmm.h>

#include "MorvaneCore/Page/MobileLoadFailure.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Browser/MacPageDialog.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"

namespace morvane::test {
namespace {

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// Builds a script that dispatches a synthetic click, so clickScript("blank", false) clicks the
// element with id blank with ctrlKey false. The id goes between single quotes unescaped and must
// therefore be a plain one. The closing true gives the caller a simple value to receive. A
// dispatched event carries no user gesture of its own, which is why callers run it through
// runAsTheUser.
std::string clickScript(const char* id, bool ctrl) {
    return std::string("document.getElementById('") + id +
           "').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, view: window, ctrlKey: " +
           (ctrl ? "true" : "false") + "})); true";
}

TEST(MacPageNavigation, CtrlClickOpensABackgroundTabRightAfterItsOpener) {
    auto browser = std::make_shared<FakeBrowser>();
    auto first = browser->addTab(fixtureURL("links.html"));
    auto second = browser->addTab(fixtureURL("hello.html"));
    // Fixes the selection on the opener, so that the later checks can tell a tab opened behind
    // from one that took the front.
    browser->selected = first->tabID();
    ASSERT_TRUE(waitForTitle(*first, "Links fixture"));
    ASSERT_TRUE(waitForTitle(*second, "Hello fixture"));

    PageWindow host(*first);
    ASSERT_TRUE(clickElement(host, *first, "plain", true));
    ASSERT_TRUE(runUntil([&] { return browser->tabs.size() == 3; }));
    // The list goes from first, second to first, opened, second: the new tab is inserted after its
    // opener, not appended. The reference is used only before the next click, which inserts
    // another tab and may shift or move this one.
    const auto& opened = browser->tabs[1];
    EXPECT_EQ(opened.opener, first->tabID());
    EXPECT_EQ(opened.url, fixtureURL("hello.html"));
    EXPECT_EQ(browser->selected, first->tabID());
    EXPECT_EQ(browser->tabs[2].id, second->tabID());
    auto page = browser->page(opened.id);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));
    // The opener stayed where it was.
    EXPECT_EQ(first->url(), fixtureURL("links.html"));

    // A Ctrl-clicked link that asks for a new window also opens behind.
    ASSERT_TRUE(clickElement(host, *first, "blank", true));
    ASSERT_TRUE(runUntil([&] { return browser->tabs.size() == 4; }));
    EXPECT_EQ(browser->tabs[1].opener, first->tabID());
    EXPECT_EQ(browser->selected, first->tabID());

    // Without Ctrl the same link navigates in place.
    ASSERT_TRUE(clickElement(host, *first, "plain", false));
    // The opener itself takes the new title and the count stays at 4, so the click made no tab.
    ASSERT_TRUE(waitForTitle(*first, "Hello fixture"));
    EXPECT_EQ(browser->tabs.size(), 4u);
}

TEST(MacPageNavigation, NewWindowsBecomeRelatedPopupTabs) {
    auto browser = std::make_shared<FakeBrowser>();
    auto opener = browser->addTab(fixtureURL("links.html"));
    ASSERT_TRUE(waitForTitle(*opener, "Links fixture"));

    struct Case {
        const char* element;
        bool ctrl;
        bool selects;
        bool keepsOpener;  // links with a target of a new window open without one
        bool byTheAgent;
    };
    // The blank link is followed as the user's act: its tab comes to the front and, as usual for a
    // _blank target, has no window.opener. The opener element is clicked as the agent's act: its
    // tab stays behind but can still reach the window that opened it.
    for (const auto& c : std::vector<Case>{{"blank", false, true, false, false}, {"opener", false, false, true, true}}) {
        // The previous round may have selected its popup; without this reset the selection check
        // would start from the wrong tab.
        browser->selected = opener->tabID();
        size_t before = browser->tabs.size();
        {
            // Held in an optional so that it exists only for the agent's case. The block ends it
            // right after the click, before the wait for the new tab, so later acts in the opener
            // are not counted as the agent's.
            std::optional<MacUserDownloads::AgentActs> acts;
            if (c.byTheAgent) acts.emplace(opener->webView());
            ASSERT_TRUE(runAsTheUser(*opener, clickScript(c.element, c.ctrl)));
        }
        ASSERT_TRUE(runUntil([&] { return browser->tabs.size() == before + 1; })) << c.element;
        // The newest tab sits directly after the opener, so in the second round it is again index
        // 1 and the first popup has moved to 2. This is a copy taken before the page has loaded,
        // which is why the address is looked up afresh by id further down.
        const auto tab = browser->tabs[1];
        EXPECT_EQ(tab.opener, opener->tabID());
        EXPECT_EQ(browser->selected == tab.id, c.selects) << c.element << " ctrl " << c.ctrl;
        auto popup = browser->page(tab.id);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(waitForTitle(*popup, "Hello fixture"));
        EXPECT_EQ(browser->tab(tab.id)->url, fixtureURL("hello.html"));
        // With one manager between them, whatever was installed for the opener also serves the
        // popup.
        EXPECT_EQ(popup->userContentManager(), opener->userContentManager());
        auto agent = run(*popup, "navigator.userAgent");
        EXPECT_EQ(agent.value_or(""), MacPage::userAgent);
        // A related view keeps its opener.
        auto hasOpener = run(*popup, "window.opener !== null");
        EXPECT_EQ(hasOpener.value_or(false), c.keepsOpener) << c.element;
    }
}

// The user's own press on a link to a new window and on a button whose script opens one: each
// window comes to the front, after its opener.
TEST(MacPageNavigation, AWindowOpenedFromTheUsersPressComesToTheFront) {
    auto browser = std::make_shared<FakeBrowser>();
    auto opener = browser->addTab(fixtureURL("links.html"));
    ASSERT_TRUE(waitForTitle(*opener, "Links fixture"));
    PageWindow host(*opener);
    for (const char* element : {"blank", "opener"}) {
        // Puts the opener in front again, so that each round has to bring its own new tab forward.
        browser->selected = opener->tabID();
        const size_t before = browser->tabs.size();
        ASSERT_TRUE(clickElement(host, *opener, element, false)) << element;
        ASSERT_TRUE(runUntil([&] { return browser->tabs.size() == before + 1; })) << element;
        const auto& tab = browser->tabs[1];
        EXPECT_EQ(tab.opener, opener->tabID()) << element;
        EXPECT_EQ(browser->selected, tab.id) << element;
    }
}

// A window the page opened goes on loading pages while its tab is behind its opener's, off
// screen: the swipe between its pages is its own, on only while its view is, never its opener's.
TEST(MacPageNavigation, AWindowThePageOpenedGoesOnLoadingOffScreen) {
    auto browser = std::make_shared<FakeBrowser>();
    auto opener = browser->addTab(fixtureURL("links.html"));
    ASSERT_TRUE(waitForTitle(*opener, "Links fixture"));
    PageWindow host(*opener);
    ASSERT_TRUE(runAsTheUser(*opener, clickScript("blank", false)));
    ASSERT_TRUE(runUntil([&] { return browser->tabs.size() == 2; }));
    auto popup = browser->page(browser->tabs[1].id);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(waitForTitle(*popup, "Hello fixture"));
    // The popup's view was never placed in a window, which is what makes this the off-screen case;
    // the opener's is hosted by the PageWindow above.
    ASSERT_FALSE(gtk_widget_get_realized(GTK_WIDGET(popup->webView())));
    // Reads the setting from each view's own settings object. If the two views shared one object,
    // the answers below could not differ.
    auto swipes = [](MacPage& page) {
        return webkit_settings_get_enable_back_forward_navigation_gestures(webkit_web_view_get_settings(page.webView()));
    };
    EXPECT_TRUE(swipes(*opener));
    EXPECT_FALSE(swipes(*popup));
    // Each load leaves a page behind it in the window's history.
    for (const char* next : {"links.html", "hello.html"}) {
        popup->load(fixtureURL(next));
        ASSERT_TRUE(waitForTitle(*popup, std::string(next) == "links.html" ? "Links fixture" : "Hello fixture")) << next;
    }
    EXPECT_TRUE(swipes(*opener));
    // The click loaded the first page and the loop two more, so the history holds 1 + 2 = 3
    // entries. A script that fails yields 0 and fails the check.
    EXPECT_EQ(run(*popup, "history.length").value_or(0), 3);
}

TEST(MacPageNavigation, APageClosingItsWindowClosesItsTab) {
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("hello.html"));
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));
    UUID id = page->tabID();
    // Engines let a script close a window it did not open only while the window's history is a
    // single entry, so no second page may be loaded before this.
    ASSERT_TRUE(run(*page, "window.close(); true").has_value());
    ASSERT_TRUE(runUntil([&] { return !browser->closedByPage.empty(); }));
    EXPECT_EQ(browser->closedByPage.front(), id);
    EXPECT_TRUE(page->isClosed());
}

// Stands in for the dialog panel while it lives: the constructor installs it, the destructor puts
// the real one back. The installed function captures this, so the object must stay where it was
// made and must not be copied or moved. Each request is recorded and takes the next answer from
// the front of the list; once the list is empty, a default-constructed answer is given.
struct RecordingPresenter {
    std::vector<MacPageDialogRequest> requests;
    std::vector<MacPageDialogAnswer> answers;  // given in order
    RecordingPresenter() {
        MacPageDialog::presenter() = [this](Gtk::Widget*, const MacPageDialogRequest& request,
                                            std::function<void(MacPageDialogAnswer)> done,
                                            std::function<void()>) -> MacPageDialogDismiss {
            requests.push_back(request);
            MacPageDialogAnswer answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.erase(answers.begin());
            }
            // Answers before the presenter has returned, so the dialog is already over when the
            // caller gets the empty dismiss function: nothing is left to take down.
            done(answer);
            return {};
        };
    }
    ~RecordingPresenter() { MacPageDialog::presenter() = MacPageDialog::present; }
};

TEST(MacPageNavigation, AlertConfirmAndPromptAnswerThePage) {
    RecordingPresenter presenter;
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("hello.html"));
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));

    // One answer for each dialog in script order: the alert takes the first, the three confirms
    // the next three, the prompts the last three. Accepting an empty text gives "" while
    // cancelling gives null, and the page must be able to tell these apart.
    presenter.answers = {{true, std::nullopt}, {true, std::nullopt}, {false, std::nullopt}, {true, std::nullopt},
                         {true, std::string("typed")}, {true, std::string("")}, {false, std::nullopt}};
    auto results = run(*page,
                       "alert('Heads up');"
                       "const r = [confirm('Sure?'), confirm('Really?'), confirm('Again?')];"
                       "r.push(prompt('Name?', 'Ann'), prompt('Empty?'), prompt('Cancel?'));"
                       "JSON.stringify(r)");
    ASSERT_TRUE(results.has_value()) << results.error();
    EXPECT_EQ(*results, R"([true,false,true,"typed","",null])");
    ASSERT_EQ(presenter.requests.size(), 7u);
    EXPECT_EQ(presenter.requests[0], (MacPageDialogRequest{MacPageDialogRequest::Kind::alert, "This page", "Heads up", ""}));
    EXPECT_EQ(presenter.requests[1].kind, MacPageDialogRequest::Kind::confirm);
    EXPECT_EQ(presenter.requests[4], (MacPageDialogRequest{MacPageDialogRequest::Kind::prompt, "This page", "Name?", "Ann"}));
    // The script passed no default to this prompt, which arrives as empty text.
    EXPECT_EQ(presenter.requests[5].defaultText, "");
}

TEST(MacPageNavigation, TheDialogPanelCarriesThePagesTexts) {
    // The real panel, answered by its buttons.
    struct Case {
        MacPageDialogRequest request;
        int response;
        std::string typed;
        MacPageDialogAnswer expected;
    };
    using Kind = MacPageDialogRequest::Kind;
    // The delete-event response is what GTK sends when the panel is closed without a button, and
    // it must count as a cancel.
    for (const auto& c : std::vector<Case>{
             {{Kind::alert, "example.com", "Hi", ""}, GTK_RESPONSE_OK, "", {true, std::nullopt}},
             {{Kind::confirm, "This page", "Sure?", ""}, GTK_RESPONSE_CANCEL, "", {false, std::nullopt}},
             {{Kind::confirm, "This page", "Sure?", ""}, GTK_RESPONSE_DELETE_EVENT, "", {false, std::nullopt}},
             {{Kind::prompt, "This page", "Name?", "Ann"}, GTK_RESPONSE_OK, "Bo", {true, std::string("Bo")}},
             {{Kind::prompt, "This page", "Name?", "Ann"}, GTK_RESPONSE_CANCEL, "", {false, std::nullopt}},
         }) {
        std::optional<MacPageDialogAnswer> answer;
        MacPageDialog::present(nullptr, c.request, [&](MacPageDialogAnswer a) { answer = a; });
        Gtk::MessageDialog* dialog = nullptr;
        // The panel is not handed back, so it is found by widget name among the top-level windows;
        // the visibility test passes over a hidden one from an earlier case.
        for (auto* window : Gtk::Window::list_toplevels())
            if (window->get_name() == "mac-page-dialog" && window->get_visible())
                dialog = dynamic_cast<Gtk::MessageDialog*>(window);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(std::string(dialog->property_text().get_value()), c.request.header);
        EXPECT_EQ(std::string(dialog->property_secondary_text().get_value()), c.request.body);
        EXPECT_TRUE(dialog->get_modal());
        std::vector<std::string> buttons;
        // The step sets child to null, so the body runs at most once and this acts as a null
        // check.
        for (auto* child = dialog->get_widget_for_response(Gtk::ResponseType::OK); child; child = nullptr)
            buttons.push_back(dynamic_cast<Gtk::Button*>(child)->get_label().raw());
        // An alert has no cancel button, so the lookup gives null and the list stays at "OK". The
        // order in the list is the order of these lookups, not the layout on screen.
        if (auto* cancel = dialog->get_widget_for_response(Gtk::ResponseType::CANCEL))
            buttons.push_back(dynamic_cast<Gtk::Button*>(cancel)->get_label().raw());
        EXPECT_EQ(buttons, (c.request.kind == Kind::alert ? std::vector<std::string>{"OK"}
                                                          : std::vector<std::string>{"OK", "Cancel"}));
        if (c.request.kind == Kind::prompt) {
            Gtk::Entry* field = nullptr;
            for (auto* child = dialog->get_message_area()->get_first_child(); child; child = child->get_next_sibling())
                if (child->get_name() == "mac-page-dialog-field") field = dynamic_cast<Gtk::Entry*>(child);
            ASSERT_TRUE(field);
            // The default must already be in the field before it is overwritten with the text to
            // type.
            EXPECT_EQ(std::string(field->get_text()), c.request.defaultText);
            field->set_text(c.typed);
        }
        // The response signal is handled before this call returns, so the answer can be checked
        // without running the main loop.
        dialog->response(c.response);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.expected);
        // Works off what closing the panel left pending before the next case searches the windows.
        while (g_main_context_iteration(nullptr, FALSE)) {}
    }
}

TEST(MacPageNavigation, DialogHeaderIsTheHostOrThisPage) {
    // Only the host is kept, with its www but without path or query. Addresses that have no host,
    // and a null pointer, fall back to the fixed text.
    EXPECT_EQ(MacPageDialog::header("https://www.example.com/a?b"), "www.example.com");
    EXPECT_EQ(MacPageDialog::header("file:///tmp/x.html"), "This page");
    EXPECT_EQ(MacPageDialog::header("about:blank"), "This page");
    EXPECT_EQ(MacPageDialog::header(""), "This page");
    EXPECT_EQ(MacPageDialog::header(nullptr), "This page");
}

// A link to a port the engine refuses shows why in its place under the link's address, as the
// same address typed does, in place of doing nothing.
TEST(MacPageNavigation, ALinkToARefusedPortShowsWhyInItsPlace) {
    auto started = LoopbackServer::start();
    ASSERT_TRUE(started.has_value());
    auto server = std::move(*started);
    // Port 6000 is among those that browsers refuse to contact, so the failure comes from the
    // engine itself and no server has to be there.
    const std::string refused = "http://127.0.0.1:6000/";
    server->handle("/links", [&](const LoopbackRequest&, LoopbackResponder r) {
        r.send(200, "<title>Links</title><a id=refused href='" + refused + "'>refused</a>", "text/html");
    });
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(server->url("/links"));
    ASSERT_TRUE(waitForTitle(*page, "Links"));
    ASSERT_TRUE(run(*page, "document.getElementById('refused').click(); true"));
    // The address alone could match before the error page is in place, so the wait also asks for
    // its title, the host, and for loading to have ended; only then is the body text worth
    // reading.
    ASSERT_TRUE(runUntil([&] { return page->url() == refused && page->title() == "127.0.0.1" && !page->isLoading(); }));
    auto shown = run(*page, "document.body.innerText");
    ASSERT_TRUE(shown.has_value()) << shown.error();
    // Looks for the message specific to refused ports, which a page giving some other reason would
    // not contain.
    EXPECT_NE(shown->get<std::string>().find(std::string(MobileLoadFailure::restrictedPortMessage)), std::string::npos) << shown->dump();
    EXPECT_EQ(browser->tabs.front().url, refused);
}

}  // namespace
}  // namespace morvane::test
