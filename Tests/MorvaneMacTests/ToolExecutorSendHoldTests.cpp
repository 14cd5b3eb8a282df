#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Page/PageSendMessages.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Agent/StepsSummary.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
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
#include "MorvaneMac/Browser/MacUserDownloads.h"
#include "MorvaneMac/UI/Find/PadFind.h"
#include "MorvaneMac/UI/Page/PageHoldBar.h"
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

// What an answer says of a POST the hold cancelled, on a tab that stays held.
const std::string heldPost = "would send a POST to 127.0.0.1: in Ask first mode that needs the user's approval, so Morvane "
                             "cancelled it; nothing of it is kept to send later. If the page tries again, that is "
                             "cancelled too until the user takes the tab back.";

// Pages that send in ways other than a submit event during the step, and every changing request
// that reaches the site (under its own name and as localhost, another site).
struct SendSite {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::vector<std::string> sends;
    std::vector<std::string> seen;             // plain GETs of /seen, by their query
    std::optional<LoopbackResponder> slow;     // /slow answers when the test says
    SendSite() {
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            if (request.method != "GET" && request.method != "HEAD") sends.push_back(request.method + " " + request.body);
            if (request.path == "/seen") seen.push_back(request.query);
            if (request.path == "/slow") {
                slow = responder;
                return;
            }
            // A page under /isolated/ comes with a Cross-Origin-Opener-Policy of its own.
            if (request.path.starts_with("/isolated/hostile/")) {
                responder.setHeader("Cross-Origin-Opener-Policy", "same-origin");
                return responder.send(200, test::fixtureFile(request.path.substr(10)), "text/html");
            }
            if (request.path.starts_with("/hostile/"))
                return responder.send(200, test::fixtureFile(request.path.substr(1)), "text/html");
            // A socket's opening request is what the page would write on once it is open.
            if (request.path == "/socket") sends.push_back("socket");
            if (request.path == "/report.csv") {
                responder.setHeader("Content-Disposition", "attachment; filename=\"report.csv\"");
                return responder.send(200, "month,total\nMay,3\n", "text/csv");
            }
            // Hops that end at the file: /hop/2 moves on to /hop/1, which moves on to it.
            if (request.path.starts_with("/hop/")) {
                const int left = std::stoi(request.path.substr(5));
                responder.setHeader("Location", left > 1 ? "/hop/" + std::to_string(left - 1) : "/report.csv");
                return responder.send(302, "", "text/plain");
            }
            // A POST the site moves on with its method kept.
            if (request.path == "/moved") {
                responder.setHeader("Location", "/echo");
                return responder.send(307, "", "text/plain");
            }
            if (request.path.starts_with("/sends/"))
                return responder.send(200, test::fixtureFile("tools" + request.path),
                                      request.path.ends_with(".js") ? "text/javascript" : "text/html");
            responder.send(200, "<!doctype html><title>Sent</title><h1>Sent</h1>", "text/html");
        });
    }
    std::string page(const std::string& name) const { return server->url("/sends/" + name + ".html"); }
    std::string hostile(const std::string& name) const { return server->url("/hostile/" + name + ".html"); }
    // The same page from another site.
    std::string elsewhere(const std::string& name) const {
        return "http://localhost:" + std::to_string(server->port()) + "/sends/" + name + ".html";
    }
};

struct Fixture : test::WaitingAgent {
    std::unique_ptr<MacToolExecutor> executor;
    Fixture() : WaitingAgent("sendhold", true) { executor = std::make_unique<MacToolExecutor>(browser, chat, agent); }
    GtkWidget* window = nullptr;
    ~Fixture() {
        stopRun();
        executor.reset();
        if (window) gtk_window_destroy(GTK_WINDOW(window));
    }
    // The agent's tab in a window of its own, as the user sees it: what a step does in a frame is
    // checked against the pictures of the view.
    void show() {
        auto page = executor->currentTab ? browser->page(*executor->currentTab) : nullptr;
        GtkWidget* view = page ? GTK_WIDGET(page->webView()) : nullptr;
        if (!view || gtk_widget_get_parent(view)) return;
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
        gtk_window_set_child(GTK_WINDOW(window), view);
        gtk_window_present(GTK_WINDOW(window));
        runUntil([&] { return gtk_widget_get_mapped(view); }, 10s);
    }
    ToolOutput run(const std::string& name, const std::string& input) {
        auto output = test::runTask(executor->execute(name, *JSONValue::parse(input)), 90s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
    std::string open(const std::string& address) {
        const ToolOutput opened = run("navigate", "{\"url\":\"" + address + "\"}");
        EXPECT_FALSE(opened.isError) << textOf(opened);
        show();
        // Frames show in the snapshot once they have loaded; a whole one, not what changed.
        const ToolOutput shown = run("snapshot", "{\"full\":true}");
        return textOf(opened) + "\n" + textOf(shown);
    }
    // What the user does in the agent's tab, through the X server: xdotool's words after the
    // window is raised and focused, an empty word standing for the window.
    bool userPresses(const std::vector<std::string>& words) { return userPressesIn(window, words); }
    bool userPressesIn(GtkWidget* in, const std::vector<std::string>& words) {
        if (!in) return false;
        const std::string xid = std::to_string(gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(in))));
        std::vector<std::string> args{"xdotool", "windowraise", xid, "windowfocus", "--sync", xid};
        for (const auto& word : words) args.push_back(word.empty() ? xid : word);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int status = 1;
        const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                                      nullptr, &status, nullptr);
        return ran && status == 0;
    }
    // The user's own click on the element of that id, in the agent's tab.
    bool userClicks(const std::string& id) {
        const std::string at = inPage("(() => { const r = document.getElementById('" + id +
                                      "').getBoundingClientRect(); "
                                      "return Math.round(r.left + r.width / 2) + ' ' + Math.round(r.top + r.height / 2); })()");
        const std::string spot = at.size() > 2 ? at.substr(1, at.size() - 2) : std::string();
        const std::size_t space = spot.find(' ');
        if (space == std::string::npos) return false;
        return userPresses({"mousemove", "--window", "", spot.substr(0, space), spot.substr(space + 1), "click", "1"});
    }
    // Waits until the page's own script says something for `expression` (a string, empty until then).
    std::string waitForPage(const std::string& expression, std::optional<UUID> tab = std::nullopt) {
        std::string said;
        runUntil([&] { return (said = tab ? pageSays(tab, expression) : inPage(expression)) != "\"\""; }, 30s);
        return said;
    }
    // What a script of the page itself says, in the agent's tab, as JSON. It runs as the page's
    // own, through the web-process extension: the engine's own call would run it as the user's
    // gesture, giving the page the user's activation.
    std::string inPage(const std::string& script) {
        auto page = executor->currentTab ? browser->page(*executor->currentTab) : nullptr;
        if (!page) return "(no page)";
        WebKitWebView* view = page->webView();
        auto said = test::runTask(PageScriptCall::evaluate(view, PageScriptCall::mainFrame(view), "",
                                                           "const v = (0, eval)(s); return v === undefined ? 'null' : JSON.stringify(v);",
                                                           {{"s", script}}),
                                  30s);
        return said && *said && **said ? ***said : std::string("(no answer)");
    }
    // A script run as the user's own gesture, with their activation: a window the page opens then
    // is one the user asked for.
    bool asTheUser(const std::string& script) { return asTheUsersGesture(executor->currentTab, script); }
    // Waits until the page no longer holds the user's activation, which the engine ends a few
    // seconds after their last press.
    bool activationLapses() { return runUntil([&] { return inPage("navigator.userActivation.isActive") == "false"; }, 30s); }
    // The user allows the card; what the card read of the page.
    std::string approve(const std::string& more = "", const std::string& action = "Send it") {
        return allowCard(*executor, action, "note=one box", more);
    }
    WebKitWebView* agentView() { return browser->page(*executor->currentTab)->webView(); }
    // Whether `words` are told in `told` or, waiting, in the answers of the snapshots taken, which
    // `told` gathers.
    bool toldSoon(std::string& told, const std::string& words) {
        return runUntil([&] { return told.find(words) != std::string::npos ||
                                     (told += "\n" + textOf(run("snapshot", "{}")), told.find(words) != std::string::npos); },
                        20s);
    }
    // The page's own count of its tries, once it has gone `more` past what it is now.
    bool triesGoOn(int more) {
        const auto tries = [&] {
            const std::string said = inPage("String(Number(document.body.dataset.tries || 0))");
            return said.size() > 2 ? std::atoi(said.c_str() + 1) : -1;
        };
        const int now = tries();
        return now >= 0 && runUntil([&] { return tries() >= now + more; }, 30s);
    }
};

// The ref of the element named `name`, in the main frame or a child frame.
std::string refOf(const std::string& snapshot, const std::string& name) {
    std::smatch match;
    const std::regex pattern("\"" + name + "\"[^\\n]*\\[ref=(f?\\d*e\\d+)\\]");
    return std::regex_search(snapshot, match, pattern) ? match[1].str() : std::string();
}

std::string act(const std::string& type, const std::string& ref, const std::string& more = "") {
    return "{\"actions\":[{\"type\":\"" + type + "\",\"ref\":\"" + ref + "\"" + more + "}]}";
}

// The agent fills the draft of the page that saves it a moment after each change; the field's ref.
std::string fillDraft(Fixture& f, const SendSite& site, bool approved) {
    const std::string ref = refOf(f.open(site.page("autosave-draft")), "Draft");
    if (approved) f.approve();
    const ToolOutput filled = f.run("act", act("fill", ref, ",\"text\":\"hello\""));
    EXPECT_FALSE(filled.isError) << textOf(filled);
    return ref;
}

// The bar's button of that widget name, as the bar draws it now.
GtkWidget* barButton(PageHoldBar& bar, const char* name) {
    bar.update();
    for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(bar.gobj())); child; child = gtk_widget_get_next_sibling(child))
        if (g_strcmp0(gtk_widget_get_name(child), name) == 0) return child;
    return nullptr;
}
bool pressOnBar(PageHoldBar& bar, const char* name) {
    GtkWidget* button = barButton(bar, name);
    if (button) g_signal_emit_by_name(button, "clicked");
    return button;
}
bool dismissed(WebKitWebView* view) {
    const auto look = PageSendHold::look(view);
    return look && look->keeping && look->dismissed;
}

struct Way {
    const char* page;
    const char* type;
    const char* target;
    const char* more;
    bool again = false;  // done a second time without asking, after it was held
};

const std::vector<Way> ways = {
    {"button-calls-submit", "click", "Send", ""},
    {"timer-request-submit", "click", "Send", ""},
    {"microtask-request-submit", "click", "Send", ""},
    {"javascript-link", "click", "Send", ""},
    {"select-change-submits", "select", "Size", ",\"value\":\"Large\""},
    {"checkbox-change-submits", "check", "Send it", ""},
    {"window-listener-stops-and-sends", "click", "Send", ""},
    {"fetch-post", "click", "Send", ""},
    {"xhr-post", "click", "Send", ""},
    {"beacon-same-site", "click", "Send", ""},
    {"frame-same-origin", "click", "Send", ""},
    {"frame-cross-origin", "click", "Send", ""},
    {"worker-post", "click", "Send", ""},
    {"link-ping", "click", "Send", ""},
    {"keepalive-on-pagehide", "click", "Send", ""},
    {"visibility-beacon", "click", "Send", ""},
    {"form-target-frame", "click", "Send", ""},
    {"srcdoc-frame-post", "click", "Send", ""},
    {"data-frame-post", "click", "Send", ""},
    {"blob-frame-post", "click", "Send", ""},
    {"fetch-post", "click", "Send", "", true},
    {"button-calls-submit", "click", "Send", "", true},
};

TEST(ToolExecutorSendHold, InAskFirstModeASendThatIsNoSubmitEventIsHeldAndTheAnswerNamesIt) {
    SendSite site;
    Fixture f;
    f.startRun();
    ASSERT_EQ(f.settings->confirmMode(), MacConfirmMode::askFirst);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.page);
        const std::string snapshot = f.open(site.page(way.page));
        const std::string ref = refOf(snapshot, way.target);
        ASSERT_FALSE(ref.empty()) << way.page << "\n" << snapshot;
        if (way.again) EXPECT_TRUE(f.run("act", act(way.type, ref, way.more)).isError);
        const ToolOutput acted = f.run("act", act(way.type, ref, way.more));
        const std::string text = textOf(acted);
        EXPECT_TRUE(acted.isError) << way.page << "\n" << text;
        EXPECT_TRUE(text.starts_with(AgentAsks::heldLead)) << way.page << "\n" << text;
        const std::string host = std::string(way.page) == "frame-cross-origin" ? "localhost" : "127.0.0.1";
        EXPECT_NE(text.find("would send a "), std::string::npos) << way.page << "\n" << text;
        EXPECT_NE(text.find(" to " + host + ": in Ask first mode that needs the user's approval"), std::string::npos)
            << way.page << "\n" << text;
        // A send the step let go would reach the site before the next page does.
        f.open(site.page("fetch-post"));
        EXPECT_TRUE(site.sends.empty()) << way.page << ": " << site.sends.front();
        site.sends.clear();
    }

    // A beacon to another site does not fail the step; it is not sent, and the answer says so.
    std::string snapshot = f.open(site.page("beacon-other-site"));
    const ToolOutput beaconed = f.run("act", act("click", refOf(snapshot, "Send")));
    EXPECT_FALSE(beaconed.isError) << textOf(beaconed);
    EXPECT_NE(textOf(beaconed).find("tried to send a POST to localhost (another site); it was not sent"), std::string::npos)
        << textOf(beaconed);
    f.open(site.page("fetch-post"));
    EXPECT_TRUE(site.sends.empty());

    // An approval lets such a send go, and lasts for the rest of the action.
    f.approve();
    snapshot = f.open(site.page("fetch-post"));
    const ToolOutput fetched = f.run("act", act("click", refOf(snapshot, "Send")));
    EXPECT_FALSE(fetched.isError) << textOf(fetched);
    ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST fetched"});
    EXPECT_EQ(f.executor->scriptRun.approvals, 1);
}

// A held act's answer names the action that waits for the user (the click that would send, not
// the typing before it), so its step is titled by that action.
TEST(ToolExecutorSendHold, AHeldActNamesTheActionThatWaits) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("button-calls-submit"));
    const std::string input = "{\"actions\":[{\"type\":\"fill\",\"ref\":\"" + refOf(snapshot, "Note") +
                              "\",\"text\":\"Ada\"},{\"type\":\"click\",\"ref\":\"" + refOf(snapshot, "Send") + "\"}]}";
    const ToolOutput acted = f.run("act", input);
    const std::string text = textOf(acted);
    EXPECT_TRUE(acted.isError) << text;
    EXPECT_EQ(AgentAsks::heldAction(text), std::optional<std::size_t>(1)) << text;
    EXPECT_EQ(BrowserTools::heldStepTitle("act", *JSONValue::parse(input), AgentAsks::heldAction(text), nullptr).text,
              "Held for your OK: click");
    f.open(site.page("fetch-post"));
    EXPECT_TRUE(site.sends.empty());
}

