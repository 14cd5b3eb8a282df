// The messages to the page's request gate and what its answers say, the socket rules, and the
// registry of held pages with the marks on their content managers.
#include "MorvaneKit/Browser/PageSendHoldState.h"

namespace morvane {

using namespace SendHold;

namespace SendHold {

WebKitUserMessage* holdMessage(bool on, std::int64_t approvals, const std::vector<std::string>& sites, bool leaving) {
    return webkit_user_message_new(MORVANE_HOLD_SET, morvaneHoldSetNew(on, static_cast<gint64>(approvals),
                                                                       PageSendReading::list(sites), leaving));
}

namespace {
Task<std::expected<GObjectRef<GAsyncResult>, PlatformError>> sendToPage(WebKitWebView* view, WebKitUserMessage* message) {
    co_return co_await gioAsyncResult([&](GCancellable*, GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_send_message_to_page(view, message, nullptr, cb, data);
    });
}
}  // namespace

Task<GVariant*> askGate(GObjectRef<WebKitWebView> view, WebKitUserMessage* message) {
    WebKitWebView* raw = view.get();
    if (!raw) {
        g_object_ref_sink(message);
        g_object_unref(message);
        co_return nullptr;
    }
    auto sending = sendToPage(raw, message);
    auto result = co_await std::move(sending).cancelledBy(nullptr);
    if (!result) co_return nullptr;
    co_return PageSendReading::replyParameters(raw, result->get());
}

Task<GVariant*> tellGate(GObjectRef<WebKitWebView> view, bool on, std::int64_t approvals, std::vector<std::string> sites,
                         bool leaving) {
    WebKitUserMessage* message = holdMessage(on, approvals, sites, leaving);
    auto asking = askGate(std::move(view), message);
    co_return co_await std::move(asking);
}

namespace {
// No socket opens while a hold is on: an open socket writes whatever the page hands it, and none
// of that passes the request gate, so it could neither be counted nor held.
constexpr const char* socketRulesJSON = R"([{"trigger":{"url-filter":".*","resource-type":["websocket"]},"action":{"type":"block"}}])";
constexpr const char* socketRulesID = "morvane-send-hold-sockets-1";
}  // namespace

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

namespace {
std::map<WebKitUserContentManager*, int>& socketHolds() {
    static std::map<WebKitUserContentManager*, int> holds;
    return holds;
}
}  // namespace

void socketsOn(Sockets& sockets, WebKitWebView* view, WebKitUserContentFilter* rules) {
    auto manager = GObjectRef<WebKitUserContentManager>::retain(webkit_web_view_get_user_content_manager(view));
    if (manager && socketHolds()[manager.get()]++ == 0) webkit_user_content_manager_add_filter(manager.get(), rules);
    sockets.manager = std::move(manager);
    sockets.rules = rules;
}

void socketsOff(Sockets& sockets) {
    if (!sockets.manager || !sockets.rules) return;
    auto entry = socketHolds().find(sockets.manager.get());
    if (entry != socketHolds().end() && --entry->second <= 0) {
        socketHolds().erase(entry);
        webkit_user_content_manager_remove_filter(sockets.manager.get(), sockets.rules);
    }
    sockets.manager = {};
}

// The holds of acts and scripts that are on now: each view is held, whichever page (and id) it
// shows, as its page id changes when a document loads in another web process.
std::vector<PageSendHold::State*>& heldRegistry() {
    static std::vector<PageSendHold::State*> states;
    return states;
}

namespace {
// A held view's documents are held in any web process they load in: a user script of the view's
// content manager, in a world of its own, tells the request gate at the start of each main-frame
// document, before any script of the page (MorvaneFrameExtension.c). Views may share a manager
// (a window and the tabs and popups it opened, held as one group): the mark stays while any of
// their holds is on.
constexpr const char* markWorld = "morvane-held";

struct Mark {
    int holds = 0;
    WebKitUserScript* script = nullptr;
};
std::map<WebKitUserContentManager*, Mark>& marks() {
    static std::map<WebKitUserContentManager*, Mark> onManagers;
    return onManagers;
}

// The sites as one string literal of the script, split by newlines.
std::string markSource(const std::vector<std::string>& sites) {
    std::string literal = "\"";
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (i) literal += "\\n";
        for (const unsigned char c : sites[i]) {
            if (std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']') literal += char(c);
            else literal += "\\u00" + std::string{"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
        }
    }
    literal += "\"";
    return "typeof __morvaneHeld === 'function' && __morvaneHeld(" + literal + ");";
}

void markOn(PageSendHold::State& state, WebKitWebView* view) {
    auto manager = GObjectRef<WebKitUserContentManager>::retain(view ? webkit_web_view_get_user_content_manager(view) : nullptr);
    if (!manager) return;
    Mark& mark = marks()[manager.get()];
    if (mark.holds++ == 0) {
        mark.script = webkit_user_script_new_for_world(markSource(state.sites).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, markWorld, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager.get(), mark.script);
    }
    state.marked = std::move(manager);
}

void markOff(PageSendHold::State& state) {
    if (!state.marked) return;
    auto entry = marks().find(state.marked.get());
    if (entry != marks().end() && --entry->second.holds <= 0) {
        webkit_user_content_manager_remove_script(state.marked.get(), entry->second.script);
        webkit_user_script_unref(entry->second.script);
        marks().erase(entry);
    }
    state.marked = {};
}
}  // namespace

void unregister(PageSendHold::State& state) {
    if (!state.registered) return;
    state.registered = false;
    std::erase(heldRegistry(), &state);
    markOff(state);
}

void enregister(PageSendHold::State& state) {
    if (state.registered || !state.pageId || state.leaving()) return;
    state.registered = true;
    heldRegistry().push_back(&state);
    markOn(state, state.alive().get());
}

bool registeredOn(WebKitWebView* view) {
    return std::any_of(heldRegistry().begin(), heldRegistry().end(),
                       [view](PageSendHold::State* state) { return state->alive().get() == view; });
}

namespace {
constexpr std::size_t spentAtMost = 250;

void addSpent(std::vector<std::string>& into, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        if (into.size() < spentAtMost) into.push_back(line);
}
}  // namespace

void takeReport(const MorvaneHoldReport& report, PageSendHold::Held& out) {
    for (char** entry = report.retried; entry && *entry; ++entry) add(out.retried, *entry);
    out.reachedGate = true;
    out.sent += std::max<gint64>(0, report.sent);
    out.heldAtGate += std::max<gint64>(0, report.heldCount);
    for (char** entry = report.held; entry && *entry; ++entry) add(out.held, *entry);
    for (char** entry = report.stopped; entry && *entry; ++entry) add(out.stopped, *entry);
    for (char** line = report.spent; line && *line && out.spent.size() < spentAtMost; ++line) out.spent.emplace_back(*line);
}

void takeAnswer(GVariant* answer, PageSendHold::Held& out) {
    if (!answer) return;
    MorvaneHoldReport report;
    if (morvaneHoldReportRead(answer, MORVANE_HOLD_LIST_AT_MOST, &report)) takeReport(report, out);
    morvaneHoldReportClear(&report);
    g_variant_unref(answer);
}

void merge(PageSendHold::Held& into, const PageSendHold::Held& from) {
    addSpent(into.spent, from.spent);
    into.sent += from.sent;
    into.heldAtGate += from.heldAtGate;
    for (const auto& entry : from.held) add(into.held, entry);
    for (const auto& entry : from.stopped) add(into.stopped, entry);
    for (const auto& entry : from.elsewhere) add(into.elsewhere, entry);
    for (const auto& entry : from.retried) add(into.retried, entry);
    into.reachedGate = into.reachedGate || from.reachedGate;
}

bool anything(const PageSendHold::Held& held) {
    return held.sent || held.heldAtGate || !held.held.empty() || !held.stopped.empty() || !held.elsewhere.empty() ||
           !held.retried.empty();
}

}  // namespace SendHold

GVariant* PageSendHold::heldPages() {
    GVariantBuilder builder;
    morvaneHoldPagesBegin(&builder);
    // Under the id each view's page has now.
    for (State* state : heldRegistry()) {
        auto view = state->alive();
        if (!view) continue;
        morvaneHoldPagesAdd(&builder, static_cast<guint64>(webkit_web_view_get_page_id(view.get())),
                            PageSendReading::list(state->sites));
    }
    return morvaneHoldPagesEnd(&builder);
}

Task<std::int64_t> PageSendHold::socketsMade(WebKitWebView* view) {
    if (!view) co_return 0;
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    WebKitUserMessage* message = webkit_user_message_new(MORVANE_HOLD_SOCKETS, nullptr);
    auto result = co_await gioAsyncResult([&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_send_message_to_page(pin.get(), message, c, cb, data);
    });
    if (!result) co_return 0;
    GError* error = nullptr;
    WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(pin.get(), result->get(), &error);
    if (error) g_error_free(error);
    if (!reply) co_return 0;
    gint64 count = 0;
    GVariant* answer = webkit_user_message_get_parameters(reply);
    morvaneHoldCountRead(answer, &count);
    g_object_unref(reply);
    co_return std::max<gint64>(0, count);
}

}  // namespace morvane
