#include "MorvaneMac/App/MacMemory.h"

#include <malloc.h>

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

}  // namespace morvane::MacMemory