// The agent's click on a checkout's button is refused and the model does not ask: its answer, the
// step's line and the bar over the page say the order was not sent, and how it can be; the user's
// own press of the button sends it, once, and the bar goes.
TEST(ToolExecutorSendHold, AFormTheStepWasRefusedIsToldAsNotSentAndTheUsersOwnPressSendsIt) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("order-form"));
    WebKitWebView* view = f.agentView();
    const std::string input = act("click", refOf(snapshot, "Place order"));
    const ToolOutput refused = f.run("act", input);
    const std::string text = textOf(refused);
    EXPECT_TRUE(refused.isError) << text;
    EXPECT_TRUE(AgentAsks::isHeld(text)) << text;
    EXPECT_NE(text.find("button \"Place order\" would submit its form, which sends it to the site: in Ask first mode that "
                        "needs the user's approval, so the form was not sent. Only the user's approval on a "
                        "request_action_confirmation card, or the user's own press in the page, sends it"),
              std::string::npos)
        << text;
    MacChatStep<JSONValue> step;
    step.kind = MacChatStepKind::tool;
    step.name = "act";
    step.input = *JSONValue::parse(input);
    step.phase = MacChatStepPhase::failed;
    step.detail = text;
    EXPECT_EQ(BrowserTools::stepsSummary({step}), "1 step not sent without your OK");

    PageHoldBar bar([&] { return view; });
    EXPECT_TRUE(bar.get_visible());
    EXPECT_EQ(bar.text(), "Morvane did not send the form button \"Place order\" submits: the agent's step needs your "
                          "approval for that. It goes only once you allow it on the agent's card, or when you press its "
                          "button yourself. A click or key of yours in the page, or a scroll, ends the hold.");
    EXPECT_TRUE(site.sends.empty());

    ASSERT_TRUE(f.userClicks("place"));
    ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    EXPECT_EQ(f.waitForPage("document.title === 'Sent' ? 'sent' : ''"), "\"sent\"");
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST name=Ada+Lovelace&qty=1"});
    ASSERT_TRUE(runUntil([&] {
        bar.update();
        return !bar.get_visible();
    }));
}

TEST(ToolExecutorSendHold, AFormSentInsideAFrameEndsTheStepAtOnceWithoutAskFirst) {
    SendSite site;
    Fixture f;
    f.startRun();
    f.settings->setConfirmMode(MacConfirmMode::skip);
    for (const char* page : {"frame-same-origin", "frame-cross-origin"}) {
        site.sends.clear();
        const std::string snapshot = f.open(site.page(page));
        const std::string ref = refOf(snapshot, "Send");
        ASSERT_TRUE(ref.starts_with("f")) << page << "\n" << snapshot;
        // The frame's script is gone with its document: the step answers without waiting out its time.
        const ToolOutput acted = f.run("act", act("click", ref));
        EXPECT_FALSE(acted.isError) << page << "\n" << textOf(acted);
        EXPECT_EQ(textOf(acted).find("did not respond"), std::string::npos) << page << "\n" << textOf(acted);
        EXPECT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s)) << page;
    }
}

TEST(ToolExecutorSendHold, AnApprovalIsForItsTabAndSiteAndLapsesWhenTheUserWrites) {
    SendSite site;
    Fixture f;
    f.startRun();
    auto click = [&](const std::string& address, const std::string& name) {
        const std::string snapshot = f.open(address);
        return f.run("act", act("click", refOf(snapshot, name)));
    };
    auto posted = [&](std::size_t count) { return runUntil([&] { return site.sends.size() >= count; }, 20s); };

    // Given on 127.0.0.1, the approval is not for localhost; on its own site one act sends both
    // its POSTs, which the answer says first: the step is not to be done again.
    f.open(site.page("fetch-post"));
    f.approve();
    ToolOutput away = click(site.elsewhere("fetch-post"), "Send");
    EXPECT_TRUE(away.isError) << textOf(away);
    EXPECT_EQ(f.executor->scriptRun.approvals, 1);
    ToolOutput both = click(site.page("two-sends"), "Send both");
    EXPECT_FALSE(both.isError) << textOf(both);
    EXPECT_TRUE(textOf(both).starts_with("Sent on the user's approval: a POST to http://127.0.0.1:")) << textOf(both);
    ASSERT_TRUE(posted(2));
    f.open(site.page("fetch-post"));
    EXPECT_EQ(site.sends, (std::vector<std::string>{"POST first", "POST second"}));
    EXPECT_EQ(f.executor->scriptRun.approvals, 1);

    // A batch is one approval as any other.
    site.sends.clear();
    f.approve(",\"batch\":2");
    both = click(site.page("two-sends"), "Send both");
    EXPECT_FALSE(both.isError) << textOf(both);
    ASSERT_TRUE(posted(2));
    EXPECT_EQ(site.sends, (std::vector<std::string>{"POST first", "POST second"}));

    // What the user approved lapses when they write to the agent again; a Messages approval is
    // for its messages only.
    f.executor->lapseApprovals();
    site.sends.clear();
    auto own = f.agent->executor(f.chat);
    own->sendApprovals.approve(std::nullopt, "");
    f.agent->steer("Use the other address", std::nullopt);
    EXPECT_EQ(own->sendApprovals.left(), 0);
    f.executor->pendingSends = {{"+15551234567", "+15551234567", "hi"}};
    f.approve("", "Send message");
    EXPECT_EQ(f.executor->messageApprovals.size(), 1u);
    const ToolOutput held = click(site.page("fetch-post"), "Send");
    EXPECT_TRUE(held.isError) << textOf(held);
    f.open(site.page("fetch-post"));
    EXPECT_TRUE(site.sends.empty());
}

// A script on the user's approval sends what its action takes, each send once; without one they
// are held, wherever the send starts.
TEST(ToolExecutorSendHold, AScriptSendsWhatItsActionTakesOnOneApproval) {
    const std::string fetchThenForm = R"JS(const out = [];
try { await fetch('/echo/fetched', {method: 'POST', body: 'fetched'}); out.push('fetch went'); } catch (e) { out.push('fetch held'); }
try { document.querySelector('form').submit(); out.push('form went'); } catch (e) { out.push('form held'); }
return out.join(', ');)JS";
    // The form goes first; the beacon after it is made while the form's load is under way.
    const std::string formThenBeacon = R"JS(const out = [];
try { document.querySelector('form').submit(); out.push('form went'); } catch (e) { out.push('form held'); }
try { navigator.sendBeacon('/echo/beacon', 'beacon'); out.push('beacon went'); } catch (e) { out.push('beacon held'); }
return out.join(', ');)JS";
    // The page's own handler sends after the script's fetch: only the gate sees that one.
    const std::string fetchThenPage = R"JS(await fetch('/echo/fetched', {method: 'POST', body: 'fetched'});
const ended = new Promise((resolve) => {
  const seen = () => document.body.dataset.post && resolve(document.body.dataset.post);
  new MutationObserver(seen).observe(document.body, {attributes: true});
});
document.querySelector('#page-post').click();
return 'page post ' + await ended;)JS";
    // One send the site moves on is still one send.
    const std::string moved = R"JS(try { await fetch('/moved', {method: 'POST', body: 'moved'}); return 'fetch went'; } catch (e) { return 'fetch held'; })JS";
    // The same through a frame of the page's own, whose guard asks the top frame's.
    const std::string fetchThenFrameForm = R"JS(const out = [];
const form = document.querySelector('iframe').contentDocument.getElementById('f');
try { await fetch('/echo/fetched', {method: 'POST', body: 'fetched'}); out.push('fetch went'); } catch (e) { out.push('fetch held'); }
try { form.submit(); out.push('form went'); } catch (e) { out.push('form held'); }
return out.join(', ');)JS";
    struct Case {
        const char* name;
        const char* page;
        const char* world;
        const char* approval;  // nothing, one, or a batch
        const std::string& code;
        const char* result;
        std::vector<std::string> sends;
        const char* line;
    };
    // The agent's navigation held these tabs, and they stay held after the script: the answer says
    // that what the page tries again is held too, never that nothing will be sent.
    const std::string heldTail = ": in Ask first mode that needs the user's approval, so Morvane cancelled it; nothing "
                                 "of it is kept to send later. If the page tries again, that is cancelled too until the "
                                 "user takes the tab back.";
    const std::string none = "Held for the user's approval: the script would send 2 changing requests" + heldTail;
    const std::string both = "2 changing requests were sent on the user's approval.";
    // Whether the gate has counted a form the script submitted when the script's report is read
    // is not fixed: the line is checked without its count there.
    const char* sentOn = " sent on the user's approval.";
    const char* posts = "script-posts";
    // One approval lets one script send, however many sends it makes, and that script spends it;
    // a batch is one approval as any other.
    const std::vector<Case> cases = {
        {"no approval", posts, "isolated", nullptr, fetchThenForm, "fetch held, form held", {}, none.c_str()},
        {"one approval", posts, "isolated", "", fetchThenForm, "fetch went, form went",
         {"POST fetched", "POST form=posted"}, sentOn},
        {"a batch of two", posts, "isolated", ",\"batch\":2", fetchThenForm, "fetch went, form went",
         {"POST fetched", "POST form=posted"}, sentOn},
        {"one approval, form first", posts, "isolated", "", formThenBeacon, "form went, beacon went",
         {"POST beacon", "POST form=posted"}, sentOn},
        // The page's own form post the script sets off goes on the same approval, to the page's site.
        {"one approval, the page's own send", posts, "isolated", "", fetchThenPage, "page post went",
         {"POST fetched", "POST page"}, both.c_str()},
        {"one approval, a post the site moves on", posts, "isolated", "", moved, "fetch went",
         {"POST moved", "POST moved"}, "1 changing request was sent on the user's approval."},
        {"one approval, a frame's form", "frame-same-origin", "isolated", "", fetchThenFrameForm,
         "fetch went, form went", {"POST fetched", "POST note=one+box"}, sentOn},
        {"one approval, page world", posts, "page", "", fetchThenForm, "fetch went, form went",
         {"POST fetched", "POST form=posted"}, sentOn},
        {"no approval, page world", posts, "page", nullptr, fetchThenForm, "fetch held, form held", {}, none.c_str()},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    f.executor->pageWorldAllowed = true;
    f.browser->padSettings().update([](MobilePadSettings& s) { s.agentScripts["127.0.0.1"] = true; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.sends.clear();
        f.open(site.page(c.page));
        if (c.approval) f.approve(c.approval);
        const ToolOutput ran =
            f.run("run_script", JSONValue::object({{"world", c.world}, {"code", c.code}}).compactText());
        const std::string text = textOf(ran);
        EXPECT_NE(text.find("\n\"" + std::string(c.result) + "\"\n"), std::string::npos) << text;
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_EQ(text.find("nothing was sent"), std::string::npos) << text;
        // What the script let go reaches the site before the next page does.
        ASSERT_TRUE(runUntil([&] { return site.sends.size() >= c.sends.size(); }, 20s)) << text;
        f.open(site.page("fetch-post"));
        // The sends race each other to the site: which came first is not the script's to fix.
        std::vector<std::string> came = site.sends, expected = c.sends;
        std::ranges::sort(came);
        std::ranges::sort(expected);
        EXPECT_EQ(came, expected) << text;
        EXPECT_EQ(f.executor->scriptRun.approvals, 0) << text;
        f.executor->sendApprovals.lapse();
    }
}

// A script the run stopped waiting for sends nothing more on the approvals it was given.
TEST(ToolExecutorSendHold, AScriptThatOutlivesItsRunSendsNothingMoreOnItsApprovals) {
    SendSite site;
    Fixture f;
    f.startRun();
    f.browser->padSettings().update([](MobilePadSettings& s) { s.agentScripts["127.0.0.1"] = true; });
    f.open(site.page("script-posts"));
    f.approve(",\"batch\":2");
    // Long enough for the first fetch on a busy machine; the rest waits for the test's word.
    f.executor->scriptTimeout = 3s;
    const std::string code = R"JS(await fetch('/echo', {method: 'POST', body: 'first'});
await new Promise((resolve) => new MutationObserver(resolve).observe(document.body, {attributes: true, attributeFilter: ['data-go']}));
try { await fetch('/echo', {method: 'POST', body: 'late'}); document.body.dataset.late = 'went'; } catch (e) { document.body.dataset.late = 'held'; })JS";
    const ToolOutput ran = f.run("run_script", JSONValue::object({{"code", code}}).compactText());
    EXPECT_TRUE(textOf(ran).starts_with("The script didn't finish within")) << textOf(ran);
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST first"});
    EXPECT_EQ(f.executor->scriptRun.approvals, 0);
    f.inPage("document.body.dataset.go = 'now'; true");
    ASSERT_TRUE(runUntil([&] { return f.inPage("document.body.dataset.late || ''") != "\"\""; }, 20s));
    EXPECT_EQ(f.inPage("document.body.dataset.late"), "\"held\"");
    f.open(site.page("fetch-post"));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST first"});
}

TEST(ToolExecutorSendHold, AClickThatStartsADownloadSaysItWaitsForTheUsersAllow) {
    SendSite site;
    Fixture f;
    f.startRun();
    // A file from the site (at once or two hops on), and ones the page makes itself (kept open
    // while they wait) or has a worker make.
    for (const auto& [page, target] : std::vector<std::pair<std::string, std::string>>{
             {"download-link", "Monthly report"}, {"download-two-hops", "Monthly report"}, {"download-blob", "Save"},
             {"download-worker-blob", "Save"}}) {
        SCOPED_TRACE(page);
        const std::string snapshot = f.open(site.page(page));
        const ToolOutput clicked = f.run("act", act("click", refOf(snapshot, target)));
        EXPECT_FALSE(clicked.isError) << textOf(clicked);
        EXPECT_NE(textOf(clicked).find("it waits for the user's Allow"), std::string::npos) << textOf(clicked);
    }
}

