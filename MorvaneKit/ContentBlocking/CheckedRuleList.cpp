/*
 * Compiles a block list through WebKit's filter store and narrows down the rules it refuses.
 * `save` filters and serialises typed rules, then hands the JSON texts and its count of left-out
 * rules to `saveObjects`. That tries the whole list first; only after a refusal, and a check that
 * the store still takes a known rule, does `findRefused` halve the list. Both work on one
 * `dropped` vector, so the last save holds exactly the rules not marked there.
 */
#include "MorvaneKit/ContentBlocking/CheckedRuleList.h"

#include <optional>
#include <utility>

#include "MorvaneCore/ContentBlocking/ContentRuleCheck.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane {
namespace {

// Takes over the caller's reference instead of adding one. The null check is needed because a
// `shared_ptr` built with a deleter runs it for a null pointer too.
std::shared_ptr<WebKitUserContentFilter> adopt(WebKitUserContentFilter* filter) {
    return std::shared_ptr<WebKitUserContentFilter>(filter, [](WebKitUserContentFilter* f) {
        if (f) webkit_user_content_filter_unref(f);
    });
}

std::string joined(const std::vector<std::string>& objects, std::size_t begin, std::size_t end, const std::vector<bool>& dropped) {
    std::string out = "[";
    for (std::size_t i = begin; i < end; ++i) {
        if (dropped[i]) continue;
        // Tests the text and not the index, since the first objects may be dropped: with b dropped
        // from a, b, c the result is [a,c], and with all dropped it is [].
        if (out.size() > 1) out += ',';
        out += objects[i];
    }
    return out + "]";
}

// With `filter` null, `refused` tells whether a search for bad rules makes sense; if it is false,
// `error` holds the store's message, which may be empty.
struct Attempt {
    std::shared_ptr<WebKitUserContentFilter> filter;
    bool refused = false;  // WebKit refused the rules themselves
    std::string error;     // the store failed
};

Task<Attempt> attempt(WebKitUserContentFilterStore* store, std::string identifier, std::string json) {
    GBytes* source = g_bytes_new(json.data(), json.size());
    // Points into the coroutine's own copy of the identifier, which lives in its frame and so
    // outlasts the suspension below.
    const char* id = identifier.c_str();
    auto start = [store, id, source](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_user_content_filter_store_save(store, id, source, c, cb, data);
    };
    auto awaited = gioAsyncResult(start);
    auto result = co_await std::move(awaited);
    g_bytes_unref(source);
    if (!result) co_return Attempt{nullptr, false, result.error().message};
    GError* error = nullptr;
    WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(store, result->get(), &error);
    if (error) {
        // Only this code counts as a refusal. Other errors, like a failed wait above, say nothing
        // about the rules and must not get any of them dropped.
        const bool refused = error->domain == WEBKIT_USER_CONTENT_FILTER_ERROR &&
                             error->code == WEBKIT_USER_CONTENT_FILTER_ERROR_INVALID_SOURCE;
        Attempt out{nullptr, refused, error->message ? error->message : ""};
        g_error_free(error);
        co_return out;
    }
    co_return Attempt{adopt(filter), false, {}};
}

// Marks in `dropped` the objects of [begin, end) that WebKit refuses, one compile per half.
Task<std::optional<std::string>> findRefused(WebKitUserContentFilterStore* store, std::string probe,
                                             const std::vector<std::string>& objects, std::size_t begin, std::size_t end,
                                             std::vector<bool>& dropped) {
    if (begin >= end) co_return std::nullopt;
    auto trying = attempt(store, probe, joined(objects, begin, end, dropped));
    auto tried = co_await std::move(trying);
    if (tried.filter) co_return std::nullopt;
    if (!tried.refused) co_return tried.error;
    if (end - begin == 1) {
        dropped[begin] = true;
        co_return std::nullopt;
    }
    // At least two objects remain here, so neither half is empty and the recursion ends. With
    // objects 0 to 3 and only 2 bad: 0–3 is refused, 0–1 passes, 2–3 is refused, 2 is refused and
    // marked, 3 passes.
    const std::size_t middle = begin + (end - begin) / 2;
    auto left = findRefused(store, probe, objects, begin, middle, dropped);
    // The halves must run one after the other, as both save under the same probe identifier. A
    // store failure stops the search at once.
    if (auto failed = co_await std::move(left)) co_return failed;
    auto right = findRefused(store, probe, objects, middle, end, dropped);
    co_return co_await std::move(right);
}

std::string storeFailure(const std::string& detail) {
    return "Morvane couldn't save the block list's rules" + (detail.empty() ? std::string(".") : ": " + detail);
}

}  // namespace

