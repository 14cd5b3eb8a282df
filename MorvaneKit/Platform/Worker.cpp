#include "MorvaneKit/Platform/Worker.h"

#include <glib.h>

namespace morvane::detail {

void runOnWorkerPool(std::function<void()> job) {
    static GThreadPool* pool = [] {
        GError* error = nullptr;
        GThreadPool* p = g_thread_pool_new(
            [](gpointer data, gpointer) {
                std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
                (*work)();
            },
            nullptr, static_cast<gint>(std::max(2u, g_get_num_processors())), FALSE, &error);
        if (!p) g_error("Could not start the worker threads: %s", error->message);
        return p;
    }();
    g_thread_pool_push(pool, new std::function<void()>(std::move(job)), nullptr);
}

}  // namespace morvane::detail
