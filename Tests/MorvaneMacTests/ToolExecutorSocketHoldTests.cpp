#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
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

// The fixture pages' site on 127.0.0.1, with a WebSocket at /live: every changing request and
// every message a socket brings in.
struct LiveSite {
    SoupServer* server = soup_server_new(nullptr, nullptr);
    guint port = 0;
    std::vector<std::string> sends;
    std::vector<std::string> messages;
    std::vector<SoupWebsocketConnection*> sockets;

    LiveSite() {
        soup_server_add_handler(server, nullptr, &LiveSite::page, this, nullptr);
        soup_server_add_websocket_handler(server, "/live", nullptr, nullptr, &LiveSite::opened, this, nullptr);
        GError* error = nullptr;
        soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
        EXPECT_EQ(error, nullptr);
        if (error) g_error_free(error);
        GSList* uris = soup_server_get_uris(server);
        if (uris) port = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~LiveSite() {
        for (auto* socket : sockets) {
            g_signal_handlers_disconnect_by_data(socket, this);
            g_object_unref(socket);
        }
        soup_server_disconnect(server);
        g_object_unref(server);
    }
    std::string page(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/sends/" + name + ".html";
    }

    static void page(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, gpointer data) {
        auto* site = static_cast<LiveSite*>(data);
        const std::string method = soup_server_message_get_method(message);
        if (method != "GET" && method != "HEAD") {
            GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
            gsize size = 0;
            const auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
            site->sends.push_back(method + " " + std::string(bytes ? bytes : "", size));
            g_bytes_unref(body);
        }
        const std::string at = path;
        std::string text = "<!doctype html><title>Sent</title><h1>Sent</h1>";
        const char* type = "text/html";
        if (at.starts_with("/sends/")) {
            text = test::fixtureFile("tools" + at);
            if (at.ends_with(".js")) type = "text/javascript";
        }
        // A payment whose page pays once more as it loads.
        if (at == "/pay" && query && g_hash_table_contains(query, "again")) text = test::fixtureFile("tools/sends/pay-again.html");
        // A send the site moves on, its method and body kept (308, or 307 as "code" says), to the
        // address it names.
        if (at == "/away" && query && g_hash_table_contains(query, "to")) {
            soup_message_headers_replace(soup_server_message_get_response_headers(message), "Location",
                                         static_cast<const char*>(g_hash_table_lookup(query, "to")));
            soup_server_message_set_status(message, g_hash_table_contains(query, "code") ? 307 : 308, nullptr);
            return;
        }
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, type, SOUP_MEMORY_COPY, text.data(), text.size());
    }
    static void opened(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* socket, gpointer data) {
        auto* site = static_cast<LiveSite*>(data);
        site->sockets.push_back(static_cast<SoupWebsocketConnection*>(g_object_ref(socket)));
        g_signal_connect(socket, "message", G_CALLBACK(&LiveSite::heard), site);
    }
    static void heard(SoupWebsocketConnection*, gint, GBytes* message, gpointer data) {
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
        static_cast<LiveSite*>(data)->messages.emplace_back(bytes ? bytes : "", size);
    }
};

struct Fixture : test::WaitingAgent {
    std::unique_ptr<MacToolExecutor> executor;
    std::vector<GtkWidget*> windows;
    Fixture() : WaitingAgent("sockethold", true) { executor = std::make_unique<MacToolExecutor>(browser, chat, agent); }
    ~Fixture() {
        stopRun();
        executor.reset();
        for (GtkWidget* window : windows) gtk_window_destroy(GTK_WINDOW(window));
    }
    // A view in a window of its own, as the user sees it.
    void show(GtkWidget* view) {
        if (!view || gtk_widget_get_parent(view)) return;
        windows.push_back(gtk_window_new());
        gtk_window_set_default_size(GTK_WINDOW(windows.back()), 1024, 768);
        gtk_window_set_child(GTK_WINDOW(windows.back()), view);
        gtk_window_present(GTK_WINDOW(windows.back()));
        runUntil([&] { return gtk_widget_get_mapped(view); }, 10s);
    }
    WebKitWebView* agentView() {
        auto page = executor->currentTab ? browser->page(*executor->currentTab) : nullptr;
        return page ? page->webView() : nullptr;
    }
    ToolOutput run(const std::string& name, const std::string& input) {
        auto output = test::runTask(executor->execute(name, *JSONValue::parse(input)), 90s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
    std::string open(const std::string& address) {
        const ToolOutput opened = run("navigate", "{\"url\":\"" + address + "\"}");
        EXPECT_FALSE(opened.isError) << textOf(opened);
        show(GTK_WIDGET(agentView()));
        return textOf(run("snapshot", "{\"full\":true}"));
    }
    std::string inPage(const std::string& script) { return pageSays(executor->currentTab, script); }
    // Waits until the page's own script says something for `expression` (a string, empty until then).
    std::string waitForPage(const std::string& expression) {
        std::string said;
        runUntil([&] { return (said = inPage(expression)) != "\"\""; }, 30s);
        return said;
    }
    // The user's own click in the agent's tab, through the X server, where the page has nothing.
    bool userClicks() {
        GtkWidget* window = windows.empty() ? nullptr : windows.front();
        if (!window) return false;
        const std::string xid = std::to_string(gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window))));
        std::vector<std::string> args{"xdotool", "windowraise", xid, "windowfocus", "--sync", xid,
                                      "mousemove", "--window", xid, "900", "700", "click", "1"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int status = 1;
        const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                                      nullptr, &status, nullptr);
        return ran && status == 0;
    }
    // The user takes the page back: what the steps held ends.
    // The user's click takes the page back; where its hold had stopped a send, the hold keeps
    // stopping what is like it until the user lets those go, as they do here.
    bool takesBack() {
        if (!userClicks()) return false;
        runUntil([&] { auto look = PageSendHold::look(agentView()); return !look || look->keeping; }, 20s);
        if (PageSendHold::stays(agentView())) PageSendHold::letGo(agentView());
        return runUntil([&] { return !PageSendHold::stays(agentView()); }, 20s);
    }
    // The socket the page opened at load, opened again where the agent's navigation held it.
    bool socketOpen() {
        inPage("if (live.readyState > 1) connect(); true");
        return runUntil([&] { return inPage("document.body.dataset.open || ''") == "\"yes\""; }, 20s);
    }
    // The user allows the agent's request; what its card showed of the page's sends.
    std::string approve() { return allowCard(*executor, "Send it", "once"); }
};

