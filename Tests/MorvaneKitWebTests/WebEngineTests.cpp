#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Page/MobileUserAgent.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/MainLoopWait.h"

namespace {

std::string fixtureURI(const char* name) {
    g_autofree char* uri =
        g_filename_to_uri((std::string(MORVANE_FIXTURES_DIR) + "/pages/" + name).c_str(), nullptr, nullptr);
    return uri;
}

struct Call {
    std::string result, error;
    bool done = false;
};

void finishCall(GObject* source, GAsyncResult* result, gpointer data, bool async) {
    auto* call = static_cast<Call*>(data);
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value =
        async ? webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error)
              : webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error) {
        call->error = error->message;
    } else if (value) {
        g_autofree char* text = jsc_value_to_string(value);
        call->result = text;
    }
    call->done = true;
}

void evaluate(WebKitWebView* view, const char* script, Call& call) {
    webkit_web_view_evaluate_javascript(
        view, script, -1, nullptr, nullptr, nullptr,
        +[](GObject* s, GAsyncResult* r, gpointer d) { finishCall(s, r, d, false); }, &call);
    ASSERT_TRUE(morvane::test::runUntil([&] { return call.done; }));
}

// A web view that is never put in a window still loads and runs scripts; the application's
// machinery lives in the "morvane" world, apart from the page's own scripts but on the same DOM.
TEST(WebEngine, IsolatedWorldScriptGetsAReplyThroughAMessageHandler) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    ASSERT_TRUE(webkit_user_content_manager_register_script_message_handler_with_reply(manager, "echo", "morvane"));
    std::string received;
    g_signal_connect(manager, "script-message-with-reply-received::echo",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* answer,
                                    gpointer data) -> gboolean {
                         g_autofree char* text = jsc_value_to_string(value);
                         *static_cast<std::string*>(data) = text;
                         g_autoptr(JSCValue) result = jsc_value_new_string(
                             jsc_value_get_context(value), (std::string("echo:") + text).c_str());
                         webkit_script_message_reply_return_value(answer, result);
                         return TRUE;
                     }),
                     &received);

    auto* view = WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr)));
    g_object_unref(manager);
    bool finished = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                     }),
                     &finished);
    webkit_web_view_load_uri(view, fixtureURI("hello.html").c_str());
    // The title may arrive just after the load has finished.
    ASSERT_TRUE(morvane::test::runUntil([&] { return finished && webkit_web_view_get_title(view); }));
    EXPECT_STREQ(webkit_web_view_get_title(view), "Hello fixture");

    Call page;
    evaluate(view, "window.pageSecret = 'seen'; 1", page);

    Call call;
    const char* body =
        "const heading = document.getElementById('greeting').textContent;"
        "const answer = await window.webkit.messageHandlers.echo.postMessage(heading);"
        "return answer + '|' + (typeof window.pageSecret);";
    webkit_web_view_call_async_javascript_function(
        view, body, -1, nullptr, "morvane", nullptr, nullptr,
        +[](GObject* s, GAsyncResult* r, gpointer d) { finishCall(s, r, d, true); }, &call);
    ASSERT_TRUE(morvane::test::runUntil([&] { return call.done; }));
    EXPECT_EQ(call.error, "");
    EXPECT_EQ(received, "Hello from the fixture");
    EXPECT_EQ(call.result, "echo:Hello from the fixture|undefined");

    // The handler exists only in its own world: the page's scripts cannot reach it.
    Call fromPage;
    evaluate(view, "typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.echo)",
             fromPage);
    EXPECT_EQ(fromPage.result, "undefined");
    g_object_unref(view);
}

// The tablet edition's name goes after the engine's own user agent, and a page reads it there.
TEST(WebEngine, APageReadsTheTabletNameInItsUserAgent) {
    auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    const std::string name = morvane::MobileUserAgent::applicationName("17.1");
    const std::string agent = std::string(webkit_settings_get_user_agent(settings)) + " " + name;
    webkit_settings_set_user_agent(settings, agent.c_str());
    bool finished = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                     }),
                     &finished);
    webkit_web_view_load_uri(view, fixtureURI("hello.html").c_str());
    ASSERT_TRUE(morvane::test::runUntil([&] { return finished; }));

    Call read;
    evaluate(view, "navigator.userAgent", read);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.result, agent);
    EXPECT_TRUE(read.result.ends_with(" Version/17.1 Mobile/15E148 Safari/604.1")) << read.result;
    EXPECT_TRUE(morvane::MobileUserAgent::readsAsSafari(read.result));
    g_object_unref(view);
}

}  // namespace
