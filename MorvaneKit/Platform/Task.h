#pragma once
#include <atomic>
#include <cassert>
#include <chrono>
#include <coroutine>
#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include <gio/gio.h>

#include "MorvaneKit/Platform/PlatformError.h"

// Asynchronous work as C++20 coroutines on the GLib main context.
//
//   Task<std::expected<int, PlatformError>> answer() {
//       if (auto slept = co_await sleepFor(std::chrono::milliseconds(50)); !slept)
//           co_return std::unexpected(slept.error());  // cancelled
//       co_return 42;
//   }
//   TaskHandle handle = spawn(answer(), [](auto result) { ... });
//   handle.cancel();
//
// A `Task<T>` starts when awaited (or spawned) and hands its `T` to the awaiting task.
// Failures travel inside `T` (usually `std::expected`); an exception that escapes a task body
// is rethrown in the task awaiting it. Every task runs under a GCancellable: the one its
// `spawn` handle owns, inherited by the tasks it awaits. Every awaiter here passes it on to
// GIO and resumes at once with `PlatformError::cancelled()` when it fires.
//
// Tasks and their awaiters belong to the thread that runs the main context they were started
// on; resumptions are always dispatched from that context, never from inside the call that
// caused them (a callback, `cancel()`), so nothing re-enters its caller.
//
// Coroutine lambdas must not capture: their captures die with the lambda object. Pass what the
// body needs as parameters, or use `spawn(callable)`, which keeps the callable alive.
//
// g++ 12 destroys an aggregate temporary written inside a `co_await` expression twice: a lambda
// that captures by value (a shared_ptr, a string), a braced `Struct{...}` argument. Name it first:
//
//   auto work = [pixels] { return recognise(pixels); };     // not inside the co_await
//   auto text = co_await runOnWorker(std::move(work));
//
// Lambdas capturing only pointers or references, and types with constructors, are safe inline.

namespace morvane {

template <class T>
class Task;

namespace detail {

// What every coroutine that can await our awaiters offers: the cancellable it runs under.
struct AsyncPromiseBase {
    GCancellable* cancellable = nullptr;  // not owned: the root's handle outlives the chain
};

template <class P>
GCancellable* cancellableOf(std::coroutine_handle<P> handle) {
    static_assert(std::is_base_of_v<AsyncPromiseBase, P>, "await this inside a Task");
    return handle.promise().cancellable;
}

// One suspended await, resumed exactly once by whichever comes first: its result (from any
// thread), the cancellable firing, or being given up. The resumption is always posted to the
// owning main context.
template <class X>
class Suspension : public std::enable_shared_from_this<Suspension<X>> {
public:
    using Result = std::expected<X, PlatformError>;

    Suspension() : context_(g_main_context_ref_thread_default()) {}
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;
    ~Suspension() {
        disconnect();
        if (cancellable_) g_object_unref(cancellable_);
        g_main_context_unref(context_);
    }

    // Records the cancellable before the work starts; an already-cancelled one resolves at once.
    void watch(GCancellable* cancellable) {
        if (!cancellable) return;
        cancellable_ = G_CANCELLABLE(g_object_ref(cancellable));
        if (g_cancellable_is_cancelled(cancellable)) resolve(std::unexpected(PlatformError::cancelled()));
    }

    bool isResolved() {
        std::lock_guard lock(mutex_);
        return result_.has_value() || exception_;
    }

    // Returns false when the await must not suspend (it was resolved already).
    bool suspend(std::coroutine_handle<> handle) {
        {
            std::lock_guard lock(mutex_);
            if (result_ || exception_) return false;
            handle_ = handle;
        }
        if (cancellable_) {
            // A plain signal handler, not g_cancellable_connect: disconnecting it is safe even
            // while the signal is being emitted.
            auto* self = new std::weak_ptr<Suspension>(this->shared_from_this());
            handler_ = g_signal_connect_data(
                cancellable_, "cancelled", G_CALLBACK(+[](GCancellable*, gpointer data) {
                    if (auto s = static_cast<std::weak_ptr<Suspension>*>(data)->lock())
                        s->resolve(std::unexpected(PlatformError::cancelled()));
                }),
                self, [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<Suspension>*>(data); },
                GConnectFlags(0));
            if (g_cancellable_is_cancelled(cancellable_)) resolve(std::unexpected(PlatformError::cancelled()));
        }
        return true;
    }

    // The first call wins; later ones are dropped. Safe from any thread.
    bool resolve(Result result) {
        std::lock_guard lock(mutex_);
        if (result_ || exception_) return false;
        result_.emplace(std::move(result));
        if (handle_) scheduleResume();
        return true;
    }