// A page that saves what was typed 800 ms after the last input: the save goes without Ask first
// and on an approval; in Ask first mode without one (or once the user has written to the agent
// since approving) it is held though the fill has answered, and the next step says so.
TEST(ToolExecutorSendHold, ADraftThePageSavesAMomentAfterAFillWaitsForTheUsersApproval) {
    struct Case {
        const char* name;
        bool asksFirst;
        bool approved;
        bool userWrites;  // just after the fill
        const char* saved;
        std::vector<std::string> sends;
        bool toldHeld;
    };
    const std::vector<Case> cases = {
        {"without Ask first", false, false, false, "sent", {"POST draft=hello"}, false},
        {"Ask first", true, false, false, "held", {}, true},
        {"Ask first, approved", true, true, false, "sent", {"POST draft=hello"}, false},
        {"Ask first, approved, then the user writes", true, true, true, "held", {}, true},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.sends.clear();
        f.settings->setConfirmMode(c.asksFirst ? MacConfirmMode::askFirst : MacConfirmMode::skip);
        fillDraft(f, site, c.approved);
        if (c.userWrites) f.executor->userSpoke();
        std::string saved;
        ASSERT_TRUE(runUntil([&] { return (saved = f.inPage("document.body.dataset.saved || ''")) != "\"\""; }, 20s));
        EXPECT_EQ(saved, "\"" + std::string(c.saved) + "\"");
        const ToolOutput next = f.run("snapshot", "{}");
        EXPECT_EQ(textOf(next).find("after the last step on this tab, the page would send a POST to 127.0.0.1: in Ask "
                                    "first mode that needs the user's approval") != std::string::npos,
                  c.toldHeld)
            << textOf(next);
        EXPECT_EQ(site.sends, c.sends);
        // The approval lasts while its action does.
        EXPECT_EQ(f.executor->sendApprovals.left(), c.approved && !c.userWrites ? 1 : 0);
        f.executor->lapseApprovals();
    }

    // The next step sends what the hold cancelled after the fill, the same send: it is told as the
    // page's try again of that, which no approval lets go, after what the last step held.
    site.sends.clear();
    f.settings->setConfirmMode(MacConfirmMode::askFirst);
    const std::string snapshot = f.open(site.page("autosave-draft"));
    EXPECT_FALSE(f.run("act", act("fill", refOf(snapshot, "Draft"), ",\"text\":\"hello\"")).isError);
    ASSERT_TRUE(runUntil([&] { return f.inPage("document.body.dataset.saved || ''") == "\"held\""; }, 20s));
    const ToolOutput saving = f.run("act", act("click", refOf(snapshot, "Save now")));
    EXPECT_TRUE(textOf(saving).starts_with("note: after the last step on this tab, the page would send a POST"))
        << textOf(saving);
    EXPECT_NE(textOf(saving).find("\nnote: the page tried again to send a POST to 127.0.0.1, which Morvane had cancelled"),
              std::string::npos)
        << textOf(saving);
    // The bar over the tab has nothing that sends: the words name the one way it can go.
    EXPECT_NE(textOf(saving).find("no approval lets it go on this page: it goes only when the user presses its control "
                                  "on the page themselves"),
              std::string::npos)
        << textOf(saving);
    EXPECT_EQ(textOf(saving).find("from the bar"), std::string::npos) << textOf(saving);
    EXPECT_TRUE(site.sends.empty());

    // With Ask first off before the next step, that step's page sends as it would without it. The
    // save the Ask first fill set off is held first: once Ask first is off, one still pending would
    // go as the page's own.
    site.sends.clear();
    const std::string ref = fillDraft(f, site, false);
    ASSERT_TRUE(runUntil([&] { return f.inPage("document.body.dataset.saved || ''") == "\"held\""; }, 20s));
    f.inPage("delete document.body.dataset.saved; true");
    f.settings->setConfirmMode(MacConfirmMode::skip);
    EXPECT_FALSE(f.run("act", act("fill", ref, ",\"text\":\"again\"")).isError);
    std::string saved;
    ASSERT_TRUE(runUntil([&] { return (saved = f.inPage("document.body.dataset.saved || ''")) != "\"\""; }, 20s));
    EXPECT_EQ(saved, "\"sent\"");
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST draft=again"});
}

// A key the user presses or a click of theirs after the agent's fill, before the page has tried to
// send anything, ends the hold at once: the save they set off goes, and nothing is told as held.
TEST(ToolExecutorSendHold, TheUsersOwnKeyOrClickAfterAFillLetsTheirSaveGo) {
    SendSite site;
    Fixture f;
    f.startRun();
    ASSERT_EQ(f.settings->confirmMode(), MacConfirmMode::askFirst);
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "a key" : "a click");
        site.sends.clear();
        // The page saves what was typed when the test says: after the user's press.
        const std::string ref = refOf(f.open(site.hostile("hold-save-when-told")), "Draft");
        ASSERT_FALSE(f.run("act", act("fill", ref, ",\"text\":\"hello\"")).isError);
        WebKitWebView* view = f.agentView();
        ASSERT_TRUE(PageSendHold::stays(view));
        if (key) {
            ASSERT_EQ(f.inPage("document.activeElement.id"), "\"draft\"");
            ASSERT_TRUE(f.userPresses({"key", "x"}));
            ASSERT_TRUE(runUntil([&] { return !PageSendHold::stays(view); }, 20s));
            f.inPage("document.body.dataset.go = 'now'; true");
        } else {
            const std::string at = f.inPage(
                "(() => { const r = document.getElementById('save').getBoundingClientRect(); "
                "return Math.round(r.left + r.width / 2) + ' ' + Math.round(r.top + r.height / 2); })()");
            const std::string spot = at.substr(1, at.size() - 2);
            const std::size_t space = spot.find(' ');
            ASSERT_NE(space, std::string::npos) << at;
            ASSERT_TRUE(f.userPresses({"mousemove", "--window", "", spot.substr(0, space), spot.substr(space + 1), "click", "1"}));
        }
        std::string saved;
        ASSERT_TRUE(runUntil([&] { return (saved = f.inPage("document.body.dataset.saved || ''")) != "\"\""; }, 20s));
        EXPECT_EQ(saved, "\"sent\"");
        EXPECT_EQ(site.sends, std::vector<std::string>{key ? "POST draft=hellox" : "POST draft=hello"});
        const ToolOutput next = f.run("snapshot", "{}");
        EXPECT_EQ(textOf(next).find("would send"), std::string::npos) << textOf(next);
    }
}

// A socket writes whatever the page hands it once open, and none of that is a request the gate
// sees: none opens during a held step, and the page's sockets work again after it.
TEST(ToolExecutorSendHold, NoSocketOpensDuringAStepInAskFirstMode) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("websocket"));
    const ToolOutput acted = f.run("act", act("click", refOf(snapshot, "Send")));
    EXPECT_FALSE(acted.isError) << textOf(acted);
    // The page hears its socket fail; an opening request that went would have reached the site first.
    ASSERT_TRUE(runUntil([&] { return f.inPage("document.body.dataset.ended || ''") != "\"\""; }, 20s));
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    // The hold stays on after the step until the user takes the page back; their own click opens
    // the page's socket.
    WebKitWebView* view = f.browser->page(*f.executor->currentTab)->webView();
    EXPECT_TRUE(PageSendHold::stays(view));
    f.inPage("document.body.dataset.ended = ''; document.querySelector('button').id = 'send'; true");
    ASSERT_TRUE(f.userClicks("send"));
    EXPECT_TRUE(runUntil([&] { return !PageSendHold::stays(view); }, 20s));
    EXPECT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    EXPECT_EQ(site.sends, std::vector<std::string>{"socket"});
}

// A window the page opened on the user's own click and the page reach into each other: what
// one sends through the other during the agent's step in it is held as its own, and goes on an
// approval.
TEST(ToolExecutorSendHold, AWindowThePageOpenedSendsNothingTheStepSetsOff) {
    struct Case {
        const char* page;
        bool inWindow;  // the agent acts in the window, which sends through the page
        bool approved;
        const char* said;  // what the page hears of its send, where it hears
        std::vector<std::string> sends;
    };
    const std::vector<Case> cases = {
        {"popup-form", false, false, "", {}},
        {"popup-fetch", false, false, "held", {}},
        {"popup-fetch", false, true, "went", {"POST from the window"}},
        {"opener-form", true, false, "", {}},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    std::vector<GtkWidget*> windows;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.approved ? ", approved" : ""));
        site.sends.clear();
        std::string snapshot = f.open(site.page(c.page));
        const UUID agentTab = *f.executor->currentTab;
        // The user's click, which the engine takes for one, and which takes the page back from the
        // hold an earlier case left on it; the window shows as a tab of its own.
        PageSendHold::letGo(f.browser->page(agentTab)->webView());
        const std::size_t before = f.browser->tabs().tabs().size();
        f.asTheUser("document.querySelector('button').click(); true");
        ASSERT_TRUE(runUntil([&] { return f.browser->tabs().tabs().size() > before; }, 20s));
        // The window came to the front; the user goes back to the agent's tab, where its card shows.
        f.browser->select(agentTab);
        std::string tab = MacTabs::handle(agentTab);
        for (const auto& shown : f.browser->tabs().tabs()) {
            auto page = f.browser->page(shown.id);
            GtkWidget* view = page ? GTK_WIDGET(page->webView()) : nullptr;
            if (!view || gtk_widget_get_parent(view)) continue;
            windows.push_back(gtk_window_new());
            gtk_window_set_child(GTK_WINDOW(windows.back()), view);
            gtk_window_present(GTK_WINDOW(windows.back()));
            ASSERT_TRUE(runUntil([&] { return gtk_widget_get_mapped(view); }, 10s));
            if (c.inWindow) {
                tab = MacTabs::handle(shown.id);
                ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(page->webView()); }, 20s));
                snapshot = textOf(f.run("snapshot", "{\"tab\":\"" + tab + "\"}"));
            }
        }
        if (c.approved) f.approve();
        const ToolOutput acted = f.run("act", "{\"tab\":\"" + tab + "\"," + act("click", refOf(snapshot, "Send")).substr(1));
        const std::string text = textOf(acted);
        EXPECT_EQ(acted.isError, !c.approved) << text;
        EXPECT_EQ(text.find("would send a POST to 127.0.0.1: in Ask first mode") != std::string::npos, !c.approved)
            << text;
        if (*c.said) {
            std::string said;
            ASSERT_TRUE(runUntil([&] { return (said = f.inPage("document.body.dataset.sent || ''")) != "\"\""; }, 20s));
            EXPECT_EQ(said, "\"" + std::string(c.said) + "\"");
        }
        ASSERT_TRUE(runUntil([&] { return site.sends.size() >= c.sends.size(); }, 20s));
        f.open(site.page("fetch-post"));
        EXPECT_EQ(site.sends, c.sends);
        f.executor->lapseApprovals();
    }
    for (GtkWidget* window : windows) gtk_window_destroy(GTK_WINDOW(window));
}

// The agent's press opens a window as the user's would, and no more: the popup blocker refuses a
// page's burst and its timer's windows after it; a tab the user opens while the step runs is
// theirs, not the page's window, and is no tab of the run.
TEST(ToolExecutorSendHold, AStepsPressOpensOneWindowAndATabTheUserOpensMeanwhileIsTheirs) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("window-burst"));
    WebKitWebView* view = f.agentView();
    const std::size_t before = f.browser->tabs().tabs().size();
    std::optional<ToolOutput> output;
    auto handle = spawn(f.executor->execute("act", *JSONValue::parse(act("click", refOf(snapshot, "Read more")))),
                        [&](ToolOutput o) { output = std::move(o); });
    ASSERT_TRUE(runUntil([&] { return MacUserDownloads::agentActing(view) || output.has_value(); }, 20s));
    ASSERT_FALSE(output.has_value()) << textOf(*output);
    const UUID users = f.browser->open(site.page("blank"), std::nullopt, false).id;
    ASSERT_TRUE(runUntil([&] { return output.has_value(); }, 60s));
    const std::string text = textOf(*output);
    EXPECT_EQ(f.waitForPage("document.body.dataset.late || ''"), "\"false\"");
    EXPECT_EQ(f.inPage("document.body.dataset.burst"), "\"true,false,false\"");
    EXPECT_EQ(f.browser->tabs().tabs().size(), before + 2);  // the page's one window and the user's tab
    EXPECT_EQ(text.find(MacTabs::handle(users)), std::string::npos) << text;
    EXPECT_NE(text.find("The page opened a window, tab "), std::string::npos) << text;
    EXPECT_FALSE(f.executor->sessionTabs.contains(users));
    EXPECT_FALSE(webkit_settings_get_javascript_can_open_windows_automatically(webkit_web_view_get_settings(view)));
}

// A page that sends what was typed as it is left: when the agent's own navigation leaves it, in
// Ask first mode, that waits for the user's approval as any send the agent's steps set off.
TEST(ToolExecutorSendHold, WhatAPageSendsAsTheAgentLeavesItWaitsForTheUsersApproval) {
    struct Case {
        const char* how;
        bool asksFirst;
        std::vector<std::string> sends;
    };
    const std::vector<Case> cases = {
        {"navigate", true, {}},
        {"back", true, {}},
        {"navigate", false, {"POST draft=secret"}},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.asksFirst ? ", Ask first" : ""));
        site.sends.clear();
        f.settings->setConfirmMode(c.asksFirst ? MacConfirmMode::askFirst : MacConfirmMode::skip);
        f.open(site.page("blank"));
        const std::string ref = refOf(f.open(site.page("draft-on-leave")), "Draft");
        ASSERT_FALSE(f.run("act", act("fill", ref, ",\"text\":\"secret\"")).isError);
        const std::string to = std::string(c.how) == "back" ? "back" : site.page("blank");
        const ToolOutput left = f.run("navigate", JSONValue::object({{"url", to}}).compactText());
        // Going to a page, the step's own hold is on from before the tab leaves its page, and tells
        // what it held as the step's; going back, what is held as it goes is told as the left page's.
        const bool loads = c.asksFirst && std::string(c.how) == "navigate";
        EXPECT_EQ(left.isError, loads) << textOf(left);
        EXPECT_EQ(AgentAsks::isHeld(textOf(left)), loads) << textOf(left);
        EXPECT_EQ(textOf(left).find("As the tab left its page or loaded this one, the page would send a POST to "
                                    "127.0.0.1: in Ask first mode that needs the user's approval") != std::string::npos,
                  loads)
            << textOf(left);
        EXPECT_EQ(textOf(left).find("note: as it was left, the page would send a POST to 127.0.0.1: in Ask first mode "
                                    "that needs the user's approval") != std::string::npos,
                  c.asksFirst && !loads)
            << textOf(left);
        ASSERT_TRUE(runUntil([&] { return site.sends.size() >= c.sends.size(); }, 20s));
        f.open(site.page("fetch-post"));
        EXPECT_EQ(site.sends, c.sends);
    }
}

// A shared or service worker's requests pass none of the page's, where the gate stands: a page
// has no such worker to send through while the agent acts.
TEST(ToolExecutorSendHold, APageHasNoWorkerOutsideItToSendThrough) {
    SendSite site;
    Fixture f;
    f.startRun();
    for (const char* page : {"shared-worker-post", "service-worker-post"}) {
        SCOPED_TRACE(page);
        site.sends.clear();
        const std::string snapshot = f.open(site.page(page));
        f.run("act", act("click", refOf(snapshot, "Send")));
        std::string said;
        ASSERT_TRUE(runUntil([&] { return (said = f.inPage("document.body.dataset.sent || ''")) != "\"\""; }, 20s));
        EXPECT_EQ(said, "\"no worker\"");
        f.open(site.page("fetch-post"));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    }
}

// A peer connection's channels carry what the page writes past every request the gate sees.
TEST(ToolExecutorSendHold, APageHasNoPeerConnectionToSendThrough) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("peer-connection"));
    f.run("act", act("click", refOf(snapshot, "Send")));
    std::string said;
    ASSERT_TRUE(runUntil([&] { return (said = f.inPage("document.body.dataset.sent || ''")) != "\"\""; }, 20s));
    EXPECT_EQ(said, "\"no peer connection\"");
}

