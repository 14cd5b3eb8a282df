#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PageScriptCall.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

// A web view shown in a window, so that its pages' timers keep their pace, on a context whose
// pages the web-process extension reaches (for scripts in a page's own world).
class PreviewPageView {
public:
    explicit PreviewPageView(WebKitNetworkSession* session = nullptr) {
        static const bool started = [] {
            gtk_init();
            PageScriptCall::prepareContext(webkit_web_context_get_default());
            return true;
        }();
        (void)started;
        view = WEBKIT_WEB_VIEW(session ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr) : webkit_web_view_new());
        window_ = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(view));
        gtk_window_present(GTK_WINDOW(window_));
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                             if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(done);
                         }),
                         &loads_);
    }
    ~PreviewPageView() { gtk_window_destroy(GTK_WINDOW(window_)); }
    PreviewPageView(const PreviewPageView&) = delete;
    PreviewPageView& operator=(const PreviewPageView&) = delete;

    // Starts a load and waits for it to finish.
    bool load(const std::function<void()>& start) {
        const int before = loads_;
        start();
        return runUntil([&] { return loads_ > before; }, std::chrono::seconds(30));
    }
    bool load(const std::string& uri) {
        return load([&] { webkit_web_view_load_uri(view, uri.c_str()); });
    }
    // `body` as an async function in the page's own world; "" when it gave no text.
    std::string inPage(const std::string& body) {
        auto answered = runTask(PageScriptCall::evaluate(view, PageScriptCall::mainFrame(view), "", body, {}), std::chrono::seconds(30));
        return answered && *answered ? answered->value().value_or("") : "";
    }

    WebKitWebView* view = nullptr;

private:
    GtkWidget* window_ = nullptr;
    int loads_ = 0;
};

}  // namespace morvane::test
