#pragma once
#include <expected>
#include <memory>
#include <type_traits>

#include <gio/gio.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

namespace detail {
template <class Start>
class AsyncResultAwaiter {
public:
    explicit AsyncResultAwaiter(Start start) : start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        GCancellable* cancellable = cancellableOf(handle);
        suspension_ = std::make_shared<Suspension<GObjectRef<GAsyncResult>>>();
        suspension_->watch(cancellable);
        if (!suspension_->isResolved()) {
            using Held = std::shared_ptr<Suspension<GObjectRef<GAsyncResult>>>;
            start_(cancellable,
                   +[](GObject*, GAsyncResult* result, gpointer data) {
                       std::unique_ptr<Held> held(static_cast<Held*>(data));
                       (*held)->resolve(GObjectRef<GAsyncResult>::retain(result));
                   },
                   new Held(suspension_));
        }
        return suspension_->suspend(handle);
    }
    std::expected<GObjectRef<GAsyncResult>, PlatformError> await_resume() { return suspension_->take(); }

private:
    Start start_;
    std::shared_ptr<Suspension<GObjectRef<GAsyncResult>>> suspension_;
};
}  // namespace detail

// Awaits one GIO `*_async` call. `start(cancellable, callback, userData)` makes the call with
// exactly those three; the task resumes with the GAsyncResult to hand to the matching
// `*_finish`, or with `PlatformError::cancelled()` at once when cancelled (GIO's late answer is
// then dropped). Because of that early resumption, memory GIO writes into or reads from must not
// live in the coroutine frame: use the `*_bytes_async` calls (GBytes) rather than raw buffers.
//
//
//   auto result = co_await gioAsyncResult([&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
//       g_file_load_contents_async(file, c, cb, data);
//   });
template <class Start>
detail::AsyncResultAwaiter<Start> gioAsyncResult(Start start) {
    return detail::AsyncResultAwaiter<Start>(std::move(start));
}

// `gioAsyncResult` plus its finish: `finish(GAsyncResult*, GError**)` returns the call's value,
// whose ownership passes to the caller as GIO's *_finish documents.
template <class Start, class Finish>
auto gioAsync(Start start, Finish finish)
    -> Task<std::expected<std::invoke_result_t<Finish&, GAsyncResult*, GError**>, PlatformError>> {
    using R = std::invoke_result_t<Finish&, GAsyncResult*, GError**>;
    auto result = co_await gioAsyncResult(std::move(start));
    if (!result) co_return std::unexpected(result.error());
    GError* error = nullptr;
    if constexpr (std::is_void_v<R>) {
        finish(result->get(), &error);
        if (error) co_return std::unexpected(PlatformError::fromGError(error));
        co_return {};
    } else {
        R value = finish(result->get(), &error);
        if (error) co_return std::unexpected(PlatformError::fromGError(error));
        co_return value;
    }
}

}  // namespace morvane
