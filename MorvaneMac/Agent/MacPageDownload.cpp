/*
 * Claims one WebKit download, lets it write into a private temporary folder and hands the finished
 * bytes back. Signal handlers record progress in a shared state and wake a waiting coroutine,
 * which then checks its condition again. Callers first watch a view or start an address, may wait
 * for the server's answer, and then wait for the whole file. Destroying the state ends the
 * transfer and removes the folder.
 */
#include "MorvaneMac/Agent/MacPageDownload.h"

#include <filesystem>
#include <system_error>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"

namespace morvane {

namespace fs = std::filesystem;

struct MacPageDownload::State {
    WebKitWebView* view = nullptr;  // compared only, never used: the view may go first
    GObjectRef<WebKitNetworkSession> session;
    GObjectRef<WebKitDownload> download;
    fs::path folder;
    std::int64_t maxBytes = 0;
    std::optional<std::string> suggestedName;
    std::optional<Failure> failure;
    bool responded = false;
    bool done = false;
    std::optional<ResumeOnce<void>> waiter;

    // The handlers hold a bare pointer to this state, so they are disconnected first. Cancelling
    // afterwards cannot call back into an object that is going away.
    ~State() {
        if (session) g_signal_handlers_disconnect_by_data(session.get(), this);
        if (download) {
            g_signal_handlers_disconnect_by_data(download.get(), this);
            if (!done) webkit_download_cancel(download.get());
        }
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }

    void wake() {
        if (!waiter) return;
        // The waiter is moved out and cleared before it resumes, so that a new waiter stored
        // during the resume is not wiped.
        ResumeOnce<void> once = std::move(*waiter);
        waiter.reset();
        once.resume();
    }

    // Stops the transfer for a reason of ours; the engine's own "failed" that follows is not news.
    void stop(Failure why) {
        // The first reason stands. A transfer stopped for its size still reports that if the time
        // limit passes later.
        if (!failure) failure = std::move(why);
        if (download && !done) webkit_download_cancel(download.get());
    }

    void claim(WebKitDownload* claimed, MacUserDownloads::AgentsDownload from) {
        download = GObjectRef<WebKitDownload>::retain(claimed);
        MacUserDownloads::markAsAgents(claimed, from);
        // One object claims one download, so it stops listening to the session here. The
        // download's own handlers are connected before control returns to the main loop.
        if (session) g_signal_handlers_disconnect_by_data(session.get(), this);
        g_signal_connect(claimed, "decide-destination", G_CALLBACK(onDecideDestination), this);
        g_signal_connect(claimed, "notify::response", G_CALLBACK(onResponse), this);
        g_signal_connect(claimed, "received-data", G_CALLBACK(onReceivedData), this);
        g_signal_connect(claimed, "failed", G_CALLBACK(onFailed), this);
        g_signal_connect(claimed, "finished", G_CALLBACK(onFinished), this);
        wake();
    }

    static void onStarted(WebKitNetworkSession*, WebKitDownload* started, gpointer data) {
        auto* state = static_cast<State*>(data);
        // Other views can share the session, so a download from another view is left alone.
        if (state->download || webkit_download_get_web_view(started) != state->view) return;
        state->claim(started, MacUserDownloads::AgentsDownload::ofResponse);
    }

    static gboolean onDecideDestination(WebKitDownload* download, const gchar* suggested, gpointer data) {
        auto* state = static_cast<State*>(data);
        // The suggested name is only reported to the caller. The file itself is always called
        // "download", so a name from the server never shapes the path.
        if (suggested && *suggested) state->suggestedName = suggested;
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, (state->folder / "download").c_str());
        return TRUE;
    }

    static void onResponse(WebKitDownload* download, GParamSpec*, gpointer data) {
        auto* state = static_cast<State*>(data);
        WebKitURIResponse* response = webkit_download_get_response(download);
        if (!response) return;
        // Set for an error status too. After a 404, waiting for the start succeeds and the failure
        // is told by `finished`.
        state->responded = true;
        state->wake();
        // An error page is not the file the page offered.
        if (const guint status = webkit_uri_response_get_status_code(response); status >= 400)
            return state->stop({Failure::Kind::failed, 0, "The server answered " + std::to_string(status) + "."});
        // A server may give no length, which reads as 0 and passes here. The count of received
        // bytes then enforces the limit.
        if (const guint64 length = webkit_uri_response_get_content_length(response);
            length > guint64(state->maxBytes))
            state->stop({Failure::Kind::tooBig, std::int64_t(length), {}});
    }

    static void onReceivedData(WebKitDownload* download, guint64, gpointer data) {
        auto* state = static_cast<State*>(data);
        // With a limit of 1000, exactly 1000 bytes pass and 1001 stop the transfer. The size
        // reported is what had arrived by then, not the full length.
        if (const guint64 received = webkit_download_get_received_data_length(download);
            received > guint64(state->maxBytes))
            state->stop({Failure::Kind::tooBig, std::int64_t(received), {}});
    }

    // No wake is needed here, because WebKit emits "finished" after "failed".
    static void onFailed(WebKitDownload*, GError* error, gpointer data) {
        auto* state = static_cast<State*>(data);
        if (!state->failure)
            state->failure = Failure{Failure::Kind::failed, 0, error && error->message ? error->message : ""};
    }

    static void onFinished(WebKitDownload*, gpointer data) {
        auto* state = static_cast<State*>(data);
        // Marking it as answered also releases a wait for the start when the download ended before
        // any response.
        state->done = state->responded = true;
        state->wake();
    }

