/*
 * Starts a LoopbackServer on a new thread with its own GLib main context, and holds the
 * constructor until that thread has published the server's address. The destructor asks the loop
 * to quit and joins the thread, which takes down what it made itself.
 */
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <glib.h>

#include "MorvaneKit/Platform/LoopbackServer.h"

namespace morvane::test {

// A loopback server answering on a thread and main context of its own, for code under test that
// blocks the calling thread while it fetches.
class LoopbackServerThread {
public:
    // `setUp` registers the handlers, on the server's thread.
    explicit LoopbackServerThread(std::function<void(LoopbackServer&)> setUp) {
        thread_ = std::thread([this, setUp = std::move(setUp)] {
            GMainContext* context = g_main_context_new();
            // Made the thread's default before the server starts, so GLib work that attaches to
            // the default context lands on this loop.
            g_main_context_push_thread_default(context);
            GMainLoop* loop = g_main_loop_new(context, FALSE);
            auto server = LoopbackServer::start();
            if (server) setUp(**server);
            {
                std::lock_guard lock(mutex_);
                base_ = server ? (*server)->baseURL() : "";
                loop_ = loop;
                ready_ = true;
            }
            readied_.notify_all();
            if (server) g_main_loop_run(loop);
            server = {};
            g_main_loop_unref(loop);
            g_main_context_pop_thread_default(context);
            g_main_context_unref(context);
        });
        std::unique_lock lock(mutex_);
        // The ready_ test covers a thread that notified before this wait began.
        readied_.wait(lock, [this] { return ready_; });
    }
    ~LoopbackServerThread() {
        if (!base_.empty()) {
            GMainLoop* loop = loop_;
            // The quit runs as a source inside the loop. Called directly, it could come before
            // g_main_loop_run and be lost, and the join would hang.
            g_main_context_invoke(g_main_loop_get_context(loop), +[](gpointer l) {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            }, loop);
        }
        thread_.join();
    }
    LoopbackServerThread(const LoopbackServerThread&) = delete;
    LoopbackServerThread& operator=(const LoopbackServerThread&) = delete;

    // Read without the lock: base_ is not written again once the constructor has returned.
    bool started() const { return !base_.empty(); }
    // "http://127.0.0.1:<port>"
    const std::string& baseURL() const { return base_; }

private:
    std::mutex mutex_;
    std::condition_variable readied_;
    bool ready_ = false;
    std::string base_;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

}  // namespace morvane::test
