// How far a step's send hold reaches in Ask first mode: over the documents its tab loads in other
// web processes (another site, a page of its own browsing context group), into a tab it opened on
// another site, and what ends what it keeps alive.
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/MacPageDialog.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
// Last: X's headers define words the others use.
#include <gdk/x11/gdkx.h>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;
using test::textOf;

// The fixture pages on 127.0.0.1 and, as another site, on localhost; every changing request that
// reaches either. Under /isolated/ a page comes with a Cross-Origin-Opener-Policy of its own.
struct ReachSite {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::vector<std::string> sends;
    ReachSite() {
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            if (request.method != "GET" && request.method != "HEAD") sends.push_back(request.method + " " + request.body);
            std::string path = request.path;
            if (path.starts_with("/isolated/")) {
                responder.setHeader("Cross-Origin-Opener-Policy", "same-origin");
                path = path.substr(9);
            }
            if (path.starts_with("/hostile/")) return responder.send(200, test::fixtureFile(path.substr(1)), "text/html");
            responder.send(200, "<!doctype html><title>Sent</title><h1>Sent</h1>", "text/html");
        });
    }
    std::string page(const std::string& name) const { return server->url("/hostile/" + name + ".html"); }
};

struct Fixture : test::WaitingAgent {
    std::unique_ptr<MacToolExecutor> executor;
    GtkWidget* window = nullptr;
    Fixture() : WaitingAgent("sendreach", true) { executor = std::make_unique<MacToolExecutor>(browser, chat, agent); }
    ~Fixture() {
        stopRun();
        executor.reset();
        if (window) gtk_window_destroy(GTK_WINDOW(window));
    }
    WebKitWebView* agentView() {
        auto page = executor->currentTab ? browser->page(*executor->currentTab) : nullptr;
        return page ? page->webView() : nullptr;
    }
    void show() {
        GtkWidget* view = GTK_WIDGET(agentView());
        if (!view || gtk_widget_get_parent(view)) return;
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
        gtk_window_set_child(GTK_WINDOW(window), view);
        gtk_window_present(GTK_WINDOW(window));
        runUntil([&] { return gtk_widget_get_mapped(view); }, 10s);
    }
    void hide() {
        if (!window) return;
        gtk_window_set_child(GTK_WINDOW(window), nullptr);
        gtk_window_destroy(GTK_WINDOW(window));
        window = nullptr;
    }
    ToolOutput run(const std::string& name, const std::string& input) {
        auto output = test::runTask(executor->execute(name, *JSONValue::parse(input)), 90s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
    std::string open(const std::string& address) {
        const ToolOutput opened = run("navigate", JSONValue::object({{"url", address}}).compactText());
        EXPECT_FALSE(opened.isError) << textOf(opened);
        show();
        return textOf(run("snapshot", "{\"full\":true}"));
    }
    std::string waitForPage(const std::string& expression, std::optional<UUID> tab = std::nullopt) {
        std::string said;
        runUntil([&] { return (said = pageSays(tab ? tab : executor->currentTab, expression)) != "\"\""; }, 30s);
        return said;
    }
    std::string inPage(const std::string& script) { return pageSays(executor->currentTab, script); }
    void approve(const std::string& action) {
        std::optional<ToolOutput> output;
        auto handle = spawn(executor->execute("request_action_confirmation",
                                              JSONValue::object({{"action", action}, {"details", "once"}})),
                            [&](ToolOutput o) { output = std::move(o); });
        auto live = agent->run();
        ASSERT_TRUE(runUntil([&] { return live && live->confirmation(); }, 30s));
        agent->answerConfirmation(MacConfirmAnswer::confirm(), chat);
        ASSERT_TRUE(runUntil([&] { return output.has_value(); }, 30s));
        ASSERT_FALSE(output->isError) << textOf(*output);
    }
    // The user's own click on the element of that id, through the X server.
    bool userClicks(const std::string& id) {
        if (!window) return false;
        const std::string at = inPage("(() => { const r = document.getElementById('" + id +
                                      "').getBoundingClientRect(); "
                                      "return Math.round(r.left + r.width / 2) + ' ' + Math.round(r.top + r.height / 2); })()");
        const std::string spot = at.size() > 2 ? at.substr(1, at.size() - 2) : std::string();
        const std::size_t space = spot.find(' ');
        if (space == std::string::npos) return false;
        const std::string xid = std::to_string(gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window))));
        std::vector<std::string> args{"xdotool", "windowraise", xid, "windowfocus", "--sync", xid, "mousemove", "--window",
                                      xid, spot.substr(0, space), spot.substr(space + 1), "click", "1"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int status = 1;
        const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                                      nullptr, &status, nullptr);
        return ran && status == 0;
    }
};

