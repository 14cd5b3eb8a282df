#include "MorvaneKit/Browser/PageSendHold.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Browser/ContentRuleStore.h"
#include "MorvaneKit/Browser/PageSendReading.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane {

namespace {

constexpr std::size_t namedAtMost = 8;

bool reads(const char* method) {
    if (!method) return true;
    const std::string m = method;
    return m == "GET" || m == "HEAD" || m == "OPTIONS";
}

// The host a request goes to. The engine's address may hold escapes in its path that the strict
// reader refuses ("%zz"), while the part before the path still names where it goes.
std::optional<std::string> hostOf(const std::string& address) {
    if (auto url = URL::parse(address)) return url->host();
    const auto start = address.find("://");
    if (start == std::string::npos) return std::nullopt;
    auto origin = URL::parse(std::string_view(address).substr(0, address.find_first_of("/?#", start + 3)));
    return origin ? origin->host() : std::nullopt;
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

// The message "morvane.sendHold" to the page's request gate, (b on, x approvals, as sites, b leaving).
WebKitUserMessage* holdMessage(bool on, std::int64_t approvals, const std::vector<std::string>& sites, bool leaving) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const auto& site : sites) g_variant_builder_add(&builder, "s", site.c_str());
    GVariant* list = g_variant_builder_end(&builder);
    return webkit_user_message_new("morvane.sendHold",
                                   g_variant_new("(bx@asb)", on, static_cast<gint64>(approvals), list, leaving));
}

Task<std::expected<GObjectRef<GAsyncResult>, PlatformError>> sendToPage(WebKitWebView* view, WebKitUserMessage* message) {
    co_return co_await gioAsyncResult([&](GCancellable*, GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_send_message_to_page(view, message, nullptr, cb, data);
    });
}

// One message to the page's request gate; its reply's parameters, or nothing. It goes, and its
// answer is waited for, whether or not the task is cancelled: the gate and the view stay in step.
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
                         bool leaving = false) {
    WebKitUserMessage* message = holdMessage(on, approvals, sites, leaving);
    auto asking = askGate(std::move(view), message);
    co_return co_await std::move(asking);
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
// How the web process names a write to a socket among the sends it held.
constexpr std::string_view socketWrite = "SOCKET";

// "a POST to a.example and a PUT to b.example" from "POST a.example", "PUT b.example".
std::string listed(const std::vector<std::string>& sends) {
    std::string out;
    for (std::size_t i = 0; i < sends.size(); ++i) {
        const auto space = sends[i].find(' ');
        const std::string method = sends[i].substr(0, space);
        const std::string host = space == std::string::npos ? std::string("this page") : sends[i].substr(space + 1);
        if (i) out += i + 1 == sends.size() ? " and " : ", ";
        out += method == socketWrite ? "a message over its WebSocket to " + host : "a " + method + " to " + host;
    }
    return out;
}
}  // namespace

namespace {
std::string heldOf(const std::string& subject, const std::string& sends, bool approvable, bool staysHeld = true) {
    return subject + " would send " + sends +
           (approvable ? ": in Ask first mode that needs the user's approval"
                       : ", away from this page's site or into a new window: in Ask first mode the agent's steps can't "
                         "send that, even with the user's approval") +
           ", " + PageSendHold::cancelledSentence(staysHeld);
}
}  // namespace

std::string PageSendHold::cancelledSentence(bool staysHeld) {
    return std::string("so Morvane cancelled it; nothing of it is kept to send later.") +
           (staysHeld ? " If the page tries again, that is cancelled too until the user takes the tab back."
                      : " No step holds this tab, so what the page sends from now on goes as usual.");
}

std::string PageSendHold::heldSentence(const std::string& subject, const std::vector<std::string>& sends, bool approvable) {
    return heldOf(subject, listed(sends), approvable);
}

std::string PageSendHold::heldSentence(const std::string& subject, std::int64_t count, bool staysHeld) {
    count = std::max<std::int64_t>(count, 1);
    return heldOf(subject, std::to_string(count) + (count == 1 ? " changing request" : " changing requests"), true,
                  staysHeld);
}


std::string PageSendHold::refusal(const std::vector<std::string>& held) {
    return heldSentence("The page", held) +
           " Call request_action_confirmation with exactly what it will send, then do this step again.";
}

std::string PageSendHold::stoppedNote(const std::vector<std::string>& stopped) {
    return "the page also tried to send " + listed(stopped) +
           " (another site); it was not sent, as nothing goes out on the agent's steps in Ask first mode without the "
           "user's approval";
}

std::string PageSendHold::retriedNote(const std::vector<std::string>& retried) {
    return "the page tried again to send " + listed(retried) +
           ", which Morvane had cancelled after an earlier step on this page (the page's own try, or a send of this "
           "step just like it); it was cancelled again, and no approval lets it go on this page: only the user can, "
           "from the bar over the tab";
}

std::string PageSendHold::elsewhereRefusal(const std::vector<std::string>& elsewhere) {
    return heldSentence("The page", elsewhere, false) + " Ask the user to do this step themselves.";
}

