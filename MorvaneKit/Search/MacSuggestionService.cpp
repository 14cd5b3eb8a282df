#include "MorvaneKit/Search/MacSuggestionService.h"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include "MorvaneCore/Mobile/MobileSuggestions.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Search/TypedURL.h"

namespace morvane {

struct MacSuggestionService::Request {
    Handler done;
    GCancellable* cancellable = g_cancellable_new();
    SoupSession* session = nullptr;  // kept alive while the request runs
    guint timer = 0;
    guint idle = 0;                 // a pending made-up answer
    std::vector<std::string> fakeAnswer;
    bool finished = false;

    ~Request() {
        if (timer) g_source_remove(timer);
        if (idle) g_source_remove(idle);
        g_object_unref(cancellable);
        if (session) g_object_unref(session);
    }

    void cancel() {
        if (finished) return;
        finished = true;
        if (idle) {
            g_source_remove(idle);
            idle = 0;
        }
        if (timer) {
            g_source_remove(timer);
            timer = 0;
        }
        g_cancellable_cancel(cancellable);
    }

    void deliver(std::vector<std::string> list) {
        finished = true;
        if (timer) {
            g_source_remove(timer);
            timer = 0;
        }
        auto handler = std::move(done);
        if (handler) handler(std::move(list));
    }
};

namespace {

// One heap box per callback keeps the request alive until its callback has run.
struct Box {
    std::shared_ptr<MacSuggestionService::Request> request;
};

}  // namespace

MacSuggestionService::MacSuggestionService() : MacSuggestionService(Options{}) {}

MacSuggestionService::MacSuggestionService(Options options) : options_(std::move(options)) {
    // Nothing is stored and no cookies go either way: a session without a cookie jar or
    // cache feature.
    session_ = soup_session_new();
    soup_session_set_timeout(session_, static_cast<guint>((options_.timeout.count() + 999) / 1000));
    soup_session_set_idle_timeout(session_, static_cast<guint>((options_.timeout.count() + 999) / 1000));
}

MacSuggestionService::~MacSuggestionService() {
    cancel();
    task_.reset();
    g_object_unref(session_);
}

bool MacSuggestionService::hasRunningRequest() const { return task_ && !task_->finished; }

void MacSuggestionService::cancel() {
    if (task_) task_->cancel();
}

void MacSuggestionService::completions(std::string_view query, const MobileSearch& engine, Handler done) {
    cancel();
    const auto text = SearchText::trimSpacesAndTabs(query);

    if (options_.fake) {
        auto request = std::make_shared<Request>();
        request->done = std::move(done);
        if (!text.empty()) {
            for (int i = 1; i <= 9; ++i) request->fakeAnswer.push_back(fmt::format("{} {}", text, i));
        }
        task_ = request;
        request->idle = g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer data) -> gboolean {
                auto& r = *static_cast<Box*>(data)->request;
                r.idle = 0;
                r.deliver(std::move(r.fakeAnswer));
                return G_SOURCE_REMOVE;
            },
            new Box{request}, [](gpointer data) { delete static_cast<Box*>(data); });
        return;
    }

    // Addresses are opened, never sent to a search engine.
    if (text.empty() || engine.customTemplate || TypedURL::looksLikeURL(text, false)) {
        done({});
        return;
    }
    std::optional<std::string> address;
    if (options_.address) {
        address = options_.address(engine, text);
    } else if (auto url = engine.suggestURL(text)) {
        address = url->text;
    }
    SoupMessage* message = address ? soup_message_new("GET", address->c_str()) : nullptr;
    if (!message) {
        done({});
        return;
    }

    auto request = std::make_shared<Request>();
    request->done = std::move(done);
    request->session = static_cast<SoupSession*>(g_object_ref(session_));
    task_ = request;
    request->timer = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(options_.timeout.count()),
        [](gpointer data) -> gboolean {
            auto& r = *static_cast<Box*>(data)->request;
            r.timer = 0;
            g_cancellable_cancel(r.cancellable);
            return G_SOURCE_REMOVE;
        },
        new Box{request}, [](gpointer data) { delete static_cast<Box*>(data); });

    soup_session_send_and_read_async(
        session_, message, G_PRIORITY_DEFAULT, request->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Box> box(static_cast<Box*>(data));
            auto& r = *box->request;
            GError* error = nullptr;
            GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
            std::vector<std::string> list;
            if (body) {
                gsize size = 0;
                const auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
                list = MobileSuggestions::completions(std::string_view(bytes ? bytes : "", size));
                g_bytes_unref(body);
            }
            if (error) g_error_free(error);
            // A request the caller cancelled says nothing; a timed-out one answers empty.
            if (r.finished) return;
            r.deliver(std::move(list));
        },
        new Box{request});
    g_object_unref(message);
}

}  // namespace morvane
