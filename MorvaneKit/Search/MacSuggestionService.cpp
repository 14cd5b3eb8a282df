/*
 * Answers a query with a list of completions in one of three ways: at once with an empty list,
 * from an idle callback with made-up entries, or from a spawned fetch under a deadline. Each
 * pending answer lives in a Request, whose finished flag lets either cancel or deliver take
 * effect, whichever comes first. A new query cancels the old Request before anything else, so a
 * late answer cannot follow a newer one.
 */
#include "MorvaneKit/Search/MacSuggestionService.h"

#include <fmt/format.h>

#include "MorvaneCore/Search/MobileSuggestions.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Search/TypedURL.h"
#include "MorvaneKit/Platform/Deadline.h"

namespace morvane {

struct MacSuggestionService::Request {
    Handler done;
    TaskHandle task;
    guint idle = 0;  // a pending made-up answer
    std::vector<std::string> fakeAnswer;
    bool finished = false;

    ~Request() {
        if (idle) g_source_remove(idle);
    }

    void cancel() {
        if (finished) return;
        finished = true;
        done = nullptr;
        if (idle) {
            g_source_remove(idle);
            idle = 0;
        }
        if (task.isValid()) task.cancel();
    }

    void deliver(std::vector<std::string> list) {
        if (finished) return;
        finished = true;
        // The handler is moved out and finished is already set, so a handler that calls cancel or
        // starts another query does not run twice.
        auto handler = std::move(done);
        if (handler) handler(std::move(list));
    }
};

namespace {

// Every failure, a time-out included, is an empty list; the status is not looked at.
Task<std::vector<std::string>> readCompletions(Task<std::expected<HTTPResult, PlatformError>> fetch, std::chrono::milliseconds limit) {
    auto result = co_await withDeadline(limit, "Search suggestions", std::move(fetch));
    // The first test catches the deadline, the second a failed fetch.
    if (!result || !*result) co_return std::vector<std::string>{};
    co_return MobileSuggestions::completions((*result)->body);
}

// GLib passes only a plain pointer, so this box carries a shared reference through it. The destroy
// callback deletes the box whether the source ran or was removed.
struct Box {
    std::shared_ptr<MacSuggestionService::Request> request;
};

}  // namespace

MacSuggestionService::MacSuggestionService() : MacSuggestionService(Options{}) {}

MacSuggestionService::MacSuggestionService(Options options) : options_(std::move(options)) {}

MacSuggestionService::~MacSuggestionService() { cancel(); }

// task_ keeps a finished request until the next query replaces it, so a set pointer alone does not
// mean that one is running.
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
            // "cat" gives "cat 1" to "cat 9"; an empty query still answers later, with an empty
            // list.
            for (int i = 1; i <= 9; ++i) request->fakeAnswer.push_back(fmt::format("{} {}", text, i));
        }
        task_ = request;
        request->idle = g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer data) -> gboolean {
                auto& r = *static_cast<Box*>(data)->request;
                // Returning G_SOURCE_REMOVE ends this source, so its id is cleared first;
                // otherwise cancel or the destructor could remove a source that is gone.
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
        address = url->absoluteString();
    }
    if (!address) {
        done({});
        return;
    }

    auto request = std::make_shared<Request>();
    request->done = std::move(done);
    task_ = request;
    // The request owns the task, so a strong reference in the task's callback could form a cycle
    // that keeps both alive.
    std::weak_ptr<Request> weak = request;
    request->task = spawn(readCompletions(client_.fetch(HTTPRequest::get(*address), 1 << 20), options_.timeout),
                          [weak](std::vector<std::string> list) {
                              // A cancelled request has dropped its handler and says nothing.
                              if (auto r = weak.lock()) r->deliver(std::move(list));
                          });
}

}  // namespace morvane