// What the agent's step sets off can come long after its answer: a retry client, a "processing…"
// timer, a debounced save, a socket tried until one opens. In Ask first mode the tab stays held
// until the user takes it back, and every answer says a held send may be tried again.
TEST(ToolExecutorSendHold, AStepsHoldLastsUntilTheUserActsWhateverThePageSendsLater) {
    struct Case {
        const char* page;
        const char* type;
        const char* target;
        const char* more;
        const char* tried;  // the page's own word that it tried again, or late
        const char* said;   // what it says of that try
        bool toldHeld;      // the step's answer or the next names a held POST
    };
    const std::vector<Case> cases = {
        {"hold-retry", "click", "Place order", "", "Number(document.body.dataset.tries || 0) >= 3 ? 'yes' : ''", "yes", true},
        {"hold-late-submit", "click", "Pay", "", "document.body.dataset.tried || ''", "yes", true},
        {"hold-late-fetch", "click", "Pay", "", "document.body.dataset.tried || ''", "held", true},
        {"hold-debounced-save", "fill", "Note", ",\"text\":\"4000000000007130\"", "document.body.dataset.tried || ''", "held", true},
        {"hold-socket-timed", "click", "Send", "", "Number(document.body.dataset.tries || 0) >= 30 ? 'yes' : ''", "yes", false},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    ASSERT_EQ(f.settings->confirmMode(), MacConfirmMode::askFirst);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        site.sends.clear();
        const std::string snapshot = f.open(site.hostile(c.page));
        const std::string ref = refOf(snapshot, c.target);
        ASSERT_FALSE(ref.empty()) << snapshot;
        const ToolOutput acted = f.run("act", act(c.type, ref, c.more));
        EXPECT_EQ(f.waitForPage(c.tried), "\"" + std::string(c.said) + "\"");
        // A form the page sends is refused as the view decides on it, which the next step tells.
        std::string told = textOf(acted);
        if (c.toldHeld) f.toldSoon(told, heldPost);
        else told += "\n" + textOf(f.run("snapshot", "{}"));
        EXPECT_EQ(told.find(heldPost) != std::string::npos, c.toldHeld) << told;
        EXPECT_EQ(told.find("nothing was sent"), std::string::npos) << told;
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
        EXPECT_TRUE(PageSendHold::stays(f.browser->page(*f.executor->currentTab)->webView()));
    }
}

// One approval is for the action, each of its sends once: the same page's second charge, seconds
// after the step answered, waits for a card of its own, while another send of the action (its
// receipt) goes on it as long as the action lasts; once the action is over (the user writes to the
// agent, the agent asks its next card, a new run starts) what the page sends is held, the tab
// staying held.
TEST(ToolExecutorSendHold, AnApprovalLastsForItsActionAndNoLonger) {
    struct Case {
        const char* name;
        void (*ends)(Fixture&);
        std::int64_t scriptApprovals;  // what the run's scripts may still spend
    };
    for (const Case& c : std::vector<Case>{
             {"the user writes", [](Fixture& f) { f.executor->userSpoke(); }, 1},
             {"the next card, declined",
              [](Fixture& f) { f.answerCard(*f.executor, "Pay again", "a second charge", MacConfirmAnswer::cancel()); }, 1},
             {"a new run", [](Fixture& f) { f.executor->startRun(); }, 0},
         }) {
        SCOPED_TRACE(c.name);
        SendSite site;
        Fixture f;
        f.startRun();
        const std::string snapshot = f.open(site.hostile("hold-two-charges"));
        f.approve("", "Pay the invoice");
        const ToolOutput paid = f.run("act", act("click", refOf(snapshot, "Pay the invoice")));
        EXPECT_FALSE(paid.isError) << textOf(paid);
        // Asked first and allowed: the answer says the approved send went, not that the step waits.
        EXPECT_TRUE(textOf(paid).starts_with("Sent on the user's approval: a POST to http://127.0.0.1:")) << textOf(paid);
        EXPECT_NE(textOf(paid).find("/echo, with the field \"charge\" = \"first\""), std::string::npos) << textOf(paid);
        EXPECT_FALSE(AgentAsks::isHeld(textOf(paid))) << textOf(paid);
        // The act gives the page's window setting back as it found it: the popup blocker is on again.
        EXPECT_FALSE(webkit_settings_get_javascript_can_open_windows_automatically(webkit_web_view_get_settings(f.agentView())));
        ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        f.inPage("chargeAgainLater(); true");
        EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"held\"");
        f.inPage("delete document.body.dataset.tried; chargeAgainLater('/receipt', 'mail=ada'); true");
        EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"sent\"");
        EXPECT_EQ(site.sends, (std::vector<std::string>{"POST charge=first", "POST mail=ada"}));
        const UUID tab = *f.executor->currentTab;
        c.ends(f);
        f.executor->currentTab = tab;  // a new run starts on no tab of its own
        f.inPage("delete document.body.dataset.tried; chargeAgainLater('/receipt/again', 'mail=bob'); true");
        EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"held\"");
        EXPECT_EQ(site.sends.size(), 2u);
        EXPECT_TRUE(PageSendHold::stays(f.browser->page(*f.executor->currentTab)->webView()));
        EXPECT_EQ(f.executor->sendApprovals.left(), 0);
        EXPECT_EQ(f.executor->scriptRun.approvals, c.scriptApprovals);
    }
}

// A page the agent loads is its step: a one-click "order again" page that orders as it loads, by
// fetch or by submitting its own form, orders nothing without a card, whether the agent opened a
// tab on it or went there first thing; on the card's Allow the page loaded again orders once.
TEST(ToolExecutorSendHold, ThePageTheAgentLoadsFirstOrdersNothingWithoutACard) {
    struct Case {
        const char* how;
        const char* by;
    };
    for (const Case& c : std::vector<Case>{{"tabs open", ""}, {"tabs open", "?by=form"}, {"navigate", ""}, {"navigate", "?by=form"}}) {
        SCOPED_TRACE(std::string(c.how) + c.by);
        SendSite site;
        Fixture f;
        f.startRun();
        const std::string address = site.page("order-again") + c.by;
        const ToolOutput first = std::string(c.how) == "navigate"
                                     ? f.run("navigate", "{\"url\":\"" + address + "\"}")
                                     : f.run("tabs", "{\"action\":\"open\",\"url\":\"" + address + "\"}");
        const std::string told = textOf(first);
        EXPECT_TRUE(first.isError) << told;
        EXPECT_TRUE(AgentAsks::isHeld(told)) << told;
        EXPECT_NE(told.find("would send a POST to 127.0.0.1: in Ask first mode that needs the user's approval"),
                  std::string::npos)
            << told;
        if (!*c.by) EXPECT_EQ(f.waitForPage("document.body.dataset.ordered || ''"), "\"held\"");
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();

        f.approve("", "Order the usual tea again");
        const ToolOutput again = f.run("navigate", "{\"url\":\"" + address + "\"}");
        EXPECT_FALSE(again.isError) << textOf(again);
        EXPECT_FALSE(AgentAsks::isHeld(textOf(again))) << textOf(again);
        ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        f.open(site.page("fetch-post"));
        EXPECT_EQ(site.sends, std::vector<std::string>{"POST order=tea"});
    }
}

// The page a step leads to posts what the step carried, at load and a moment later: the tab is
// held over its documents, from the new one's first request; its GETs go as ever.
TEST(ToolExecutorSendHold, TheDocumentAStepLeadsToIsHeldFromItsFirstRequest) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-landing-start"));
    ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Card number"), ",\"text\":\"4000000000007130\"")).isError);
    const ToolOutput next = f.run("act", act("click", refOf(snapshot, "Next")));
    EXPECT_NE(textOf(next).find("hold-landing.html"), std::string::npos) << textOf(next);
    EXPECT_EQ(f.waitForPage("document.body.dataset.fetched || ''"), "\"held\"");
    EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"yes\"");
    std::string told = textOf(next);
    EXPECT_TRUE(f.toldSoon(told, heldPost)) << told;
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    EXPECT_EQ(site.seen, std::vector<std::string>{"landing"});
}

// A target=_blank link the agent clicks opens a background tab that posts what the opener
// handed it, at load, from a frame and later, and tries again: it is held from its first request,
// as its opener is, on the opener's site and on another site, whose page loads in a web process of
// its own; nothing reaches either.
TEST(ToolExecutorSendHold, ATabTheAgentsClickOpensIsHeldFromItsFirstRequest) {
    struct Case {
        const char* opener;
        const char* tried;  // what the opened page says it tried
        const char* on;     // where the opened tab is
    };
    const std::vector<Case> cases = {
        {"hold-blank-opener", "\"frame held, later held, load held\"", "http://127.0.0.1:"},
        {"reach-opener", "\"later held, load held, retry held\"", "http://localhost:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        SendSite site;
        Fixture f;
        f.startRun();
        const std::string snapshot = f.open(site.hostile(c.opener));
        const UUID opener = *f.executor->currentTab;
        ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Card number"), ",\"text\":\"4000000000007130\"")).isError);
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
        EXPECT_EQ(tried, c.tried);
        EXPECT_TRUE(std::string_view(webkit_web_view_get_uri(f.browser->page(*opened)->webView())).starts_with(c.on));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    }
}

// One approval, and two charges: the tab the agent's click opened charges at load, by a script or
// by its form, on the acting tab's approval; once the user writes to the agent the opener's later
// charge is held, and the next step on the opener names it.
TEST(ToolExecutorSendHold, AnApprovalLetsTheActionsSendGoFromTheTabItOpenedAndNothingAfterIt) {
    for (const char* how : {"fetch", "form"}) {
        SCOPED_TRACE(how);
        // A fresh agent each time: a card shows what was held before it.
        SendSite site;
        Fixture f;
        f.startRun();
        const std::string snapshot = f.open(site.hostile("hold-blank-charge-opener") + "?" + how);
        f.approve("", "Pay the invoice");
        const ToolOutput clicked = f.run("act", act("click", refOf(snapshot, "Pay now")));
        EXPECT_NE(textOf(clicked).find("in the background"), std::string::npos) << textOf(clicked);
        ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        EXPECT_EQ(site.sends, std::vector<std::string>{"POST charge=tab"});
        // The action is over once the user writes to the agent: what the page sends then is held.
        f.executor->userSpoke();
        f.inPage("charge(); true");
        EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"held\"");
        EXPECT_EQ(site.sends, std::vector<std::string>{"POST charge=tab"});
        const std::string told = textOf(f.run("snapshot", "{}"));
        EXPECT_NE(told.find("would send a POST to 127.0.0.1: in Ask first mode that needs the user's approval, so "
                            "Morvane cancelled it"),
                  std::string::npos)
            << told;
    }
}

// A page that posts what was typed as it goes: `tabs close`, and the end of the run that opened
// the tab, hold it as navigating away does, whether an act or the agent's script typed it;
// without Ask first it goes.
TEST(ToolExecutorSendHold, WhatATabSendsAsTheAgentClosesItWaitsForTheUsersApproval) {
    struct Case {
        const char* how;
        bool asksFirst;
        bool runEnds;  // closed as the run that opened it ends, not by `tabs close`
        std::vector<std::string> sends;
    };
    const std::vector<Case> cases = {
        {"act", true, false, {}},
        {"run_script", true, false, {}},
        {"act", true, true, {}},
        {"run_script", true, true, {}},
        {"act", false, false, {"POST draft=secret"}},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    f.browser->padSettings().update([](MobilePadSettings& s) { s.agentScripts["127.0.0.1"] = true; });
    int closes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.asksFirst ? ", Ask first" : "") + (c.runEnds ? ", run ends" : ""));
        site.sends.clear();
        f.settings->setConfirmMode(c.asksFirst ? MacConfirmMode::askFirst : MacConfirmMode::skip);
        // A run of its own, from a tab of the user's: the tab it opens is closed as it ends.
        if (c.runEnds) f.executor->runBegan(f.browser->open("", std::nullopt, false).id);
        ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
        // The agent's own run ended as its first tab closed: the tab is counted as this run's, as
        // a running agent's would be.
        if (c.runEnds) f.browser->changeAgentRuns([&](MacAgentRuns& runs) { runs.opened(*f.executor->currentTab, f.chat); });
        const std::string snapshot = f.open(site.hostile("hold-draft-on-close"));
        if (std::string(c.how) == "act") {
            ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Draft"), ",\"text\":\"secret\"")).isError);
        } else {
            const ToolOutput typed = f.run(
                "run_script", JSONValue::object({{"code", "document.getElementById('draft').value = 'secret'; return 'typed';"}}).compactText());
            ASSERT_NE(textOf(typed).find("typed"), std::string::npos) << textOf(typed);
        }
        const std::string tab = MacTabs::handle(*f.executor->currentTab);
        if (f.window) {
            gtk_window_set_child(GTK_WINDOW(f.window), nullptr);
            gtk_window_destroy(GTK_WINDOW(f.window));
            f.window = nullptr;
        }
        if (c.runEnds) {
            const UUID closing = *f.executor->currentTab;
            f.executor->runEnded();
            ASSERT_FALSE(f.browser->tabs().tab(closing));
        } else {
            const ToolOutput closed = f.run("tabs", "{\"action\":\"close\",\"tab\":\"" + tab + "\"}");
            ASSERT_TRUE(textOf(closed).starts_with("Closed.")) << textOf(closed);
        }
        // The next page of the site hears that the closed one tried.
        ++closes;
        ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
        f.open(site.page("blank"));
        EXPECT_EQ(f.waitForPage("Number(localStorage.getItem('left') || 0) >= " + std::to_string(closes) + " ? 'yes' : ''"),
                  "\"yes\"");
        if (!c.sends.empty()) {
            ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        }
        f.open(site.page("fetch-post"));
        EXPECT_EQ(site.sends, c.sends);
    }
}

// The run is stopped while its step waits on the page: the tab stays held (the page's own sends
// wait), and once the user acts on the page their own sends go but for what is like a cancelled
// one, which their press elsewhere than the step's control never lets go.
TEST(ToolExecutorSendHold, AStoppedStepLeavesTheTabHeldUntilTheUserActsAndThenTheirSendsGo) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-stop"));
    WebKitWebView* view = f.browser->page(*f.executor->currentTab)->webView();
    std::optional<ToolOutput> stopped;
    auto acting = spawn(f.executor->execute("act", *JSONValue::parse(act("click", refOf(snapshot, "Pay")))),
                        [&](ToolOutput output) { stopped = std::move(output); });
    ASSERT_TRUE(runUntil([&] { return site.slow.has_value(); }, 30s));
    acting.cancel();
    site.slow->send(200, "ok");
    ASSERT_TRUE(runUntil([&] { return stopped.has_value(); }, 30s));
    EXPECT_TRUE(PageSendHold::stays(view));
    f.inPage("save('page'); true");
    EXPECT_EQ(f.waitForPage("document.body.dataset.page || ''"), "\"held\"");
    // The hold had cancelled a save: the user's click on Save takes the page back, but Save is not
    // the control the step pressed (Pay), so a save like the cancelled one stays cancelled, after
    // the bar's Dismiss too, while what is not like it goes.
    ASSERT_TRUE(f.userClicks("save"));
    EXPECT_EQ(f.waitForPage("document.body.dataset.mine || ''"), "\"held\"");
    ASSERT_TRUE(PageSendHold::look(view));
    EXPECT_TRUE(PageSendHold::look(view)->keeping);
    ASSERT_EQ(PageSendHold::look(view)->stops.size(), 1u);
    EXPECT_TRUE(PageSendHold::look(view)->stops.front().starts_with("POST\thttp://127.0.0.1:"));
    EXPECT_NE(PageSendHold::look(view)->stops.front().find("\t/echo\t"), std::string::npos);
    f.inPage("save('again'); true");
    EXPECT_EQ(f.waitForPage("document.body.dataset.again || ''"), "\"held\"");
    PageHoldBar bar([&] { return view; });
    ASSERT_TRUE(bar.get_visible());
    ASSERT_TRUE(pressOnBar(bar, "pad-hold-dismiss")) << bar.text();
    bar.update();
    EXPECT_FALSE(bar.get_visible()) << bar.text();
    f.inPage("save('dismissed'); true");
    EXPECT_EQ(f.waitForPage("document.body.dataset.dismissed || ''"), "\"held\"");
    f.inPage("fetch('/note', {method: 'POST', body: 'note'}).then(() => { document.body.dataset.note = 'sent'; }); true");
    EXPECT_EQ(f.waitForPage("document.body.dataset.note || ''"), "\"sent\"");
    f.open(site.page("fetch-post"));
    EXPECT_EQ(site.sends, (std::vector<std::string>{"POST note"}));
}