    bool resolveException(std::exception_ptr exception) {
        std::lock_guard lock(mutex_);
        if (result_ || exception_) return false;
        exception_ = exception;
        if (handle_) scheduleResume();
        return true;
    }

    // In await_resume, on the owning thread.
    Result take() {
        disconnect();
        std::lock_guard lock(mutex_);
        if (exception_) std::rethrow_exception(std::exchange(exception_, nullptr));
        return std::move(*result_);
    }

private:
    void scheduleResume() {
        GSource* idle = g_idle_source_new();
        g_source_set_priority(idle, G_PRIORITY_DEFAULT);
        g_source_set_callback(
            idle,
            [](gpointer data) -> gboolean {
                auto& self = *static_cast<std::shared_ptr<Suspension>*>(data);
                std::coroutine_handle<> handle;
                {
                    std::lock_guard lock(self->mutex_);
                    handle = std::exchange(self->handle_, nullptr);
                }
                if (handle) handle.resume();
                return G_SOURCE_REMOVE;
            },
            new std::shared_ptr<Suspension>(this->shared_from_this()),
            [](gpointer data) { delete static_cast<std::shared_ptr<Suspension>*>(data); });
        g_source_attach(idle, context_);
        g_source_unref(idle);
    }

    void disconnect() {
        if (handler_ && cancellable_) g_signal_handler_disconnect(cancellable_, handler_);
        handler_ = 0;
    }

    std::mutex mutex_;
    std::optional<Result> result_;
    std::exception_ptr exception_;
    std::coroutine_handle<> handle_;
    GMainContext* context_;
    GCancellable* cancellable_ = nullptr;
    gulong handler_ = 0;
};

class TaskPromiseBase : public AsyncPromiseBase {
public:
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
            auto next = handle.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { exception = std::current_exception(); }

    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    bool cancellableChosen = false;
};

template <class T>
class TaskPromise : public TaskPromiseBase {
public:
    Task<T> get_return_object() noexcept;
    void return_value(T value) { value_.emplace(std::move(value)); }
    T takeResult() {
        if (exception) std::rethrow_exception(exception);
        return std::move(*value_);
    }

private:
    std::optional<T> value_;
};

template <>
class TaskPromise<void> : public TaskPromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void takeResult() {
        if (exception) std::rethrow_exception(exception);
    }
};

template <class T>
struct TaskAwaiter {
    std::coroutine_handle<TaskPromise<T>> child;
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        auto& promise = child.promise();
        promise.continuation = parent;
        if (!promise.cancellableChosen) promise.cancellable = cancellableOf(parent);
        return child;
    }
    T await_resume() { return child.promise().takeResult(); }
};

struct CurrentCancellableAwaiter {
    GCancellable* cancellable = nullptr;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) noexcept {
        cancellable = cancellableOf(handle);
        return false;
    }
    GCancellable* await_resume() const noexcept { return cancellable; }
};

struct IsCancelledAwaiter {
    bool cancelled = false;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) noexcept {
        GCancellable* c = cancellableOf(handle);
        cancelled = c && g_cancellable_is_cancelled(c);
        return false;
    }
    bool await_resume() const noexcept { return cancelled; }
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    // Runs this task under `cancellable` instead of the awaiting task's own. The cancellable
    // must outlive the await.
    Task&& cancelledBy(GCancellable* cancellable) && {
        assert(handle_);
        handle_.promise().cancellable = cancellable;
        handle_.promise().cancellableChosen = true;
        return std::move(*this);
    }

    auto operator co_await() && noexcept {
        assert(handle_ && "awaiting an empty Task");
        return detail::TaskAwaiter<T>{handle_};
    }

private:
    friend class detail::TaskPromise<T>;
    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

// `co_await currentCancellable()`: the cancellable the running task is under (never null
// inside a spawned task). Hand it to GIO calls made without our awaiters.
inline detail::CurrentCancellableAwaiter currentCancellable() { return {}; }

// `co_await isCancelled()`: whether the running task has been cancelled.
inline detail::IsCancelledAwaiter isCancelled() { return {}; }

// A cancellable that fires when its parent does (and can also be cancelled on its own).
class LinkedCancellable {
public:
    explicit LinkedCancellable(GCancellable* parent);
    ~LinkedCancellable();
    LinkedCancellable(const LinkedCancellable&) = delete;
    LinkedCancellable& operator=(const LinkedCancellable&) = delete;

    GCancellable* get() const { return cancellable_; }
    void cancel() const { g_cancellable_cancel(cancellable_); }
    bool isCancelled() const { return g_cancellable_is_cancelled(cancellable_); }

private:
    GCancellable* parent_;
    GCancellable* cancellable_;
    gulong handler_ = 0;
};