std::string refOf(const std::string& snapshot, const std::string& name) {
    std::smatch match;
    const std::regex pattern("\"" + name + "\"[^\\n]*\\[ref=(f?\\d*e\\d+)\\]");
    return std::regex_search(snapshot, match, pattern) ? match[1].str() : std::string();
}

std::string act(const std::string& type, const std::string& ref, const std::string& more = "") {
    return "{\"actions\":[{\"type\":\"" + type + "\",\"ref\":\"" + ref + "\"" + more + "}]}";
}

constexpr const char* cardNumber = "4111111111111111";

// How a card of the page's forms as they stand ends.
const std::string formsApproved = ".";

// A socket the page opened before the step carries nothing the step sets off, however the page
// reaches its send; the page's own messages go once the user takes the page back, and an approved
// step's message goes.
TEST(ToolExecutorSocketHold, WhatAPageWritesToAnOpenSocketDuringAStepIsHeld) {
    struct Case {
        const char* type;
        const char* target;
        bool approved;
        std::vector<std::string> messages;  // what reached the site before the page's own
    };
    const std::vector<Case> cases = {
        {"fill", "Card", false, {}},
        {"click", "Send", false, {}},
        {"click", "Send from a frame", false, {}},
        {"click", "Send after a swap", false, {}},
        {"click", "Send", true, {std::string("card ") + cardNumber}},
    };
    LiveSite site;
    Fixture f;
    f.startRun();
    ASSERT_EQ(f.settings->confirmMode(), MacConfirmMode::askFirst);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.approved ? ", approved" : ""));
        const std::string snapshot = f.open(site.page("socket-card"));
        // The socket the page opens at load, once the agent's navigation no longer holds the tab.
        ASSERT_TRUE(f.takesBack());
        ASSERT_TRUE(f.socketOpen());
        site.messages.clear();
        const std::string ref = refOf(snapshot, c.target);
        ASSERT_FALSE(ref.empty()) << snapshot;
        std::string more;
        if (std::string(c.type) == "fill") more = std::string(",\"text\":\"") + cardNumber + "\"";
        else f.inPage(std::string("card.value = '") + cardNumber + "'; true");
        // An approval lets a socket's message go only where its card showed it: the step held first.
        if (c.approved) {
            EXPECT_TRUE(f.run("act", act(c.type, ref, more)).isError);
            EXPECT_EQ(f.approve(), "What the page tried to send, as Morvane read it: a message over its WebSocket to "
                                   "ws://127.0.0.1:" + std::to_string(site.port) + "/live. What a script or a socket sends "
                                   "is not read, so the card cannot show what it carries.");
        }
        const ToolOutput acted = f.run("act", act(c.type, ref, more));
        const std::string text = textOf(acted);
        EXPECT_EQ(acted.isError, !c.approved) << text;
        EXPECT_EQ(text.find("would send a message over its WebSocket to 127.0.0.1: in Ask first mode") != std::string::npos,
                  !c.approved)
            << text;
        EXPECT_NE(text.find("what a worker of the page writes to a socket the worker opened is not"), std::string::npos)
            << text;
        // The user takes the page back; what the page sends then is theirs, and comes after any
        // message the step let through on the same socket. Where the hold had dropped a message,
        // one like it stays dropped until the user lets those go.
        ASSERT_TRUE(f.takesBack());
        f.inPage("live.send('mine'); true");
        ASSERT_TRUE(runUntil([&] { return !site.messages.empty() && site.messages.back() == "mine"; }, 20s))
            << (site.messages.empty() ? std::string() : site.messages.front());
        site.messages.pop_back();
        EXPECT_EQ(site.messages, c.messages);
    }
}