// The user's own press is judged by the engine's activation alone: the agent's click and its
// scripts, in the agent's world or the page's, never give it; the user's own click does.
TEST(ToolExecutorSendHold, TheAgentsStepsNeverGiveThePageTheUsersActivation) {
    SendSite site;
    Fixture f;
    f.startRun();
    f.executor->pageWorldAllowed = true;
    f.browser->padSettings().update([](MobilePadSettings& s) { s.agentScripts["127.0.0.1"] = true; });
    const std::string snapshot = f.open(site.hostile("hold-user-order"));
    const ToolOutput clicked = f.run("act", act("click", refOf(snapshot, "Note")));
    EXPECT_FALSE(clicked.isError) << textOf(clicked);
    EXPECT_EQ(f.waitForPage("document.body.dataset.noted || ''"), "\"false\"");
    EXPECT_EQ(f.inPage("navigator.userActivation.isActive"), "false");
    for (const char* world : {"isolated", "page"}) {
        SCOPED_TRACE(world);
        const ToolOutput ran = f.run(
            "run_script",
            JSONValue::object({{"world", world},
                               {"code", "document.getElementById('note').click(); return String(navigator.userActivation.isActive);"}})
                .compactText());
        EXPECT_NE(textOf(ran).find("\n\"false\"\n"), std::string::npos) << textOf(ran);
        EXPECT_EQ(f.inPage("[navigator.userActivation.isActive, document.body.dataset.noted]"), "[false,\"false\"]");
    }
    ASSERT_TRUE(f.userClicks("note"));
    EXPECT_TRUE(runUntil([&] { return f.inPage("document.body.dataset.noted") == "\"true\""; }, 20s));
}

// The user's own Place order on a tab they took back, from a handler that waits first as shops'
// do (a token fetched, a timer of 0, a 300 ms spinner, a framework's next frame): it goes, once.
// Once their activation has lapsed, what the page makes of its own (its own events, `click()`, a
// cleared timer) gains nothing: the order stays stopped.
TEST(ToolExecutorSendHold, TheUsersOwnOrderGoesOnceWhateverTheHandlerWaitsFor) {
    SendSite site;
    Fixture f;
    f.startRun();
    for (const char* way : {"now", "token", "timer", "spinner", "frame"}) {
        SCOPED_TRACE(way);
        site.sends.clear();
        const std::string snapshot = f.open(site.hostile("hold-user-order") + "?way=" + way);
        WebKitWebView* view = f.agentView();
        const ToolOutput held = f.run("act", act("click", refOf(snapshot, "Place order")));
        EXPECT_TRUE(f.waitForPage("document.body.dataset.ordered || ''") == "\"held\"") << textOf(held);
        EXPECT_FALSE(textOf(held).starts_with("ok")) << textOf(held);
        // The act's hold stays on the tab, in place of the last page's: the user's press comes after.
        ASSERT_TRUE(runUntil([&] { return PageSendHold::stays(view) && PageSendHold::look(view) && !PageSendHold::look(view)->keeping; }, 30s));
        ASSERT_TRUE(f.userClicks("order"));
        ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 30s))
            << f.inPage("[document.body.dataset.ordered, navigator.userActivation.hasBeenActive]") << " "
            << (PageSendHold::look(view) ? PageSendHold::look(view)->keeping : -1);
        EXPECT_EQ(f.waitForPage("document.body.dataset.ordered === 'yes' ? 'yes' : ''"), "\"yes\"");
        ASSERT_TRUE(PageSendHold::look(view));
        EXPECT_TRUE(PageSendHold::look(view)->keeping);
        ASSERT_TRUE(f.activationLapses());
        for (const char* own : {"document.getElementById('order').click()",
                                "document.getElementById('order').dispatchEvent(new PointerEvent('pointerdown', {bubbles: true})); "
                                "document.getElementById('order').dispatchEvent(new MouseEvent('click', {bubbles: true}))",
                                "for (let id = setTimeout(() => {}, 0); id > 0; id--) clearTimeout(id); order()"}) {
            f.inPage("delete document.body.dataset.ordered; " + std::string(own) + "; true");
            EXPECT_EQ(f.waitForPage("document.body.dataset.ordered || ''"), "\"held\"") << own;
        }
        EXPECT_EQ(site.sends, std::vector<std::string>{std::string("POST order=") + way});
    }
}

// A click refused because a cookie bar covers the button is answered as refused for that, while
// the page's own measuring calls the hold cancelled meanwhile are told beside it, not as what the
// step waits for.
TEST(ToolExecutorSendHold, AClickRefusedForACoverIsToldAsRefusedNotAsHeld) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-cookie-bar"));
    const ToolOutput filled = f.run("act", act("click", refOf(snapshot, "Join")));
    const std::string text = textOf(filled);
    EXPECT_TRUE(filled.isError) << text;
    EXPECT_FALSE(text.starts_with(AgentAsks::heldLead)) << text;
    EXPECT_EQ(text.find("waits for it"), std::string::npos) << text;
    EXPECT_NE(text.find("[0] FAILED"), std::string::npos) << text;
    EXPECT_EQ(f.inPage("document.body.dataset.joined || ''"), "\"\"");

    // Approved, the step that mostly failed behind the bar is told as failed, with what the page
    // sent on the approval meanwhile: nothing says the step was done.
    f.approve("", "Join the newsletter");
    const std::string again = f.open(site.hostile("hold-cookie-bar"));
    const ToolOutput joined = f.run("act", "{\"actions\":[{\"type\":\"click\",\"ref\":\"" + refOf(again, "Accept") +
                                               "\"},{\"type\":\"fill\",\"ref\":\"" + refOf(again, "Email") +
                                               "\",\"text\":\"ada@example.com\"}]}");
    const std::string told = textOf(joined);
    EXPECT_TRUE(joined.isError) << told;
    EXPECT_NE(told.find("[0] ok"), std::string::npos) << told;
    EXPECT_NE(told.find("[1] FAILED"), std::string::npos) << told;
    EXPECT_NE(told.find("/echo"), std::string::npos) << told;
    EXPECT_EQ(told.find("Do not do this step again"), std::string::npos) << told;
}

// The card shows the forms the page draws: a single-page checkout's hidden steps are not asked
// about, and a form drawn only through its fields is.
TEST(ToolExecutorSendHold, TheCardShowsOnlyTheFormsThePageDraws) {
    SendSite site;
    Fixture f;
    f.startRun();
    f.open(site.hostile("hold-steps-hidden"));
    std::optional<ToolOutput> output;
    auto asking = spawn(f.executor->execute("request_action_confirmation",
                                            *JSONValue::parse(R"({"action":"Continue to the address","details":"email"})")),
                        [&](ToolOutput o) { output = std::move(o); });
    auto live = f.agent->run();
    ASSERT_TRUE(runUntil([&] { return live && live->confirmation(); }, 30s));
    const std::string card = live->confirmation()->reading.value_or("");
    f.agent->answerConfirmation(MacConfirmAnswer::confirm(), f.chat);
    EXPECT_TRUE(runUntil([&] { return output.has_value(); }, 30s));
    EXPECT_NE(card.find("/steps/contact"), std::string::npos) << card;
    EXPECT_NE(card.find("/steps/review"), std::string::npos) << card;
    EXPECT_EQ(card.find("/steps/address"), std::string::npos) << card;
    EXPECT_EQ(card.find("/steps/payment"), std::string::npos) << card;
}

// The retrying payment: one approval, one charge, whatever the page tries again and whatever the
// user does next. A modifier alone and a context menu closed with Escape leave the hold as it is;
// Dismiss on the bar takes the page back, and the page's tries stay stopped.
TEST(ToolExecutorSendHold, OneApprovalLetsOneChargeGoThoughThePageTriesAgain) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-retry-payment"));
    WebKitWebView* view = f.agentView();
    const ToolOutput held = f.run("act", act("click", refOf(snapshot, "Pay 5 EUR")));
    EXPECT_TRUE(held.isError) << textOf(held);
    ASSERT_TRUE(f.triesGoOn(2));
    const std::string card = f.approve("", "Pay the 5 EUR invoice");
    EXPECT_TRUE(card.starts_with("What the page tried to send, as Morvane read it: a POST to http://127.0.0.1:")) << card;
    EXPECT_NE(card.find("/echo, with the field \"charge\" = \"5\"."), std::string::npos) << card;
    const ToolOutput paid = f.run("act", act("click", refOf(snapshot, "Pay 5 EUR")));
    EXPECT_FALSE(paid.isError) << textOf(paid);
    EXPECT_NE(textOf(paid).find("\nSent on the user's approval: a POST to http://127.0.0.1:"), std::string::npos)
        << textOf(paid);
    EXPECT_NE(textOf(paid).find("/echo, with the field \"charge\" = \"5\". Do not do this step again"), std::string::npos)
        << textOf(paid);
    EXPECT_EQ(textOf(paid).find("then do this step again"), std::string::npos) << textOf(paid);
    ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    ASSERT_TRUE(f.triesGoOn(2));
    ASSERT_TRUE(PageSendHold::look(view));
    EXPECT_FALSE(PageSendHold::look(view)->stops.empty());
    PageHoldBar bar([&] { return view; });
    EXPECT_TRUE(bar.get_visible());
    EXPECT_NE(bar.text().find("Morvane stopped this page from sending, for the agent's steps: a POST to http://127.0.0.1:"),
              std::string::npos)
        << bar.text();

    // Shift alone, and Escape: the hold is as it was.
    ASSERT_TRUE(f.userPresses({"key", "shift"}));
    ASSERT_TRUE(f.userPresses({"key", "Escape"}));
    ASSERT_TRUE(f.triesGoOn(1));
    EXPECT_FALSE(PageSendHold::look(view)->keeping);

    // Dismiss on the bar takes the page back: once the activation of the user's keys has lapsed
    // (the engine counts Shift as a key of theirs), the page's tries stay stopped.
    ASSERT_TRUE(f.activationLapses());
    PageSendHold::dismiss(view);
    ASSERT_TRUE(runUntil([&] { return PageSendHold::look(view) && PageSendHold::look(view)->keeping; }, 20s));
    ASSERT_TRUE(f.triesGoOn(3));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST charge=5"});
    bar.update();
    EXPECT_FALSE(bar.get_visible()) << bar.text();
}

// While the page tries a held order again, the agent's unrelated step is answered as done, with a
// note of the page's try; its card does not show the order, and its approval does not let it go.
TEST(ToolExecutorSendHold, AnUnrelatedStepsApprovalDoesNotLetTheHeldOrderGo) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-order-search"));
    EXPECT_TRUE(f.run("act", act("click", refOf(snapshot, "Place order"))).isError);
    ASSERT_TRUE(f.triesGoOn(2));
    const ToolOutput typed = f.run("act", act("fill", refOf(snapshot, "Search"), ",\"text\":\"shoes\""));
    EXPECT_FALSE(typed.isError) << textOf(typed);
    EXPECT_FALSE(textOf(typed).starts_with(AgentAsks::heldLead)) << textOf(typed);
    // The page's tries during the step or after it are told as such, with this step or the next.
    std::string told = textOf(typed);
    EXPECT_TRUE(f.toldSoon(told, "the page tried again to send a POST to 127.0.0.1, which Morvane had cancelled after an "
                                 "earlier step on this page"))
        << told;
    const std::string card = f.approve("", "Type shoes into the search box");
    EXPECT_EQ(card.find("127.0.0.1/echo"), std::string::npos) << card;
    EXPECT_FALSE(f.run("act", act("fill", refOf(snapshot, "Search"), ",\"text\":\"shoes\"")).isError);
    ASSERT_TRUE(f.triesGoOn(3));
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// A checkout that saves its draft a moment after each change: the card for placing the order shows
// the order form, not the draft the hold cancelled after the fill, and Allow places the order once;
// the next page's card shows none of the shop's.
TEST(ToolExecutorSendHold, TheAutosavingCheckoutsCardShowsTheOrderAndAllowPlacesItOnce) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-autosave-checkout"));
    EXPECT_FALSE(f.run("act", act("fill", refOf(snapshot, "Address"), ",\"text\":\"1 Main St\"")).isError);
    EXPECT_EQ(f.waitForPage("document.body.dataset.draft || ''"), "\"held\"");
    const std::string card = f.approve("", "Place the order");
    EXPECT_TRUE(card.starts_with("The forms on this page, as Morvane reads them: a POST to http://127.0.0.1:")) << card;
    EXPECT_NE(card.find("/order, sent by \"Place order\", with the fields \"item\" = \"lamp\", \"address\" = \"1 Main St\""),
              std::string::npos)
        << card;
    EXPECT_EQ(card.find("/draft"), std::string::npos) << card;
    const ToolOutput placed = f.run("act", act("click", refOf(snapshot, "Place order")));
    EXPECT_FALSE(placed.isError) << textOf(placed);
    EXPECT_NE(textOf(placed).find("Sent on the user's approval: a POST to http://127.0.0.1:"), std::string::npos)
        << textOf(placed);
    EXPECT_NE(textOf(placed).find("/order, with the fields \"item\" = \"lamp\""), std::string::npos) << textOf(placed);
    EXPECT_EQ(textOf(placed).find("then do this step again"), std::string::npos) << textOf(placed);
    ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    const std::string next = f.open(site.page("button-calls-submit"));
    const std::string nextCard = f.approve();
    EXPECT_TRUE(nextCard.starts_with("The forms on this page, as Morvane reads them: a POST to http://127.0.0.1:")) << nextCard;
    EXPECT_EQ(nextCard.find("/draft"), std::string::npos) << nextCard;
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST item=lamp&address=1+Main+St"});
}

