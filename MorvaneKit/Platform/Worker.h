#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include <glib.h>

#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// A queue of heavy work of its own, run on at most `threads` threads of its own, so the work it
// holds never takes a turn of the shared workers nor runs more of itself at once.
class WorkerQueue {
public:
    explicit WorkerQueue(int threads);
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;
    void push(std::function<void()> job);

private:
    // Never freed: a queue lives as long as the process, and a thread may still run a job at exit.
    GThreadPool* pool_;
};

namespace detail {
// Runs `job` on the shared pool of worker threads (one per processor).
void runOnWorkerPool(std::function<void()> job);

template <class F>
class WorkerAwaiter {
public:
    using R = std::invoke_result_t<F&>;
    explicit WorkerAwaiter(F work, WorkerQueue* queue = nullptr) : work_(std::move(work)), queue_(queue) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        suspension_ = std::make_shared<Suspension<R>>();
        suspension_->watch(cancellableOf(handle));
        if (!suspension_->isResolved()) {
            auto job = [work = std::move(work_), suspension = suspension_]() mutable {
                try {
                    if constexpr (std::is_void_v<R>) {
                        work();
                        suspension->resolve({});
                    } else {
                        suspension->resolve(work());
                    }
                } catch (...) {
                    suspension->resolveException(std::current_exception());
                }
            };
            if (queue_) queue_->push(std::move(job));
            else runOnWorkerPool(std::move(job));
        }
        return suspension_->suspend(handle);
    }
    std::expected<R, PlatformError> await_resume() { return suspension_->take(); }

private:
    F work_;
    WorkerQueue* queue_;
    std::shared_ptr<Suspension<R>> suspension_;
};
}  // namespace detail

// `co_await runOnWorker(fn)`: runs heavy pure work on a worker thread and resumes on the main
// context with its result (an exception it throws is rethrown here). `fn` must own what it
// reads: on cancellation the task resumes at once with `PlatformError::cancelled()` while the
// work finishes on its own and its result is dropped.
template <class F>
detail::WorkerAwaiter<F> runOnWorker(F work) {
    return detail::WorkerAwaiter<F>(std::move(work));
}
// The same on a queue of its own.
template <class F>
detail::WorkerAwaiter<F> runOnWorker(WorkerQueue& queue, F work) {
    return detail::WorkerAwaiter<F>(std::move(work), &queue);
}

}  // namespace morvane
