#include "MorvaneKit/Browser/ClosingViews.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneKit/Browser/HungPageRule.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane {

namespace {
constexpr const char* unloadingKey = "morvane-closing-view";

// The process's answers are asked for from the first look; they count only from when the page
// began to go: before that the process may wait on the user (the page's leave question), or be
// kept busy by another page.
struct Unloading {
    WebKitWebView* view = nullptr;
    std::vector<gulong> handlers;
    guint timer = 0;
    int looks = 0;
    bool unloadBegan = false;        // the blank document that replaces the page began to load
    std::shared_ptr<bool> answered;  // the last look's script, while one is out
    int unansweredLooks = 0;
};

std::map<std::size_t, std::function<void(WebKitWebView*)>>& reloadWatchers() {
    static std::map<std::size_t, std::function<void(WebKitWebView*)>> watchers;
    return watchers;
}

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

// The pages open in the view's web process, as far as can be known, but those closing themselves.
std::vector<WebKitWebView*> openPagesSharing(WebKitWebView* view) {
    std::vector<WebKitWebView*> open;
    for (WebKitWebView* other : PageSendHold::sharingProcess(view))
        if (!ClosingViews::closing(other)) open.push_back(other);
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
    // Through the extension: the engine's own evaluation would lend the closing page a gesture.
    spawn(PageScriptCall::evaluateProgram(unloading.view, "morvane", "0"),
          [answered = unloading.answered](std::expected<std::optional<std::string>, ScriptCallError>) { *answered = true; });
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
                    // A watcher may let go of what it watches while it hears.
                    const auto watchers = reloadWatchers();
                    for (const auto& [number, reloaded] : watchers) reloaded(again->view.get());
                    return G_SOURCE_REMOVE;
                },
                again, [](gpointer data) { delete static_cast<Again*>(data); });
        }),
        again);
    again->expiry = g_timeout_add(HungPageRule::lookEveryMs, [](gpointer data) -> gboolean {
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
    if (!unloading->unloadBegan) unloading->unansweredLooks = 0;
    const std::vector<WebKitWebView*> open = openPagesSharing(view);
    HungPageRule::Facts facts;
    facts.looks = ++unloading->looks;
    facts.unansweredLooks = unloading->unansweredLooks;
    facts.engineSaysUnresponsive = !webkit_web_view_get_is_web_process_responsive(view);
    facts.sharedWithAnOpenPage = !open.empty();
    facts.closing = true;
    switch (HungPageRule::verdict(facts, HungPageRule::looksAtMost())) {
    case HungPageRule::Verdict::wait: return G_SOURCE_CONTINUE;
    case HungPageRule::Verdict::never: unloading->timer = 0; return G_SOURCE_REMOVE;
    case HungPageRule::Verdict::endAndReloadTheOthers:
        for (WebKitWebView* other : open) loadAgainWhenEnded(other);
        break;
    case HungPageRule::Verdict::end: break;
    }
    unloading->timer = 0;
    // Ended with its process: nothing it held is sent. Its "web-process-terminated" lets the view go.
    auto pin = GObjectRef<WebKitWebView>::retain(view);
    webkit_web_view_terminate_web_process(pin.get());
    endUnloading(pin.get());
    return G_SOURCE_REMOVE;
}
}  // namespace

namespace ClosingViews {

void keep(WebKitWebView* view) {
    if (!view || closing(view)) return;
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
    unloading->timer = g_timeout_add(HungPageRule::lookEveryMs, &lookAtUnloading, unloading);
}

void forget(WebKitWebView* view) {
    if (view) endUnloading(view);
}

bool closing(WebKitWebView* view) { return view && g_object_get_data(G_OBJECT(view), unloadingKey); }

std::size_t watchReloads(std::function<void(WebKitWebView*)> reloaded) {
    static std::size_t next = 0;
    reloadWatchers().emplace(++next, std::move(reloaded));
    return next;
}

void unwatch(std::size_t watcher) { reloadWatchers().erase(watcher); }

}  // namespace ClosingViews

}  // namespace morvane

