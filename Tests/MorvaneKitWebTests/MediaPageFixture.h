#pragma once
// A web view whose pages come from loopback servers that serve in-memory pages, with the
// scripts a test adds in the page world or a named isolated world.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SilentWav.h"

namespace morvane::test {

// Pages by path; "{{A}}" and "{{B}}" in a page become the two servers' addresses, so that a
// frame from the other one is cross-origin.
class MediaServers {
public:
    struct Page {
        std::string body;
        std::string type = "text/html";
    };
    MediaServers() {
        a_ = std::move(*LoopbackServer::start());
        b_ = std::move(*LoopbackServer::start());
        for (auto* server : {a_.get(), b_.get()})
            server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
                if (onRequest) onRequest(request);
                auto page = pages.find(request.path);
                if (page == pages.end()) return responder.send(404, "missing");
                std::string body = page->second.body;
                for (auto [key, value] : {std::pair{std::string("{{A}}"), a_->baseURL()}, {std::string("{{B}}"), b_->baseURL()}})
                    for (std::size_t at; (at = body.find(key)) != std::string::npos;) body.replace(at, key.size(), value);
                responder.send(200, body, page->second.type);
            });
    }
    std::string a(const std::string& path) const { return a_->url(path); }
    std::string b(const std::string& path) const { return b_->url(path); }
    std::map<std::string, Page> pages;
    std::function<void(const LoopbackRequest&)> onRequest;

private:
    std::unique_ptr<LoopbackServer> a_, b_;
};

inline void serveMedia(MediaServers& servers) {
    servers.pages["/long.wav"] = {silence(10), "audio/wav"};
    servers.pages["/short.wav"] = {silence(1), "audio/wav"};
}

class MediaPage {
public:
    explicit MediaPage(WebKitNetworkSession* session = nullptr) {
        static bool started = [] {
            gtk_init();
            return true;
        }();
        (void)started;
        manager_ = webkit_user_content_manager_new();
        view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager_,
                                                               session ? "network-session" : nullptr, session, nullptr)));
        window_ = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
        gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(view_));
        gtk_window_present(GTK_WINDOW(window_));
        g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                             if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(data);
                         }),
                         &loads_);
    }
    ~MediaPage() {
        gtk_window_destroy(GTK_WINDOW(window_));
        g_object_unref(view_);
        g_object_unref(manager_);
    }
    MediaPage(const MediaPage&) = delete;
    MediaPage& operator=(const MediaPage&) = delete;

    WebKitWebView* view() const { return view_; }

    // Before the page's own scripts, in every frame; `world` empty for the page's world.
    void addScript(const std::string& source, const std::string& world = "") {
        WebKitUserScript* script =
            world.empty() ? webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
                          : webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), nullptr, nullptr);
        webkit_user_content_manager_add_script(manager_, script);
        webkit_user_script_unref(script);
    }

    bool load(const std::string& url) {
        const int before = loads_;
        webkit_web_view_load_uri(view_, url.c_str());
        return runUntil([&] { return loads_ > before; }, std::chrono::seconds(30));
    }

    // A function body run in the main frame (awaiting what it returns), its value as text.
    struct Call {
        std::optional<std::string> text;
        std::string error;
    };
    std::shared_ptr<Call> start(const std::string& body, const std::string& world = "") {
        auto call = std::make_shared<Call>();
        auto* held = new std::shared_ptr<Call>(call);
        webkit_web_view_call_async_javascript_function(
            view_, body.c_str(), -1, nullptr, world.empty() ? nullptr : world.c_str(), nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::shared_ptr<Call>> c(static_cast<std::shared_ptr<Call>*>(data));
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
                if (error) {
                    (*c)->error = error->message;
                    (*c)->text = "";
                    g_error_free(error);
                    return;
                }
                char* text = value && !jsc_value_is_undefined(value) ? jsc_value_to_string(value) : nullptr;
                (*c)->text = text ? text : "";
                g_free(text);
                if (value) g_object_unref(value);
            },
            held);
        return call;
    }
    std::string run(const std::string& body, const std::string& world = "") {
        auto call = start(body, world);
        if (!runUntil([&] { return call->text.has_value(); }, std::chrono::seconds(30))) return "TIMEOUT";
        return call->error.empty() ? *call->text : "ERROR: " + call->error;
    }

private:
    WebKitUserContentManager* manager_;
    WebKitWebView* view_;
    GtkWidget* window_;
    int loads_ = 0;
};

}  // namespace morvane::test