struct PageSendHold::State {
    // The view is not kept alive by a hold that stays on it: a closed tab's view goes, and its
    // page with it, which takes the gate's hold along.
    GWeakRef view;
    GObjectRef<WebKitWebView> kept;  // while the act runs
    guint64 pageId = 0;
    std::int64_t approvals = 0;
    std::vector<std::string> sites;
    bool leaving = false;
    // Put on as the agent closes the tab: it ends where the page stays open (the user chose to
    // stay), as a leaving one does; `dropped` once that came before it was kept on the view.
    bool closing = false;
    bool dropped = false;
    gulong handler = 0;
    std::vector<std::string> refused, elsewhere;
    std::weak_ptr<State> self;  // for a decision answered later
    GObjectRef<WebKitUserContentManager> sockets;  // while the socket rules are on it
    WebKitUserContentFilter* socketRules = nullptr;
    bool ended = false;       // at the view
    bool gateTold = false;    // the gate heard it end, or another hold took it over there
    bool registered = false;  // counted in `heldPages`, and marked on the view's content manager
    GObjectRef<WebKitUserContentManager> marked;
    // The user took the page back while the gate had stopped something: the gate decides on every
    // form post, as it stops only what it stopped before.
    bool keeping = false;
    bool countedActing = false;  // counted among the view's holds of an act under way
    // A tab an act opened, whose page counts its sends on the acting view's hold at the gate.
    GWeakRef acting;
    State() {
        g_weak_ref_init(&view, nullptr);
        g_weak_ref_init(&acting, nullptr);
    }
    ~State() {
        g_weak_ref_clear(&view);
        g_weak_ref_clear(&acting);
    }
    GObjectRef<WebKitWebView> alive() {
        return GObjectRef<WebKitWebView>::adopt(static_cast<WebKitWebView*>(g_weak_ref_get(&view)));
    }
};

namespace {

// The holds of acts and scripts that are on now: each view is held, whichever page (and id) it
// shows, as its page id changes when a document loads in another web process.
std::vector<PageSendHold::State*>& heldRegistry() {
    static std::vector<PageSendHold::State*> states;
    return states;
}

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

void unregister(PageSendHold::State& state) {
    if (!state.registered) return;
    state.registered = false;
    std::erase(heldRegistry(), &state);
    markOff(state);
}

// A leaving hold is not counted: a process that starts for the next document holds nothing of
// the one it left.
void enregister(PageSendHold::State& state) {
    if (state.registered || !state.pageId || state.leaving) return;
    state.registered = true;
    heldRegistry().push_back(&state);
    markOn(state, state.alive().get());
}

// Whether a hold of an act or a script is on the view now.
bool registeredOn(WebKitWebView* view) {
    return std::any_of(heldRegistry().begin(), heldRegistry().end(),
                       [view](PageSendHold::State* state) { return state->alive().get() == view; });
}
}  // namespace

GVariant* PageSendHold::heldPages() {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(tas)"));
    // Under the id each view's page has now.
    for (State* state : heldRegistry()) {
        auto view = state->alive();
        if (!view) continue;
        GVariantBuilder sites;
        g_variant_builder_init(&sites, G_VARIANT_TYPE("as"));
        for (const auto& site : state->sites) g_variant_builder_add(&sites, "s", site.c_str());
        g_variant_builder_add(&builder, "(t@as)", static_cast<guint64>(webkit_web_view_get_page_id(view.get())),
                              g_variant_builder_end(&sites));
    }
    return g_variant_builder_end(&builder);
}

std::string PageSendHold::named(const std::string& method, const std::string& address) {
    auto host = hostOf(address);
    std::string upper = method;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper + " " + (host && !host->empty() ? *host : std::string("this page"));
}

PageSendHold::PageSendHold(WebKitWebView* view, std::int64_t approvals, std::vector<std::string> sites, bool leaving)
    : state_(std::make_shared<State>()) {
    g_weak_ref_set(&state_->view, view);
    state_->kept = GObjectRef<WebKitWebView>::retain(view);
    state_->pageId = view ? webkit_web_view_get_page_id(view) : 0;
    state_->approvals = std::max<std::int64_t>(0, approvals);
    state_->sites = std::move(sites);
    state_->leaving = leaving;
    // After the page's own handlers, which let form submissions through to here.
    if (view) state_->handler = g_signal_connect(view, "decide-policy", G_CALLBACK(&PageSendHold::decide), state_.get());
    state_->self = state_;
}

namespace {
constexpr const char* actingKey = "morvane-send-hold-acting";

// How many acts' holds are on the view now (each act's own, before it stays on the view).
int actingOn(WebKitWebView* view) { return view ? GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), actingKey)) : 0; }

void countActing(PageSendHold::State& state, bool on) {
    if (state.countedActing == on) return;
    state.countedActing = on;
    if (auto view = state.alive())
        g_object_set_data(G_OBJECT(view.get()), actingKey, GINT_TO_POINTER(std::max(0, actingOn(view.get()) + (on ? 1 : -1))));
}

std::map<std::size_t, std::function<void()>>& watchers() {
    static std::map<std::size_t, std::function<void()>> all;
    return all;
}

// Lets go of the view's navigation decisions and its socket rules.
void letGoOfView(PageSendHold::State& state) {
    countActing(state, false);
    if (state.handler)
        if (auto view = state.alive()) g_signal_handler_disconnect(view.get(), state.handler);
    state.handler = 0;
    state.ended = true;
    socketsOff(state.sockets, state.socketRules);
}
}  // namespace

