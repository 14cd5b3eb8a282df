#include "MorvaneMac/App/MacMemory.h"

#include <malloc.h>

#include <algorithm>

#include <webkit/webkit.h>

namespace morvane::MacMemory {

namespace {
bool pending = false;
}

void trimSoon() {
    if (pending) return;
    pending = true;
    g_idle_add_full(G_PRIORITY_LOW, +[](gpointer) -> gboolean {
        pending = false;
        malloc_trim(0);
        return G_SOURCE_REMOVE;
    }, nullptr, nullptr);
}

void trimWhenLoaded(WebKitWebView* view) {
    if (!view) {
        trimSoon();
        return;
    }
    // Held by the handler: a view closed before it loads lets go of it with its signals.
    auto* handler = new gulong(0);
    *handler = g_signal_connect_data(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        g_signal_handler_disconnect(v, *static_cast<gulong*>(data));
        trimSoon();
    }), handler, +[](gpointer data, GClosure*) { delete static_cast<gulong*>(data); }, GConnectFlags(0));
}

void trimAfterFrames(GdkFrameClock* clock, std::chrono::milliseconds spacing) {
    if (!clock) return;
    struct Trims {
        std::chrono::milliseconds spacing;
        gint64 last = 0;  // monotonic microseconds of the last trim
        guint timer = 0;
    };
    auto* trims = new Trims{spacing};
    g_signal_connect_data(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
        auto* t = static_cast<Trims*>(data);
        if (t->timer) return;
        const gint64 due = t->last + gint64(t->spacing.count()) * 1000;
        const guint wait = guint(std::max<gint64>(0, due - g_get_monotonic_time()) / 1000);
        t->timer = g_timeout_add_full(G_PRIORITY_LOW, wait, +[](gpointer data) -> gboolean {
            auto* t = static_cast<Trims*>(data);
            t->timer = 0;
            t->last = g_get_monotonic_time();
            malloc_trim(0);
            return G_SOURCE_REMOVE;
        }, t, nullptr);
    }), trims, +[](gpointer data, GClosure*) {
        auto* t = static_cast<Trims*>(data);
        if (t->timer) g_source_remove(t->timer);
        delete t;
    }, GConnectFlags(0));
}

}  // namespace morvane::MacMemory