// The owner's side of a spawned task. Copies share the task; dropping every copy does not
// stop it (use `cancel()`).
class TaskHandle {
public:
    struct State {
        State();
        ~State();
        GCancellable* cancellable;
        std::atomic<bool> finished{false};
    };

    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Cooperative: the task's pending and later awaits resume with a cancellation error.
    void cancel() const;
    bool isCancelled() const;
    bool isFinished() const;
    GCancellable* cancellable() const;
    bool isValid() const { return state_ != nullptr; }

private:
    std::shared_ptr<State> state_;
};

// A spawned task owned by an object: cancelled when the object lets go of it (destroyed,
// reassigned or reset). The task must not touch its owner once cancelled.
class ScopedTask {
public:
    ScopedTask() = default;
    ScopedTask(TaskHandle handle) : handle_(std::move(handle)) {}
    ScopedTask(ScopedTask&& other) noexcept : handle_(std::exchange(other.handle_, TaskHandle())) {}
    ScopedTask& operator=(ScopedTask&& other) noexcept {
        if (this != &other) {
            handle_.cancel();
            handle_ = std::exchange(other.handle_, TaskHandle());
        }
        return *this;
    }
    ScopedTask(const ScopedTask&) = delete;
    ScopedTask& operator=(const ScopedTask&) = delete;
    ~ScopedTask() { handle_.cancel(); }

    void reset() {
        handle_.cancel();
        handle_ = TaskHandle();
    }
    const TaskHandle& handle() const { return handle_; }
    bool isRunning() const { return handle_.isValid() && !handle_.isFinished(); }

private:
    TaskHandle handle_;
};

namespace detail {

// A fire-and-forget coroutine that destroys itself when done; the root of a spawned task.
struct Detached {
    struct promise_type : AsyncPromiseBase {
        Detached get_return_object() noexcept {
            return Detached{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

void reportEscapedException(std::exception_ptr exception) noexcept;

struct NoFinish {};

template <class T, class OnFinish>
Detached runDetached(Task<T> task, std::shared_ptr<TaskHandle::State> state, OnFinish onFinish) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->finished = true;
            if constexpr (!std::is_same_v<OnFinish, NoFinish>) onFinish();
        } else {
            T value = co_await std::move(task);
            state->finished = true;
            if constexpr (!std::is_same_v<OnFinish, NoFinish>) onFinish(std::move(value));
        }
    } catch (...) {
        state->finished = true;
        reportEscapedException(std::current_exception());
    }
}

template <class F>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

}  // namespace detail

// Starts `task` now, detached, under a cancellable of its own; it runs until its first
// suspension before `spawn` returns. `onFinish` (optional) gets its value on the main context.
// An exception escaping the task is reported on the log and dropped.
template <class T, class OnFinish = detail::NoFinish>
TaskHandle spawn(Task<T> task, OnFinish onFinish = {}) {
    auto state = std::make_shared<TaskHandle::State>();
    auto root = detail::runDetached(std::move(task), state, std::move(onFinish));
    root.handle.promise().cancellable = state->cancellable;
    root.handle.resume();
    return TaskHandle(std::move(state));
}

// Spawns the task a callable returns, keeping the callable (and its captures) alive for as
// long as the task runs: `spawn([this, id]() -> Task<> { ... })`.
template <class F, class OnFinish = detail::NoFinish>
    requires(std::is_invocable_v<F&> && detail::IsTask<std::invoke_result_t<F&>>::value)
TaskHandle spawn(F callable, OnFinish onFinish = {}) {
    using T = typename std::invoke_result_t<F&>::ValueType;
    auto keep = [](F f) -> Task<T> { co_return co_await f(); };
    return spawn(keep(std::move(callable)), std::move(onFinish));
}

namespace detail {

class SleepAwaiter {
public:
    explicit SleepAwaiter(std::chrono::milliseconds duration) : duration_(duration) {}
    SleepAwaiter(const SleepAwaiter&) = delete;
    SleepAwaiter& operator=(const SleepAwaiter&) = delete;
    ~SleepAwaiter();

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        start(cancellableOf(handle));
        return suspension_->suspend(handle);
    }
    std::expected<void, PlatformError> await_resume();

private:
    void start(GCancellable* cancellable);
    std::chrono::milliseconds duration_;
    std::shared_ptr<Suspension<void>> suspension_;
    GSource* timer_ = nullptr;
};

}  // namespace detail

// `co_await sleepFor(d)`: resumes after `d`, or at once with a cancellation error.
template <class Rep, class Period>
detail::SleepAwaiter sleepFor(std::chrono::duration<Rep, Period> duration) {
    return detail::SleepAwaiter(std::chrono::ceil<std::chrono::milliseconds>(duration));
}

}  // namespace morvane
