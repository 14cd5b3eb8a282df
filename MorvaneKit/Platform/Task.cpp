/*
 * Reports exceptions that escape a spawned task, and supplies the timer behind a sleeping await,
 * cancellables chained to a parent, and the cancellable that copies of a task handle share. A
 * sleep races its timer against the task's cancellable: both resolve one shared Suspension, the
 * first wins, and the resumption is posted to the main context.
 */
#include "MorvaneKit/Platform/Task.h"

#include <glib.h>

namespace morvane {

namespace detail {

void reportEscapedException(std::exception_ptr exception) noexcept {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        g_critical("A task ended with an uncaught exception: %s", e.what());
    } catch (...) {
        g_critical("A task ended with an uncaught exception.");
    }
}

SleepAwaiter::~SleepAwaiter() {
    if (timer_) {
        g_source_destroy(timer_);
        g_source_unref(timer_);
    }
}

void SleepAwaiter::start(GCancellable* cancellable) {
    suspension_ = std::make_shared<Suspension<void>>();
    suspension_->watch(cancellable);
    // A cancellable that has already fired has resolved the await, so no timer is made and
    // suspend() lets the coroutine carry on without suspending.
    if (suspension_->isResolved()) return;
    auto millis = duration_.count() < 0 ? 0 : duration_.count();
    // The interval is a guint: 5,000,000,000 ms is clamped to 4,294,967,295.
    timer_ = g_timeout_source_new(static_cast<guint>(std::min<long long>(millis, G_MAXUINT)));
    g_source_set_callback(
        timer_,
        [](gpointer data) -> gboolean {
            (*static_cast<std::shared_ptr<Suspension<void>>*>(data))->resolve({});
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Suspension<void>>(suspension_),
        [](gpointer data) { delete static_cast<std::shared_ptr<Suspension<void>>*>(data); });
    GMainContext* context = g_main_context_ref_thread_default();
    g_source_attach(timer_, context);
    g_main_context_unref(context);
}

std::expected<void, PlatformError> SleepAwaiter::await_resume() {
    // After a cancellation the timer may still be pending. Destroying it stops it from firing; the
    // reference is left for the destructor to drop.
    if (timer_) g_source_destroy(timer_);
    return suspension_->take();
}

}  // namespace detail

LinkedCancellable::LinkedCancellable(GCancellable* parent)
    : parent_(parent ? G_CANCELLABLE(g_object_ref(parent)) : nullptr), cancellable_(g_cancellable_new()) {
    if (!parent_) return;
    handler_ = g_signal_connect_data(
        parent_, "cancelled", G_CALLBACK(+[](GCancellable*, gpointer child) { g_cancellable_cancel(G_CANCELLABLE(child)); }),
        g_object_ref(cancellable_), [](gpointer child, GClosure*) { g_object_unref(child); }, GConnectFlags(0));
    // Checked after connecting, because a plain signal handler does not run for a cancellation
    // that has already happened.
    if (g_cancellable_is_cancelled(parent_)) g_cancellable_cancel(cancellable_);
}

LinkedCancellable::~LinkedCancellable() {
    if (parent_) {
        g_signal_handler_disconnect(parent_, handler_);
        g_object_unref(parent_);
    }
    g_object_unref(cancellable_);
}

TaskHandle::State::State() : cancellable(g_cancellable_new()) {}
TaskHandle::State::~State() { g_object_unref(cancellable); }

void TaskHandle::cancel() const {
    if (state_) g_cancellable_cancel(state_->cancellable);
}

bool TaskHandle::isCancelled() const {
    return state_ && g_cancellable_is_cancelled(state_->cancellable);
}

bool TaskHandle::isFinished() const { return state_ && state_->finished.load(); }

GCancellable* TaskHandle::cancellable() const { return state_ ? state_->cancellable : nullptr; }

}  // namespace morvane
