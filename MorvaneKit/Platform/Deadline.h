#pragma once
#include <chrono>
#include <expected>
#include <string>

#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// The failure of `withDeadline`: the work described by `what` did not finish within `after`.
struct DeadlineExceeded {
    std::string what;
    std::chrono::milliseconds after{0};

    // "<what> timed out after <seconds>s", in whole seconds.
    std::string description() const;
    bool operator==(const DeadlineExceeded&) const = default;
};

namespace detail {
// Cancels `target` once `limit` has passed, unless destroyed first.
class DeadlineTimer {
public:
    DeadlineTimer(std::chrono::milliseconds limit, GCancellable* target);
    ~DeadlineTimer();
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;
    bool fired() const { return *fired_; }

private:
    std::shared_ptr<bool> fired_;
    GSource* source_;
};
}  // namespace detail

// Runs `operation` under a cancellable of its own and returns its value, or `DeadlineExceeded`
// when `limit` passes first. At the limit the operation is cancelled, and `withDeadline` returns
// as soon as it has wound down (at once when it waits on our awaiters), so nothing it uses is
// freed under it. A caller cancelled already runs it cancelled: its first await fails with
// `PlatformError::cancelled()`, which it passes on in its own value.
template <class T>
Task<std::expected<T, DeadlineExceeded>> withDeadline(std::chrono::milliseconds limit, std::string what,
                                                      Task<T> operation) {
    LinkedCancellable scope(co_await currentCancellable());
    detail::DeadlineTimer timer(limit, scope.get());
    if constexpr (std::is_void_v<T>) {
        co_await std::move(operation).cancelledBy(scope.get());
        if (timer.fired()) co_return std::unexpected(DeadlineExceeded{std::move(what), limit});
        co_return {};
    } else {
        T value = co_await std::move(operation).cancelledBy(scope.get());
        if (timer.fired()) co_return std::unexpected(DeadlineExceeded{std::move(what), limit});
        co_return std::move(value);
    }
}

template <class T>
Task<std::expected<T, DeadlineExceeded>> withDeadline(std::chrono::milliseconds limit, Task<T> operation) {
    return withDeadline(limit, "The operation", std::move(operation));
}

}  // namespace morvane
