#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// A one-shot continuation for callback-shaped work:
//
//   auto answer = co_await withResumeOnce<std::string>([&](ResumeOnce<std::string> once) {
//       askSomething([once](std::string text) { once.resume(std::move(text)); });
//   });
//
// Copies share one continuation. The first `resume` wins, from any thread; later ones do
// nothing. When every copy is gone without a resume, the waiting task gets
// `PlatformError::abandoned()`; when it is cancelled it gets `PlatformError::cancelled()` at once.
template <class T>
class ResumeOnce {
public:
    template <class U = T>
        requires(!std::is_void_v<U>)
    void resume(std::type_identity_t<U> value) const {
        sender_->suspension->resolve(std::move(value));
    }
    void resume() const
        requires std::is_void_v<T>
    {
        sender_->suspension->resolve({});
    }

    // Whether this continuation has been resumed (or given up) already.
    bool isSpent() const { return sender_->suspension->isResolved(); }

private:
    template <class U, class Start>
    friend class ResumeOnceAwaiter;

    struct Sender {
        explicit Sender(std::shared_ptr<detail::Suspension<T>> s) : suspension(std::move(s)) {}
        ~Sender() { suspension->resolve(std::unexpected(PlatformError::abandoned())); }
        std::shared_ptr<detail::Suspension<T>> suspension;
    };
    explicit ResumeOnce(std::shared_ptr<Sender> sender) : sender_(std::move(sender)) {}
    std::shared_ptr<Sender> sender_;
};

template <class T, class Start>
class ResumeOnceAwaiter {
public:
    explicit ResumeOnceAwaiter(Start start) : start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        suspension_ = std::make_shared<detail::Suspension<T>>();
        suspension_->watch(detail::cancellableOf(handle));
        if (!suspension_->isResolved()) {
            auto sender = std::make_shared<typename ResumeOnce<T>::Sender>(suspension_);
            start_(ResumeOnce<T>(std::move(sender)));
        }
        return suspension_->suspend(handle);
    }
    std::expected<T, PlatformError> await_resume() { return suspension_->take(); }

private:
    Start start_;
    std::shared_ptr<detail::Suspension<T>> suspension_;
};

// Suspends the running task, calls `start` with a fresh continuation and resumes when it is
// resumed. `start` is not called when the task is already cancelled.
template <class T, class Start>
ResumeOnceAwaiter<T, Start> withResumeOnce(Start start) {
    return ResumeOnceAwaiter<T, Start>(std::move(start));
}

}  // namespace morvane