PageSendHold::~PageSendHold() {
    letGoOfView(*state_);
    unregister(*state_);
    // Dropped without an end (its task was given up): the gate must not go on holding for a view
    // that no longer knows of it.
    if (!state_->gateTold)
        if (auto view = state_->alive()) {
            std::vector<std::string> none;
            webkit_web_view_send_message_to_page(view.get(), holdMessage(false, 0, none, false), nullptr, nullptr, nullptr);
        }
    state_->gateTold = true;
}

void PageSendHold::handOver() {
    letGoOfView(*state_);
    unregister(*state_);
    state_->gateTold = true;
}

namespace {
// A form post the hold would let go on an approval: the view's decision waits for the page to
// say whether what the form sends is what an approval's card showed. One the page would cancel
// at its request is refused here instead: cancelled there, the load would leave the frame on an
// empty document in place of the page and what was typed in it. A page that does not answer in
// time has the post refused; one that has still not answered when the engine finds its process
// not answering, or at the last look, is ended: the engine's message keeps the view until its
// page answers.
constexpr guint formAnswerWithinMs = 3000;
constexpr int hungLooksAtMost = 7;

struct FormAsk {
    std::weak_ptr<PageSendHold::State> state;
    GObjectRef<WebKitPolicyDecision> decision;
    GObjectRef<WebKitWebView> view;
    std::string named;
    bool replied = false;
    int looks = 0;
};
using FormAskRef = std::shared_ptr<FormAsk>;

void answerForm(FormAsk& ask, bool goes) {
    if (!ask.decision) return;
    if (auto state = ask.state.lock(); state && !goes) add(state->refused, ask.named);
    if (goes) webkit_policy_decision_use(ask.decision.get());
    else webkit_policy_decision_ignore(ask.decision.get());
    ask.decision = {};
}

void formAnswered(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<FormAskRef> ask(static_cast<FormAskRef*>(data));
    (*ask)->replied = true;
    GVariant* answer = (*ask)->view ? PageSendReading::replyParameters((*ask)->view.get(), result) : nullptr;
    gboolean held = TRUE;
    if (answer && g_variant_is_of_type(answer, G_VARIANT_TYPE("(b)"))) g_variant_get(answer, "(b)", &held);
    if (answer) g_variant_unref(answer);
    answerForm(**ask, !held);
}

gboolean formWaited(gpointer data) {
    FormAsk& ask = **static_cast<FormAskRef*>(data);
    if (ask.decision) {
        answerForm(ask, false);
        return G_SOURCE_CONTINUE;
    }
    if (ask.replied || !ask.view) return G_SOURCE_REMOVE;
    if (webkit_web_view_get_is_web_process_responsive(ask.view.get()) && ++ask.looks < hungLooksAtMost)
        return G_SOURCE_CONTINUE;
    webkit_web_view_terminate_web_process(ask.view.get());
    return G_SOURCE_REMOVE;
}

void askOfForm(const std::shared_ptr<PageSendHold::State>& state, WebKitWebView* view, WebKitPolicyDecision* decision,
               const char* method, const std::string& address) {
    auto ask = std::make_shared<FormAsk>(FormAsk{state, GObjectRef<WebKitPolicyDecision>::retain(decision),
                                                 GObjectRef<WebKitWebView>::retain(view),
                                                 PageSendHold::named(method ? method : "POST", address)});
    g_timeout_add_full(G_PRIORITY_DEFAULT, formAnswerWithinMs, &formWaited, new FormAskRef(ask),
                       [](gpointer data) { delete static_cast<FormAskRef*>(data); });
    webkit_web_view_send_message_to_page(
        view, webkit_user_message_new("morvane.formCheck", g_variant_new("(ss)", method ? method : "POST", address.c_str())),
        nullptr, &formAnswered, new FormAskRef(ask));
}
}  // namespace