    Task<void> waitOnce() {
        // There is room for one waiter, so two waits on the same object must not overlap.
        auto woke = co_await withResumeOnce<void>([this](ResumeOnce<void> once) { waiter = std::move(once); });
        (void)woke;
    }

    // Waits event by event until `ready` holds; false when the limit passes or the task is cancelled.
    Task<bool> waitFor(bool (*ready)(const State&), std::chrono::milliseconds limit) {
        // The end is fixed once, so wakes do not extend the limit: with 10 seconds allowed and a
        // wake after 4, the next wait gets at most 6.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!ready(*this)) {
            if (co_await isCancelled()) co_return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) co_return false;
            auto waiting = withDeadline(left, std::string("download"), waitOnce());
            auto waited = co_await std::move(waiting);
            // The condition is checked once more, in case it came true just as the wait ended.
            if (!waited) co_return ready(*this);
        }
        co_return true;
    }
};

namespace {

std::shared_ptr<MacPageDownload::State> makeState(WebKitWebView* view, std::int64_t maxBytes) {
    auto state = std::make_shared<MacPageDownload::State>();
    state->view = view;
    state->maxBytes = maxBytes;
    // If no folder can be made, the path stays empty and `finished` reports that there is no place
    // to keep the file.
    if (gchar* made = g_dir_make_tmp("morvane-download-XXXXXX", nullptr)) {
        state->folder = made;
        g_free(made);
    }
    return state;
}

}  // namespace

std::shared_ptr<MacPageDownload> MacPageDownload::watch(WebKitWebView* view, std::int64_t maxBytes) {
    auto state = makeState(view, maxBytes);
    // Without a view nothing is ever claimed, and waiting for the start ends in false.
    if (WebKitNetworkSession* session = view ? webkit_web_view_get_network_session(view) : nullptr) {
        state->session = GObjectRef<WebKitNetworkSession>::retain(session);
        g_signal_connect(session, "download-started", G_CALLBACK(State::onStarted), state.get());
    }
    return std::shared_ptr<MacPageDownload>(new MacPageDownload(std::move(state)));
}

std::shared_ptr<MacPageDownload> MacPageDownload::start(WebKitWebView* view, const std::string& address,
                                                        std::int64_t maxBytes) {
    auto state = makeState(view, maxBytes);
    if (view)
        if (auto download = GObjectRef<WebKitDownload>::adopt(webkit_web_view_download_uri(view, address.c_str())))
            state->claim(download.get(), MacUserDownloads::AgentsDownload::byAddress);
    return std::shared_ptr<MacPageDownload>(new MacPageDownload(std::move(state)));
}

MacPageDownload::~MacPageDownload() = default;

Task<bool> MacPageDownload::started(std::chrono::milliseconds limit) {
    auto claimed = [](const State& s) { return s.download && s.responded; };
    co_return co_await state_->waitFor(+claimed, limit);
}

Task<std::expected<MacPageDownload::Arrived, MacPageDownload::Failure>> MacPageDownload::finished(
    std::chrono::milliseconds limit) {
    using Result = std::expected<Arrived, Failure>;
    State& state = *state_;
    if (!state.download) co_return Result(std::unexpect, Failure{Failure::Kind::failed, 0, "No download began."});
    auto over = [](const State& s) { return s.done; };
    const bool ended = co_await state.waitFor(+over, limit);
    if (!ended) {
        // Cancelling the waiting task also leads here, so it too is reported as timed out unless
        // an earlier reason was recorded.
        state.stop({Failure::Kind::timedOut, 0, {}});
        co_return Result(std::unexpect, *state.failure);
    }
    if (state.failure) co_return Result(std::unexpect, *state.failure);
    if (state.folder.empty()) co_return Result(std::unexpect, Failure{Failure::Kind::failed, 0, "No place to keep it."});

    const char* written = webkit_download_get_destination(state.download.get());
    fs::path path = written ? fs::path(written) : state.folder / "download";
    auto read = [path] { return readFile(path); };
    // Reading the file on a worker keeps the main thread free.
    auto bytes = co_await runOnWorker(std::move(read));
    // There are two layers of failure: the worker's own, then that of the file read.
    if (!bytes) co_return Result(std::unexpect, Failure{Failure::Kind::failed, 0, bytes.error().message});
    if (!*bytes) co_return Result(std::unexpect, Failure{Failure::Kind::failed, 0, bytes->error()});
    // The limit is checked again on the bytes actually read, whatever the earlier signals counted.
    if (std::int64_t(bytes->value().size()) > state.maxBytes)
        co_return Result(std::unexpect, Failure{Failure::Kind::tooBig, std::int64_t(bytes->value().size()), {}});

    Arrived arrived;
    arrived.bytes = std::move(bytes->value());
    arrived.suggestedName = state.suggestedName;
    WebKitURIResponse* response = webkit_download_get_response(state.download.get());
    // The response's address is preferred. Without one the request's is used, and failing that the
    // empty string.
    if (const char* uri = response ? webkit_uri_response_get_uri(response) : nullptr) arrived.address = uri;
    else if (WebKitURIRequest* request = webkit_download_get_request(state.download.get()))
        arrived.address = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
    if (const char* type = response ? webkit_uri_response_get_mime_type(response) : nullptr; type && *type)
        arrived.mimeType = type;
    co_return arrived;
}

}  // namespace morvane
