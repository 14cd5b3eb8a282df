#include "MorvaneKit/Platform/Deadline.h"

#include <fmt/format.h>

namespace morvane {

std::string DeadlineExceeded::description() const {
    return fmt::format("{} timed out after {}s", what, std::chrono::duration_cast<std::chrono::seconds>(after).count());
}

namespace detail {

namespace {
struct TimerTarget {
    std::shared_ptr<bool> fired;
    GCancellable* target;
};
}  // namespace

DeadlineTimer::DeadlineTimer(std::chrono::milliseconds limit, GCancellable* target)
    : fired_(std::make_shared<bool>(false)) {
    auto millis = std::max<long long>(0, limit.count());
    source_ = g_timeout_source_new(static_cast<guint>(std::min<long long>(millis, G_MAXUINT)));
    g_source_set_callback(
        source_,
        [](gpointer data) -> gboolean {
            auto* t = static_cast<TimerTarget*>(data);
            *t->fired = true;
            g_cancellable_cancel(t->target);
            return G_SOURCE_REMOVE;
        },
        new TimerTarget{fired_, G_CANCELLABLE(g_object_ref(target))},
        [](gpointer data) {
            auto* t = static_cast<TimerTarget*>(data);
            g_object_unref(t->target);
            delete t;
        });
    GMainContext* context = g_main_context_ref_thread_default();
    g_source_attach(source_, context);
    g_main_context_unref(context);
}

DeadlineTimer::~DeadlineTimer() {
    g_source_destroy(source_);
    g_source_unref(source_);
}

}  // namespace detail
}  // namespace morvane