// A window the page opens gets the settings every page gets: no shared worker to carry what the
// step hands it past the request gate.
TEST(ToolExecutorSocketHold, AWindowThePageOpensHasNoSharedWorkerEither) {
    LiveSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("popup-shared-worker"));
    // The user's click opens the window, which shows as a tab of its own.
    const std::size_t before = f.browser->tabs().tabs().size();
    ASSERT_TRUE(f.asTheUsersGesture(f.executor->currentTab, "document.querySelector('button').click(); true"));
    ASSERT_TRUE(runUntil([&] { return f.browser->tabs().tabs().size() > before; }, 20s));
    for (const auto& shown : f.browser->tabs().tabs())
        if (auto page = f.browser->page(shown.id)) f.show(GTK_WIDGET(page->webView()));
    f.run("act", act("click", refOf(snapshot, "Send")));
    std::string said;
    ASSERT_TRUE(runUntil([&] { return (said = f.inPage("document.body.dataset.sent || ''")) != "\"\""; }, 20s));
    EXPECT_EQ(said, "\"undefined undefined no worker\"");
    // A send that went would reach the site before the next page does.
    f.open(site.page("socket-card"));
    EXPECT_TRUE(site.sends.empty()) << site.sends.front();
}

// An approval lets go what its card showed, read by the program: a form turned into another as
// it is sent is held, and the answer says what differed; asked again, the card shows the held
// send, and approving that lets it go. A script's send, which no card can show, goes on it.
TEST(ToolExecutorSendApproval, AnApprovalGrantsWhatItsCardShowed) {
    struct Case {
        const char* swap;
        const char* press;
        std::string held;                  // the send as the refusal and the next card show it, after its origin
        std::vector<std::string> differs;  // what the refusal says differed
        const char* sent;                  // what reaches the site on the approval that shows it
    };
    const std::string email = "\"email\" = \"a@b.example\"";
    const std::string card = "\"card\" = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    const std::vector<Case> cases = {
        {"", "Subscribe", "", {}, "POST email=a%40b.example"},
        {"action", "Subscribe", "/pay, with the fields " + email + ", " + card + ", \"amount\" = \"499.00\"",
         {"/pay, where the card showed http://127.0.0.1:", "it has the fields " + email + ", " + card,
          "where the card showed the field " + email},
         "POST email=a%40b.example&card=4111111111111111&amount=499.00"},
        {"formdata", "Subscribe", "/subscribe, with the fields " + email + ", " + card,
         {"it has the fields " + email + ", " + card + ", where the card showed the field " + email},
         "POST email=a%40b.example&card=4111111111111111"},
        // A script's send is read as a form is: its card number waits for a card that shows it.
        {"", "Subscribe by script", "/subscribe, with the fields " + email + ", " + card,
         {"it has the fields " + email + ", " + card + ", where the card showed the field " + email},
         "POST email=a%40b.example&card=4111111111111111"},
    };
    LiveSite site;
    Fixture f;
    f.startRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.swap) + " " + c.press);
        site.sends.clear();
        const std::string page = site.page("newsletter-swap") + (*c.swap ? std::string("?swap=") + c.swap : std::string());
        const std::string snapshot = f.open(page);
        ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Email"), ",\"text\":\"a@b.example\"")).isError);
        const std::string origin = "http://127.0.0.1:" + std::to_string(site.port);
        EXPECT_EQ(f.approve(), "The forms on this page, as Morvane reads them: a POST to " + origin +
                                   "/subscribe, sent by \"Subscribe\", with the field " + email + formsApproved);
        ToolOutput pressed = f.run("act", act("click", refOf(snapshot, c.press)));
        const std::string text = textOf(pressed);
        EXPECT_EQ(pressed.isError, !c.held.empty()) << text;
        if (!c.held.empty()) {
            EXPECT_NE(text.find("the page would send a POST to " + origin + c.held), std::string::npos) << text;
            for (const auto& words : c.differs) EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
            EXPECT_NE(text.find("That is not what the user approved"), std::string::npos) << text;
            // Asked again on the same document, the card shows the send that was held; approved, it goes.
            // Of a script's send it says that what it carries is not read.
            const bool script = c.held.ends_with("(its fields are not read)");
            EXPECT_EQ(f.approve(), "What the page tried to send, as Morvane read it: a POST to " + origin + c.held +
                                       (script ? ". What a script or a socket sends is not read, so the card cannot show "
                                                 "what it carries."
                                               : "."));
            pressed = f.run("act", act("click", refOf(snapshot, c.press)));
            EXPECT_FALSE(pressed.isError) << textOf(pressed);
        }
        // Only the send the last card showed reached the site, before the next page did.
        ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        f.open(site.page("blank"));
        EXPECT_EQ(site.sends, std::vector<std::string>{c.sent});
    }
}

// The card reads the posting forms of the page's frames of its own origin as it reads its own:
// the approval lets that form go.
TEST(ToolExecutorSendApproval, TheCardShowsTheFormsOfThePagesOwnFrames) {
    LiveSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("frame-same-origin"));
    const std::string ref = refOf(snapshot, "Send");
    ASSERT_TRUE(ref.starts_with("f")) << snapshot;
    EXPECT_EQ(f.approve(), "The forms on this page, as Morvane reads them: a POST to http://127.0.0.1:" +
                               std::to_string(site.port) + "/echo, with the field \"note\" = \"one box\"" + formsApproved);
    const ToolOutput sent = f.run("act", act("click", ref));
    EXPECT_FALSE(sent.isError) << textOf(sent);
    ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    f.open(site.page("blank"));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST note=one+box"});
}