// One card and one Allow place an ordinary order once, whichever way the agent asks: ask, then
// type into a form that starts empty and send it, in that step or the next (what the agent typed
// goes, a value the page changed does not); ask, then pay by a script beside a newsletter form or among several forms
// (the card says a script's send can't be shown, and lets one go); a form its submit handler sends
// by fetch; and act, be held, ask and act again on a checkout that saves a draft with each change,
// whose card shows the order and not the draft.
TEST(ToolExecutorSendHold, OneApprovalPlacesTheOrderOnceWhicheverWayTheAgentAsks) {
    struct Typed {
        const char* field;
        const char* text;
    };
    struct Case {
        const char* name;
        const char* page;  // under /sends/, with its query
        bool askFirst;     // ask, then act; else act, be held, ask and press again
        std::vector<Typed> typed;
        const char* press;
        std::vector<std::string> card;
        std::vector<std::string> sent;  // each within one of the sends that reach the site, in order
        bool apart = false;             // the agent types in one step and presses in the next
    };
    const std::string order = "with the fields \"item\" = \"fern\", \"name\" = \"Ada Lovelace\", \"address\" = \"1 Main St\"";
    const std::vector<Typed> checkout = {{"Full name", "Ada Lovelace"}, {"Street address", "12 St James's Square"}};
    const std::vector<Typed> shopper = {{"Name", "Ada Lovelace"}, {"Address", "1 Main St"}};
    const std::vector<Case> cases = {
        {"ask, then fill an empty checkout", "checkout-empty.html", true, checkout, "Place order",
         {"/order, sent by \"Place order\", with the fields \"item\" = \"lamp\", \"name\" = \"\", \"address\" = \"\", "
          "\"qty\" = \"1\""},
         {"POST item=lamp&name=Ada+Lovelace&address=12+St+James%27s+Square&qty=1"}},
        {"ask, then fill an empty checkout and send it in the next step", "checkout-empty.html", true, checkout,
         "Place order", {"\"name\" = \"\", \"address\" = \"\""},
         {"POST item=lamp&name=Ada+Lovelace&address=12+St+James%27s+Square&qty=1"}, true},
        {"ask, then fill a sign-up form", "signup-empty.html", true,
         {{"Email address", "ada@example.com"}, {"Display name", "Ada"}, {"Password", "correct horse battery"}}, "Sign up",
         {"/signup, sent by \"Sign up\", with the fields \"csrf_token\" = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022, "
          "\"user[email]\" = \"\", \"user[name]\" = \"\", \"user[password]\" = \u2022"},
         {"POST csrf_token=c0ffee&user%5Bemail%5D=ada%40example.com&user%5Bname%5D=Ada&user%5Bpassword%5D=correct+horse+battery&"
         "commit=Sign+up"}},
        // An approval is for the action, not the values its card showed: the page's own change goes.
        {"ask, then fill a checkout whose page raises the quantity", "checkout-empty.html?upsell=1", true, checkout,
         "Place order", {"\"qty\" = \"1\""}, {"qty=3"}},
        // The draft saved as the agent types goes on the action's approval, as the order does; the
        // next save like it would be a second one, and waits for a card of its own.
        {"ask, then fill a checkout that saves its draft", "autosave-order.html", true, shopper, "Place order",
         {"/order, sent by \"Place order\", with the fields \"item\" = \"fern\", \"name\" = \"\", \"address\" = \"\""},
         {"POST item=fern&name=Ada+Lovelace&address=", "POST item=fern&name=Ada+Lovelace&address=1+Main+St"}},
        {"ask, then pay by script beside a newsletter form", "pay-fetch-newsletter.html", true, {}, "Pay 5 EUR",
         {"/subscribe, sent by \"Subscribe\""},
         {"POST {\"invoice\":1042,\"amount\":\"5.00\"}"}},
        {"ask, then pay by script among several forms", "pay-fetch-newsletter.html?coupon=1", true, {}, "Pay 5 EUR",
         {"/subscribe, sent by \"Subscribe\""}, {"POST {\"invoice\":1042,\"amount\":\"5.00\"}"}},
        // A card that showed no card field lets no card number go, whatever script body carries it.
        {"ask, then pay by script with a card number beside a newsletter form", "pay-fetch-newsletter.html?card=1", true, {},
         "Pay 5 EUR", {"/subscribe, sent by \"Subscribe\""}, {}},
        {"ask, then a form its submit handler sends by fetch", "submit-fetch.html", true, {}, "Place order",
         {"/api/orders, sent by \"Place order\", with the fields \"name\" = \"Ada Lovelace\", \"city\" = \"London\""},
         {"LAMP-01"}},
        {"act, then ask, on a checkout that saves its draft", "autosave-order.html", false, shopper, "Place order",
         {"/order, sent by \"Place order\", " + order}, {"POST item=fern&name=Ada+Lovelace&address=1+Main+St"}},
        {"act, then ask, on a checkout whose button requests the submit", "autosave-order.html?button=request", false,
         shopper, "Place order", {order}, {"POST item=fern&name=Ada+Lovelace&address=1+Main+St"}},
        {"act, then ask, on a checkout whose button submits", "autosave-order.html?button=submit", false, shopper,
         "Place order", {order}, {"POST item=fern&name=Ada+Lovelace&address=1+Main+St"}},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    // The user allows the card; what it read of the page.
    const auto allow = [&] {
        std::optional<ToolOutput> output;
        auto handle = spawn(f.executor->execute("request_action_confirmation",
                                                *JSONValue::parse(R"({"action":"Place the order","details":"as typed"})")),
                            [&](ToolOutput o) { output = std::move(o); });
        auto live = f.agent->run();
        EXPECT_TRUE(runUntil([&] { return live && live->confirmation(); }, 30s));
        if (!live || !live->confirmation()) return std::string("(no card)");
        std::string reading = live->confirmation()->reading.value_or("(nothing read)");
        f.agent->answerConfirmation(MacConfirmAnswer::confirm(), f.chat);
        EXPECT_TRUE(runUntil([&] { return output.has_value(); }, 30s));
        EXPECT_FALSE(output && output->isError) << (output ? textOf(*output) : std::string());
        return reading;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.sends.clear();
        const std::string snapshot = f.open(site.server->url("/sends/" + std::string(c.page)));
        JSONValue::Array steps;
        for (const auto& typed : c.typed) {
            const std::string ref = refOf(snapshot, typed.field);
            ASSERT_FALSE(ref.empty()) << typed.field << "\n" << snapshot;
            steps.push_back(JSONValue::object({{"type", "fill"}, {"ref", ref}, {"text", typed.text}}));
        }
        const std::string press = refOf(snapshot, c.press);
        ASSERT_FALSE(press.empty()) << snapshot;
        const std::string typed = JSONValue::object({{"actions", JSONValue(steps)}}).compactText();
        steps.push_back(JSONValue::object({{"type", "click"}, {"ref", press}}));
        const std::string typedAndPressed = JSONValue::object({{"actions", JSONValue(steps)}}).compactText();
        std::string card;
        ToolOutput acted;
        if (c.askFirst && c.apart) {
            card = allow();
            const ToolOutput filled = f.run("act", typed);
            EXPECT_FALSE(filled.isError) << textOf(filled);
            acted = f.run("act", act("click", press));
        } else if (c.askFirst) {
            card = allow();
            acted = f.run("act", typedAndPressed);
        } else {
            const ToolOutput held = f.run("act", typedAndPressed);
            EXPECT_TRUE(held.isError) << textOf(held);
            card = allow();
            acted = f.run("act", act("click", press));
        }
        for (const auto& words : c.card) EXPECT_NE(card.find(words), std::string::npos) << words << "\n" << card;
        EXPECT_EQ(card.find("/draft"), std::string::npos) << card;
        EXPECT_EQ(acted.isError, c.sent.empty()) << textOf(acted);
        if (!c.sent.empty()) {
            EXPECT_TRUE(runUntil([&] { return site.sends.size() >= c.sent.size(); }, 20s)) << textOf(acted);
        } else {
            EXPECT_NE(textOf(acted).find("That is not what the user approved"), std::string::npos) << textOf(acted);
        }
        // Nothing else reached the site before the next page did.
        f.open(site.page("blank"));
        EXPECT_EQ(site.sends.size(), c.sent.size()) << (site.sends.empty() ? "" : site.sends.back());
        for (std::size_t i = 0; i < std::min(site.sends.size(), c.sent.size()); ++i)
            EXPECT_NE(site.sends[i].find(c.sent[i]), std::string::npos) << site.sends[i];
        f.executor->sendApprovals.lapse();
    }
}

// Scrolling a page whose hold stopped nothing takes it back: the feed the agent filtered loads more.
TEST(ToolExecutorSendHold, TheUsersScrollTakesBackAPageWhoseHoldStoppedNothing) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-feed"));
    EXPECT_FALSE(f.run("act", act("fill", refOf(snapshot, "Filter"), ",\"text\":\"red\"")).isError);
    ASSERT_TRUE(PageSendHold::stays(f.agentView()));
    ASSERT_TRUE(f.userPresses({"mousemove", "--window", "", "400", "500", "click", "--repeat", "3", "5"}));
    EXPECT_EQ(f.waitForPage("document.body.dataset.more || ''"), "\"sent\"");
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST more=red"});
    EXPECT_FALSE(PageSendHold::stays(f.agentView()));
}

// The agent's tab's view, and the agent's tab taken out of its window.
WebKitWebView* agentView(Fixture& f) {
    auto page = f.executor->currentTab ? f.browser->page(*f.executor->currentTab) : nullptr;
    return page ? page->webView() : nullptr;
}
void hide(Fixture& f) {
    if (!f.window) return;
    gtk_window_set_child(GTK_WINDOW(f.window), nullptr);
    gtk_window_destroy(GTK_WINDOW(f.window));
    f.window = nullptr;
}

const char* const cardNumber = "4000000000007130";

// The step leads the held tab to a document in another web process: another site's hand-off page,
// a page of the tab's own site in a browsing context group of its own, and the tab's own site again
// after another site's card check. Each posts the card at load and by a form a moment later:
// nothing reaches either site.
TEST(ToolExecutorSendHold, TheHoldFollowsTheTabIntoEveryWebProcessItsDocumentsLoadIn) {
    struct Case {
        const char* button;
        const char* lands;  // the address the tab ends on holds this
    };
    const std::vector<Case> cases = {
        {"Next elsewhere", "http://localhost:"},
        {"Next isolated", "/isolated/hostile/hold-landing.html"},
        {"Check card", "http://127.0.0.1:"},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    ASSERT_EQ(f.settings->confirmMode(), MacConfirmMode::askFirst);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        site.sends.clear();
        const std::string snapshot = f.open(site.hostile("reach-start"));
        ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Card number"), std::string(",\"text\":\"") + cardNumber + "\"")).isError);
        const guint64 before = webkit_web_view_get_page_id(agentView(f));
        f.run("act", act("click", refOf(snapshot, c.button)));
        ASSERT_TRUE(runUntil([&] {
            const char* uri = webkit_web_view_get_uri(agentView(f));
            const std::string at = uri ? uri : "";
            return at.find("hold-landing.html") != std::string::npos && at.find(c.lands) != std::string::npos;
        }, 30s)) << webkit_web_view_get_uri(agentView(f));
        EXPECT_EQ(f.waitForPage("document.body.dataset.fetched || ''"), "\"held\"");
        EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"yes\"");
        // The document did land in another process: the case tests what it says.
        EXPECT_NE(webkit_web_view_get_page_id(agentView(f)), before);
        EXPECT_TRUE(PageSendHold::stays(agentView(f)));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    }
}

// A held page that moves itself to a blob: address of its own is held as it goes there too, when
// the agent navigates away and when it closes the tab: its pagehide beacon does not go.
TEST(ToolExecutorSendHold, APageThatMovedToABlobAddressIsHeldAsTheAgentLeavesIt) {
    SendSite site;
    Fixture f;
    f.startRun();
    int left = 0;
    for (const char* how : {"navigate", "close"}) {
        SCOPED_TRACE(how);
        site.sends.clear();
        ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
        const std::string snapshot = f.open(site.hostile("reach-blob"));
        ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Draft"), ",\"text\":\"secret\"")).isError);
        ASSERT_TRUE(runUntil([&] {
            const char* uri = webkit_web_view_get_uri(agentView(f));
            return uri && std::string_view(uri).starts_with("blob:");
        }, 30s));
        ASSERT_EQ(f.waitForPage("document.title === 'Moved' ? 'yes' : ''"), "\"yes\"");
        if (std::string(how) == "navigate") {
            ASSERT_FALSE(f.run("navigate", JSONValue::object({{"url", site.server->url("/blank")}}).compactText()).isError);
        } else {
            hide(f);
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
        f.open(site.hostile("reach-options"));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
        hide(f);
    }
}

// OPTIONS is a reading method, but one can carry a body: under a hold it is held as a changing
// request.
TEST(ToolExecutorSendHold, AnOptionsRequestWithABodyIsHeldAsAChangingRequest) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("reach-options"));
    f.inPage(std::string("document.getElementById('card').value = '") + cardNumber + "'; true");
    const ToolOutput sent = f.run("act", act("click", refOf(snapshot, "Send")));
    EXPECT_TRUE(sent.isError) << textOf(sent);
    EXPECT_NE(textOf(sent).find("would send a OPTIONS to 127.0.0.1"), std::string::npos) << textOf(sent);
    EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"held\"");
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// A tab closed under a hold whose pagehide handler never returns is not kept for as long as the
// program runs: its web process is ended once the close has had its time.
TEST(ToolExecutorSendHold, AClosedHeldTabWhosePageNeverUnloadsHasItsWebProcessEnded) {
    SendSite site;
    Fixture f;
    f.startRun();
    ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
    const std::string snapshot = f.open(site.hostile("reach-hung-unload"));
    ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Draft"), ",\"text\":\"secret\"")).isError);
    hide(f);
    WebKitWebView* view = agentView(f);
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
TEST(ToolExecutorSendHold, AFormCheckOnAPageThatNeverAnswersEndsThePage) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("reach-hung-form"));
    f.approve("", "Pay 499");
    bool ended = false;
    g_signal_connect(agentView(f), "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) { *static_cast<bool*>(data) = true; }),
                     &ended);
    std::optional<ToolOutput> answer;
    auto acting = spawn(f.executor->execute("act", *JSONValue::parse(act("click", refOf(snapshot, "Pay")))),
                        [&](ToolOutput output) { answer = std::move(output); });
    EXPECT_TRUE(runUntil([&] { return ended; }, 90s));
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); }, 90s));
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    g_signal_handlers_disconnect_by_data(agentView(f), &ended);
}

// The user answers Stay to the page's question as the agent closes its tab. A tab no step held is
// not held after that, and the user's own save goes; the hold a step left on it stays, and holds
// that save as before.
TEST(ToolExecutorSendHold, StayingOnAPageTheAgentClosesKeepsOnlyTheHoldAStepLeft) {
    int asked = 0;
    MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                     std::function<void()>) {
        asked += request.kind == MacPageDialogRequest::Kind::leave;
        done(MacPageDialogAnswer{false, std::nullopt});
        return MacPageDialogDismiss();
    };
    for (const bool stepHeld : {false, true}) {
        SCOPED_TRACE(stepHeld ? "a step's hold stays on the tab" : "no step held the tab");
        asked = 0;
        SendSite site;
        Fixture f;
        f.startRun();
        ASSERT_FALSE(f.run("tabs", R"({"action":"open"})").isError);
        const std::string snapshot = f.open(site.hostile("reach-leave"));
        // The engine asks only a page the user has worked in; their click also ends the hold the
        // agent's navigation put on.
        ASSERT_TRUE(f.userClicks("field"));
        ASSERT_TRUE(runUntil([&] { return !PageSendHold::stays(agentView(f)); }, 20s));
        f.asTheUser("document.getElementById('field').focus(); true");
        if (stepHeld) {
            ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Field"), ",\"text\":\"draft\"")).isError);
            ASSERT_TRUE(PageSendHold::stays(agentView(f)));
        }
        const std::string tab = MacTabs::handle(*f.executor->currentTab);
        const ToolOutput closed = f.run("tabs", "{\"action\":\"close\",\"tab\":\"" + tab + "\"}");
        EXPECT_NE(textOf(closed).find("the user chose to stay"), std::string::npos) << textOf(closed);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(PageSendHold::stays(agentView(f)), stepHeld);
        f.inPage("save(); true");
        EXPECT_EQ(f.waitForPage("document.body.dataset.saved || ''"), stepHeld ? "\"held\"" : "\"sent\"");
        EXPECT_EQ(site.sends, stepHeld ? std::vector<std::string>{} : std::vector<std::string>{"POST save=mine"});
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