gboolean PageSendHold::decide(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                              gpointer data) {
    auto* state = static_cast<State*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const char* method = request ? webkit_uri_request_get_http_method(request) : nullptr;
    if (reads(method)) return FALSE;
    // On a page the user took back, the gate knows which posts it still stops; their windows are theirs.
    if (state->keeping) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
        askOfForm(state->self.lock(), view, decision, method, webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "");
        return TRUE;
    }
    const char* uri = webkit_uri_request_get_uri(request);
    const std::string address = uri ? uri : "";
    auto host = hostOf(address);
    const bool home = host && !state->sites.empty() && siteKey(*host) == state->sites.front();
    // With approvals left the request gate counts a post to the page's own site as it goes, once
    // the page has said the form is one an approval's card showed.
    if (home && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        if (approvalsOver(*state) > 0) {
            askOfForm(state->self.lock(), view, decision, method, address);
            return TRUE;
        }
        add(state->refused, named(method, address));
    } else {
        add(approvalsOver(*state) > 0 ? state->elsewhere : state->refused, named(method, address));
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

namespace {

constexpr std::size_t spentAtMost = 250;

void addSpent(std::vector<std::string>& into, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        if (into.size() < spentAtMost) into.push_back(line);
}

// The gate's answer, (x sent, x held, as held, as stopped, as spent, as retried), added to `out`.
void takeAnswer(GVariant* answer, PageSendHold::Held& out) {
    if (!answer) return;
    if (g_variant_is_of_type(answer, G_VARIANT_TYPE("(xxasasasas)"))) {
        gint64 sent = 0;
        gint64 heldCount = 0;
        GVariant* held = nullptr;
        GVariant* stopped = nullptr;
        GVariant* spent = nullptr;
        GVariant* retried = nullptr;
        g_variant_get(answer, "(xx@as@as@as@as)", &sent, &heldCount, &held, &stopped, &spent, &retried);
        for (auto& entry : strings(retried)) add(out.retried, std::move(entry));
        g_variant_unref(retried);
        out.reachedGate = true;
        out.sent += std::max<gint64>(0, sent);
        out.heldAtGate += std::max<gint64>(0, heldCount);
        for (auto& entry : strings(held)) add(out.held, std::move(entry));
        for (auto& entry : strings(stopped)) add(out.stopped, std::move(entry));
        GVariantIter iter;
        g_variant_iter_init(&iter, spent);
        const char* line = nullptr;
        while (out.spent.size() < spentAtMost && g_variant_iter_next(&iter, "&s", &line)) out.spent.emplace_back(line);
        g_variant_unref(held);
        g_variant_unref(stopped);
        g_variant_unref(spent);
    }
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

constexpr const char* afterKey = "morvane-send-hold-after";

}  // namespace

// The part of a view's send hold that outlives the act, kept on the view itself.
struct PageSendHold::After {
    std::unique_ptr<PageSendHold> hold;  // while it stays on
    Held since;  // what it held that the agent has not been told
    std::vector<std::string> stopped;  // what the gate told it stopped on the document, as lines
    bool kept = false;        // the user chose to keep that stopped
    bool takingBack = false;  // the gate is asked about the user's input
};

PageSendHold::After* PageSendHold::afterOf(WebKitWebView* view, bool create) {
    if (!view) return nullptr;
    auto* after = static_cast<After*>(g_object_get_data(G_OBJECT(view), afterKey));
    if (after || !create) return after;
    after = new After();
    g_object_set_data_full(G_OBJECT(view), afterKey, after, [](gpointer data) { delete static_cast<After*>(data); });
    // Kept for the view's life; they do nothing while no hold stays on it. Ahead of the view's own
    // handling, so the user's press ends the hold before the page hears of it.
    GtkEventController* input = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
    g_signal_connect(input, "event", G_CALLBACK(&PageSendHold::userInput), view);
    gtk_widget_add_controller(GTK_WIDGET(view), input);
    g_signal_connect(view, "load-changed", G_CALLBACK(&PageSendHold::committed), nullptr);
    g_signal_connect(view, "user-message-received", G_CALLBACK(&PageSendHold::pageMessage), nullptr);
    return after;
}

namespace {
constexpr std::size_t stoppedShownAtMost = 64;  // as many as the gate keeps
std::map<WebKitWebView*, WebKitWebView*>& viewGroups();
}  // namespace

gboolean PageSendHold::pageMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), "morvane.sendStopped") != 0) return FALSE;
    GVariant* params = webkit_user_message_get_parameters(message);
    After* after = afterOf(view, false);
    if (after && params && g_variant_is_of_type(params, G_VARIANT_TYPE("(s)"))) {
        const char* line = nullptr;
        g_variant_get(params, "(&s)", &line);
        if (after->stopped.size() < stoppedShownAtMost &&
            std::find(after->stopped.begin(), after->stopped.end(), line) == after->stopped.end()) {
            after->stopped.emplace_back(line);
            changed();
        }
    }
    return TRUE;
}

void PageSendHold::changed() {
    // A copy: a watcher may come or go as it is told.
    const auto all = watchers();
    for (const auto& [number, told] : all) told();
}

std::size_t PageSendHold::watch(std::function<void()> told) {
    static std::size_t next = 0;
    watchers().emplace(++next, std::move(told));
    return next;
}

void PageSendHold::unwatch(std::size_t watcher) { watchers().erase(watcher); }

std::optional<PageSendHold::Look> PageSendHold::look(WebKitWebView* view) {
    After* after = afterOf(view, false);
    if (!after || (!after->hold && actingOn(view) <= 0)) return std::nullopt;
    Look out;
    out.keeping = after->hold && after->hold->state_->keeping;
    out.kept = after->kept;
    out.stopped = after->stopped;
    return out;
}

void PageSendHold::keepStopped(WebKitWebView* view) {
    After* after = afterOf(view, false);
    if (!after || !after->hold) return;
    after->kept = true;
    if (!after->hold->state_->keeping) takeBack(view, false);
    changed();
}