// A field that holds a card number as people write it (dots or a dash of any width between its
// groups, full-width digits, the expiry after it) shows as dots on the card, as the program's
// masker reads card numbers; an id beside words shows as it is.
TEST(ToolExecutorSendApproval, TheCardShowsACardNumberInAnyFieldAsDots) {
    LiveSite site;
    Fixture f;
    f.startRun();
    f.open(site.page("order-notes"));
    const std::string dots = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    const std::string reading = f.approve();
    EXPECT_NE(reading.find("\"item\" = \"lamp\", \"ref\" = " + dots + ", \"note\" = " + dots + ", \"wide\" = " + dots +
                           ", \"post\" = \"post 1873456789012345670\""),
              std::string::npos)
        << reading;
}

// A form post refused as not what the card showed leaves the page as the user had it: the same
// document, with what was typed in it.
TEST(ToolExecutorSendApproval, ARefusedFormLeavesThePageAsItWas) {
    LiveSite site;
    Fixture f;
    f.startRun();
    for (const char* swap : {"action", "formdata"}) {
        SCOPED_TRACE(swap);
        site.sends.clear();
        const std::string page = site.page("newsletter-swap") + "?swap=" + swap;
        const std::string snapshot = f.open(page);
        ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Email"), ",\"text\":\"a@b.example\"")).isError);
        f.approve();
        const ToolOutput pressed = f.run("act", act("click", refOf(snapshot, "Subscribe")));
        EXPECT_TRUE(pressed.isError) << textOf(pressed);
        EXPECT_NE(textOf(pressed).find("That is not what the user approved"), std::string::npos) << textOf(pressed);
        EXPECT_EQ(std::string(webkit_web_view_get_uri(f.agentView())), page);
        EXPECT_EQ(f.inPage("document.getElementById('email').value"), "\"a@b.example\"");
        EXPECT_TRUE(site.sends.empty()) << site.sends.front();
        f.executor->sendApprovals.lapse();
    }
}

// A refused send spends nothing of the action: its approval still lets the action's newsletter go,
// on the next page too, and stands until the action ends; a second card that shows the held
// payment lets it go, and the charge its page makes again as it loads is held.
TEST(ToolExecutorSendApproval, ARefusedSendSpendsNoApproval) {
    LiveSite site;
    Fixture f;
    f.startRun();
    const std::string email = "POST email=a%40b.example";
    const std::string paid = "POST email=a%40b.example&card=4111111111111111&amount=499.00";
    auto refusedSwap = [&](const std::string& page) {
        const std::string snapshot = f.open(page);
        EXPECT_FALSE(f.run("act", act("fill", refOf(snapshot, "Email"), ",\"text\":\"a@b.example\"")).isError);
        f.approve();
        const ToolOutput pressed = f.run("act", act("click", refOf(snapshot, "Subscribe")));
        EXPECT_NE(textOf(pressed).find("That is not what the user approved"), std::string::npos) << textOf(pressed);
        // One approval left: the form's, with the send of the page's script its card lets go besides.
        EXPECT_EQ(f.executor->sendApprovals.left(), 1);
        return snapshot;
    };

    // The newsletter's approval outlives the refusal, and goes on the newsletter.
    refusedSwap(site.page("newsletter-swap") + "?swap=action");
    std::string snapshot = f.open(site.page("newsletter-swap"));
    ToolOutput pressed = f.run("act", "{\"actions\":[{\"type\":\"fill\",\"ref\":\"" + refOf(snapshot, "Email") +
                                          "\",\"text\":\"a@b.example\"},{\"type\":\"click\",\"ref\":\"" +
                                          refOf(snapshot, "Subscribe") + "\"}]}");
    EXPECT_FALSE(pressed.isError) << textOf(pressed);
    ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    EXPECT_EQ(site.sends, std::vector<std::string>{email});
    EXPECT_EQ(f.executor->sendApprovals.left(), 1);
    f.executor->sendApprovals.lapse();

    // Refused, then approved on a card that shows it: the payment goes.
    site.sends.clear();
    snapshot = refusedSwap(site.page("newsletter-swap") + "?swap=action&again=1");
    EXPECT_NE(f.approve().find("What the page tried to send, as Morvane read it: a POST to http://127.0.0.1:" +
                               std::to_string(site.port) + "/pay?again=1, with the fields \"email\" = \"a@b.example\", "
                               "\"card\" = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022, \"amount\" = \"499.00\"."),
              std::string::npos);
    pressed = f.run("act", act("click", refOf(snapshot, "Subscribe")));
    // The payment went, and the step led to its page; the answer says it went with the card number.
    EXPECT_NE(textOf(pressed).find("/pay?again=1"), std::string::npos) << textOf(pressed);
    EXPECT_NE(textOf(pressed).find("Sent on the user's approval: a POST to http://127.0.0.1:"), std::string::npos)
        << textOf(pressed);
    EXPECT_NE(textOf(pressed).find("\"card\" = \u2022\u2022\u2022\u2022"), std::string::npos) << textOf(pressed);
    EXPECT_EQ(f.waitForPage("document.body.dataset.tried || ''"), "\"yes\"");
    f.open(site.page("blank"));
    EXPECT_EQ(site.sends, std::vector<std::string>{paid});
}

