// Windows and tabs the agent or the user closes whose pages hang as they go, alone in their web
// process or in one another page shares.
#include <algorithm>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Browser/HungPageRule.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;
using test::textOf;

// The hostile fixtures, and every changing request that reaches the site.
struct ClosingSite {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::vector<std::string> sends;
    ClosingSite() {
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            if (request.method != "GET" && request.method != "HEAD") sends.push_back(request.method + " " + request.body);
            if (request.path.starts_with("/hostile/"))
                return responder.send(200, test::fixtureFile(request.path.substr(1)), "text/html");
            responder.send(200, "<!doctype html><title>Sent</title><h1>Sent</h1>", "text/html");
        });
    }
    std::string hostile(const std::string& name) const { return server->url("/hostile/" + name + ".html"); }
};

// Whether a view went, had its web process ended, or showed the blank document that replaces a
// closed page.
struct Watched {
    bool gone = false;
    bool ended = false;
    bool unloaded = false;
    WebKitWebView* view = nullptr;
    explicit Watched(WebKitWebView* v) : view(v) {
        g_object_weak_ref(G_OBJECT(view), &Watched::went, this);
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
                             const char* uri = webkit_web_view_get_uri(v);
                             if (event == WEBKIT_LOAD_COMMITTED && uri && std::string_view(uri) == "about:blank")
                                 static_cast<Watched*>(data)->unloaded = true;
                         }),
                         this);
        g_signal_connect(view, "web-process-terminated",
                         G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                             static_cast<Watched*>(data)->ended = true;
                         }),
                         this);
    }
    ~Watched() {
        if (gone) return;
        g_signal_handlers_disconnect_by_data(view, this);
        g_object_weak_unref(G_OBJECT(view), &Watched::went, this);
    }
    static void went(gpointer data, GObject*) { static_cast<Watched*>(data)->gone = true; }
};

struct Fixture : test::WaitingAgent {
    std::unique_ptr<MacToolExecutor> executor;
    GtkWidget* window = nullptr;
    Fixture() : WaitingAgent("closing", true) { executor = std::make_unique<MacToolExecutor>(browser, chat, agent); }
    ~Fixture() {
        stopRun();
        executor.reset();
        if (window) gtk_window_destroy(GTK_WINDOW(window));
    }
    ToolOutput run(const std::string& name, const std::string& input) {
        auto output = test::runTask(executor->execute(name, *JSONValue::parse(input)), 90s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
    WebKitWebView* viewOf(UUID tab) { return browser->page(tab)->webView(); }
    // The page opens its window, which the agent types into under the hold, shown as the user
    // sees it; the window's tab.
    std::optional<UUID> openHeldWindow(UUID opener) {
        const std::size_t before = browser->tabs().tabs().size();
        asTheUsersGesture(opener, "document.getElementById('open').click(); true");
        if (!runUntil([&] { return browser->tabs().tabs().size() > before; }, 20s)) return std::nullopt;
        std::optional<UUID> popup;
        for (const auto& shown : browser->tabs().tabs())
            if (shown.id != opener && browser->page(shown.id)) popup = shown.id;
        if (!popup) return std::nullopt;
        window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(viewOf(*popup)));
        gtk_window_present(GTK_WINDOW(window));
        WebKitWebView* view = viewOf(*popup);
        if (!runUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(view)) && !webkit_web_view_is_loading(view); }, 20s))
            return std::nullopt;
        const std::string tab = MacTabs::handle(*popup);
        const std::string snapshot = textOf(run("snapshot", "{\"tab\":\"" + tab + "\"}"));
        std::smatch match;
        if (!std::regex_search(snapshot, match, std::regex("\"Draft\"[^\\n]*\\[ref=(e\\d+)\\]"))) return std::nullopt;
        const ToolOutput typed = run("act", "{\"tab\":\"" + tab + "\",\"actions\":[{\"type\":\"fill\",\"ref\":\"" + match[1].str() +
                                                "\",\"text\":\"Dear Ada\"}]}");
        EXPECT_FALSE(typed.isError) << textOf(typed);
        return popup;
    }
    std::string close(UUID tab) {
        if (window && browser->page(tab) && gtk_widget_get_parent(GTK_WIDGET(viewOf(tab)))) {
            gtk_window_set_child(GTK_WINDOW(window), nullptr);
            gtk_window_destroy(GTK_WINDOW(window));
            window = nullptr;
        }
        return textOf(run("tabs", "{\"action\":\"close\",\"tab\":\"" + MacTabs::handle(tab) + "\"}"));
    }
};

