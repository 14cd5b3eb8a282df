#include "MorvaneKit/Browser/PageSendReading.h"

#include "MorvaneCore/Page/PageSendMessages.h"

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane::PageSendReading {

namespace {

constexpr std::size_t linesAtMost = 16;

// The reply's parameters to one message to the page, or nothing.
Task<GVariant*> ask(WebKitWebView* view, const char* name) {
    auto kept = GObjectRef<WebKitWebView>::retain(view);
    WebKitUserMessage* message = webkit_user_message_new(name, nullptr);
    auto result = co_await gioAsyncResult([&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_send_message_to_page(kept.get(), message, c, cb, data);
    });
    if (!result) co_return nullptr;
    co_return replyParameters(kept.get(), result->get());
}

}  // namespace

GVariant* list(const std::vector<std::string>& strings) {
    std::vector<const char*> raw;
    raw.reserve(strings.size());
    for (const auto& text : strings) raw.push_back(text.c_str());
    return morvaneHoldList(raw.data(), static_cast<gssize>(raw.size()));
}

std::vector<std::string> taken(char** strings) {
    std::vector<std::string> out;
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

void sendGrants(WebKitWebView* view, const std::vector<Grant>& grants) {
    GVariantBuilder builder;
    morvaneHoldGrantsBegin(&builder);
    for (const auto& grant : grants) morvaneHoldGrantsAdd(&builder, static_cast<gint64>(grant.approval), list(grant.lines));
    // Sent before the hold's own message, which the page takes after it.
    webkit_web_view_send_message_to_page(view, webkit_user_message_new(MORVANE_HOLD_GRANT, morvaneHoldGrantsEnd(&builder)),
                                         nullptr, nullptr, nullptr);
}
}  // namespace

void grant(WebKitWebView* view, const std::vector<Grant>& grants) {
    if (!view) return;
    g_object_set_data_full(G_OBJECT(view), grantsKey, new std::vector<Grant>(grants),
                           [](gpointer data) { delete static_cast<std::vector<Grant>*>(data); });
    sendGrants(view, grants);
}

void regrant(WebKitWebView* view) {
    const auto* grants = view ? static_cast<const std::vector<Grant>*>(g_object_get_data(G_OBJECT(view), grantsKey)) : nullptr;
    if (grants) sendGrants(view, *grants);
}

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
