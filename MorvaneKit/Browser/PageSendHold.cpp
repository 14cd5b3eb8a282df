#include "MorvaneKit/Browser/PageSendHold.h"

#include <algorithm>
#include <map>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Browser/ContentRuleStore.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane {

namespace {

constexpr std::size_t namedAtMost = 8;

bool reads(const char* method) {
    if (!method) return true;
    const std::string m = method;
    return m == "GET" || m == "HEAD" || m == "OPTIONS";
}

void add(std::vector<std::string>& list, std::string entry) {
    if (list.size() < namedAtMost && std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(std::move(entry));
}

std::vector<std::string> strings(GVariant* array) {
    std::vector<std::string> out;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const char* text = nullptr;
    while (g_variant_iter_next(&iter, "&s", &text)) add(out, text);
    return out;
}

// One message to the page's request gate; its reply's parameters, or nothing.
Task<GVariant*> tellGate(GObjectRef<WebKitWebView> view, bool on, std::int64_t approvals, std::vector<std::string> sites) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const auto& site : sites) g_variant_builder_add(&builder, "s", site.c_str());
    GVariant* params = g_variant_new("(bx@as)", on, static_cast<gint64>(approvals), g_variant_builder_end(&builder));
    WebKitUserMessage* message = webkit_user_message_new("morvane.sendHold", params);
    WebKitWebView* raw = view.get();
    auto result = co_await gioAsyncResult([&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_send_message_to_page(raw, message, c, cb, data);
    });
    if (!result) co_return nullptr;
    GError* error = nullptr;
    WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(raw, result->get(), &error);
    if (error) g_error_free(error);
    if (!reply) co_return nullptr;
    GVariant* answer = webkit_user_message_get_parameters(reply);
    if (answer) g_variant_ref(answer);
    g_object_unref(reply);
    co_return answer;
}

// No socket opens while a hold is on: an open socket writes whatever the page hands it, and none
// of that passes the request gate, so it could neither be counted nor held.
constexpr const char* socketRulesJSON = R"([{"trigger":{"url-filter":".*","resource-type":["websocket"]},"action":{"type":"block"}}])";
constexpr const char* socketRulesID = "morvane-send-hold-sockets-1";

// Compiled once for the process; nothing when the store could not compile it.
Task<WebKitUserContentFilter*> socketRules() {
    static WebKitUserContentFilter* compiled = nullptr;
    if (compiled) co_return compiled;
    GBytes* source = g_bytes_new_static(socketRulesJSON, std::char_traits<char>::length(socketRulesJSON));
    WebKitUserContentFilterStore* store = contentRuleStore();
    auto start = [store, source](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_user_content_filter_store_save(store, socketRulesID, source, c, cb, data);
    };
    auto finish = [store](GAsyncResult* result, GError** error) {
        return webkit_user_content_filter_store_save_finish(store, result, error);
    };
    auto saved = co_await gioAsync(start, finish);
    g_bytes_unref(source);
    if (saved && *saved && !compiled) compiled = *saved;
    else if (saved && *saved) webkit_user_content_filter_unref(*saved);
    co_return compiled;
}

// Views may share one content manager (a window and the popups it opened): the rules stay on it
// while any of their holds is on.
std::map<WebKitUserContentManager*, int>& socketHolds() {
    static std::map<WebKitUserContentManager*, int> holds;
    return holds;
}

void socketsOff(GObjectRef<WebKitUserContentManager>& manager, WebKitUserContentFilter* rules) {
    if (!manager || !rules) return;
    auto entry = socketHolds().find(manager.get());
    if (entry != socketHolds().end() && --entry->second <= 0) {
        socketHolds().erase(entry);
        webkit_user_content_manager_remove_filter(manager.get(), rules);
    }
    manager = {};
}

}  // namespace

namespace {
// "a POST to a.example and a PUT to b.example" from "POST a.example", "PUT b.example".
std::string listed(const std::vector<std::string>& sends) {
    std::string out;
    for (std::size_t i = 0; i < sends.size(); ++i) {
        const auto space = sends[i].find(' ');
        const std::string method = sends[i].substr(0, space);
        const std::string host = space == std::string::npos ? std::string("this page") : sends[i].substr(space + 1);
        if (i) out += i + 1 == sends.size() ? " and " : ", ";
        out += "a " + method + " to " + host;
    }
    return out;
}
}  // namespace

std::string PageSendHold::refusal(const std::vector<std::string>& held) {
    return "The page would send " + listed(held) +
           ": in Ask first mode that needs the user's approval, so it was held and nothing was sent. Call "
           "request_action_confirmation with exactly what it will send, then do this step again.";
}

