// The leaving and closing states.
#include "MorvaneKit/Browser/PageSendHoldState.h"

namespace morvane {

using namespace SendHold;

namespace {
constexpr const char* unloadingKey = "morvane-send-hold-unloading";
constexpr const char* closingKey = "morvane-send-hold-closing";

// A closing page that has not unloaded by then is ended: a pagehide handler that never returns
// would keep its web process for as long as the program runs. The engine's own word that the
// process does not answer ends it at the first look; a process that still answers but whose page
// never goes (a handler that keeps yielding) is ended at the last. A process another page shares
// (the window's opener, busy a moment) is never ended for it: the closing view stays held and
// out of sight, looked at again, until its page goes or it is alone in its process.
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

gboolean lookAtUnloading(gpointer data) {
    auto* unloading = static_cast<Unloading*>(data);
    WebKitWebView* view = unloading->view;
    if (sharesProcess(view)) return G_SOURCE_CONTINUE;
    if (webkit_web_view_get_is_web_process_responsive(view) && ++unloading->looks < unloadLooksAtMost)
        return G_SOURCE_CONTINUE;
    unloading->timer = 0;
    // Ended with its process: nothing it held is sent. Its "web-process-terminated" lets the view go.
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    webkit_web_view_terminate_web_process(pin.get());
    endUnloading(pin.get());
    return G_SOURCE_REMOVE;
}

void liveUntilUnloaded(WebKitWebView* view) {
    if (g_object_get_data(G_OBJECT(view), unloadingKey)) return;
    auto* unloading = new Unloading{WEBKIT_WEB_VIEW(g_object_ref(view)), {}};
    g_object_set_data(G_OBJECT(view), unloadingKey, unloading);
    unloading->handlers.push_back(g_signal_connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
            const char* uri = webkit_web_view_get_uri(v);
            if (event == WEBKIT_LOAD_COMMITTED && uri && std::string_view(uri) == "about:blank") endUnloading(v);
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
