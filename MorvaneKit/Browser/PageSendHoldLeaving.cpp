// The leaving and closing states.
#include "MorvaneKit/Browser/PageSendHoldState.h"

namespace morvane {

using namespace SendHold;

namespace {
constexpr const char* unloadingKey = "morvane-send-hold-unloading";
constexpr const char* closingKey = "morvane-send-hold-closing";

// A closing page that has not unloaded by then is ended: a pagehide handler that never returns
// would keep its web process for as long as the program runs. A process that stopped answering
// (the engine's word, or once the page began to go, a look's script left unanswered through the
// next two) ends at once; one that still answers but whose page never goes (a handler that keeps
// yielding) is ended at the last look. A process another page has open (the window's opener) is not ended for it while the
// process answers, or while what keeps it busy began before the page began to go (the opener's
// own work): the closing view stays held and out of sight, looked at again. Only a page whose own
// unload has kept the process from answering for the close's whole time, which freezes every page
// there, has that process ended, and the open pages load their addresses again in a new one.
constexpr guint unloadLookMs = 3000;
constexpr int unloadLooksAtMost = 7;
constexpr int unansweredLooksWhenAlone = 2;

// A view let go while it closes takes its page down with it, and what the page sends as it goes
// (a beacon on pagehide) then passes no request gate: the web process no longer reports that
// page's requests. So a closing view that is held lives until the blank document that replaces
// its page has come in, or its load failed, or its process went, or it was ended.
struct Unloading {
    WebKitWebView* view = nullptr;
    std::vector<gulong> handlers;
    guint timer = 0;
    int looks = 0;
    bool unloadBegan = false;        // the blank document that replaces the page began to load
    std::shared_ptr<bool> answered;  // the last look's script, while one is out
    int unansweredLooks = 0;
};

void endUnloading(WebKitWebView* view) {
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

// The pages open in the view's web process, as far as can be known: the views of its group on its
// content manager, but those closing themselves. Closing pages are no reason to keep one another:
// each would wait for the other to go, and their process would spin on.
std::vector<WebKitWebView*> openPagesSharing(WebKitWebView* view) {
    std::vector<WebKitWebView*> open;
    auto own = viewGroups().find(view);
    if (own == viewGroups().end()) return open;
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    for (const auto& [other, group] : viewGroups())
        if (other != view && group == own->second && webkit_web_view_get_user_content_manager(other) == manager &&
            !g_object_get_data(G_OBJECT(other), unloadingKey))
            open.push_back(other);
    return open;
}

// Counts the looks through which the process has not answered; a script goes for the next look
// to find answered. The engine itself asks a process only as input comes, so by its word alone a
// page out of sight that hangs would never be one that does not answer.
void askWhetherItAnswers(Unloading& unloading) {
    const bool answered =
        webkit_web_view_get_is_web_process_responsive(unloading.view) && (!unloading.answered || *unloading.answered);
    unloading.unansweredLooks = answered ? 0 : unloading.unansweredLooks + 1;
    if (unloading.answered && !*unloading.answered) return;
    unloading.answered = std::make_shared<bool>(false);
    webkit_web_view_evaluate_javascript(
        unloading.view, "0", -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            auto* answered = static_cast<std::shared_ptr<bool>*>(data);
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
                g_object_unref(value);
            **answered = true;
            delete answered;
        },
        new std::shared_ptr<bool>(unloading.answered));
}

// An open page of the process about to be ended loads its address again, in a new one, once the
// engine tells it its process went (a page that was elsewhere after all is not told so).
void loadAgainWhenEnded(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri || !*uri) return;
    struct Again {
        GObjectRef<WebKitWebView> view;
        std::string address;
        gulong handler = 0;
        guint expiry = 0;
        void forget() {
            if (handler) g_signal_handler_disconnect(view.get(), std::exchange(handler, 0));
            if (expiry) g_source_remove(std::exchange(expiry, 0));
        }
    };
    auto* again = new Again{GObjectRef<WebKitWebView>::retain(view), uri};
    again->handler = g_signal_connect(
        view, "web-process-terminated", G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
            auto* again = static_cast<Again*>(data);
            again->forget();
            // Not inside the engine's own signal.
            g_idle_add_full(
                G_PRIORITY_DEFAULT,
                [](gpointer data) -> gboolean {
                    auto* again = static_cast<Again*>(data);
                    webkit_web_view_load_uri(again->view.get(), again->address.c_str());
                    return G_SOURCE_REMOVE;
                },
                again, [](gpointer data) { delete static_cast<Again*>(data); });
        }),
        again);
    again->expiry = g_timeout_add(unloadLookMs, [](gpointer data) -> gboolean {
        auto* again = static_cast<Again*>(data);
        again->expiry = 0;
        again->forget();
        delete again;
        return G_SOURCE_REMOVE;
    }, again);
}

