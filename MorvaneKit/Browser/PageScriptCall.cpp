#include "MorvaneKit/Browser/PageScriptCall.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "MorvaneKit/Browser/PageScriptRunner.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

namespace {

// A JavaScript string literal: the error a guarded script gets in a frame without the guard.
constexpr const char* unguardedFrameError =
    "\"The page-script guard isn't running in that frame, so Morvane didn't run the script there.\"";

ScriptCallError fromPlatform(const PlatformError& error) {
    return ScriptCallError{error.domain, error.gioCode, error.message};
}

Task<std::expected<std::optional<std::string>, ScriptCallError>> askFrame(GObjectRef<WebKitWebView> view,
                                                                          WebKitUserMessage* message);

Task<std::expected<std::optional<std::string>, ScriptCallError>> evaluateFrame(GObjectRef<WebKitWebView> view,
                                                                               FrameHandle frame, std::string world,
                                                                               std::string body,
                                                                               PageScriptCall::Arguments arguments) {
    GVariantBuilder names;
    g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
    JSONValue values = JSONValue::array();
    for (const auto& [name, value] : arguments) {
        g_variant_builder_add(&names, "s", name.c_str());
        values.push(JSONValue(value));
    }
    std::string valuesJSON = values.compactText();
    GVariant* params = g_variant_new("(tsasss)", static_cast<guint64>(frame.frameId), body.c_str(), &names,
                                     valuesJSON.c_str(), world.c_str());
    co_return co_await askFrame(std::move(view), webkit_user_message_new("morvane.frameCall", params));
}

Task<std::expected<std::optional<std::string>, ScriptCallError>> askFrame(GObjectRef<WebKitWebView> view,
                                                                          WebKitUserMessage* message) {
    WebKitWebView* raw = view.get();
    auto result = co_await gioAsyncResult([&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_send_message_to_page(raw, message, c, cb, data);
    });
    if (!result) co_return std::unexpected(fromPlatform(result.error()));
    GError* error = nullptr;
    WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(raw, result->get(), &error);
    if (error) {
        ScriptCallError failure{error->domain, error->code, error->message ? error->message : ""};
        g_error_free(error);
        co_return std::unexpected(std::move(failure));
    }
    GVariant* answer = reply ? webkit_user_message_get_parameters(reply) : nullptr;
    if (!answer || !g_variant_is_of_type(answer, G_VARIANT_TYPE("(bs)"))) {
        if (reply) g_object_unref(reply);
        co_return std::unexpected(ScriptCallError{0, 0, "The frame gave no answer."});
    }
    gboolean ok = FALSE;
    const char* text = nullptr;
    g_variant_get(answer, "(b&s)", &ok, &text);
    std::string copy = text ? text : "";
    g_object_unref(reply);
    if (!ok) co_return std::unexpected(ScriptCallError{0, 0, std::move(copy)});
    if (copy == "\x01") co_return std::optional<std::string>();
    co_return std::optional<std::string>(std::move(copy));
}

}  // namespace

namespace PageScriptCall {

Task<std::expected<std::optional<std::string>, ScriptCallError>> evaluate(WebKitWebView* view,
                                                                           std::optional<FrameHandle> frame,
                                                                           std::string world, std::string body,
                                                                           Arguments arguments) {
    auto held = GObjectRef<WebKitWebView>::retain(view);
    // The guard puts its wrappers in when its world's first script comes; in a child frame a
    // guarded script runs only where that frame's guard is there to watch it.
    if (world == PageScriptRunner::guardedWorld || world == PageScriptRunner::openWorld) {
        body = std::string(frame ? std::string("if (!window.__morvaneScriptState) throw new Error(") + unguardedFrameError + ");\n"
                                 : std::string("if (window.__morvaneScriptState) ")) +
               "window.__morvaneScriptState.watch();\n" + body;
    }
    // The engine's own call would run the script as the user's gesture: the main frame is reached
    // through the extension as any other.
    co_return co_await evaluateFrame(std::move(held), frame.value_or(mainFrame(view)), std::move(world), std::move(body),
                                     std::move(arguments));
}

Task<std::expected<std::optional<std::string>, ScriptCallError>> evaluateProgram(WebKitWebView* view, std::string world,
                                                                                  std::string script) {
    auto held = GObjectRef<WebKitWebView>::retain(view);
    WebKitUserMessage* message =
        webkit_user_message_new("morvane.frameEvaluate", g_variant_new("(tss)", guint64{0}, script.c_str(), world.c_str()));
    co_return co_await askFrame(std::move(held), message);
}

std::string extensionsDirectory() {
    if (const char* env = std::getenv("MORVANE_WEB_EXTENSIONS_DIR"); env && *env) return env;
#ifdef MORVANE_WEB_EXTENSIONS_DIR
    if (std::filesystem::exists(MORVANE_WEB_EXTENSIONS_DIR)) return MORVANE_WEB_EXTENSIONS_DIR;
#endif
#ifdef MORVANE_INSTALLED_EXTENSIONS_DIR
    return MORVANE_INSTALLED_EXTENSIONS_DIR;
#else
    return {};
#endif
}

namespace {
// What a web process is told as it starts. The guard's worlds are made then (a world made later
// would not be the one the guard runs in), with the guard's token; the pages held then are held
// there from their first request, as a held tab's next document may load in a new process.
GVariant* initializationData() {
    GVariantBuilder worlds;
    g_variant_builder_init(&worlds, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&worlds, "s", PageScriptRunner::guardedWorld);
    g_variant_builder_add(&worlds, "s", PageScriptRunner::openWorld);
    GVariantBuilder data;
    g_variant_builder_init(&data, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&data, "{sv}", "guardWorlds", g_variant_builder_end(&worlds));
    g_variant_builder_add(&data, "{sv}", "guardToken", g_variant_new_string(PageScriptRunner::token().c_str()));
    g_variant_builder_add(&data, "{sv}", "sendHolds", PageSendHold::heldPages());
    return g_variant_builder_end(&data);
}

void processStarting(WebKitWebContext* context, gpointer) {
    webkit_web_context_set_web_process_extensions_initialization_user_data(context, initializationData());
}
}  // namespace

void prepareContext(WebKitWebContext* context) {
    if (!context) return;
    static GQuark prepared = g_quark_from_static_string("morvane-extension-prepared");
    if (g_object_get_qdata(G_OBJECT(context), prepared)) return;
    g_object_set_qdata(G_OBJECT(context), prepared, GINT_TO_POINTER(1));
    std::string dir = extensionsDirectory();
    if (!dir.empty()) webkit_web_context_set_web_process_extensions_directory(context, dir.c_str());
    webkit_web_context_set_web_process_extensions_initialization_user_data(context, initializationData());
    g_signal_connect(context, "initialize-web-process-extensions", G_CALLBACK(processStarting), nullptr);
}

}  // namespace PageScriptCall

}  // namespace morvane
