/*
 * Carries questions and grants between the browser side and a page's web process as WebKit user
 * messages. Questions go through a coroutine that awaits the reply and hands its parameters on as
 * an owned reference, which the asker unpacks and releases. Grants go out without waiting for an
 * answer. The last grants and the lines reported as sent on them are stored on the view object
 * itself, so they outlive a single web process and can be sent again to the next. Granting must
 * come first: it sets up both the stored list and the handler that fills it.
 */
#include "MorvaneKit/Browser/PageSendReading.h"

#include <algorithm>

#include "MorvaneCore/Page/PageSendMessages.h"

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane::PageSendReading {

namespace {

constexpr std::size_t linesAtMost = 16;

// The reply's parameters to one message to the page, or nothing.
Task<GVariant*> ask(WebKitWebView* view, const char* name) {
    // This reference keeps the view alive while the coroutine is suspended; the finish call after
    // the await needs it too.
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    WebKitUserMessage* message = webkit_user_message_new(name, nullptr);
    auto result = co_await gioAsyncResult([&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_send_message_to_page(kept.get(), message, c, cb, data);
    });
    // A failed wait and a reply without parameters both come back as null, so callers can't tell
    // them apart. A non-null result is the caller's to unref.
    if (!result) co_return nullptr;
    co_return replyParameters(kept.get(), result->get());
}

}  // namespace

GVariant* list(const std::vector<std::string>& strings) {
    // The pointers borrow from the strings, so those must stay unchanged until the call below
    // returns. The length is passed along because the array has no closing null.
    std::vector<const char*> raw;
    raw.reserve(strings.size());
    for (const auto& text : strings) raw.push_back(text.c_str());
    return morvaneHoldList(raw.data(), static_cast<gssize>(raw.size()));
}

std::vector<std::string> taken(char** strings) {
    std::vector<std::string> out;
    // Each string is copied before the whole array is freed. Null skips the loop, and g_strfreev
    // accepts it, so the result is simply empty.
    for (char** one = strings; one && *one; ++one) out.emplace_back(*one);
    g_strfreev(strings);
    return out;
}

GVariant* replyParameters(WebKitWebView* view, GAsyncResult* result) {
    GError* error = nullptr;
    WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(view, result, &error);
    if (error) g_error_free(error);
    if (!reply) return nullptr;
    GVariant* answer = webkit_user_message_get_parameters(reply);
    // The parameters belong to the reply, so they need a reference of their own before the reply
    // is released; without it the caller could be left with a freed variant.
    if (answer) g_variant_ref(answer);
    g_object_unref(reply);
    return answer;
}

Task<Reading> read(WebKitWebView* view) {
    Reading out;
    if (!view) co_return out;
    auto asking = ask(view, MORVANE_HOLD_READING);
    GVariant* answer = co_await std::move(asking);
    if (!answer) co_return out;
    gboolean held = FALSE;
    char** lines = nullptr;
    // reached turns true only when the answer also reads properly. A null view, no reply and an
    // unreadable one all leave it false with no lines, which differs from a page that answered
    // with an empty list.
    if (morvaneHoldReadingRead(answer, linesAtMost, &held, &lines)) {
        out.reached = true;
        out.held = held;
        out.lines = taken(lines);
    }
    g_variant_unref(answer);
    co_return out;
}

namespace {
constexpr const char* grantsKey = "morvane-send-grants";
constexpr const char* wentKey = "morvane-send-went";
constexpr std::size_t wentAtMost = 250;

// What went on the view's approvals, as its gates told it, in whichever web process.
std::vector<std::string>* wentOf(WebKitWebView* view, bool create) {
    auto* went = static_cast<std::vector<std::string>*>(g_object_get_data(G_OBJECT(view), wentKey));
    if (!went && create) {
        went = new std::vector<std::string>();
        g_object_set_data_full(G_OBJECT(view), wentKey, went, [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
        g_signal_connect(view, "user-message-received", G_CALLBACK(+[](WebKitWebView* from, WebKitUserMessage* message, gpointer) -> gboolean {
            // Returning FALSE leaves messages of other names to further handlers. Reports of this
            // name are claimed with TRUE even when the line is a duplicate, unreadable or past the
            // cap.
            if (g_strcmp0(webkit_user_message_get_name(message), MORVANE_HOLD_WENT) != 0) return FALSE;
            const char* line = nullptr;
            auto* lines = wentOf(from, false);
            if (lines && lines->size() < wentAtMost &&
                morvaneHoldTextRead(webkit_user_message_get_parameters(message), MORVANE_HOLD_TEXT_AT_MOST, &line) &&
                std::find(lines->begin(), lines->end(), line) == lines->end())
                lines->emplace_back(line);
            return TRUE;
        }), nullptr);
    }
    return went;
}

void sendGrants(WebKitWebView* view, const std::vector<Grant>& grants) {
    GVariantBuilder builder;
    morvaneHoldGrantsBegin(&builder);
    for (const auto& grant : grants) morvaneHoldGrantsAdd(&builder, static_cast<gint64>(grant.approval), list(grant.lines));
    // Sent before the hold's own message, which the page takes after it.
    webkit_web_view_send_message_to_page(view, webkit_user_message_new(MORVANE_HOLD_GRANT, morvaneHoldGrantsEnd(&builder)),
                                         nullptr, nullptr, nullptr);
}
}  // namespace

// The list of what went survives only if the approval numbers are the same in the same order:
// after 4, 7 another 4, 7 keeps it, while 7, 4 or just 4 empties it. Changed lines under unchanged
// numbers don't count as a difference.
void grant(WebKitWebView* view, const std::vector<Grant>& grants) {
    if (!view) return;
    // Other approvals than the last ones: nothing went on them yet.
    const auto* before = static_cast<const std::vector<Grant>*>(g_object_get_data(G_OBJECT(view), grantsKey));
    const auto ids = [](const std::vector<Grant>& all) {
        std::vector<std::int64_t> out;
        for (const auto& one : all) out.push_back(one.approval);
        return out;
    };
    // The handler has to be connected before the grants are sent, or an early report would find no
    // one listening.
    auto* went = wentOf(view, true);
    if (!before || ids(*before) != ids(grants)) went->clear();
    // Storing the new copy deletes the old one, so before must not be used from here on.
    g_object_set_data_full(G_OBJECT(view), grantsKey, new std::vector<Grant>(grants),
                           [](gpointer data) { delete static_cast<std::vector<Grant>*>(data); });
    sendGrants(view, grants);
}

void regrant(WebKitWebView* view) {
    // Does nothing for a view that was never granted anything. An empty grant list is still
    // stored, and so is sent again.
    const auto* grants = view ? static_cast<const std::vector<Grant>*>(g_object_get_data(G_OBJECT(view), grantsKey)) : nullptr;
    if (!grants) return;
    sendGrants(view, *grants);
    // Each send of the action goes once in whatever web process its documents load.
    if (const auto* went = wentOf(view, false); went && !went->empty())
        webkit_web_view_send_message_to_page(view, webkit_user_message_new(MORVANE_HOLD_WENT, morvaneHoldLinesNew(list(*went))),
                                             nullptr, nullptr, nullptr);
}

// Returns a copy, so a later grant that empties the stored list doesn't change what the caller
// holds.
std::vector<std::string> went(WebKitWebView* view) {
    const auto* lines = view ? wentOf(view, false) : nullptr;
    return lines ? *lines : std::vector<std::string>{};
}

// An empty result can mean that nothing was kept back or that the page gave no usable answer;
// unlike read, this has no flag to tell which.
Task<std::vector<std::string>> unapproved(WebKitWebView* view) {
    std::vector<std::string> out;
    if (!view) co_return out;
    auto asking = ask(view, MORVANE_HOLD_UNAPPROVED);
    GVariant* answer = co_await std::move(asking);
    if (!answer) co_return out;
    char** lines = nullptr;
    if (morvaneHoldLinesRead(answer, linesAtMost, &lines)) out = taken(lines);
    g_variant_unref(answer);
    co_return out;
}

}  // namespace morvane::PageSendReading
