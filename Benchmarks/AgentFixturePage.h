#pragma once
// A web view in a window on one fixture page of Tests/Fixtures/bridge, served by a loopback
// server, with the page agent installed and its bridge: for benchmarks that time the agent's
// steps. Its view paints as the program's do. Needs a display.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "Benchmarks/ProgramPainting.h"
#include "Benchmarks/WebViewPage.h"
#include "MorvaneKit/Browser/PageAgentBridge.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "MorvaneKit/Platform/LoopbackServer.h"

namespace morvane::bench {

struct AgentFixturePage {
    std::unique_ptr<LoopbackServer> server;
    WebKitUserContentManager* manager = nullptr;
    WebKitWebView* view = nullptr;
    GtkWidget* window = nullptr;
    std::unique_ptr<PageAgentBridge> bridge;

    static std::filesystem::path fixtures() { return std::filesystem::path(MORVANE_FIXTURES_DIR) / "bridge"; }

    // Serves the fixtures and loads `name`; whether the load finished.
    bool open(const std::string& name) {
        auto started = LoopbackServer::start();
        if (!started) return false;
        server = std::move(*started);
        server->handle("/", [](const LoopbackRequest& request, LoopbackResponder responder) {
            std::ifstream in(fixtures() / request.path.substr(1), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            responder.send(200, s.str(), "text/html");
        });
        manager = webkit_user_content_manager_new();
        PageAgentFrames::install(manager, "morvane");
        view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr)));
        paintAsTheProgram(view);
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
        gtk_window_present(GTK_WINDOW(window));
        bridge = std::make_unique<PageAgentBridge>(view, "morvane");
        webkit_web_view_load_uri(view, server->url("/" + name).c_str());
        return loaded();
    }
    bool reload() {
        webkit_web_view_reload(view);
        return loaded();
    }
    // Waits for the load under way to start and end.
    bool loaded() {
        iterateUntil([&] { return webkit_web_view_is_loading(view); }, std::chrono::seconds(2));
        iterateUntil([&] { return !webkit_web_view_is_loading(view); }, std::chrono::seconds(30));
        return !webkit_web_view_is_loading(view);
    }
    ~AgentFixturePage() {
        bridge.reset();
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        if (view) g_object_unref(view);
        if (manager) g_object_unref(manager);
    }
};

}  // namespace morvane::bench