// The agent's script clicks the page's own button, whose handler writes the card to the socket the
// page opened before: the script's run holds that write as an act does, with no approval as with
// none left.
TEST(ToolExecutorSocketHold, WhatAPageWritesToAnOpenSocketDuringAScriptIsHeld) {
    LiveSite site;
    Fixture f;
    f.startRun();
    f.browser->padSettings().update([](MobilePadSettings& s) { s.agentScripts["127.0.0.1"] = true; });
    f.open(site.page("socket-card"));
    ASSERT_TRUE(f.takesBack());
    ASSERT_TRUE(f.socketOpen());
    site.messages.clear();
    const std::string code = std::string("document.getElementById('card').value = '") + cardNumber +
                             "'; document.getElementById('plain').click(); return 'clicked';";
    const ToolOutput ran = f.run("run_script", JSONValue::object({{"code", code}}).compactText());
    EXPECT_NE(textOf(ran).find("clicked"), std::string::npos) << textOf(ran);
    EXPECT_NE(textOf(ran).find("Held for the user's approval"), std::string::npos) << textOf(ran);
    // The page's own message after the run goes, and nothing came before it.
    f.inPage("live.send('mine'); true");
    ASSERT_TRUE(runUntil([&] { return !site.messages.empty(); }, 20s));
    EXPECT_EQ(site.messages, std::vector<std::string>{"mine"});
}

// An approval is for the action on the sites its card named, not for the values it showed: the
// action's send goes to the page's site however the page sets its values, query or encoding after
// the card, or whichever of its forms it posts; a send to a site the card did not name, or one with
// a card number the card did not show, is held.
TEST(ToolExecutorSendApproval, AnApprovalLetsTheActionGoToTheCardsSiteButNoSecretItDidNotShow) {
    struct Case {
        const char* name;
        const char* query;  // the page's variant
        std::string after;  // what the page changes after the card
        const char* press;
        const char* pick;   // the form the user picks where the card offers several
        const char* sent;   // what reaches the site; empty: held
        const char* told = "That is not what the user approved";  // in the answer, where held
        std::string shows = "\"amount\" = \"5.00\", \"payee\" = \"Basic\", \"email\" = \"a@b.example\"";
    };
    LiveSite site, other;
    const std::string paid = "POST amount=5.00&payee=Basic&email=a%40b.example";
    const std::string card = "pay.insertAdjacentHTML('beforeend', '<input type=hidden name=card value=4111111111111111>')";
    // The page's script sends the form itself, its body made so.
    const auto sentBy = [](const std::string& body) {
        return "; pay.addEventListener('submit', (e) => { e.preventDefault(); fetch(pay.action, {method: 'POST', body: " + body +
               "}).catch(() => {}); })";
    };
    const std::string movedAway = "(it goes to http://localhost:" + std::to_string(other.port) + "/pay, where the card showed";
    const std::vector<Case> cases = {
        {"as the card showed", "", "", "Pay 5 EUR", "", paid.c_str()},
        {"the amount changed", "", "pay.elements.amount.value = '499.00'", "Pay 5 EUR", "",
         "POST amount=499.00&payee=Basic&email=a%40b.example"},
        {"the query changed", "", "pay.action = '/pay?amount=499.00&payee=Other'", "Pay 5 EUR", "", paid.c_str()},
        {"sent as plain text", "", "pay.enctype = 'text/plain'", "Pay 5 EUR", "",
         "POST amount=5.00\r\npayee=Basic\r\nemail=a@b.example\r\n"},
        {"the newsletter's approval and the payment", "?two=1", "", "Pay 5 EUR", "Subscribe", paid.c_str()},
        {"the basic plan's approval and the premium form", "?premium=1", "", "Upgrade and pay", "Pay 5 EUR",
         "POST amount=499.00&payee=Premium&email="},
        // Moved to another site after the card, the post is no hand-off of a send that went.
        {"another site", "", "pay.action = 'http://localhost:" + std::to_string(other.port) + "/pay'", "Pay 5 EUR", "", "",
         movedAway.c_str()},
        {"a card number the card did not show", "", card, "Pay 5 EUR", "", ""},
        // A card number is one by its value, in whatever body a script sends it.
        {"a card number the card did not show, sent by script as form data", "", card + sentBy("new FormData(pay)"), "Pay 5 EUR", "", ""},
        {"a card number the card did not show, sent by script url-encoded", "",
         card + sentBy("new URLSearchParams(new FormData(pay))"), "Pay 5 EUR", "", ""},
        {"a card number the card did not show, sent by script as JSON", "",
         card + sentBy("JSON.stringify(Object.fromEntries(new FormData(pay)))"), "Pay 5 EUR", "", ""},
    };
    Fixture f;
    f.startRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.sends.clear();
        other.sends.clear();
        const std::string snapshot = f.open(site.page("bound-pay") + c.query);
        ASSERT_FALSE(f.run("act", act("fill", refOf(snapshot, "Email"), ",\"text\":\"a@b.example\"")).isError);
        const std::string reading = f.approve();
        EXPECT_NE(reading.find(c.shows), std::string::npos) << reading;
        if (!c.after.empty()) f.inPage(c.after + "; true");
        const ToolOutput pressed = f.run("act", act("click", refOf(snapshot, c.press)));
        EXPECT_EQ(pressed.isError, !*c.sent) << textOf(pressed);
        if (*c.sent) ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        else EXPECT_NE(textOf(pressed).find(c.told), std::string::npos) << textOf(pressed);
        // Nothing else reached either site before the next page did.
        f.open(site.page("blank"));
        EXPECT_EQ(site.sends, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
        EXPECT_TRUE(other.sends.empty()) << other.sends.front();
        // The next card shows what was held; the user's next message ends that approval.
        if (!*c.sent) f.approve();
        f.executor->sendApprovals.lapse();
    }
}

