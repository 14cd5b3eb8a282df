/*
 * Wraps each job in a heap-allocated function and pushes it to a GLib thread pool, which is either
 * the queue's own or one shared by the process and started on first use.
 */
#include "MorvaneKit/Platform/Worker.h"

#include <algorithm>

#include <glib.h>

namespace morvane {

namespace {

GThreadPool* startPool(int threads) {
    GError* error = nullptr;
    GThreadPool* p = g_thread_pool_new(
        [](gpointer data, gpointer) {
            // Takes back ownership of the function allocated at push, so it is freed once the job
            // has run.
            std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
            (*work)();
        },
        nullptr, threads, FALSE, &error);
    // g_error aborts the process, so callers never receive a null pool.
    if (!p) g_error("Could not start the worker threads: %s", error->message);
    return p;
}

}  // namespace

WorkerQueue::WorkerQueue(int threads) : pool_(startPool(std::max(1, threads))) {}

void WorkerQueue::push(std::function<void()> job) {
    g_thread_pool_push(pool_, new std::function<void()>(std::move(job)), nullptr);
}

namespace detail {

void runOnWorkerPool(std::function<void()> job) {
    // Even a single-processor machine gets two threads, so one long job does not hold up every
    // other.
    static GThreadPool* pool = startPool(static_cast<int>(std::max(2u, g_get_num_processors())));
    g_thread_pool_push(pool, new std::function<void()>(std::move(job)), nullptr);
}

}  // namespace detail

}  // namespace morvane
