#pragma once
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <glib.h>

#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Runs `task` to its end on a main context of its own, so that any thread may block on it.
template <class T>
T runBlocking(Task<T> task) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    std::optional<T> outcome;
    spawn(std::move(task), [&outcome](T value) { outcome.emplace(std::move(value)); });
    while (!outcome) g_main_context_iteration(context, TRUE);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return std::move(*outcome);
}

// Kills a child once `limit` has passed, from a thread of its own, so that a deadline holds while
// the owning thread is busy (a fetch of the caller's, say). Destroying it first cancels it; it must
// go before the child does.
class ChildKillDeadline {
public:
    // A limit that is not a positive number kills at once; one past a year is a year.
    ChildKillDeadline(ChildProcess& child, std::chrono::duration<double> limit)
        : watcher_([this, &child, until = std::chrono::steady_clock::now() +
                                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(limit.count() > 0 ? std::min(limit.count(), 3.2e7) : 0.0))] {
              std::unique_lock lock(mutex_);
              if (!cancelled_.wait_until(lock, until, [this] { return cancel_; })) child.kill();
          }) {}
    ~ChildKillDeadline() {
        {
            std::lock_guard lock(mutex_);
            cancel_ = true;
        }
        cancelled_.notify_all();
        watcher_.join();
    }
    ChildKillDeadline(const ChildKillDeadline&) = delete;
    ChildKillDeadline& operator=(const ChildKillDeadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable cancelled_;
    bool cancel_ = false;
    std::thread watcher_;  // last, so the rest exists when it starts
};

}  // namespace morvane