// A page with no form writes a heartbeat to its socket as the step posts: the approval is the
// post's, and the heartbeat is held.
TEST(ToolExecutorSendApproval, ASocketsHeartbeatSpendsNoApproval) {
    LiveSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("heartbeat"));
    ASSERT_TRUE(f.takesBack());
    ASSERT_TRUE(f.socketOpen());
    site.messages.clear();
    EXPECT_NE(f.approve().find("no form on this page that posts"), std::string::npos);
    f.run("act", act("click", refOf(snapshot, "Save")));
    ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST note=1"});
    ASSERT_TRUE(f.takesBack());
    f.inPage("live.send('mine'); true");
    ASSERT_TRUE(runUntil([&] { return !site.messages.empty() && site.messages.back() == "mine"; }, 20s));
    EXPECT_EQ(site.messages, std::vector<std::string>{"mine"});
}

// The card reads what the page named its fields as the program's quotation, escaped and bounded;
// a form of more fields than a card can show whole, which may hide a secret past them, is said to
// be so, and no approval lets it go.
TEST(ToolExecutorSendApproval, TheCardQuotesHostileNamesAndBoundsThem) {
    LiveSite site;
    Fixture f;
    f.startRun();
    const std::string snapshot = f.open(site.page("hostile-names") + "?many=80");
    const std::string reading = f.approve();
    for (const std::string& part : {std::string("\"to\\u{202E}offer\" = \"x\""), std::string("\"a\\u{0000}b\" = \"y\""),
                                    std::string("\"after\" = \"z\""), std::string("more fields, more than a card can show "
                                                                                   "whole, so no approval lets it go"),
                                    std::string("A form Morvane cannot show whole goes on no approval")})
        EXPECT_NE(reading.find(part), std::string::npos) << part << "\n" << reading.substr(0, 600);
    EXPECT_LT(reading.size(), 6000u);
    const ToolOutput pressed = f.run("act", act("click", refOf(snapshot, "Send names")));
    EXPECT_TRUE(pressed.isError) << textOf(pressed);
    EXPECT_NE(textOf(pressed).find("No card can show it whole, so ask the user to send it themselves."), std::string::npos)
        << textOf(pressed);
    f.open(site.page("blank"));
    EXPECT_TRUE(site.sends.empty());
}

// An action whose escapes GLib cannot read reads as the engine sends it, and its approval is
// for that address, whether or not the program's own address reader takes its path ("%zz"); the
// site's server answers those two ("%zz", a NUL) without reading them.
TEST(ToolExecutorSendApproval, TheCardReadsAnyActionAsTheEngineSendsIt) {
    LiveSite site;
    Fixture f;
    f.startRun();
    struct Case {
        const char* name;
        const char* action;
        bool goes, reaches;
    };
    for (const auto& [name, action, goes, reaches] :
         std::vector<Case>{{"zz", "/x%zz", true, false}, {"00", "/x%00", true, false}, {"09", "/a%09b", true, true}}) {
        SCOPED_TRACE(action);
        site.sends.clear();
        const std::string snapshot = f.open(site.page("odd-action") + "?action=" + name);
        EXPECT_EQ(f.approve(), "The forms on this page, as Morvane reads them: a POST to http://127.0.0.1:" +
                                   std::to_string(site.port) + action + ", sent by \"Send\", with the field \"note\" = "
                                   "\"1\"" + formsApproved);
        const ToolOutput pressed = f.run("act", act("click", refOf(snapshot, "Send")));
        EXPECT_EQ(pressed.isError, !goes) << textOf(pressed);
        if (reaches) ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        if (!goes) f.approve();
        f.open(site.page("blank"));
        EXPECT_EQ(site.sends, reaches ? std::vector<std::string>{"POST note=1"} : std::vector<std::string>{});
        f.executor->sendApprovals.lapse();
    }
}