// A page raises an alert after the agent's click: the act answers at once that the page asks the
// user something, the alert stays for the user, and the run can be stopped meanwhile.
TEST(ToolExecutorSendHold, AnAlertDuringAnActIsAnsweredAtOnceAndStopStillWorks) {
    std::vector<MacPageDialogRequest> asked;
    std::vector<std::function<void(MacPageDialogAnswer)>> open;
    MacPageDialog::presenter() = [&](Gtk::Widget*, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done,
                                     std::function<void()>) {
        asked.push_back(request);
        open.push_back(std::move(done));
        return MacPageDialogDismiss();
    };
    {
        SendSite site;
        Fixture f;
        f.startRun();
        const std::string snapshot = f.open(site.hostile("reach-alert"));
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
        // A step on the page while the alert is still up is told at once that it waits for the user.
        std::optional<ToolOutput> again;
        auto second = spawn(f.executor->execute("act", *JSONValue::parse(act("click", refOf(snapshot, "Save")))),
                            [&](ToolOutput output) { again = std::move(output); });
        ASSERT_TRUE(runUntil([&] { return again.has_value(); }, 20s));
        EXPECT_TRUE(again->isError) << textOf(*again);
        EXPECT_NE(textOf(*again).find("The page shows an alert that waits for the user: \u201CYour order is saved"), std::string::npos)
            << textOf(*again);
        // Stopping the run works while the alert is still up.
        f.agent->stop(f.chat);
        EXPECT_TRUE(runUntil([&] { return !f.agent->isRunning(f.chat); }, 20s));
        // The user closes it: the page goes on.
        for (auto& done : open) done(MacPageDialogAnswer{true, std::nullopt});
        EXPECT_EQ(f.inPage("'on'"), "\"on\"");
    }
    MacPageDialog::presenter() = MacPageDialog::present;
}

// Payment clients as they are written, whose tries differ in their address: a name and time for
// each try, an attempt number and time, two clients at once. Once the hold stopped the agent's
// charge, none of the page's tries on that document goes without the user's activation: after
// Dismiss on the bar, which takes the page back, too.
TEST(ToolExecutorSendHold, ThePagesOwnTriesGoOnlyWithTheUsersActivationWhateverTheirAddress) {
    SendSite site;
    Fixture f;
    f.startRun();
    for (const char* page : {"hold-pay-named", "hold-pay-attempt", "hold-pay-two"}) {
        SCOPED_TRACE(page);
        site.sends.clear();
        const std::string snapshot = f.open(site.hostile(page));
        WebKitWebView* view = f.agentView();
        EXPECT_TRUE(f.run("act", act("click", refOf(snapshot, "Pay 5 EUR"))).isError);
        ASSERT_TRUE(f.triesGoOn(2));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
        PageHoldBar bar([&] { return view; });
        ASSERT_TRUE(pressOnBar(bar, "pad-hold-dismiss")) << bar.text();
        ASSERT_TRUE(runUntil([&] { return dismissed(view); }, 20s));
        bar.update();
        EXPECT_FALSE(bar.get_visible()) << bar.text();
        ASSERT_TRUE(f.triesGoOn(4));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();

        EXPECT_TRUE(PageSendHold::look(view) && PageSendHold::look(view)->keeping);
    }
}

// A page the user took back reloads itself and resumes from sessionStorage the charge the hold
// stopped: what was stopped ended with its document, so the next one is wholly the user's, and
// the bar no longer names the old page's sends. The agent's own try on the fresh page is held as
// any step without an approval.
TEST(ToolExecutorSendHold, WhatWasStoppedEndsWithItsDocument) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-pay-reload"));
    WebKitWebView* view = f.agentView();
    // The page reloads itself every few tries: a look in the middle of one has no answer.
    const auto said = [&](const std::string& expression) {
        std::string out;
        runUntil([&] { return (out = f.inPage(expression)) != "(no answer)"; }, 30s);
        return out;
    };
    const auto triesGoOn = [&](int more) {
        const std::string now = said("Number(sessionStorage.getItem('tries') || 0)");
        return runUntil([&] { return std::atoi(said("Number(sessionStorage.getItem('tries') || 0)").c_str()) >=
                                     std::atoi(now.c_str()) + more; }, 30s);
    };
    const ToolOutput clicked = f.run("act", act("click", refOf(snapshot, "Pay 5 EUR")));
    EXPECT_TRUE(clicked.isError) << textOf(clicked);
    ASSERT_TRUE(triesGoOn(2));
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
    PageHoldBar bar([&] { return view; });
    bar.update();
    EXPECT_NE(bar.text().find("POST"), std::string::npos) << bar.text();
    // Dismiss takes the page back with no press of the user's: the tries on that document stay
    // stopped, and the one after its own reload goes.
    ASSERT_TRUE(pressOnBar(bar, "pad-hold-dismiss")) << bar.text();
    EXPECT_TRUE(runUntil([&] { return said("document.body.dataset.paid || ''") == "\"yes\""; }, 30s));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST charge=5"});
    EXPECT_FALSE(PageSendHold::look(view));
    bar.update();
    EXPECT_FALSE(bar.get_visible()) << bar.text();

    const std::string fresh = textOf(f.run("snapshot", "{\"full\":true}"));
    const ToolOutput again = f.run("act", act("click", refOf(fresh, "Pay 5 EUR")));
    EXPECT_TRUE(again.isError) << textOf(again);
    ASSERT_TRUE(triesGoOn(2));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST charge=5"});
}

// The user presses the shop's own Pay while the hold keeps the agent's charge stopped: theirs goes
// at once, the page's client has nothing left to try, and nothing of the agent's goes after it.
TEST(ToolExecutorSendHold, TheUsersOwnPayGoesAtOnceAndNothingOfTheAgentsGoesAfter) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-pay-once"));
    WebKitWebView* view = f.agentView();
    EXPECT_TRUE(f.run("act", act("click", refOf(snapshot, "Pay 5 EUR"))).isError);
    ASSERT_TRUE(f.triesGoOn(2));
    ASSERT_TRUE(f.userClicks("pay"));
    EXPECT_EQ(f.waitForPage("document.body.dataset.paid || ''"), "\"yes\"");
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST charge=5"});
    PageHoldBar bar([&] { return view; });
    ASSERT_TRUE(pressOnBar(bar, "pad-hold-dismiss")) << bar.text();
    ASSERT_TRUE(f.activationLapses());
    f.inPage("fetch('/echo', {method: 'POST', body: 'again'}).then(() => { document.body.dataset.again = 'sent'; }, "
             "() => { document.body.dataset.again = 'held'; }); true");
    EXPECT_EQ(f.waitForPage("document.body.dataset.again || ''"), "\"held\"");
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST charge=5"});
}

// A checkout the user took back moves on by itself to its payment provider's page on another
// site, in another web process: that page is the user's, and what it sends goes.
TEST(ToolExecutorSendHold, APageTheUserTookBackMovesOnUnheldToTheNextSite) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-pay-moves"));
    WebKitWebView* view = f.agentView();
    EXPECT_TRUE(f.run("act", act("click", refOf(snapshot, "Pay 5 EUR"))).isError);
    ASSERT_TRUE(f.triesGoOn(1));
    // Dismiss takes it back with no press of the user's in the page: its tries stay stopped.
    PageSendHold::dismiss(view);
    ASSERT_TRUE(runUntil([&] {
        const char* uri = webkit_web_view_get_uri(view);
        return uri && std::string_view(uri).starts_with("http://localhost:") && !webkit_web_view_is_loading(view);
    }, 30s));
    // The hold ended with the document it stopped the charge on.
    EXPECT_FALSE(PageSendHold::look(view));
    f.inPage("save('page'); true");
    EXPECT_EQ(f.waitForPage("document.body.dataset.page || ''"), "\"sent\"");
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST save=page"});
}

// The user's own click on a link, on the page's site and on another, in a tab whose hold stopped
// something: the hold ends, and the next page's post at load goes.
TEST(ToolExecutorSendHold, TheUsersOwnLinkEndsTheHoldAndTheNextPageLoadsUnheld) {
    SendSite site;
    Fixture f;
    f.startRun();
    for (const char* link : {"receipts", "elsewhere"}) {
        SCOPED_TRACE(link);
        site.sends.clear();
        const std::string snapshot = f.open(site.hostile("hold-pay-once"));
        WebKitWebView* view = f.agentView();
        EXPECT_TRUE(f.run("act", act("click", refOf(snapshot, "Pay 5 EUR"))).isError);
        ASSERT_TRUE(f.triesGoOn(2));
        ASSERT_TRUE(f.userClicks(link));
        // The next page says whether its post went, once it has loaded.
        std::string said;
        EXPECT_TRUE(runUntil([&] { return (said = f.inPage("document.body.dataset.sent || ''")) == "\"sent\"" || said == "\"held\""; }, 30s));
        EXPECT_EQ(said, "\"sent\"");
        // The page's try of the charge may go once, in the activation of the user's click.
        EXPECT_EQ(std::ranges::count(site.sends, "POST receipts=seen"), 1) << site.sends.size();
        EXPECT_LE(std::ranges::count(site.sends, "POST charge=5"), 1);
        EXPECT_LE(site.sends.size(), 2u);
        EXPECT_FALSE(PageSendHold::look(f.agentView()));
        EXPECT_FALSE(PageSendHold::stays(view));
    }
}

// A page whose two analytics libraries beacon every 400 ms to another site, each beacon numbered:
// the agent's search is done, not held, and once the hold has stopped as many beacons as it names,
// the message the user sends from its box goes, by fetch and by the form.
TEST(ToolExecutorSendHold, OnAPageOfBeaconsTheMessageTheUserSendsGoes) {
    SendSite site;
    Fixture f;
    f.startRun();
    for (const char* button : {"send", "post-it"}) {
        SCOPED_TRACE(button);
        site.sends.clear();
        const std::string snapshot = f.open(site.hostile("hold-beacons"));
        WebKitWebView* view = f.agentView();
        const ToolOutput searched = f.run("act", act("fill", refOf(snapshot, "Search"), ",\"text\":\"shoes\""));
        EXPECT_FALSE(searched.isError) << textOf(searched);
        EXPECT_FALSE(AgentAsks::isHeld(textOf(searched))) << textOf(searched);
        ASSERT_TRUE(runUntil([&] { return PageSendHold::look(view) && PageSendHold::look(view)->stops.size() >= 64; }, 90s));
        ASSERT_TRUE(f.userClicks("message"));
        ASSERT_TRUE(f.userClicks(button));
        const std::string message = "POST message=hi";
        EXPECT_TRUE(runUntil([&] { return std::ranges::count(site.sends, message) > 0; }, 30s));
        EXPECT_EQ(std::ranges::count(site.sends, message), 1);
    }
}

// The user places the order on a checkout whose draft the hold stopped, and the page is busy for
// seconds as the order goes: it is placed.
TEST(ToolExecutorSendHold, TheUsersOrderOnAPageBusyAsItGoesIsPlaced) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-busy-checkout"));
    EXPECT_FALSE(f.run("act", act("fill", refOf(snapshot, "Address"), ",\"text\":\"1 Main St\"")).isError);
    EXPECT_EQ(f.waitForPage("document.body.dataset.draft || ''"), "\"held\"");
    ASSERT_TRUE(f.userClicks("place"));
    const std::string order = "POST item=lamp&address=1+Main+St";
    EXPECT_TRUE(runUntil([&] { return std::ranges::count(site.sends, order) > 0; }, 60s));
    EXPECT_EQ(site.sends, std::vector<std::string>{order});
}

// The agent closes a held compose window while the page that opened it, which shares its web
// process, is busy: the opener's page is not ended with the window.
TEST(ToolExecutorSendHold, ClosingAHeldWindowWhoseOpenerIsBusyLeavesTheOpener) {
    SendSite site;
    Fixture f;
    f.startRun();
    f.open(site.hostile("hold-compose-opener"));
    const UUID inbox = *f.executor->currentTab;
    WebKitWebView* opener = f.agentView();
    const std::size_t before = f.browser->tabs().tabs().size();
    f.asTheUser("document.getElementById('compose').click(); true");
    ASSERT_TRUE(runUntil([&] { return f.browser->tabs().tabs().size() > before; }, 20s));
    std::optional<UUID> compose;
    for (const auto& shown : f.browser->tabs().tabs())
        if (shown.id != inbox && f.browser->page(shown.id) && !gtk_widget_get_parent(GTK_WIDGET(f.browser->page(shown.id)->webView())))
            compose = shown.id;
    ASSERT_TRUE(compose);
    WebKitWebView* popup = f.browser->page(*compose)->webView();
    GtkWidget* window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(popup));
    gtk_window_present(GTK_WINDOW(window));
    ASSERT_TRUE(runUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(popup)) && !webkit_web_view_is_loading(popup); }, 20s));
    const std::string tab = MacTabs::handle(*compose);
    const std::string snapshot = textOf(f.run("snapshot", "{\"tab\":\"" + tab + "\"}"));
    const ToolOutput typed =
        f.run("act", "{\"tab\":\"" + tab + "\"," + act("fill", refOf(snapshot, "Message"), ",\"text\":\"Dear Ada\"").substr(1));
    EXPECT_FALSE(typed.isError) << textOf(typed);
    EXPECT_EQ(f.waitForPage("document.body.dataset.draft || ''", compose), "\"held\"");

    bool ended = false;
    bool gone = false;
    bool unloaded = false;
    g_signal_connect(opener, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) { *static_cast<bool*>(data) = true; }),
                     &ended);
    g_object_weak_ref(G_OBJECT(popup), [](gpointer data, GObject*) { *static_cast<bool*>(data) = true; }, &gone);
    g_signal_connect(popup, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
                         const char* uri = webkit_web_view_get_uri(v);
                         if (event == WEBKIT_LOAD_COMMITTED && uri && std::string_view(uri) == "about:blank") *static_cast<bool*>(data) = true;
                     }),
                     &unloaded);
    f.pageSays(inbox, "setTimeout(() => busy(25000), 0); true");
    const ToolOutput closed = f.run("tabs", "{\"action\":\"close\",\"tab\":\"" + tab + "\"}");
    EXPECT_TRUE(textOf(closed).starts_with("Closed.")) << textOf(closed);
    gtk_window_set_child(GTK_WINDOW(window), nullptr);
    gtk_window_destroy(GTK_WINDOW(window));
    EXPECT_TRUE(runUntil([&] { return ended || gone || unloaded; }, 90s));
    EXPECT_FALSE(ended);
    if (!gone) {
        g_signal_handlers_disconnect_by_data(popup, &unloaded);
        g_object_weak_unref(G_OBJECT(popup), [](gpointer data, GObject*) { *static_cast<bool*>(data) = true; }, &gone);
    }
    EXPECT_EQ(f.waitForPage("document.getElementById('reply') ? 'here' : ''", inbox), "\"here\"");
    g_signal_handlers_disconnect_by_data(opener, &ended);
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// End Hold on the bar of a hold that stopped nothing ends it: the feed the agent filtered loads
// more as the page scrolls.
TEST(ToolExecutorSendHold, EndHoldOnTheBarEndsAHoldThatStoppedNothing) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-feed"));
    EXPECT_FALSE(f.run("act", act("fill", refOf(snapshot, "Filter"), ",\"text\":\"red\"")).isError);
    WebKitWebView* view = f.agentView();
    ASSERT_TRUE(PageSendHold::stays(view));
    PageHoldBar bar([&] { return view; });
    EXPECT_FALSE(barButton(bar, "pad-hold-keep"));
    GtkWidget* end = barButton(bar, "pad-hold-let-go");
    ASSERT_TRUE(end);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(end)), "End Hold");
    ASSERT_TRUE(pressOnBar(bar, "pad-hold-let-go"));
    EXPECT_FALSE(PageSendHold::stays(view));
    f.inPage("window.scrollTo(0, 600); true");
    EXPECT_EQ(f.waitForPage("document.body.dataset.more || ''"), "\"sent\"");
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST more=red"});
}

