#pragma once
// A bare web view in a window on one page of a loopback server, for benchmarks that time scripts
// inside the page. Needs a display.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Platform/LoopbackServer.h"

namespace morvane::bench {

inline void iterateUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
}

inline bool display() {
    static bool ok = gtk_init_check();
    return ok;
}

// Evaluates `script` in `view`, in `world` (the page's own when none), and gives the number it
// ends with, or nothing.
inline std::optional<double> numberIn(WebKitWebView* view, const std::string& script, const char* world = nullptr) {
    struct Out {
        WebKitWebView* view;
        std::optional<double> value;
        bool done = false;
    } out{view, std::nullopt};
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, world, nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* o = static_cast<Out*>(data);
            JSCValue* v = webkit_web_view_evaluate_javascript_finish(o->view, result, nullptr);
            if (v && jsc_value_is_number(v)) o->value = jsc_value_to_double(v);
            if (v) g_object_unref(v);
            o->done = true;
        },
        &out);
    iterateUntil([&] { return out.done; }, std::chrono::seconds(60));
    return out.value;
}

struct WebViewPage {
    std::unique_ptr<LoopbackServer> server;
    WebKitWebView* view = nullptr;
    GtkWidget* window = nullptr;

    // Serves `html` at "/" and loads it; whether the load finished.
    bool open(std::string html) {
        auto started = LoopbackServer::start();
        if (!started) return false;
        server = std::move(*started);
        server->handle("/", [html = std::move(html)](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, html, "text/html");
        });
        view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
        gtk_window_present(GTK_WINDOW(window));
        webkit_web_view_load_uri(view, server->url("/").c_str());
        iterateUntil([&] { return webkit_web_view_is_loading(view); }, std::chrono::seconds(2));
        iterateUntil([&] { return !webkit_web_view_is_loading(view); }, std::chrono::seconds(30));
        return !webkit_web_view_is_loading(view);
    }
    ~WebViewPage() {
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        if (view) g_object_unref(view);
    }

    // Evaluates `script` in `world` and gives the number it ends with, or nothing.
    std::optional<double> number(const std::string& script, const std::string& world) { return numberIn(view, script, world.c_str()); }
};

}  // namespace morvane::bench