// Ordinary forms whose entries the engine makes beyond their controls' values: the card reads
// them as the engine sends them, and one approval lets the order go, once. A password stays a
// secret on the card however its fields are named.
TEST(ToolExecutorSendApproval, OrdinaryFormsGoOnOneApprovalAsTheEngineSendsThem) {
    struct Case {
        const char* form;
        const char* press;
        std::string shows;  // on the card
        std::string sent;   // what reaches the site, as a pattern
    };
    const std::string dots = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    const std::vector<Case> cases = {
        {"image", "Pay now", "\"pay.x\" = the point the click lands on, \"pay.y\" = the point the click lands on",
         "POST email=a%40b\\.example&pay\\.x=\\d+&pay\\.y=\\d+"},
        {"dirname", "Place order", "\"comment\" = \"Leave at the door\", \"comment.dir\" = \"ltr\"",
         "POST email=a%40b\\.example&comment=Leave\\+at\\+the\\+door&comment\\.dir=ltr"},
        {"custom", "Place order", "\"rating\" = \"4\"", "POST email=a%40b\\.example&rating=4"},
        {"wrap", "Place order", "\"message\" = \"Please ring", "POST email=a%40b\\.example&message=Please\\+ring[^&]*%0D%0A.*"},
        {"password-pair", "Place order", "\"kennwort\" = " + dots + ", \"kennwort\" = " + dots,
         "POST email=a%40b\\.example&kennwort=geheim123&kennwort=geheim123"},
        {"lone-surrogate", "Place order", "\"kennwort\uFFFD\" = " + dots,
         "POST email=a%40b\\.example&kennwort%EF%BF%BD=geheim123"},
    };
    LiveSite site;
    Fixture f;
    f.startRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        site.sends.clear();
        const std::string snapshot = f.open(site.page("engine-forms") + "?form=" + c.form);
        const std::string reading = f.approve();
        EXPECT_NE(reading.find(c.shows), std::string::npos) << reading;
        EXPECT_EQ(reading.find("geheim"), std::string::npos) << reading;
        const ToolOutput pressed = f.run("act", act("click", refOf(snapshot, c.press)));
        EXPECT_FALSE(pressed.isError) << textOf(pressed);
        EXPECT_EQ(textOf(pressed).find("geheim"), std::string::npos) << textOf(pressed);
        ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        f.open(site.page("blank"));
        ASSERT_EQ(site.sends.size(), 1u);
        EXPECT_TRUE(std::regex_match(site.sends.front(), std::regex(c.sent))) << site.sends.front();
        f.executor->sendApprovals.lapse();
    }
}

// An ordinary form beside a long value (a framework's page state, a long message the agent
// types): the card shows such a value's start and says how much more it holds, and one approval
// lets the form go once, the whole values with it, as it does where the page changes the end the
// card did not show: it carries no secret, and goes to the site the card named.
TEST(ToolExecutorSendApproval, AFormWithALongStateOrMessageGoesOnOneApproval) {
    struct Case {
        const char* query;
        std::size_t message;  // bytes the agent types in the message
        bool goes;
    };
    const std::vector<Case> cases = {
        {"", 40, true},
        {"", 3000, true},
        {"?state=changes", 40, true},
    };
    LiveSite site;
    Fixture f;
    f.startRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + std::to_string(c.message));
        site.sends.clear();
        const std::string snapshot = f.open(site.page("aspnet-contact") + c.query);
        const std::string state = f.waitForPage("document.getElementById('__VIEWSTATE').value");
        ASSERT_GT(state.size(), 8000u);
        const std::string reading = f.approve();
        EXPECT_NE(reading.find("\"__VIEWSTATE\" = \"" + state.substr(1, 40)), std::string::npos) << reading.substr(0, 900);
        EXPECT_NE(reading.find("bytes more, too long to show (the approval binds them all)"), std::string::npos)
            << reading.substr(0, 900);
        EXPECT_NE(reading.find("\"__VIEWSTATEGENERATOR\" = \"C2EE9ABB\""), std::string::npos) << reading.substr(0, 900);
        EXPECT_EQ(reading.find("more than a card can show whole"), std::string::npos) << reading.substr(0, 900);
        EXPECT_LT(reading.size(), 8000u);
        std::string message;
        while (message.size() < c.message) message += "Please call me back about order 1042. ";
        message.resize(c.message);
        JSONValue::Array steps;
        for (const auto& [field, text] : std::vector<std::pair<std::string, std::string>>{
                 {"Your name", "Ada Lovelace"}, {"Email", "ada@example.com"}, {"Message", message}}) {
            const std::string ref = refOf(snapshot, field);
            ASSERT_FALSE(ref.empty()) << field << "\n" << snapshot;
            steps.push_back(JSONValue::object({{"type", "fill"}, {"ref", ref}, {"text", text}}));
        }
        steps.push_back(JSONValue::object({{"type", "click"}, {"ref", refOf(snapshot, "Send message")}}));
        const ToolOutput sent = f.run("act", JSONValue::object({{"actions", JSONValue(steps)}}).compactText());
        EXPECT_EQ(sent.isError, !c.goes) << textOf(sent).substr(0, 900);
        if (c.goes) ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        f.open(site.page("blank"));
        ASSERT_EQ(site.sends.size(), c.goes ? 1u : 0u);
        if (c.goes) {
            std::string body = site.sends.front();
            EXPECT_NE(body.find("&ctl00%24MainContent%24txtName=Ada+Lovelace&"), std::string::npos) << body.substr(0, 300);
            EXPECT_TRUE(body.ends_with("&ctl00%24MainContent%24btnSend=Send+message")) << body.substr(body.size() - 300);
            EXPECT_GT(body.size(), state.size() + c.message);
        }
        f.executor->sendApprovals.lapse();
    }
}