std::string PageSendHold::stoppedNote(const std::vector<std::string>& stopped) {
    return "the page also tried to send " + listed(stopped) +
           " (another site); it was not sent, as nothing goes out on the agent's steps in Ask first mode without the "
           "user's approval";
}

std::string PageSendHold::elsewhereRefusal(const std::vector<std::string>& elsewhere) {
    return "The page would send " + listed(elsewhere) +
           ", away from this page's site or into a new window: in Ask first mode the agent's steps can't send that, "
           "even with the user's approval, and nothing was sent. Ask the user to do this step themselves.";
}

struct PageSendHold::State {
    GObjectRef<WebKitWebView> view;
    std::int64_t approvals = 0;
    std::vector<std::string> sites;
    gulong handler = 0;
    std::vector<std::string> refused, elsewhere;
    GObjectRef<WebKitUserContentManager> sockets;  // while the socket rules are on it
    WebKitUserContentFilter* socketRules = nullptr;
    bool ended = false;
};

std::string PageSendHold::named(const std::string& method, const std::string& address) {
    auto url = URL::parse(address);
    auto host = url ? url->host() : std::nullopt;
    std::string upper = method;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper + " " + (host && !host->empty() ? *host : std::string("this page"));
}

PageSendHold::PageSendHold(WebKitWebView* view, std::int64_t approvals, std::vector<std::string> sites)
    : state_(std::make_shared<State>()) {
    state_->view = GObjectRef<WebKitWebView>::retain(view);
    state_->approvals = std::max<std::int64_t>(0, approvals);
    state_->sites = std::move(sites);
    // After the page's own handlers, which let form submissions through to here.
    if (view) state_->handler = g_signal_connect(view, "decide-policy", G_CALLBACK(&PageSendHold::decide), state_.get());
}

PageSendHold::~PageSendHold() {
    if (state_->handler && state_->view) g_signal_handler_disconnect(state_->view.get(), state_->handler);
    state_->handler = 0;
    state_->ended = true;
    socketsOff(state_->sockets, state_->socketRules);
}

gboolean PageSendHold::decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                              gpointer data) {
    auto* state = static_cast<State*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const char* method = request ? webkit_uri_request_get_http_method(request) : nullptr;
    if (reads(method)) return FALSE;
    const char* uri = webkit_uri_request_get_uri(request);
    const std::string address = uri ? uri : "";
    auto url = URL::parse(address);
    auto host = url ? url->host() : std::nullopt;
    const bool home = host && !state->sites.empty() && siteKey(*host) == state->sites.front();
    // With approvals left the request gate counts a post to the page's own site as it goes.
    if (home && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        if (state->approvals > 0) return FALSE;
        add(state->refused, named(method, address));
    } else {
        add(state->approvals > 0 ? state->elsewhere : state->refused, named(method, address));
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

Task<void> PageSendHold::begin() {
    auto state = state_;
    WebKitWebView* view = state->view.get();
    if (WebKitUserContentFilter* rules = co_await socketRules(); rules && view && !state->ended) {
        auto manager = GObjectRef<WebKitUserContentManager>::retain(webkit_web_view_get_user_content_manager(view));
        if (manager && socketHolds()[manager.get()]++ == 0) webkit_user_content_manager_add_filter(manager.get(), rules);
        state->sockets = std::move(manager);
        state->socketRules = rules;
    }
    GVariant* answer = co_await tellGate(state->view, true, state->approvals, state->sites);
    if (answer) g_variant_unref(answer);
}

Task<PageSendHold::Held> PageSendHold::end() {
    auto state = state_;
    if (state->handler && state->view) g_signal_handler_disconnect(state->view.get(), state->handler);
    state->handler = 0;
    state->ended = true;
    socketsOff(state->sockets, state->socketRules);
    Held out;
    out.held = state->refused;
    out.elsewhere = state->elsewhere;
    GVariant* answer = co_await tellGate(state->view, false, 0, {});
    if (answer && g_variant_is_of_type(answer, G_VARIANT_TYPE("(xxasas)"))) {
        gint64 sent = 0;
        gint64 heldCount = 0;
        GVariant* held = nullptr;
        GVariant* stopped = nullptr;
        g_variant_get(answer, "(xx@as@as)", &sent, &heldCount, &held, &stopped);
        out.reachedGate = true;
        out.sent = std::max<gint64>(0, sent);
        out.heldAtGate = std::max<gint64>(0, heldCount);
        for (auto& entry : strings(held)) add(out.held, std::move(entry));
        out.stopped = strings(stopped);
        g_variant_unref(held);
        g_variant_unref(stopped);
    }
    if (answer) g_variant_unref(answer);
    co_return out;
}

}  // namespace morvane
