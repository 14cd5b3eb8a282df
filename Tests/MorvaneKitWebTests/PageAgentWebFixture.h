#pragma once
// Real web views on the bridge's fixture pages, served from two loopback ports so that a frame
// from the second one is cross-origin.
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PageAgentBridge.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

inline std::string readFixture(const std::string& name) { return test::fixtureFile("bridge/" + name); }

// Serves Tests/Fixtures/bridge/; "{{OTHER}}" in a page becomes the other server's address and
// "{{SELF}}" this one's. POSTs to /echo come back as a page listing the form fields.
class BridgeServers {
public:
    BridgeServers() {
        a_ = std::move(*LoopbackServer::start());
        b_ = std::move(*LoopbackServer::start());
        serve(*a_, *b_);
        serve(*b_, *a_);
    }
    std::string a(const std::string& path) const { return a_->url(path); }
    std::string b(const std::string& path) const { return b_->url(path); }
    std::string lastPost;

private:
    void serve(LoopbackServer& self, LoopbackServer& other) {
        std::string selfURL = self.baseURL(), otherURL = other.baseURL();
        self.handle("/", [this, selfURL, otherURL](const LoopbackRequest& request, LoopbackResponder responder) {
            if (request.path == "/echo") {
                lastPost = request.method == "POST" ? request.body : request.query;
                responder.send(200, "<!doctype html><title>Received</title><h1>Received</h1><p id=body>" + lastPost + "</p>",
                               "text/html");
                return;
            }
            std::string name = request.path.substr(1);
            if (name.empty() || name.find("..") != std::string::npos) {
                responder.send(404, "missing");
                return;
            }
            std::string page = readFixture(name);
            if (page.empty()) {
                responder.send(404, "missing");
                return;
            }
            for (auto [key, value] : {std::pair<std::string, std::string>{"{{OTHER}}", otherURL}, {"{{SELF}}", selfURL}})
                for (std::size_t at; (at = page.find(key)) != std::string::npos;) page.replace(at, key.size(), value);
            responder.send(200, page, name.ends_with(".html") ? "text/html" : name.ends_with(".css") ? "text/css" : "text/plain");
        });
    }
    std::unique_ptr<LoopbackServer> a_, b_;
};

// One web view in a window, with the agent installed the way a tab's view gets it.
class BridgePage {
public:
    BridgePage() {
        static bool started = [] {
            gtk_init();
            return true;
        }();
        (void)started;
        manager_ = webkit_user_content_manager_new();
        PageAgentFrames::install(manager_, "morvane");
        view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager_, nullptr)));
        window_ = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window_), 1024, 768);
        gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(view_));
        gtk_window_present(GTK_WINDOW(window_));
        // A page process that dies leaves every later call reading "couldn't start": say why.
        g_signal_connect(view_, "web-process-terminated", G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
            std::fprintf(stderr, "the page's web process ended: %s\n",
                         reason == WEBKIT_WEB_PROCESS_CRASHED ? "it crashed"
                         : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it went over its memory limit" : "it was ended");
        }), nullptr);
        bridge_ = std::make_unique<PageAgentBridge>(view_, "morvane");
    }
    ~BridgePage() {
        bridge_.reset();
        gtk_window_destroy(GTK_WINDOW(window_));
        g_object_unref(view_);
        g_object_unref(manager_);
    }

    WebKitWebView* view() const { return view_; }
    WebKitUserContentManager* manager() const { return manager_; }
    PageAgentBridge& bridge() { return *bridge_; }
    PageAgentFrames& frames() { return *PageAgentFrames::of(view_); }

    // Loads and waits for the load to finish and the frames below to announce themselves.
    // `wait` bounds the load: a page built to be slow to lay out takes longer on a busy machine.
    bool load(const std::string& url, std::size_t subframes = 0, std::chrono::seconds wait = std::chrono::seconds(60)) {
        // The load's own end, not a look for it to have begun: a page process slow to start on a
        // busy machine shows no load at all for seconds, and the view looks done with the last.
        bool finished = false;
        const gulong changed = g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
            if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
        }), &finished);
        webkit_web_view_load_uri(view_, url.c_str());
        const bool loaded = runUntil([&] { return finished; }, wait);
        g_signal_handler_disconnect(view_, changed);
        if (!loaded) return false;
        return runUntil([&] { return frames().subframes(view_).size() >= subframes; }, wait);
    }

    PageAgentBridge::Result call(const std::string& method, JSONValue args = JSONValue::object({}),
                                 std::chrono::milliseconds timeout = std::chrono::seconds(25)) {
        auto result = runTask(bridge_->call(method, std::move(args), timeout), std::chrono::seconds(60));
        if (!result) return std::unexpected(PageAgentBridge::BridgeError{PageAgentBridge::BridgeError::Kind::script, method, 0, "test wait ran out"});
        return std::move(*result);
    }
    // The snapshot tree, or the error text.
    std::string tree(JSONValue args = JSONValue::object({})) {
        auto r = call("snapshot", std::move(args));
        if (!r) return "FAILED: " + r.error().description();
        if (const std::string* e = r->errorText()) return "ERROR: " + *e;
        const std::string* t = r->value["tree"].stringValue();
        return t ? *t : std::string("NO TREE");
    }
    std::string full() { return tree(JSONValue::object({{"interactive", JSONValue(false)}})); }
    // Evaluates page-world script in the main frame and returns its value as text.
    std::string eval(const std::string& script) {
        // The answer lands in storage the callback shares: a page that answers after the wait
        // gave up writes there, not into this finished call's frame.
        auto out = std::make_shared<std::optional<std::string>>();
        webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer p) {
                std::unique_ptr<std::shared_ptr<std::optional<std::string>>> held(static_cast<std::shared_ptr<std::optional<std::string>>*>(p));
                auto& answer = **held;
                GError* error = nullptr;
                JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
                if (error) { answer = std::string("JSERROR: ") + error->message; g_error_free(error); return; }
                char* s = jsc_value_to_string(v);
                answer = s ? s : "";
                g_free(s);
                g_object_unref(v);
            }, new std::shared_ptr<std::optional<std::string>>(out));
        // The bound is a failure's only: a busy page process answers late.
        runUntil([&] { return out->has_value(); }, std::chrono::seconds(60));
        return out->value_or("TIMEOUT");
    }
    // Moves the display's real pointer over the view, through the X server as a user's does.
    bool movePointer(int x, int y) {
        const std::string window = std::to_string(gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window_))));
        std::vector<std::string> args{"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y)};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int status = 0;
        const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                                      &status, nullptr);
        return ran && status == 0;
    }
    std::string uri() const {
        const char* u = webkit_web_view_get_uri(view_);
        return u ? u : "";
    }

private:
    WebKitUserContentManager* manager_;
    WebKitWebView* view_;
    GtkWidget* window_;
    std::unique_ptr<PageAgentBridge> bridge_;
};

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The ref on the first line of a tree that starts (after its indent) with `line`, or "".
inline std::string refOn(const std::string& tree, const std::string& line) {
    std::size_t at = tree.find(line);
    if (at == std::string::npos) return {};
    std::size_t ref = tree.find("[ref=", at);
    std::size_t end = tree.find(']', ref);
    if (ref == std::string::npos || end == std::string::npos || tree.find('\n', at) < ref) return {};
    return tree.substr(ref + 5, end - ref - 5);
}

}  // namespace morvane::test