// The agent closes a held window whose pagehide handler never returns and the page that opened
// it, in the same web process, in either order: neither waits on the other, both go, and nothing
// the window sent as it went reaches the site.
TEST(ToolExecutorClosing, AHungWindowAndItsOpenerBothGoWhicheverClosesFirst) {
    for (const bool windowFirst : {true, false}) {
        SCOPED_TRACE(windowFirst ? "window first" : "opener first");
        ClosingSite site;
        Fixture f;
        f.startRun();
        ASSERT_FALSE(f.run("navigate", "{\"url\":\"" + site.hostile("close-hung-opener") + "\"}").isError);
        const UUID opener = *f.executor->currentTab;
        const auto popup = f.openHeldWindow(opener);
        ASSERT_TRUE(popup);
        Watched window(f.viewOf(*popup));
        Watched page(f.viewOf(opener));
        EXPECT_TRUE(f.close(windowFirst ? *popup : opener).starts_with("Closed."));
        EXPECT_TRUE(f.close(windowFirst ? opener : *popup).starts_with("Closed."));
        // The window's page never goes by itself: its process is ended, the one its opener had.
        EXPECT_TRUE(runUntil([&] { return (window.gone || window.ended) && (page.gone || page.ended || page.unloaded); }, 90s));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    }
}

// A closed held window's pagehide handler keeps the web process it shares with its opener busy
// for a while and then sends again: the opener answers once the handler is done, and what the
// window sent as it went, at first and after its wait, reaches the site no more than before.
TEST(ToolExecutorClosing, TheOpenerOfAWindowThatWaitsAsItGoesAnswersAfterAndNothingIsSent) {
    ClosingSite site;
    Fixture f;
    f.startRun();
    ASSERT_FALSE(f.run("navigate", "{\"url\":\"" + site.hostile("close-hung-opener") + "?ms=8000\"}").isError);
    const UUID opener = *f.executor->currentTab;
    const auto popup = f.openHeldWindow(opener);
    ASSERT_TRUE(popup);
    Watched window(f.viewOf(*popup));
    Watched page(f.viewOf(opener));
    EXPECT_TRUE(f.close(*popup).starts_with("Closed."));
    EXPECT_TRUE(runUntil([&] { return window.gone || window.unloaded; }, 90s));
    EXPECT_FALSE(window.ended);
    EXPECT_FALSE(page.ended);
    EXPECT_EQ(f.pageSays(opener, "document.getElementById('note') ? 'here' : ''"), "\"here\"");
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// Whether the tab's page tells the user that a window's hang lost what was typed there.
bool toldOfTheLoss(WebKitWebView* view) {
    return runUntil([&] {
        const auto notices = MacUserDownloads::notices(view);
        return std::any_of(notices.begin(), notices.end(),
                           [](const auto& notice) { return notice.text == MacPage::lostToAHangingWindow; });
    }, 30s);
}

// All the text blocks of an answer.
std::string allTextOf(const ToolOutput& output) {
    std::string all;
    for (std::size_t block = 0; block < output.content.size(); ++block) all += textOf(output, block) + "\n";
    return all;
}

// A closed held window's pagehide handler never returns, and freezes the web process its opener
// shares: once the close has had its time the opener's tab answers again, at its address, in a
// process of its own, and nothing the window sent as it went reaches the site. What was typed in
// the opener is gone, and the tab and the agent's next answer say so.
TEST(ToolExecutorClosing, TheOpenerOfAWindowThatHangsAsItGoesAnswersAgainWithinTheCloseTime) {
    ClosingSite site;
    Fixture f;
    f.startRun();
    ASSERT_FALSE(f.run("navigate", "{\"url\":\"" + site.hostile("close-hung-opener") + "\"}").isError);
    const UUID opener = *f.executor->currentTab;
    const std::string address = webkit_web_view_get_uri(f.viewOf(opener));
    const auto popup = f.openHeldWindow(opener);
    ASSERT_TRUE(popup);
    Watched window(f.viewOf(*popup));
    f.pageSays(opener, "document.getElementById('note').value = 'typed'; true");
    EXPECT_TRUE(f.close(*popup).starts_with("Closed."));
    EXPECT_TRUE(runUntil([&] { return f.pageSays(opener, "document.getElementById('note') ? location.href : ''") == "\"" + address + "\""; },
                         90s));
    EXPECT_TRUE(runUntil([&] { return window.gone || window.ended; }, 30s));
    ASSERT_TRUE(f.browser->tabs().tab(opener));
    EXPECT_TRUE(toldOfTheLoss(f.viewOf(opener)));
    EXPECT_TRUE(runUntil([&] { return f.pageSays(opener, "document.getElementById('note').value") == "\"\""; }, 30s));
    const ToolOutput shown = f.run("snapshot", "{\"tab\":\"" + MacTabs::handle(opener) + "\",\"full\":true}");
    EXPECT_NE(textOf(shown).find("Note"), std::string::npos) << textOf(shown);
    EXPECT_NE(allTextOf(shown).find("tab " + MacTabs::handle(opener) + " loaded its address again"), std::string::npos)
        << allTextOf(shown);
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// The user's own close: the page is asked first, and its tab goes when it may.
struct UserCloses : Fixture {
    UUID openTab(const std::string& address) {
        const UUID id = browser->open(address, std::nullopt, true).id;
        auto page = browser->page(id);
        EXPECT_TRUE(page && runUntil([&] { return !webkit_web_view_is_loading(page->webView()); }, 20s));
        return id;
    }
    // The page's button opens its window, as the user's press does, shown in front; its tab.
    std::optional<UUID> openWindow(UUID opener) {
        const std::size_t before = browser->tabs().tabs().size();
        asTheUsersGesture(opener, "document.getElementById('open').click(); true");
        if (!runUntil([&] { return browser->tabs().tabs().size() > before; }, 20s)) return std::nullopt;
        std::optional<UUID> popup;
        for (const auto& shown : browser->tabs().tabs())
            if (shown.id != opener && browser->page(shown.id)) popup = shown.id;
        if (!popup) return std::nullopt;
        window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(viewOf(*popup)));
        gtk_window_present(GTK_WINDOW(window));
        WebKitWebView* view = viewOf(*popup);
        if (!runUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(view)) && webkit_web_view_get_uri(view) &&
                                   !webkit_web_view_is_loading(view); }, 20s))
            return std::nullopt;
        return popup;
    }
    void userCloses(UUID tab) {
        if (window && browser->page(tab) && gtk_widget_get_parent(GTK_WIDGET(viewOf(tab)))) {
            gtk_window_set_child(GTK_WINDOW(window), nullptr);
            gtk_window_destroy(GTK_WINDOW(window));
            window = nullptr;
        }
        browser->closeAsking(tab);
    }
};