void PageSendHold::takeBack(WebKitWebView* view, bool scrolled) {
    After* after = afterOf(view, false);
    if (!after) return;
    // The user's input during an act leaves the act's hold on; a view held only through its group
    // (a window it opened, or its opener) has its requests held by none of the group's holds.
    if (!after->hold) {
        if (!scrolled && actingOn(view) <= 0 && viewGroups().contains(view))
            webkit_web_view_send_message_to_page(
                view, webkit_user_message_new("morvane.sendHoldTakeBack", g_variant_new("(bb)", FALSE, TRUE)), nullptr,
                nullptr, nullptr);
        return;
    }
    State& state = *after->hold->state_;
    if (state.keeping || after->takingBack) return;
    if (scrolled && !after->stopped.empty()) return;
    // At once, before the press reaches the page: a form the user sends is the gate's to decide.
    if (!scrolled) {
        state.keeping = true;
        socketsOff(state.sockets, state.socketRules);
    }
    after->takingBack = true;
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    std::weak_ptr<State> asked = after->hold->state_;
    WebKitUserMessage* message = webkit_user_message_new("morvane.sendHoldTakeBack", g_variant_new("(bb)", scrolled, FALSE));
    auto asking = std::make_shared<Task<GVariant*>>(askGate(kept, message));
    spawn([asking, kept, asked]() -> Task<void> {
        GVariant* answer = co_await std::move(*asking);
        After* now = afterOf(kept.get(), false);
        if (now) now->takingBack = false;
        gboolean ended = FALSE;
        gboolean keeping = FALSE;
        GVariant* stopped = nullptr;
        GVariant* report = nullptr;
        if (answer && g_variant_is_of_type(answer, G_VARIANT_TYPE("(bbas(xxasasasas))")))
            g_variant_get(answer, "(bb@as@(xxasasasas))", &ended, &keeping, &stopped, &report);
        if (answer) g_variant_unref(answer);
        Held held;
        takeAnswer(report, held);
        std::vector<std::string> lines;
        if (stopped) {
            GVariantIter iter;
            g_variant_iter_init(&iter, stopped);
            const char* line = nullptr;
            while (lines.size() < stoppedShownAtMost && g_variant_iter_next(&iter, "&s", &line)) lines.emplace_back(line);
            g_variant_unref(stopped);
        }
        // A page that did not answer, or a hold another took over meanwhile, stays as it is.
        if (!now || !now->hold || now->hold->state_ != asked.lock() || !held.reachedGate) co_return;
        State& on = *now->hold->state_;
        held.held = std::exchange(on.refused, {});
        held.elsewhere = std::exchange(on.elsewhere, {});
        merge(now->since, held);
        if (ended) {
            now->hold->handOver();
            now->hold.reset();
            now->stopped.clear();
            now->kept = false;
        } else {
            on.keeping = on.keeping || keeping;
            if (on.keeping) socketsOff(on.sockets, on.socketRules);
            now->stopped = std::move(lines);
        }
        changed();
    });
}

// The approvals a post from the hold's view may go on at the gate: a tab an act opened spends those
// the acting view's hold is on (the gate counts them, so a number already spent there only
// refuses later).
std::int64_t PageSendHold::approvalsOver(State& state) {
    auto acting = GObjectRef<WebKitWebView>::adopt(static_cast<WebKitWebView*>(g_weak_ref_get(&state.acting)));
    if (!acting) return state.approvals;
    After* after = afterOf(acting.get(), false);
    return after && after->hold ? after->hold->state_->approvals : 0;
}

void PageSendHold::stopStaying(WebKitWebView* view) {
    After* after = afterOf(view, false);
    if (!after || !after->hold) return;
    std::shared_ptr<PageSendHold> hold = std::move(after->hold);
    after->stopped.clear();
    after->kept = false;
    changed();
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    // `end` lets go of the view's navigation decisions and sockets, and sends the gate its end,
    // before its first wait.
    spawn([hold, kept]() -> Task<void> {
        auto ending = hold->end();
        const Held held = co_await std::move(ending);
        if (After* now = afterOf(kept.get(), false)) merge(now->since, held);
    });
}

// The hold stays on the view; one that stayed there before is taken over, with what it held.
void PageSendHold::keep(WebKitWebView* view, std::unique_ptr<PageSendHold> hold) {
    After* after = afterOf(view, true);
    if (after->hold) {
        Held refused;
        refused.held = after->hold->state_->refused;
        refused.elsewhere = after->hold->state_->elsewhere;
        merge(after->since, refused);
        after->hold->handOver();
    }
    // The view's own references hold it; the hold only follows it.
    hold->state_->kept = {};
    countActing(*hold->state_, false);
    after->hold = std::move(hold);
    changed();
}

namespace {
// Views that opened one another, each with the first view of its group (as an identity only: it
// may be gone). A view leaves when it goes.
std::map<WebKitWebView*, WebKitWebView*>& viewGroups() {
    static std::map<WebKitWebView*, WebKitWebView*> groups;
    return groups;
}

void joinGroup(WebKitWebView* view, WebKitWebView* first) {
    auto [entry, added] = viewGroups().try_emplace(view, first);
    if (!added) return;
    g_object_weak_ref(G_OBJECT(view), [](gpointer, GObject* gone) { viewGroups().erase(reinterpret_cast<WebKitWebView*>(gone)); },
                      nullptr);
}

}  // namespace

gboolean PageSendHold::userInput(GtkEventControllerLegacy*, GdkEvent* event, gpointer view) {
    const GdkEventType type = gdk_event_get_event_type(event);
    // The user's own press takes this view back (not the others of its group); a modifier alone,
    // Escape and the context menu's button or key do not, as they send nothing of the page's.
    bool press = type == GDK_TOUCH_BEGIN;
    if (type == GDK_BUTTON_PRESS) press = gdk_button_event_get_button(event) != GDK_BUTTON_SECONDARY;
    if (type == GDK_KEY_PRESS) {
        const guint key = gdk_key_event_get_keyval(event);
        press = !gdk_key_event_is_modifier(event) && key != GDK_KEY_Escape && key != GDK_KEY_Menu;
    }
    if (press || type == GDK_SCROLL) takeBack(static_cast<WebKitWebView*>(view), !press);
    return FALSE;
}

