#include <glibmm/main.h>

#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {
namespace {

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// Pages that answer at once, late, never, by dropping the connection, or by a redirect.
class SlowServer {
public:
    SlowServer() {
        auto started = LoopbackServer::start();
        EXPECT_TRUE(started.has_value());
        server = std::move(*started);
        server->handle("/fast", [](const LoopbackRequest&, LoopbackResponder r) {
            r.send(200, "<title>Fast</title><p>fast</p>", "text/html");
        });
        server->handle("/slow", [this](const LoopbackRequest&, LoopbackResponder r) {
            held.push_back(r);
            Glib::signal_timeout().connect_once(
                [r]() mutable { r.send(200, "<title>Slow</title><p>slow</p>", "text/html"); }, 600);
        });
        server->handle("/never", [this](const LoopbackRequest&, LoopbackResponder r) { held.push_back(r); });
        server->handle("/broken", [](const LoopbackRequest&, LoopbackResponder r) { r.abort(); });
        server->handle("/moved", [this](const LoopbackRequest&, LoopbackResponder r) {
            r.redirect(302, server->url("/fast"));
        });
        // The document arrives at once but a picture keeps the page loading a while longer.
        server->handle("/lingering", [](const LoopbackRequest&, LoopbackResponder r) {
            r.send(200, "<title>Lingering</title><img src='/picture'>", "text/html");
        });
        server->handle("/picture", [this](const LoopbackRequest&, LoopbackResponder r) {
            held.push_back(r);
            Glib::signal_timeout().connect_once([r]() mutable { r.send(404, "", "image/png"); }, 700);
        });
    }
    std::unique_ptr<LoopbackServer> server;
    std::vector<LoopbackResponder> held;
};

struct Waited {
    std::optional<bool> value;
    std::chrono::steady_clock::time_point at;
};

void waitFor(MacPage& page, const std::string& url, std::chrono::milliseconds timeout, Waited& into) {
    page.loadAndWait(url, timeout, [&into](bool v) {
        into.value = v;
        into.at = std::chrono::steady_clock::now();
    });
}

TEST(MacPageLoadAndWait, AnswersByHowTheNavigationEnds) {
    SlowServer slow;
    struct Case {
        std::string path;
        std::chrono::milliseconds timeout;
        bool expected;
        std::string title;  // the page shows this afterwards ("" when nothing is checked)
    };
    for (const auto& c : std::vector<Case>{
             {"/fast", std::chrono::seconds(10), true, "Fast"},
             {"/slow", std::chrono::seconds(10), true, "Slow"},
             {"/moved", std::chrono::seconds(10), true, "Fast"},
             {"/broken", std::chrono::seconds(10), false, ""},
             // The time-out came first: false, even though the page finishes just after.
             {"/slow", std::chrono::milliseconds(200), false, "Slow"},
         }) {
        auto browser = std::make_shared<FakeBrowser>();
        auto page = browser->addTab("");
        Waited waited;
        waitFor(*page, slow.server->url(c.path), c.timeout, waited);
        ASSERT_TRUE(runUntil([&] { return waited.value.has_value(); }, std::chrono::seconds(15))) << c.path;
        EXPECT_EQ(*waited.value, c.expected) << c.path;
        if (!c.title.empty()) EXPECT_TRUE(waitForTitle(*page, c.title)) << c.path;
        if (c.path == "/moved") EXPECT_EQ(browser->tabs.front().url, slow.server->url("/fast"));
    }
}

TEST(MacPageLoadAndWait, TwoWaitsEndTogetherAndAReplacedNavigationEndsWithFalse) {
    SlowServer slow;
    auto browser = std::make_shared<FakeBrowser>();
    {
        auto page = browser->addTab("");
        Waited first, second;
        waitFor(*page, slow.server->url("/slow"), std::chrono::seconds(10), first);
        // The second load replaces the first: the cancelled one ends both waits, with false.
        waitFor(*page, slow.server->url("/fast"), std::chrono::seconds(10), second);
        ASSERT_TRUE(runUntil([&] { return first.value && second.value; }));
        EXPECT_FALSE(*first.value);
        EXPECT_FALSE(*second.value);
    }
    // A page of its own: the engine may still report on the replaced loads above long after the
    // view said it stopped loading, and such a report rightly ends every wait then pending.
    auto page = browser->addTab("");
    // Two waits registered before the same finish both get true.
    Waited third;
    std::optional<bool> extra;
    waitFor(*page, slow.server->url("/slow"), std::chrono::seconds(10), third);
    page->loadAndWait("not an address", std::chrono::seconds(10), [&](bool v) { extra = v; });
    ASSERT_TRUE(runUntil([&] { return third.value && extra; }));
    EXPECT_TRUE(*third.value);
    EXPECT_TRUE(*extra);
}

TEST(MacPageLoadAndWait, ASameDocumentNavigationLeavesNothingUnderWay) {
    SlowServer slow;
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab("");
    Waited loaded, moved, next;
    waitFor(*page, slow.server->url("/fast"), std::chrono::seconds(10), loaded);
    ASSERT_TRUE(runUntil([&] { return loaded.value.has_value(); }));
    ASSERT_TRUE(*loaded.value);
    // A new fragment reports neither a finish nor a failure: its wait ends by its time-out.
    waitFor(*page, slow.server->url("/fast#part"), std::chrono::milliseconds(300), moved);
    ASSERT_TRUE(runUntil([&] { return moved.value.has_value(); }));
    EXPECT_FALSE(*moved.value);
    EXPECT_EQ(page->url(), slow.server->url("/fast#part"));
    // The next load replaces nothing, so its wait gets its own finish.
    waitFor(*page, slow.server->url("/slow"), std::chrono::seconds(10), next);
    ASSERT_TRUE(runUntil([&] { return next.value.has_value(); }));
    EXPECT_TRUE(*next.value);
}

TEST(MacPageLoadAndWait, TheAnswerLingersWhileThePageStillLoads) {
    SlowServer slow;
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab("");
    // Times out before the picture arrives; the answer waits for the page to stop loading.
    Waited waited;
    auto started = std::chrono::steady_clock::now();
    waitFor(*page, slow.server->url("/lingering"), std::chrono::milliseconds(150), waited);
    ASSERT_TRUE(runUntil([&] { return waited.value.has_value(); }));
    EXPECT_FALSE(*waited.value);
    EXPECT_GE(waited.at - started, std::chrono::milliseconds(600));
    EXPECT_FALSE(page->isLoading());
}

TEST(MacPageLoadAndWait, AsATask) {
    SlowServer slow;
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab("");
    auto finished = runTask(page->loadAndWait(slow.server->url("/fast"), std::chrono::seconds(10)));
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    auto timedOut = runTask(page->loadAndWait(slow.server->url("/slow"), std::chrono::milliseconds(200)));
    ASSERT_TRUE(timedOut.has_value());
    EXPECT_FALSE(*timedOut);
}

// A load that fails shows why in its place under the address asked for, and Reload asks the
// server again: once it answers, the page is there.
TEST(MacPageLoadAndWait, AFailedLoadShowsWhyUnderItsAddressAndReloadAsksAgain) {
    auto started = LoopbackServer::start();
    ASSERT_TRUE(started.has_value());
    auto server = std::move(*started);
    int asked = 0;
    bool up = false;
    server->handle("/later", [&](const LoopbackRequest&, LoopbackResponder r) {
        ++asked;
        if (!up) return r.abort();
        r.send(200, "<title>Back</title><p>back</p>", "text/html");
    });
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab("");
    const std::string address = server->url("/later");
    Waited waited;
    waitFor(*page, address, std::chrono::seconds(10), waited);
    ASSERT_TRUE(runUntil([&] { return waited.value.has_value(); }, std::chrono::seconds(15)));
    EXPECT_FALSE(*waited.value);
    ASSERT_TRUE(waitForTitle(*page, "127.0.0.1"));
    EXPECT_EQ(page->url(), address);
    EXPECT_EQ(browser->tabs.front().url, address);
    // The tab takes the error page's title, the host: the page it had before is gone.
    EXPECT_EQ(browser->tabs.front().title, "127.0.0.1");
    auto shown = run(*page, "document.body.innerText");
    ASSERT_TRUE(shown.has_value()) << shown.error();
    const std::string text = shown->get<std::string>();
    EXPECT_NE(text.find("This page couldn\u2019t load"), std::string::npos) << text;
    EXPECT_NE(text.find("127.0.0.1: "), std::string::npos) << text;
    const int before = asked;

    up = true;
    page->reload();
    ASSERT_TRUE(waitForTitle(*page, "Back"));
    EXPECT_TRUE(runUntil([&] { return browser->tabs.front().title == "Back"; }));
    EXPECT_EQ(asked, before + 1);
    EXPECT_EQ(page->url(), address);
}

// An http address tried over https first whose host no server answers shows its error page
// under the address as typed, which is not secure: the failure does not turn it into https.
TEST(MacPageLoadAndWait, AnUnknownHostsErrorPageStaysUnderTheTypedHttpAddress) {
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab("");
    const std::string address = "http://nowhere.invalid/";
    page->load(address);
    ASSERT_TRUE(page->httpsFirst().pending.has_value());
    ASSERT_TRUE(waitForTitle(*page, "nowhere.invalid"));
    EXPECT_EQ(page->url(), address);
    EXPECT_EQ(browser->tabs.front().url, address);
    EXPECT_EQ(browser->tabs.front().title, "nowhere.invalid");
    EXPECT_EQ(page->security(page->url()), MobilePageSecurity::insecure);
    auto shown = run(*page, "document.body.innerText");
    ASSERT_TRUE(shown.has_value()) << shown.error();
    EXPECT_NE(shown->get<std::string>().find("This page couldn\u2019t load"), std::string::npos) << shown->dump();
}

}  // namespace
}  // namespace morvane::test
