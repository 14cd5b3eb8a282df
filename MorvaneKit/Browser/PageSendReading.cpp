#include "MorvaneKit/Browser/PageSendReading.h"

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane::PageSendReading {

namespace {

constexpr std::size_t linesAtMost = 16;

std::vector<std::string> strings(GVariant* array) {
    std::vector<std::string> out;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const char* text = nullptr;
    while (out.size() < linesAtMost && g_variant_iter_next(&iter, "&s", &text)) out.emplace_back(text);
    return out;
}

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
    auto asking = ask(view, "morvane.sendReading");
    GVariant* answer = co_await std::move(asking);
    if (!answer) co_return out;
    if (g_variant_is_of_type(answer, G_VARIANT_TYPE("(bas)"))) {
        gboolean held = FALSE;
        GVariant* lines = nullptr;
        g_variant_get(answer, "(b@as)", &held, &lines);
        out.reached = true;
        out.held = held;
        out.lines = strings(lines);
        g_variant_unref(lines);
    }
    g_variant_unref(answer);
    co_return out;
}

void grant(WebKitWebView* view, const std::vector<Grant>& grants) {
    if (!view) return;
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(xas)"));
    for (const auto& grant : grants) {
        GVariantBuilder lines;
        g_variant_builder_init(&lines, G_VARIANT_TYPE("as"));
        for (const auto& line : grant.lines) g_variant_builder_add(&lines, "s", line.c_str());
        g_variant_builder_add(&builder, "(x@as)", static_cast<gint64>(grant.sends), g_variant_builder_end(&lines));
    }
    // Sent before the hold's own message, which the page takes after it.
    webkit_web_view_send_message_to_page(
        view, webkit_user_message_new("morvane.sendGrant", g_variant_new("(@a(xas))", g_variant_builder_end(&builder))),
        nullptr, nullptr, nullptr);
}

Task<std::vector<std::string>> unapproved(WebKitWebView* view) {
    std::vector<std::string> out;
    if (!view) co_return out;
    auto asking = ask(view, "morvane.sendUnapproved");
    GVariant* answer = co_await std::move(asking);
    if (!answer) co_return out;
    if (g_variant_is_of_type(answer, G_VARIANT_TYPE("(as)"))) {
        GVariant* lines = g_variant_get_child_value(answer, 0);
        out = strings(lines);
        g_variant_unref(lines);
    }
    g_variant_unref(answer);
    co_return out;
}

}  // namespace morvane::PageSendReading