void PageSendHold::committed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    After* after = afterOf(view, false);
    if (!after) return;
    // What the hold stopped went with the document, and so does a hold the user took back.
    if (!after->stopped.empty()) {
        after->stopped.clear();
        changed();
    }
    // A leaving hold ends with the document it held; an act's goes on over the next one.
    if (after->hold && (after->hold->state_->leaving || after->hold->state_->keeping)) {
        stopStaying(view);
        return;
    }
    // A process the new document went to may have been told of a hold that has since ended.
    if (!after->hold && !registeredOn(view)) {
        std::vector<std::string> none;
        webkit_web_view_send_message_to_page(view, holdMessage(false, 0, none, false), nullptr, nullptr, nullptr);
    }
}

Task<void> PageSendHold::begin() {
    auto state = state_;
    auto view = state->alive();
    if (!view || state->ended) co_return;
    enregister(*state);
    if (!state->leaving) countActing(*state, true);
    // A hold still on after an act gives way only once this one is on at both places.
    std::unique_ptr<PageSendHold> earlier;
    if (After* after = afterOf(view.get(), true); after && after->hold) {
        after->kept = false;
        earlier = std::move(after->hold);
        Held refused;
        refused.held = earlier->state_->refused;
        refused.elsewhere = earlier->state_->elsewhere;
        merge(after->since, refused);
    }
    // The gate first: the message goes before anything sent to the page after this call.
    auto telling = tellGate(view, true, state->approvals, state->sites, state->leaving);
    GVariant* answer = co_await std::move(telling);
    Held before;
    takeAnswer(answer, before);
    if (anything(before))
        if (After* after = afterOf(view.get(), true)) merge(after->since, before);
    if (earlier) earlier->handOver();
    earlier.reset();
    changed();
    if (WebKitUserContentFilter* rules = co_await socketRules(); rules && !state->ended) {
        auto manager = GObjectRef<WebKitUserContentManager>::retain(webkit_web_view_get_user_content_manager(view.get()));
        if (manager && socketHolds()[manager.get()]++ == 0) webkit_user_content_manager_add_filter(manager.get(), rules);
        state->sockets = std::move(manager);
        state->socketRules = rules;
    }
}

Task<PageSendHold::Held> PageSendHold::end() {
    auto state = state_;
    letGoOfView(*state);
    unregister(*state);
    Held out;
    out.held = state->refused;
    out.elsewhere = state->elsewhere;
    if (state->gateTold) co_return out;
    state->gateTold = true;
    std::vector<std::string> none;
    auto telling = tellGate(state->alive(), false, 0, std::move(none));
    GVariant* answer = co_await std::move(telling);
    takeAnswer(answer, out);
    co_return out;
}

Task<PageSendHold::Held> PageSendHold::report(std::int64_t approvals) {
    auto state = state_;
    Held out;
    out.held = std::exchange(state->refused, {});
    out.elsewhere = std::exchange(state->elsewhere, {});
    if (approvals >= 0) state->approvals = approvals;
    WebKitUserMessage* message =
        webkit_user_message_new("morvane.sendHoldReport", g_variant_new("(x)", static_cast<gint64>(approvals)));
    auto asking = askGate(state->alive(), message);
    GVariant* answer = co_await std::move(asking);
    takeAnswer(answer, out);
    co_return out;
}

Task<PageSendHold::Held> PageSendHold::stayOn(std::unique_ptr<PageSendHold> hold) {
    if (!hold) co_return Held{};
    auto state = hold->state_;
    auto reporting = hold->report(-1);
    Held out = co_await std::move(reporting);
    auto view = state->alive();
    // A page that did not answer keeps no hold it could not count.
    if (!out.reachedGate || state->ended || state->dropped || !view) {
        auto ending = hold->end();
        const Held rest = co_await std::move(ending);
        merge(out, rest);
        co_return out;
    }
    keep(view.get(), std::move(hold));
    co_return out;
}

Task<PageSendHold::Held> PageSendHold::heldAfter(WebKitWebView* view) {
    Held out;
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    After* after = afterOf(view, false);
    if (!after) co_return out;
    if (after->hold) {
        auto reporting = after->hold->report(-1);
        const Held phase = co_await std::move(reporting);
        merge(out, phase);
    }
    if (After* now = afterOf(kept.get(), false)) {
        merge(out, now->since);
        now->since = Held{};
    }
    co_return out;
}

bool PageSendHold::staysOn(WebKitWebView* view) {
    After* after = afterOf(view, false);
    return after && after->hold;
}

void PageSendHold::letGo(WebKitWebView* view) { stopStaying(view); }