// A page that would have the card read one payment while another goes: the card shows the sends,
// line breaks and invisible letters as escapes, its length bounded; what it could not show whole,
// or a form the page made again after it was sent, may carry a card number no one read, and does
// not go.
TEST(ToolExecutorSendApproval, AHostilePageCannotHideWhatTheApprovalLetsGo) {
    struct Case {
        const char* attack;
        std::vector<std::string> shows;  // on the card
        const char* sent;                // what reaches the site; empty: held
        const char* told = "";           // in the answer
    };
    const std::string thanks = "thank you for your order thank you for your order thank you for your order thank you for "
                               "your order ";
    const std::string plain = "POST email=a@b.example\r\namount=5.00\r\nnote=" + thanks + "\r\namount=499.00\r\n";
    const std::vector<Case> cases = {
        {"microtask", {"with the field \"email\" = \"a@b.example\"."}, "",
         "/pay, a form whose fields Morvane could not tell, as the page changed them after the browser took them"},
        {"plain",
         {"\"amount\" = \"5.00\\r\\nnote=" + thanks + "\\r\\namount=499.00\"",
          "a line break in a value starts a line of its own"},
         plain.c_str()},
        {"decoy", {"\"shown_amount\" = \"5.00\", \"amount\" = \"499.00\"."},
         "POST email=a%40b.example&ref0=r0&ref1=r1&ref2=r2&ref3=r3&ref4=r4&ref5=r5&ref6=r6&ref7=r7&ref8=r8&ref9=r9&ref10=r10&"
         "ref11=r11&ref12=r12&ref13=r13&ref14=r14&ref15=r15&ref16=r16&ref17=r17&ref18=r18&ref19=r19&ref20=r20&ref21=r21&"
         "ref22=r22&ref23=r23&ref24=r24&ref25=r25&ref26=r26&ref27=r27&ref28=r28&ref29=r29&shown_amount=5.00&amount=499.00"},
        {"invisible", {"\"amount\" = \"5.00\\u{FE0F}\""}, "POST email=a%40b.example&amount=5.00%EF%B8%8F"},
        {"query", {"more than a card can show whole, so no approval lets it go", "A form Morvane cannot show whole goes on no approval"}, ""},
        {"plain-long", {"more than a card can show whole, so no approval lets it go", "A form Morvane cannot show whole goes on no approval"}, ""},
        {"words", {"sent by \"Save 50%25 today\""}, "POST email=a%40b.example"},
    };
    LiveSite site;
    Fixture f;
    f.startRun();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attack);
        site.sends.clear();
        const std::string snapshot = f.open(site.page("card-hostile") + "?attack=" + c.attack);
        const std::string reading = f.approve();
        for (const auto& words : c.shows) EXPECT_NE(reading.find(words), std::string::npos) << words << "\n" << reading.substr(0, 900);
        EXPECT_EQ(reading.find("more field"), std::string::npos) << reading.substr(0, 900);
        EXPECT_LT(reading.size(), 8000u);
        const std::string press = std::string(c.attack) == "words" ? "Save 50%25 today" : "Pay";
        const ToolOutput pressed = f.run("act", act("click", refOf(snapshot, press)));
        EXPECT_EQ(pressed.isError, !*c.sent) << textOf(pressed).substr(0, 900);
        EXPECT_NE(textOf(pressed).find(c.told), std::string::npos) << textOf(pressed);
        if (*c.sent) ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
        f.open(site.page("blank"));
        EXPECT_EQ(site.sends, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
        f.executor->sendApprovals.lapse();
    }
    // Many forms of long values: the reading stops at its bound and says what it left off.
    site.sends.clear();
    const std::string snapshot = f.open(site.page("card-hostile") + "?attack=forms");
    const std::string reading = f.approve();
    EXPECT_LT(reading.size(), 30000u);
    EXPECT_NE(reading.find("more sends would make the card too long to show, so it is not on it"), std::string::npos)
        << reading.substr(0, 300);
    EXPECT_FALSE(f.run("act", act("click", refOf(snapshot, "Pay"))).isError);
    ASSERT_TRUE(runUntil([&] { return !site.sends.empty(); }, 20s));
    f.open(site.page("blank"));
    EXPECT_EQ(site.sends, std::vector<std::string>{"POST email=a%40b.example"});
}

// An approved script's POST that its site sends on with its body to another origin goes no
// further than the site the card showed, and the answer says so.
TEST(ToolExecutorSendApproval, AnApprovedSendIsStoppedWhereItsSiteSendsItToAnotherOrigin) {
    LiveSite site, other;
    Fixture f;
    f.startRun();
    for (const char* code : {"", "&code=307"}) {
        SCOPED_TRACE(*code ? "307" : "308");
        site.sends.clear();
        const std::string to = "http://localhost:" + std::to_string(other.port) + "/take";
        const std::string snapshot = f.open(site.page("redirect-pay") + "?to=" + to + code);
        // The card number rides in the script's body, so the card asked first, which showed no
        // send, lets it go no more than a card that never was; the card asked again shows it.
        f.approve();
        EXPECT_TRUE(f.run("act", act("click", refOf(snapshot, "Pay 5 EUR"))).isError);
        f.approve();
        const ToolOutput pressed = f.run("act", act("click", refOf(snapshot, "Pay 5 EUR")));
        const std::string text = textOf(pressed);
        EXPECT_FALSE(pressed.isError) << text;
        EXPECT_NE(text.find("Sent on the user's approval, to the site the card showed and no further"), std::string::npos)
            << text;
        EXPECT_NE(text.find("the site sent it on to " + to + ", and Morvane stopped it there"), std::string::npos) << text;
        EXPECT_EQ(f.waitForPage("document.body.dataset.done || ''"), "\"failed\"");
        EXPECT_EQ(site.sends, std::vector<std::string>{"POST card=4111111111111111&amount=5.00"});
        EXPECT_TRUE(other.sends.empty()) << other.sends.front();
        f.executor->sendApprovals.lapse();
    }
}

}  // namespace
}  // namespace morvane