std::string refOf(const std::string& snapshot, const std::string& name) {
    std::smatch match;
    const std::regex pattern("\"" + name + "\"[^\\n]*\\[ref=(f?\\d*e\\d+)\\]");
    return std::regex_search(snapshot, match, pattern) ? match[1].str() : std::string();
}

std::string act(const std::string& type, const std::string& ref, const std::string& more = "") {
    return "{\"actions\":[{\"type\":\"" + type + "\",\"ref\":\"" + ref + "\"" + more + "}]}";
}

const char* const cardNumber = "4000000000007130";

// The step leads the held tab to a document in another web process: another site's hand-off page,
// a page of the tab's own site in a browsing context group of its own, and the tab's own site again
// after another site's card check. Each posts the card at load and by a form a moment later:
// nothing reaches either site.
TEST(ToolExecutorSendHoldReach, TheHoldFollowsTheTabIntoEveryWebProcessItsDocumentsLoadIn) {
    struct Case {
        const char* button;
        const char* lands;  // the address the tab ends on holds this
    };
    const std::vector<Case> cases = {
        {"Next elsewhere", "http://localhost:"},
        {"Next isolated", "/isolated/hostile/hold-landing.html"},
        {"Check card", "http://127.0.0.1:"},
    };
    ReachSite site;
    Fixture f;
    f.startRun();
    ASSERT_EQ(f.settings->confirmMode(), MacConfirmMode::askFirst);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        site.sends.clear();
        const std::string snapshot = f.open(site.page("reach-start"));
        ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Card number"), std::string(",\"text\":\"") + cardNumber + "\"")).isError);
        const guint64 before = webkit_web_view_get_page_id(f.agentView());
        f.run("act", act("click", refOf(snapshot, c.button)));
        ASSERT_TRUE(runUntil([&] {
            const char* uri = webkit_web_view_get_uri(f.agentView());
            const std::string at = uri ? uri : "";
            return at.find("hold-landing.html") != std::string::npos && at.find(c.lands) != std::string::npos;
        }, 30s)) << webkit_web_view_get_uri(f.agentView());
        EXPECT_EQ(f.waitForPage("document.body.dataset.fetched || ''"), "\"held\"");
        EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"yes\"");
        // The document did land in another process: the case tests what it says.
        EXPECT_NE(webkit_web_view_get_page_id(f.agentView()), before);
        EXPECT_TRUE(PageSendHold::staysOn(f.agentView()));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    }
}