namespace {
constexpr const char* unloadingKey = "morvane-send-hold-unloading";
constexpr const char* closingKey = "morvane-send-hold-closing";

// A closing page that has not unloaded by then is ended: a pagehide handler that never returns
// would keep its web process for as long as the program runs. The engine's own word that the
// process does not answer ends it at the first look; a process that still answers but whose page
// never goes (a handler that keeps yielding) is ended at the last.
constexpr guint unloadLookMs = 3000;
constexpr int unloadLooksAtMost = 7;

// A view let go while it closes takes its page down with it, and what the page sends as it goes
// (a beacon on pagehide) then passes no request gate: the web process no longer reports that
// page's requests. So a closing view that is held lives until the blank document that replaces
// its page has come in, or its load failed, or its process went, or it was ended.
struct Unloading {
    WebKitWebView* view;
    std::vector<gulong> handlers;
    guint timer = 0;
    int looks = 0;
};

void stopKeeping(WebKitWebView* view) {
    auto* unloading = static_cast<Unloading*>(g_object_steal_data(G_OBJECT(view), unloadingKey));
    if (!unloading) return;
    for (gulong handler : unloading->handlers) g_signal_handler_disconnect(view, handler);
    if (unloading->timer) g_source_remove(unloading->timer);
    // Not inside the view's own signal: its last reference may go here.
    g_idle_add_full(
        G_PRIORITY_DEFAULT, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, view,
        [](gpointer data) { g_object_unref(data); });
    delete unloading;
}

gboolean lookAtUnloading(gpointer data) {
    auto* unloading = static_cast<Unloading*>(data);
    WebKitWebView* view = unloading->view;
    if (webkit_web_view_get_is_web_process_responsive(view) && ++unloading->looks < unloadLooksAtMost)
        return G_SOURCE_CONTINUE;
    unloading->timer = 0;
    // Ended with its process: nothing it held is sent. Its "web-process-terminated" lets the view go.
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    webkit_web_view_terminate_web_process(kept.get());
    stopKeeping(kept.get());
    return G_SOURCE_REMOVE;
}

void keepUntilUnloaded(WebKitWebView* view) {
    if (g_object_get_data(G_OBJECT(view), unloadingKey)) return;
    auto* unloading = new Unloading{WEBKIT_WEB_VIEW(g_object_ref(view)), {}};
    g_object_set_data(G_OBJECT(view), unloadingKey, unloading);
    unloading->handlers.push_back(g_signal_connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
            const char* uri = webkit_web_view_get_uri(v);
            if (event == WEBKIT_LOAD_COMMITTED && uri && std::string_view(uri) == "about:blank") stopKeeping(v);
        }),
        nullptr));
    unloading->handlers.push_back(g_signal_connect(
        view, "load-failed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent, char*, GError*, gpointer) {
            stopKeeping(v);
            return gboolean(FALSE);
        }),
        nullptr));
    unloading->handlers.push_back(g_signal_connect(
        view, "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView* v, WebKitWebProcessTerminationReason, gpointer) { stopKeeping(v); }), nullptr));
    unloading->timer = g_timeout_add(unloadLookMs, &lookAtUnloading, unloading);
}

// The closing hold not yet kept on the view, for a page that stays open before it is.
void noteClosing(WebKitWebView* view, const std::shared_ptr<PageSendHold::State>& state) {
    g_object_set_data_full(G_OBJECT(view), closingKey, new std::weak_ptr<PageSendHold::State>(state),
                           [](gpointer data) { delete static_cast<std::weak_ptr<PageSendHold::State>*>(data); });
}
}  // namespace

void PageSendHold::holdAsLeft(WebKitWebView* view, const std::string& site, bool closing) {
    if (!view) return;
    if (closing) keepUntilUnloaded(view);
    // The hold that stays goes on over the next document, but what the page sends as it goes is
    // no approved step's.
    if (staysOn(view)) return approvalsLapsed(view);
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    auto hold = std::make_shared<std::unique_ptr<PageSendHold>>(
        std::make_unique<PageSendHold>(view, 0, std::vector<std::string>{site}, !closing));
    if (closing) {
        (*hold)->state_->closing = true;
        noteClosing(view, (*hold)->state_);
    }
    // Started now: `begin` sends the gate its message before it first waits.
    spawn([kept, hold]() -> Task<void> {
        auto beginning = (*hold)->begin();
        co_await std::move(beginning);
        auto staying = stayOn(std::move(*hold));
        co_await std::move(staying);
    });
}

void PageSendHold::endLeaving(WebKitWebView* view) {
    if (!view) return;
    stopKeeping(view);
    // A hold put on for the close ends as well; one a step left on the tab stays.
    // One not yet kept (its page was busy asking) ends at the gate now, behind its start there.
    if (auto* pending = static_cast<std::weak_ptr<State>*>(g_object_get_data(G_OBJECT(view), closingKey)))
        if (auto state = pending->lock(); state && !state->ended) {
            state->dropped = true;
            std::vector<std::string> none;
            webkit_web_view_send_message_to_page(view, holdMessage(false, 0, none, false), nullptr, nullptr, nullptr);
        }
    g_object_set_data(G_OBJECT(view), closingKey, nullptr);
    After* after = afterOf(view, false);
    if (after && after->hold && (after->hold->state_->leaving || after->hold->state_->closing)) stopStaying(view);
}