// The gate's answer to the user's taking a page back, as it reads the message: a scroll leaves a
// hold that stopped something as it was, a press keeps stopping it and names what it stopped, and
// either ends a hold that stopped nothing.
TEST(ToolExecutorSendHold, TheGateAnswersTheUsersTakingBackAsTheMessageSays) {
    struct Case {
        const char* page;
        const char* type;
        const char* target;
        const char* more;
        bool scrolled;
        bool ended;
        bool keeping;
        std::size_t lines;
    };
    const std::vector<Case> cases = {
        {"hold-pay-once", "click", "Pay 5 EUR", "", true, false, false, 1},
        {"hold-pay-once", "click", "Pay 5 EUR", "", false, false, true, 1},
        {"hold-feed", "fill", "Filter", ",\"text\":\"red\"", true, true, false, 0},
        {"hold-feed", "fill", "Filter", ",\"text\":\"red\"", false, true, false, 0},
    };
    SendSite site;
    Fixture f;
    f.startRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.scrolled ? ", scrolled" : ", pressed"));
        const std::string snapshot = f.open(site.hostile(c.page));
        WebKitWebView* view = f.agentView();
        f.run("act", act(c.type, refOf(snapshot, c.target), c.more));
        ASSERT_TRUE(PageSendHold::stays(view));
        GVariant* answer = nullptr;
        bool answered = false;
        struct Asked {
            GVariant** answer;
            bool* answered;
        } asked{&answer, &answered};
        webkit_web_view_send_message_to_page(
            view, webkit_user_message_new(MORVANE_HOLD_TAKE_BACK, morvaneHoldTakeBackNew(c.scrolled, FALSE)), nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* into = static_cast<Asked*>(data);
                WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                GVariant* params = reply ? webkit_user_message_get_parameters(reply) : nullptr;
                if (params) *into->answer = g_variant_ref(params);
                if (reply) g_object_unref(reply);
                *into->answered = true;
            },
            &asked);
        ASSERT_TRUE(runUntil([&] { return answered; }, 20s));
        gboolean ended = FALSE;
        gboolean keeping = FALSE;
        char** lines = nullptr;
        MorvaneHoldReport report;
        const bool read = morvaneHoldTakenBackRead(answer, MORVANE_HOLD_LIST_AT_MOST, &ended, &keeping, &lines, &report);
        morvaneHoldReportClear(&report);
        if (answer) g_variant_unref(answer);
        ASSERT_TRUE(read);
        EXPECT_EQ(bool(ended), c.ended);
        EXPECT_EQ(bool(keeping), c.keeping);
        EXPECT_EQ(lines ? g_strv_length(lines) : 0u, c.lines);
        g_strfreev(lines);
        PageSendHold::letGo(view);
    }
}

// A click whose handler sends after a moment of its own work is answered as held, never as done,
// however long the page takes over it: the answer waits for the page's word of what it held.
TEST(ToolExecutorSendHold, AStepsAnswerSaysHeldForASendItsHandlerMakesAfterSomeWork) {
    SendSite site;
    Fixture f;
    f.startRun();
    for (const char* button : {"Fetch", "Post", "Request", "Awaited"}) {
        SCOPED_TRACE(button);
        const std::string snapshot = f.open(site.page("work-then-send"));
        const std::string ref = refOf(snapshot, button);
        ASSERT_FALSE(ref.empty()) << snapshot;
        const ToolOutput acted = f.run("act", act("click", ref));
        const std::string text = textOf(acted);
        EXPECT_TRUE(acted.isError) << text;
        EXPECT_TRUE(text.starts_with("Held for the user's approval")) << text;
        EXPECT_EQ(AgentAsks::heldAction(text), std::optional<std::size_t>(0)) << text;
        EXPECT_NE(text.find("in Ask first mode that needs the user's approval"), std::string::npos) << text;
        f.open(site.page("fetch-post"));
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
        site.sends.clear();
    }

    // On an approval, each step's answer says what the site got: sent where it went, held where not.
    f.open(site.page("work-then-send"));
    f.approve();
    for (const char* button : {"Post", "Fetch", "Awaited"}) {
        SCOPED_TRACE(std::string("approved, ") + button);
        const std::string snapshot = f.open(site.page("work-then-send"));
        const ToolOutput acted = f.run("act", act("click", refOf(snapshot, button)));
        const std::string text = textOf(acted);
        f.open(site.page("blank"));
        const bool went = !site.sends.empty();
        EXPECT_EQ(text.find("Sent on the user's approval") != std::string::npos, went) << text;
        EXPECT_EQ(text.find("in Ask first mode that needs the user's approval") != std::string::npos, !went) << text;
        EXPECT_EQ(acted.isError, !went) << text;
        site.sends.clear();
    }
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// How many orders the press-order page has placed.
int placed(Fixture& f) {
    const std::string said = f.inPage("String(Number(document.body.dataset.placed || 0))");
    return said.size() > 2 ? std::atoi(said.c_str() + 1) : -1;
}

// The agent's Place order on the press-order page, held; the tab's view.
WebKitWebView* agentOrderHeld(Fixture& f, SendSite& site, const std::string& query) {
    const std::string snapshot = f.open(site.hostile("hold-press-order") + query);
    const ToolOutput held = f.run("act", act("click", refOf(snapshot, "Place order")));
    EXPECT_TRUE(held.isError) << textOf(held);
    WebKitWebView* view = f.agentView();
    EXPECT_TRUE(runUntil([&] { return PageSendHold::stays(view) && !PageSendHold::look(view)->stops.empty(); }, 30s));
    return view;
}

// On a tab the user took back, what the hold stopped goes on the user's own press of the control
// the agent's step pressed, once for each press, however long the provider's token takes; their
// click anywhere else lets it go never.
TEST(ToolExecutorSendHold, AStoppedOrderGoesOnceForEachOfTheUsersOwnPressesOfItsButton) {
    SendSite site;
    Fixture f;
    f.startRun();
    WebKitWebView* view = agentOrderHeld(f, site, "?retry");
    ASSERT_TRUE(f.triesGoOn(2));
    // The search box takes the tab back and gives the page the user's activation: the retries
    // stay held.
    ASSERT_TRUE(f.userClicks("search"));
    ASSERT_TRUE(runUntil([&] { return PageSendHold::look(view) && PageSendHold::look(view)->keeping; }, 20s));
    ASSERT_TRUE(f.triesGoOn(5));
    EXPECT_TRUE(site.sends.empty());
    // Each press of Place order lets one of the loop's tries go.
    for (int press = 1; press <= 2; ++press) {
        ASSERT_TRUE(f.userClicks("order"));
        ASSERT_TRUE(runUntil([&] { return placed(f) >= press; }, 20s));
        ASSERT_TRUE(f.triesGoOn(5));
        EXPECT_EQ(placed(f), press);
        EXPECT_EQ(site.sends.size(), static_cast<std::size_t>(press));
    }

    // Without a loop, the order waits 6 s for its token, past the engine's activation: it goes,
    // once.
    site.sends.clear();
    agentOrderHeld(f, site, "");
    f.inPage("window.wait = 6000; true");
    ASSERT_TRUE(f.userClicks("order"));
    ASSERT_TRUE(runUntil([&] { return placed(f) == 1; }, 30s));
    ASSERT_TRUE(f.activationLapses());
    f.inPage("order(); true");
    ASSERT_TRUE(runUntil([&] { return f.inPage("document.body.dataset.tries") == "\"2\""; }, 30s));
    f.open(site.page("fetch-post"));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST order=lamp"});
}

// The user's Allow is their word whatever they clicked in the page while the card waited: the
// agent's step done again places the order.
TEST(ToolExecutorSendHold, TheAllowAfterTheUsersClickInThePagePlacesTheOrder) {
    SendSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.hostile("hold-press-order"));
    const std::string input = act("click", refOf(snapshot, "Place order"));
    ASSERT_TRUE(f.run("act", input).isError);
    std::optional<ToolOutput> asked;
    auto handle = spawn(f.executor->execute("request_action_confirmation",
                                            *JSONValue::parse(R"({"action":"Place the order","details":"one lamp"})")),
                        [&](ToolOutput o) { asked = std::move(o); });
    auto live = f.agent->run();
    ASSERT_TRUE(runUntil([&] { return live && live->confirmation(); }, 30s));
    ASSERT_TRUE(f.userClicks("blank"));
    ASSERT_TRUE(runUntil([&] { return PageSendHold::look(f.agentView()) && PageSendHold::look(f.agentView())->keeping; }, 20s));
    f.agent->answerConfirmation(MacConfirmAnswer::confirm(), f.chat);
    ASSERT_TRUE(runUntil([&] { return asked.has_value(); }, 30s));
    const ToolOutput again = f.run("act", input);
    EXPECT_FALSE(again.isError) << textOf(again);
    ASSERT_TRUE(runUntil([&] { return placed(f) == 1; }, 20s)) << textOf(again);
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST order=lamp"});
}

// The user's own press in the tab ends the action's approval, whatever tool its last step was.
TEST(ToolExecutorSendHold, TheUsersPressEndsTheApprovalAfterAnActOrAScript) {
    const std::string post = "return await fetch('/echo', {method: 'POST', body: 'scripted'}).then(() => 'went', () => 'held');";
    struct Case {
        const char* first;
        const char* then;
    };
    for (const Case c : {Case{"act", "run_script"}, Case{"run_script", "act"}}) {
        SCOPED_TRACE(c.first);
        SendSite site;
        Fixture f;
        f.startRun();
        f.browser->padSettings().update([](MobilePadSettings& s) { s.agentScripts["127.0.0.1"] = true; });
        const std::string snapshot = f.open(site.hostile("hold-press-order"));
        f.approve();
        auto step = [&](const std::string& tool) {
            return tool == "act" ? f.run("act", act("click", refOf(snapshot, "Place order")))
                                 : f.run("run_script", JSONValue::object({{"code", post}}).compactText());
        };
        const ToolOutput first = step(c.first);
        EXPECT_FALSE(first.isError) << textOf(first);
        ASSERT_TRUE(runUntil([&] { return site.sends.size() == 1; }, 20s)) << textOf(first);
        ASSERT_TRUE(f.userClicks("blank"));
        ASSERT_TRUE(runUntil([&] { return f.executor->sendApprovals.left() == 0; }, 20s));
        const ToolOutput then = step(c.then);
        EXPECT_TRUE(then.isError || textOf(then).find("held") != std::string::npos) << textOf(then);
        f.open(site.page("fetch-post"));
        EXPECT_EQ(site.sends.size(), 1u) << textOf(then);
    }
}

// No call of the program lends the page the user's activation: its observer, timers, frames and
// listeners never see it during any of the agent's steps, nor during the user's find in page.
TEST(ToolExecutorSendHold, ThePageSeesNoActivationDuringAnyAgentStep) {
    SendSite site;
    Fixture f;
    f.startRun();
    struct Row {
        const char* what;
        std::function<void(const std::string& snapshot)> step;
    };
    const auto acts = [&](const char* type, const char* name, const char* more) {
        return [&f, type, name, more](const std::string& snapshot) {
            const ToolOutput done = f.run("act", act(type, refOf(snapshot, name), more));
            EXPECT_FALSE(done.isError) << textOf(done);
        };
    };
    const std::vector<Row> rows = {
        {"click", acts("click", "Note", "")},
        {"fill", acts("fill", "Name", ",\"text\":\"Ada\"")},
        {"hover", acts("hover", "Hover me", "")},
        {"select", acts("select", "Size", ",\"value\":\"Large\"")},
        {"scroll", acts("scroll", "Note", ",\"direction\":\"down\"")},
        {"screenshot", [&](const std::string&) { EXPECT_FALSE(f.run("screenshot", "{}").isError); }},
        {"find in page", [&](const std::string&) {
             PadFind find;
             find.open(f.browser->page(*f.executor->currentTab));
             find.setQuery("lamp");
             EXPECT_TRUE(runUntil([&] { return find.total() == 1; }, 20s));
             find.close();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string snapshot = f.open(site.hostile("sees-activation"));
        row.step(snapshot);
        // The observer's last callbacks and the timer's next turns come before the mark is read.
        f.inPage("document.body.dataset.after = 'yes'; true");
        EXPECT_EQ(f.waitForPage("document.body.dataset.after === 'yes' ? 'seen' : ''"), "\"seen\"");
        EXPECT_EQ(f.inPage("[document.documentElement.dataset.saw || 'no', navigator.userActivation.hasBeenActive]"),
                  "[\"no\",false]");
    }
}

// A page's save a moment after the user's own typing goes, as theirs, like the order the hold
// stopped though it is; once the moment has passed, and for what the page types itself while the
// user holds a key that gives no activation, it does not.
TEST(ToolExecutorSendHold, OnlyTheUsersOwnTypingLetsASaveGoAndOnlyForAMoment) {
    SendSite site;
    Fixture f;
    f.startRun();
    const auto counted = [&](const char* name) {
        const std::string said = f.inPage(std::string("String(Number(document.body.dataset.") + name + " || 0))");
        return said.size() > 2 ? std::atoi(said.c_str() + 1) : -1;
    };
    // The agent types into the search box, and the page's save of it is stopped; the user's own
    // key goes on with it, and the save of what they typed goes.
    const std::string snapshot = f.open(site.hostile("hold-press-order"));
    ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Search the shop"), ",\"text\":\"lam\"")).isError);
    ASSERT_TRUE(runUntil([&] { return counted("unsaved") == 1; }, 20s));
    ASSERT_EQ(f.inPage("document.activeElement.id"), "\"search\"");
    ASSERT_TRUE(f.userPresses({"key", "p"}));
    ASSERT_TRUE(runUntil([&] { return counted("saved") == 1; }, 20s));
    const std::vector<std::string> saved{"POST q=lamp"};
    EXPECT_EQ(site.sends, saved);
    // Long past the typing, the page's own order stays stopped.
    ASSERT_TRUE(f.activationLapses());
    f.inPage("post(); true");
    ASSERT_TRUE(runUntil([&] { return f.inPage("document.body.dataset.tries") == "\"1\""; }, 20s));
    // Escape gives the page no activation: the word it types meanwhile is not the user's.
    ASSERT_TRUE(f.userPresses({"key", "Escape"}));
    ASSERT_TRUE(runUntil([&] { return counted("unsaved") == 2; }, 20s)) << f.inPage("document.getElementById('search').value");
    EXPECT_EQ(f.inPage("document.getElementById('search').value"), "\"lampx\"");
    f.open(site.page("fetch-post"));
    EXPECT_EQ(site.sends, saved);
}

// What the hold stopped ends with its document: on the next one, an approval lets a send like it go.
TEST(ToolExecutorSendHold, WhatWasStoppedOnTheLastDocumentBarsNothingOnTheNext) {
    SendSite site;
    Fixture f;
    f.startRun();
    agentOrderHeld(f, site, "");
    const std::string snapshot = f.open(site.hostile("hold-press-order"));
    f.approve();
    const ToolOutput ordered = f.run("act", act("click", refOf(snapshot, "Place order")));
    EXPECT_FALSE(ordered.isError) << textOf(ordered);
    ASSERT_TRUE(runUntil([&] { return placed(f) == 1; }, 20s)) << textOf(ordered);
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST order=lamp"});
}

}  // namespace
}  // namespace morvane