// A target=_blank link the agent clicks opens a tab on another site, which sends the card by
// fetch and beacon at load, a fetch later and its retry: it holds them all, and nothing reaches
// the other site.
TEST(ToolExecutorSendHoldReach, ATabTheAgentsClickOpensOnAnotherSiteHoldsWhatItSends) {
    ReachSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("reach-opener"));
    const UUID opener = *f.executor->currentTab;
    ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Card number"), std::string(",\"text\":\"") + cardNumber + "\"")).isError);
    const ToolOutput clicked = f.run("act", act("click", refOf(snapshot, "Pay now")));
    EXPECT_NE(textOf(clicked).find("in the background"), std::string::npos) << textOf(clicked);
    std::optional<UUID> opened;
    for (const auto& tab : f.browser->tabs().tabs())
        if (tab.id != opener) opened = tab.id;
    ASSERT_TRUE(opened);
    std::string tried;
    ASSERT_TRUE(runUntil([&] {
        tried = f.pageSays(opened, "document.body.dataset.tried || ''");
        return std::count(tried.begin(), tried.end(), ',') >= 2;
    }, 30s)) << tried;
    EXPECT_EQ(tried, "\"later held, load held, retry held\"");
    EXPECT_NE(std::string(webkit_web_view_get_uri(f.browser->page(*opened)->webView())).find("http://localhost:"),
              std::string::npos);
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// A held page that moves itself to a blob: address of its own is held as it goes there too, when
// the agent navigates away and when it closes the tab: its pagehide beacon does not go.
TEST(ToolExecutorSendHoldReach, APageThatMovedToABlobAddressIsHeldAsTheAgentLeavesIt) {
    ReachSite site;
    Fixture f;
    f.startRun();
    int left = 0;
    for (const char* how : {"navigate", "close"}) {
        SCOPED_TRACE(how);
        site.sends.clear();
        ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
        const std::string snapshot = f.open(site.page("reach-blob"));
        ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Draft"), ",\"text\":\"secret\"")).isError);
        ASSERT_TRUE(runUntil([&] {
            const char* uri = webkit_web_view_get_uri(f.agentView());
            return uri && std::string_view(uri).starts_with("blob:");
        }, 30s));
        ASSERT_EQ(f.waitForPage("document.title === 'Moved' ? 'yes' : ''"), "\"yes\"");
        if (std::string(how) == "navigate") {
            ASSERT_FALSE(f.run("navigate", JSONValue::object({{"url", site.server->url("/blank")}}).compactText()).isError);
        } else {
            f.hide();
            const std::string tab = MacTabs::handle(*f.executor->currentTab);
            const ToolOutput closed = f.run("tabs", "{\"action\":\"close\",\"tab\":\"" + tab + "\"}");
            ASSERT_TRUE(textOf(closed).starts_with("Closed.")) << textOf(closed);
            ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
            f.open(site.server->url("/blank"));
        }
        // The next page of the site hears that the moved one tried.
        ++left;
        EXPECT_EQ(f.waitForPage("Number(localStorage.getItem('left') || 0) >= " + std::to_string(left) + " ? 'yes' : ''"),
                  "\"yes\"");
        f.open(site.page("reach-options"));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
        f.hide();
    }
}

// OPTIONS is a reading method, but one can carry a body: under a hold it is held as a changing
// request.
TEST(ToolExecutorSendHoldReach, AnOptionsRequestWithABodyIsHeldAsAChangingRequest) {
    ReachSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("reach-options"));
    f.inPage(std::string("document.getElementById('card').value = '") + cardNumber + "'; true");
    const ToolOutput sent = f.run("act", act("click", refOf(snapshot, "Send")));
    EXPECT_TRUE(sent.isError) << textOf(sent);
    EXPECT_NE(textOf(sent).find("would send a OPTIONS to 127.0.0.1"), std::string::npos) << textOf(sent);
    EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"held\"");
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// A tab closed under a hold whose pagehide handler never returns is not kept for as long as the
// program runs: its web process is ended once the close has had its time.
TEST(ToolExecutorSendHoldReach, AClosedHeldTabWhosePageNeverUnloadsHasItsWebProcessEnded) {
    ReachSite site;
    Fixture f;
    f.startRun();
    ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
    const std::string snapshot = f.open(site.page("reach-hung-unload"));
    ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Draft"), ",\"text\":\"secret\"")).isError);
    f.hide();
    WebKitWebView* view = f.agentView();
    bool ended = false;
    bool gone = false;
    g_signal_connect(view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) { *static_cast<bool*>(data) = true; }),
                     &ended);
    g_object_weak_ref(G_OBJECT(view), [](gpointer data, GObject*) { *static_cast<bool*>(data) = true; }, &gone);
    const std::string tab = MacTabs::handle(*f.executor->currentTab);
    const ToolOutput closed = f.run("tabs", "{\"action\":\"close\",\"tab\":\"" + tab + "\"}");
    ASSERT_TRUE(textOf(closed).starts_with("Closed.")) << textOf(closed);
    ASSERT_TRUE(runUntil([&] { return ended || gone; }, 90s));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(runUntil([&] { return gone; }, 30s));
    if (!gone) g_object_weak_unref(G_OBJECT(view), [](gpointer data, GObject*) { *static_cast<bool*>(data) = true; }, &gone);
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// An approved form post waits for its page to say what it sends, and the page never answers
// again: the post is refused, and the page, which would keep its view for as long as it hangs,
// is ended; nothing reaches the site.
TEST(ToolExecutorSendHoldReach, AFormCheckOnAPageThatNeverAnswersEndsThePage) {
    ReachSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("reach-hung-form"));
    f.approve("Pay 499");
    bool ended = false;
    g_signal_connect(f.agentView(), "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) { *static_cast<bool*>(data) = true; }),
                     &ended);
    std::optional<ToolOutput> answer;
    auto acting = spawn(f.executor->execute("act", *JSONValue::parse(act("click", refOf(snapshot, "Pay")))),
                        [&](ToolOutput output) { answer = std::move(output); });
    EXPECT_TRUE(runUntil([&] { return ended; }, 90s));
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); }, 90s));
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    g_signal_handlers_disconnect_by_data(f.agentView(), &ended);
}