// The last look waits so long that only a page's not answering ends it within a test's time.
struct NoLastLook {
    int before = std::exchange(HungPageRule::looksAtMost(), 100000);
    ~NoLastLook() { HungPageRule::looksAtMost() = before; }
};

// The user closes a window their press opened, whose pagehide handler never returns and freezes
// the web process its opener shares: once the close has had its time the opener answers again, at
// its address, in a process of its own.
TEST(UserClosing, TheOpenerOfAWindowThatHangsAsTheUserClosesItAnswersAgain) {
    ClosingSite site;
    UserCloses f;
    const UUID opener = f.openTab(site.hostile("close-hung-opener"));
    const std::string address = webkit_web_view_get_uri(f.viewOf(opener));
    const auto popup = f.openWindow(opener);
    ASSERT_TRUE(popup);
    Watched window(f.viewOf(*popup));
    f.pageSays(*popup, "document.getElementById('draft').value = 'Dear Ada'; true");
    f.pageSays(opener, "document.getElementById('note').value = 'typed'; true");
    f.userCloses(*popup);
    EXPECT_TRUE(runUntil([&] { return !f.browser->tabs().tab(*popup); }, 30s));
    EXPECT_TRUE(runUntil([&] { return f.pageSays(opener, "document.getElementById('note') ? location.href : ''") == "\"" + address + "\""; },
                         90s));
    EXPECT_TRUE(runUntil([&] { return window.gone || window.ended; }, 30s));
    EXPECT_TRUE(toldOfTheLoss(f.viewOf(opener)));
}

// A page alone in its web process that hangs as the user closes its tab is ended once it stops
// answering, before any last look.
TEST(UserClosing, APageAloneInItsProcessIsEndedForNotAnswering) {
    ClosingSite site;
    NoLastLook noLastLook;
    UserCloses f;
    const UUID tab = f.openTab(site.hostile("reach-hung-unload"));
    Watched page(f.viewOf(tab));
    f.userCloses(tab);
    EXPECT_TRUE(runUntil([&] { return !f.browser->tabs().tab(tab); }, 30s));
    EXPECT_TRUE(runUntil([&] { return page.ended; }, 90s)) << "its web process was never ended";
}

// The user closes a hung window and then its opener: each is closing, so neither waits for the
// other as for an open page, and their process is ended once it stops answering.
TEST(UserClosing, AHungWindowAndItsClosingOpenerDoNotWaitForEachOther) {
    ClosingSite site;
    NoLastLook noLastLook;
    UserCloses f;
    const UUID opener = f.openTab(site.hostile("close-hung-opener"));
    const auto popup = f.openWindow(opener);
    ASSERT_TRUE(popup);
    Watched window(f.viewOf(*popup));
    Watched page(f.viewOf(opener));
    f.userCloses(*popup);
    EXPECT_TRUE(runUntil([&] { return !f.browser->tabs().tab(*popup); }, 30s));
    f.userCloses(opener);
    EXPECT_TRUE(runUntil([&] { return !f.browser->tabs().tab(opener); }, 30s));
    EXPECT_TRUE(runUntil([&] { return window.ended && (page.ended || page.unloaded || page.gone); }, 90s));
}

}  // namespace
}  // namespace morvane
