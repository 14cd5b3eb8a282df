/*
 * Loads fixture pages in web views owned by a FakeBrowser and checks three things against each
 * other: what the browser was told, what the page says of itself, and what scripts run in it
 * return. Nearly everything completes on the GLib main loop, so a test starts an action, pumps the
 * loop with waitForTitle, runUntil or run, and only then asserts. The installer list and the icon
 * sink are shared by all pages of the process, so tests that set them also clear them.
 */
#include <gtkmm.h>

#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacPageScript.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {
namespace {

// Runs during static initialisation because googletest wants its environments registered before
// RUN_ALL_TESTS; googletest then owns the object and deletes it.
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

TEST(MacPage, LoadsAPageAndReportsItsAddressTitleAndState) {
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("hello.html"));
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));
    auto& tab = browser->tabs.front();
    EXPECT_EQ(tab.url, fixtureURL("hello.html"));
    EXPECT_EQ(tab.title, "Hello fixture");
    EXPECT_EQ(page->url(), fixtureURL("hello.html"));
    EXPECT_FALSE(page->canGoBack());
    EXPECT_DOUBLE_EQ(page->progress(), 1.0);
    EXPECT_TRUE(page->hasDrawn());
    EXPECT_GT(browser->pageRevision, 0);

    // The fixed user agent, and the machinery's world kept apart from the page's own.
    auto agent = run(*page, "navigator.userAgent");
    ASSERT_TRUE(agent.has_value()) << agent.error();
    EXPECT_EQ(*agent, MacPage::userAgent);

    page->load(fixtureURL("links.html"));
    ASSERT_TRUE(waitForTitle(*page, "Links fixture"));
    EXPECT_TRUE(page->canGoBack());
    page->goBack();
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));
    EXPECT_TRUE(page->canGoForward());
}

TEST(MacPage, AnEmptyTitleIsNotReportedAndAnUnparsableAddressLoadsNothing) {
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("hello.html"));
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));
    page->load(fixtureURL("untitled.html"));
    // There is no title to wait for here, so both conditions are needed: not loading alone may
    // still describe the old page, and the new address alone can show before loading has ended.
    ASSERT_TRUE(runUntil([&] { return !page->isLoading() && page->url() == fixtureURL("untitled.html"); }));
    EXPECT_EQ(browser->tabs.front().title, "Hello fixture");

    page->load("not an address");
    page->load("");
    // Nothing is expected to happen, so there is no event to wait for; twenty non-blocking passes
    // give a wrongly started load the chance to show itself.
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->url(), fixtureURL("untitled.html"));
}

TEST(MacPage, ScriptCallsTakeNamedArgumentsAndRunInTheirWorld) {
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("hello.html"));
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));
    // Sets a global in the world run uses by default. The call below looks for it from
    // MacPageScript::world and gets "undefined", so the two worlds keep separate globals.
    ASSERT_TRUE(run(*page, "window.mark = 'page'; true").has_value());

    // The optional says whether the callback has run, and the ScriptResult inside it whether the
    // script gave a value or an error, hence the double dereference below.
    std::optional<MacPage::ScriptResult> result;
    page->callAsyncJavaScript("await null; return {q, step, list, nested, mark: typeof window.mark};",
                              {{"q", "hé \"x\""}, {"step", -1}, {"list", {1, 2.5, true}}, {"nested", {{"a", "b"}}}},
                              MacPageScript::world, [&](MacPage::ScriptResult r) { result = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value()) << result->error();
    EXPECT_EQ((**result)["q"], "hé \"x\"");
    EXPECT_EQ((**result)["step"], -1);
    EXPECT_EQ((**result)["list"], nlohmann::json({1, 2.5, true}));
    EXPECT_EQ((**result)["nested"]["a"], "b");
    EXPECT_EQ((**result)["mark"], "undefined");

    auto thrown = run(*page, "throw new Error('nope')");
    EXPECT_FALSE(thrown.has_value());
}

TEST(MacPage, MachineryIsInstalledOncePerContentManager) {
    int installs = 0;
    // The count follows content managers, not pages: the first tab makes it 1, the second 2, and
    // the popup, related to the first view, shares that view's manager and leaves it at 2.
    MacPageScript::addInstaller("test-counter", [&](WebKitUserContentManager* manager, const char* world) {
        ++installs;
        EXPECT_STREQ(world, "morvane");
        // WebKit refuses a second handler with the same name in the same world of one manager, so
        // a repeated install would fail here.
        webkit_user_content_manager_register_script_message_handler(manager, "testCounter", world);
    });
    auto browser = std::make_shared<FakeBrowser>();
    auto first = browser->addTab("");
    auto second = browser->addTab("");
    EXPECT_EQ(installs, 2);
    auto popup = MacPage::create(UUID::random(), browser, MacPageConfiguration{first->webView()});
    EXPECT_EQ(installs, 2);
    EXPECT_EQ(popup->userContentManager(), first->userContentManager());
    EXPECT_TRUE(MacPageScript::isInstalled(popup->userContentManager(), "test-counter"));
    // The installer captures a local counter by reference, so it must be gone before later tests
    // create pages.
    MacPageScript::removeInstaller("test-counter");
}