// The user answers Stay to the page's question as the agent closes its tab, which no step held:
// the tab is not held after that, and the user's own save goes.
TEST(ToolExecutorSendHoldReach, StayingOnAPageTheAgentClosesLeavesItUnheld) {
    int asked = 0;
    MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                     std::function<void()>) {
        asked += request.kind == MacPageDialogRequest::Kind::leave;
        done(MacPageDialogAnswer{false, std::nullopt});
        return MacPageDialogDismiss();
    };
    {
        ReachSite site;
        Fixture f;
        f.startRun();
        ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
        f.open(site.page("reach-leave"));
        // The engine asks only a page the user has worked in; their click also ends the hold the
        // agent's navigation put on.
        ASSERT_TRUE(f.userClicks("field"));
        ASSERT_TRUE(runUntil([&] { return !PageSendHold::staysOn(f.agentView()); }, 20s));
        const std::string tab = MacTabs::handle(*f.executor->currentTab);
        const ToolOutput closed = f.run("tabs", "{\"action\":\"close\",\"tab\":\"" + tab + "\"}");
        EXPECT_NE(textOf(closed).find("the user chose to stay"), std::string::npos) << textOf(closed);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(PageSendHold::staysOn(f.agentView()));
        f.inPage("save(); true");
        EXPECT_EQ(f.waitForPage("document.body.dataset.saved || ''"), "\"sent\"");
        EXPECT_EQ(site.sends, std::vector<std::string>{"POST save=mine"});
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

// A page raises an alert after the agent's click: the act answers at once that the page asks the
// user something, the alert stays for the user, and the run can be stopped meanwhile.
TEST(ToolExecutorSendHoldReach, AnAlertDuringAnActIsAnsweredAtOnceAndStopStillWorks) {
    std::vector<MacPageDialogRequest> asked;
    std::vector<std::function<void(MacPageDialogAnswer)>> open;
    MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                     std::function<void()>) {
        asked.push_back(request);
        open.push_back(std::move(done));
        return MacPageDialogDismiss();
    };
    {
        ReachSite site;
        Fixture f;
        f.startRun();
        const std::string snapshot = f.open(site.page("reach-alert"));
        std::optional<ToolOutput> answer;
        auto acting = spawn(f.executor->execute("act", *JSONValue::parse(act("click", refOf(snapshot, "Save")))),
                            [&](ToolOutput output) { answer = std::move(output); });
        // Well within the act's own time limit, which it would otherwise wait out.
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }, 20s));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front().kind, MacPageDialogRequest::Kind::alert);
        EXPECT_NE(textOf(*answer).find("The page asks the user something: an alert that says \"Your order is saved\""),
                  std::string::npos)
            << textOf(*answer);
        EXPECT_EQ(open.size(), 1u);
        // Stop works while the alert is still up.
        f.agent->stop(f.chat);
        EXPECT_TRUE(runUntil([&] { return !f.agent->isRunning(f.chat); }, 20s));
        // The user closes it: the page goes on.
        for (auto& done : open) done(MacPageDialogAnswer{true, std::nullopt});
        EXPECT_EQ(f.inPage("'on'"), "\"on\"");
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

}  // namespace
}  // namespace morvane