Task<std::expected<CheckedRuleList, std::string>> CheckedRuleList::save(WebKitUserContentFilterStore* store, std::string identifier,
                                                                        std::vector<FilterList::Rule> rules) {
    std::vector<std::string> objects;
    objects.reserve(rules.size());
    std::int64_t refused = 0;
    for (const auto& rule : rules) {
        const bool selectorOK = rule.action.kind != FilterList::Action::Kind::hide || ContentRuleCheck::takesSelector(rule.action.selector);
        if (!selectorOK || !ContentRuleCheck::takesURLFilter(rule.trigger.urlFilter)) {
            ++refused;
            continue;
        }
        try {
            objects.push_back(rule.json().dump());
        } catch (...) {
            ++refused;  // text that is no UTF-8
        }
    }
    auto saving = saveObjects(store, std::move(identifier), std::move(objects), refused);
    co_return co_await std::move(saving);
}

Task<std::expected<CheckedRuleList, std::string>> CheckedRuleList::saveObjects(WebKitUserContentFilterStore* store,
                                                                               std::string identifier,
                                                                               std::vector<std::string> objects,
                                                                               std::int64_t refusedBefore) {
    if (objects.empty()) co_return std::unexpected(std::string("The block list has no rules Morvane can use."));
    std::vector<bool> dropped(objects.size(), false);
    auto trying = attempt(store, identifier, joined(objects, 0, objects.size(), dropped));
    auto first = co_await std::move(trying);
    if (first.filter) co_return CheckedRuleList{first.filter, refusedBefore};
    if (!first.refused) co_return std::unexpected(storeFailure(first.error));

    // Test lists go under a name of their own, so that a passing half never replaces the rules
    // stored under `identifier`.
    const std::string probe = identifier + "-probe";
    // The store answers a failed write as refused rules too: a list it must take tells them apart.
    auto checking = attempt(store, probe, R"([{"trigger":{"url-filter":"^morvane-probe:"},"action":{"type":"block"}}])");
    auto check = co_await std::move(checking);
    if (!check.filter) co_return std::unexpected(storeFailure(first.error));
    auto finding = findRefused(store, probe, objects, 0, objects.size(), dropped);
    auto failed = co_await std::move(finding);
    webkit_user_content_filter_store_remove(store, probe.c_str(), nullptr, +[](GObject* object, GAsyncResult* result, gpointer) {
        webkit_user_content_filter_store_remove_finish(WEBKIT_USER_CONTENT_FILTER_STORE(object), result, nullptr);
    }, nullptr);
    if (failed) co_return std::unexpected(storeFailure(*failed));
    std::int64_t refused = refusedBefore;
    for (bool d : dropped) refused += d;
    // Compares this call's share alone: with 2 refused before and 3 of 10 marked here, `refused`
    // is 5, and 3 is not 10, so seven rules are saved.
    if (refused - refusedBefore == static_cast<std::int64_t>(objects.size()))
        co_return std::unexpected(std::string("The block list has no rules Morvane can use."));
    // If both halves passed on their own, nothing is marked and this sends the same list again; a
    // second refusal then ends as an error.
    auto retrying = attempt(store, identifier, joined(objects, 0, objects.size(), dropped));
    auto again = co_await std::move(retrying);
    if (!again.filter) co_return std::unexpected(storeFailure(again.error));
    co_return CheckedRuleList{again.filter, refused};
}

}  // namespace morvane