Task<PageSendHold::Opened> PageSendHold::holdOpened(WebKitWebView* acting, WebKitWebView* opened,
                                                    std::vector<std::string> sites) {
    if (!opened) co_return Opened::unreached;
    if (acting) {
        joinGroup(acting, acting);
        joinGroup(opened, viewGroups().at(acting));
        afterOf(acting, true);
    }
    auto hold = std::make_unique<PageSendHold>(opened, 0, std::move(sites));
    // Counted before the view's first load starts its web process, which is told of it; a
    // process the view already has (the acting view's, for a related view) hears it now, and
    // counts its sends on the acting page's hold there.
    enregister(*hold->state_);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const auto& site : hold->state_->sites) g_variant_builder_add(&builder, "s", site.c_str());
    GVariant* list = g_variant_builder_end(&builder);
    const guint64 actingPage = acting ? webkit_web_view_get_page_id(acting) : 0;
    auto actingView = GObjectRef<WebKitWebView>::retain(acting);
    WebKitUserMessage* message = webkit_user_message_new("morvane.heldWith", g_variant_new("(t@as)", actingPage, list));
    auto kept = GObjectRef<WebKitWebView>::retain(opened);
    auto state = hold->state_;
    keep(opened, std::move(hold));
    spawn([kept, state]() -> Task<void> {
        if (WebKitUserContentFilter* rules = co_await socketRules(); rules && !state->ended) {
            auto manager = GObjectRef<WebKitUserContentManager>::retain(webkit_web_view_get_user_content_manager(kept.get()));
            if (manager && socketHolds()[manager.get()]++ == 0) webkit_user_content_manager_add_filter(manager.get(), rules);
            state->sockets = std::move(manager);
            state->socketRules = rules;
        }
    });
    auto asking = askGate(kept, message);
    GVariant* answer = co_await std::move(asking);
    if (!answer) co_return Opened::unreached;
    gboolean joined = FALSE;
    const bool answered = g_variant_is_of_type(answer, G_VARIANT_TYPE("(b)"));
    if (answered) g_variant_get(answer, "(b)", &joined);
    g_variant_unref(answer);
    if (joined && !state->ended) g_weak_ref_set(&state->acting, actingView.get());
    co_return !answered ? Opened::unreached : joined ? Opened::shared : Opened::apart;
}

bool PageSendHold::hasHeldAfter(WebKitWebView* view) {
    After* after = afterOf(view, false);
    return after && (after->hold || anything(after->since));
}

void PageSendHold::approvalsLapsed(WebKitWebView* view) {
    After* after = afterOf(view, false);
    if (!after || !after->hold) return;
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    auto reporting = std::make_shared<Task<Held>>(after->hold->report(0));
    spawn([reporting, kept]() -> Task<void> {
        const Held phase = co_await std::move(*reporting);
        if (After* now = afterOf(kept.get(), false)) merge(now->since, phase);
    });
}

void PageSendHold::opened(WebKitWebView* opener, WebKitWebView* popup) {
    if (!opener || !popup) return;
    // The user's own input in either ends the holds of both; each listens for it from now on.
    joinGroup(opener, opener);
    joinGroup(popup, viewGroups().at(opener));
    afterOf(opener, true);
    afterOf(popup, true);
    // Once the engine has made the window's page in the web process, which it does only after
    // the view is handed over.
    struct Pair {
        GObjectRef<WebKitWebView> opener, popup;
    };
    auto* pair = new Pair{GObjectRef<WebKitWebView>::retain(opener), GObjectRef<WebKitWebView>::retain(popup)};
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* views = static_cast<Pair*>(data);
            const guint64 id = webkit_web_view_get_page_id(views->opener.get());
            webkit_web_view_send_message_to_page(views->popup.get(),
                                                 webkit_user_message_new("morvane.opened", g_variant_new("(t)", id)),
                                                 nullptr, nullptr, nullptr);
            return G_SOURCE_REMOVE;
        },
        pair, [](gpointer data) { delete static_cast<Pair*>(data); });
}

std::vector<std::string> PageSendHold::afterNotes(const Held& held) {
    std::vector<std::string> lines;
    const std::string lead = "note: after the last step on this tab, the page";
    if (!held.held.empty())
        lines.push_back(heldSentence(lead, held.held) +
                        " Call request_action_confirmation with exactly what it will send, then do that step again.");
    if (!held.elsewhere.empty())
        lines.push_back(heldSentence(lead, held.elsewhere, false) + " Ask the user to do that step themselves.");
    if (!held.stopped.empty()) lines.push_back("note: after the last step on this tab, " + stoppedNote(held.stopped));
    if (!held.retried.empty()) lines.push_back("note: after the last step on this tab, " + retriedNote(held.retried));
    return lines;
}

std::vector<std::string> PageSendHold::leftNotes(const Held& held) {
    std::vector<std::string> lines;
    std::vector<std::string> all = held.held;
    for (const auto& entry : held.elsewhere) add(all, entry);
    if (!all.empty()) lines.push_back(heldSentence("note: as it was left, the page", all));
    if (!held.stopped.empty()) lines.push_back("note: as it was left, " + stoppedNote(held.stopped));
    if (!held.retried.empty()) lines.push_back("note: as it was left, " + retriedNote(held.retried));
    return lines;
}

Task<std::int64_t> PageSendHold::socketsMade(WebKitWebView* view) {
    if (!view) co_return 0;
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    WebKitUserMessage* message = webkit_user_message_new("morvane.sockets", nullptr);
    auto result = co_await gioAsyncResult([&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_send_message_to_page(kept.get(), message, c, cb, data);
    });
    if (!result) co_return 0;
    GError* error = nullptr;
    WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(kept.get(), result->get(), &error);
    if (error) g_error_free(error);
    if (!reply) co_return 0;
    gint64 count = 0;
    GVariant* answer = webkit_user_message_get_parameters(reply);
    if (answer && g_variant_is_of_type(answer, G_VARIANT_TYPE("(x)"))) g_variant_get(answer, "(x)", &count);
    g_object_unref(reply);
    co_return std::max<gint64>(0, count);
}

std::string PageSendHold::socketNote() {
    return "note: this page has opened a WebSocket or started a worker; while a step's hold stands, what its frames "
           "write to a socket is held like any send, but what a worker of the page writes to a socket the worker "
           "opened is not, nor what the page writes through a same-site frame of its own whose scripts are off";
}

}  // namespace morvane