gboolean lookAtUnloading(gpointer data) {
    auto* unloading = static_cast<Unloading*>(data);
    WebKitWebView* view = unloading->view;
    askWhetherItAnswers(*unloading);
    // Counted only from when the page began to go: before that the process may wait on the user
    // (the page's leave question), or be kept busy by another page.
    if (!unloading->unloadBegan) unloading->unansweredLooks = 0;
    const std::vector<WebKitWebView*> open = openPagesSharing(view);
    if (open.empty()) {
        const bool ends = unloading->unansweredLooks >= unansweredLooksWhenAlone ||
                          !webkit_web_view_get_is_web_process_responsive(view) || ++unloading->looks >= unloadLooksAtMost;
        if (!ends) return G_SOURCE_CONTINUE;
    } else {
        if (unloading->unansweredLooks < unloadLooksAtMost) return G_SOURCE_CONTINUE;
        for (WebKitWebView* other : open) loadAgainWhenEnded(other);
    }
    unloading->timer = 0;
    // Ended with its process: nothing it held is sent. Its "web-process-terminated" lets the view go.
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    webkit_web_view_terminate_web_process(pin.get());
    endUnloading(pin.get());
    return G_SOURCE_REMOVE;
}

void liveUntilUnloaded(WebKitWebView* view) {
    if (g_object_get_data(G_OBJECT(view), unloadingKey)) return;
    auto* unloading = new Unloading{};
    unloading->view = WEBKIT_WEB_VIEW(g_object_ref(view));
    g_object_set_data(G_OBJECT(view), unloadingKey, unloading);
    unloading->handlers.push_back(g_signal_connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
            const char* uri = webkit_web_view_get_uri(v);
            if (!uri || std::string_view(uri) != "about:blank") return;
            if (event == WEBKIT_LOAD_STARTED)
                if (auto* unloading = static_cast<Unloading*>(g_object_get_data(G_OBJECT(v), unloadingKey)))
                    unloading->unloadBegan = true;
            if (event == WEBKIT_LOAD_COMMITTED) endUnloading(v);
        }),
        nullptr));
    unloading->handlers.push_back(g_signal_connect(
        view, "load-failed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent, char*, GError*, gpointer) {
            endUnloading(v);
            return gboolean(FALSE);
        }),
        nullptr));
    unloading->handlers.push_back(g_signal_connect(
        view, "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView* v, WebKitWebProcessTerminationReason, gpointer) { endUnloading(v); }), nullptr));
    unloading->timer = g_timeout_add(unloadLookMs, &lookAtUnloading, unloading);
}

// The closing hold not yet kept on the view, for a page that stays open before it is.
void noteClosing(WebKitWebView* view, const std::shared_ptr<PageSendHold::State>& state) {
    g_object_set_data_full(G_OBJECT(view), closingKey, new std::weak_ptr<PageSendHold::State>(state),
                           [](gpointer data) { delete static_cast<std::weak_ptr<PageSendHold::State>*>(data); });
}
}  // namespace

void PageSendHold::holdLeaving(WebKitWebView* view, const std::string& site, bool closing) {
    if (!view) return;
    if (closing) liveUntilUnloaded(view);
    // The hold that stays goes on over the next document, but what the page sends as it goes is
    // no approved step's.
    if (stays(view)) return approvalsLapsed(view);
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    auto hold = std::make_shared<std::unique_ptr<PageSendHold>>(
        std::make_unique<PageSendHold>(view, 0, std::vector<std::string>{site}, !closing));
    if (closing) {
        (*hold)->state_->kind = State::Kind::closing;
        noteClosing(view, (*hold)->state_);
    }
    // Started now: `begin` sends the gate its message before it first waits.
    spawn([pin, hold]() -> Task<void> {
        auto beginning = (*hold)->begin();
        co_await std::move(beginning);
        auto staying = stay(std::move(*hold));
        co_await std::move(staying);
    });
}

void PageSendHold::endLeaving(WebKitWebView* view) {
    if (!view) return;
    endUnloading(view);
    // A hold put on for the close ends as well; one a step left on the tab stays.
    // One not yet kept (its page was busy asking) ends at the gate now, behind its start there.
    if (auto* pending = static_cast<std::weak_ptr<State>*>(g_object_get_data(G_OBJECT(view), closingKey)))
        if (auto state = pending->lock(); state && !state->ended) {
            state->dropped = true;
            std::vector<std::string> none;
            webkit_web_view_send_message_to_page(view, holdMessage(false, 0, none, false), nullptr, nullptr, nullptr);
        }
    g_object_set_data(G_OBJECT(view), closingKey, nullptr);
    Staying* staying = stayingOf(view, false);
    if (staying && staying->hold && staying->hold->state_->kind != State::Kind::act) letGo(view);
}

}  // namespace morvane