TEST(MacPage, CloseEndsWaitsDetachesAndEmptiesTheDocument) {
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("hello.html"));
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));
    Gtk::Box box;
    // Gives the widget a parent, so that the null parent checked after close shows the page
    // detached itself.
    box.append(*page->widget());

    std::optional<bool> answer;
    // The time-out is far off, so the false below comes from close ending the wait and not from
    // time running out.
    page->loadAndWait(fixtureURL("links.html"), std::chrono::seconds(30), [&](bool v) { answer = v; });
    page->close();
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(page->widget()->get_parent(), nullptr);
    EXPECT_TRUE(page->isClosed());
    // The document is emptied some time after close returns, so the script is asked again on each
    // try; a run that fails counts as not yet.
    ASSERT_TRUE(runUntil([&] {
        auto b = run(*page, "document.documentElement.outerHTML.includes('Hello from the fixture')");
        return b && *b == false;
    }));
    // No more reports after close.
    int revision = browser->pageRevision;
    page->load(fixtureURL("hello.html"));
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(browser->pageRevision, revision);
}

// The extension reads the links for every page, with the page agent installed or not; where it
// cannot (a view of another context) the engine's own call does, and the list is the same.
static void expectIconLinks(bool withExtension) {
    if (withExtension) MacToolExecutor::installPageAgent();
    std::vector<std::pair<std::string, std::vector<std::string>>> received;
    MacPage::iconSink() = [&](const std::string& page, const std::vector<std::string>& links) {
        received.emplace_back(page, links);
    };
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("icons.html"));
    ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
    // The sink captures a local vector, and any page made later would call the same sink.
    MacPage::iconSink() = nullptr;
    EXPECT_EQ(received.front().first, fixtureURL("icons.html"));
    EXPECT_EQ(received.front().second,
              (std::vector<std::string>{fixtureURL("first.png"), fixtureURL("second.png"), fixtureURL("touch.png")}));
}

TEST(MacPage, TheEndOfANavigationHandsTheIconLinksOverTouchIconsLast) { expectIconLinks(false); }

TEST(MacPage, TheWebProcessExtensionReadsTheIconLinksWhenThePageAgentIsThere) { expectIconLinks(true); }

// The first page a process makes, before anything installs the page agent, already reaches the
// web-process extension: the engine gives a process it started without it to later pages, so the
// agent's calls into them would find no one to answer.
TEST(MacPage, TheFirstPageReachesTheWebProcessExtension) {
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("hello.html"));
    ASSERT_TRUE(waitForTitle(*page, "Hello fixture"));
    auto answered = runTask(PageScriptCall::evaluate(page->webView(), PageScriptCall::mainFrame(page->webView()), MacPageScript::world,
                                                     "return document.title;", {}));
    ASSERT_TRUE(answered.has_value());
    ASSERT_TRUE(answered->has_value()) << answered->error().message;
    EXPECT_EQ(answered->value(), "Hello fixture");
}

TEST(MacPage, ItsOwnScriptsRunOutOfThePagesReach) {
    // WebKit runs a script from this side as a user's gesture: in the page's own world, a page
    // that hooked what the script calls would borrow it, on every load and as its tab closes.
    GdkClipboard* clipboard = gdk_display_get_clipboard(gdk_display_get_default());
    // A hook that borrowed a gesture could write to the clipboard, so finding this text intact at
    // the end is the evidence that none did.
    gdk_clipboard_set_text(clipboard, "the user's own text");
    bool received = false;
    MacPage::iconSink() = [&](const std::string&, const std::vector<std::string>& links) { received = !links.empty(); };
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(fixtureURL("icons-hooked.html"));
    ASSERT_TRUE(runUntil([&] { return received; }));
    MacPage::iconSink() = nullptr;
    page->close();
    // Scripts run in order: once a later one answers, the closing one has run.
    EXPECT_TRUE(run(*page, "1", MacPageScript::world).has_value());
    // A borrowed gesture could also open a window, which would appear as a second tab.
    EXPECT_EQ(browser->tabs.size(), 1u);
    std::optional<std::string> text;
    gdk_clipboard_read_text_async(clipboard, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        // Returns null on failure and otherwise a string the caller must free. Null is stored as
        // empty text, so the wait below still ends and the comparison fails instead of hanging.
        char* s = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
        *static_cast<std::optional<std::string>*>(data) = s ? s : "";
        g_free(s);
    }, &text);
    ASSERT_TRUE(runUntil([&] { return text.has_value(); }));
    EXPECT_EQ(*text, "the user's own text");
}

TEST(MacPage, ReportsToAGoneBrowserAreDropped) {
    // Declared outside the block so that the page outlives the browser: the load must still finish
    // and answer true with nobody left to report to.
    std::shared_ptr<MacPage> page;
    {
        auto browser = std::make_shared<FakeBrowser>();
        page = browser->addTab("");
        browser->pages.clear();
    }
    std::optional<bool> answer;
    page->loadAndWait(fixtureURL("hello.html"), std::chrono::seconds(10), [&](bool v) { answer = v; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(waitForTitle(*page, "Hello fixture"));
}

}  // namespace
}  // namespace morvane::test
