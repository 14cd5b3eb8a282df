/*
 * Shows one chat's made files in a web view that loads them through a custom URI scheme. open()
 * waits for the content rules, puts them on the view and then loads an address of the scheme;
 * WebKit hands that request to serve(), which finds the owning object through the views() map and
 * asks its resolver for the bytes. decide() and create() turn down navigations and new windows and
 * count them. The map, the compiled rules and the ephemeral session are process-wide, while the
 * chat, the resolver and the count belong to one object.
 */
#include "MorvaneKit/Browser/FileSandboxView.h"

#include <map>

#include <libsoup/soup.h>

#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/FileTabs/FileSandbox.h"
#include "MorvaneKit/Browser/ContentRuleStore.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane {

namespace {

// The scheme callback is registered per context without user data, so this map leads from the
// requesting view to its object. The constructor adds the entry and the destructor erases it, so a
// pointer found here belongs to a living object.
std::map<WebKitWebView*, FileSandboxView*>& views() {
    static std::map<WebKitWebView*, FileSandboxView*> all;
    return all;
}

// Compiled once and kept for the life of the process.
WebKitUserContentFilter*& compiledRules() {
    static WebKitUserContentFilter* rules = nullptr;
    return rules;
}

// Two calls can both find no rules and both compile, because the await lets the other one run; the
// check after the await settles which result is kept.
Task<WebKitUserContentFilter*> sandboxRules() {
    if (compiledRules()) co_return compiledRules();
    const std::string& json = FileSandbox::contentRules();
    GBytes* source = g_bytes_new(json.data(), json.size());
    WebKitUserContentFilterStore* store = contentRuleStore();
    auto start = [store, source](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_user_content_filter_store_save(store, FileSandbox::contentRulesIdentifier.data(), source, c, cb, data);
    };
    auto finish = [store](GAsyncResult* result, GError** error) { return webkit_user_content_filter_store_save_finish(store, result, error); };
    auto saving = gioAsync(start, finish);
    auto saved = co_await std::move(saving);
    // The start lambda holds the bytes by raw pointer, so they are released after the save has
    // finished, on success and failure alike.
    g_bytes_unref(source);
    // A failure is not remembered, so the next open() tries to compile again.
    if (!saved || !*saved) co_return nullptr;
    // Another call stored its rules during the wait: that filter stays and this duplicate is
    // released.
    if (compiledRules()) webkit_user_content_filter_unref(*saved);
    else compiledRules() = *saved;
    co_return compiledRules();
}

// Website data of their own: a made page shares no cookies or storage with the browsing.
WebKitNetworkSession* sandboxSession() {
    static WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
    return session;
}

void refuse(WebKitURISchemeRequest* request, const char* why) {
    // The request does not take over the error, so it is freed here after finishing.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

}  // namespace

void FileSandboxView::registerScheme(WebKitWebContext* context) {
    if (!context) return;
    static GQuark registered = g_quark_from_static_string("morvane-file-scheme");
    // Each constructor calls this for the same default context; the mark kept on the context makes
    // later calls return before registering a second time.
    if (g_object_get_qdata(G_OBJECT(context), registered)) return;
    g_object_set_qdata(G_OBJECT(context), registered, GINT_TO_POINTER(1));
    webkit_web_context_register_uri_scheme(context, FileSandbox::scheme.data(), &FileSandboxView::serve, nullptr, nullptr);
}

FileSandboxView::FileSandboxView(UUID chat, Resolver resolve) : chat_(chat), resolve_(std::move(resolve)) {
    WebKitWebContext* context = webkit_web_context_get_default();
    registerScheme(context);
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    // The context, network session and content manager can be given to a web view only while it is
    // constructed.
    GObject* object = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, "user-content-manager",
                                            manager, "network-session", sandboxSession(), nullptr));
    // The view holds its own references to the settings and the manager by now.
    g_object_unref(settings);
    g_object_unref(manager);
    // A new widget starts with a floating reference; sinking turns it into a real one, which the
    // member then owns.
    view_ = GObjectRef<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(object)));
    views()[view_.get()] = this;
    g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(&FileSandboxView::decide), this);
    g_signal_connect(view_.get(), "create", G_CALLBACK(&FileSandboxView::create), this);
}

FileSandboxView::~FileSandboxView() {
    // The widget can outlive this object when a container still holds it. Without its entry
    // serve() refuses its requests, and without the handlers no signal reaches a destroyed object.
    views().erase(view_.get());
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    webkit_web_view_stop_loading(view_.get());
}

Task<bool> FileSandboxView::open(std::string name, bool run) {
    auto rules = co_await sandboxRules();
    if (!rules) co_return false;
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_.get());
    // A second open() on the same view would otherwise add the filter again. The filter goes on
    // before the load, so it already applies to the page's first requests.
    webkit_user_content_manager_remove_all_filters(manager);
    webkit_user_content_manager_add_filter(manager, rules);
    const std::string url = FileSandbox::url(chat_, name, run);
    webkit_web_view_load_uri(view_.get(), url.c_str());
    co_return true;
}

void FileSandboxView::serve(WebKitURISchemeRequest* request, gpointer) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    auto found = views().find(view);
    if (found == views().end()) return refuse(request, "Made files open only in their own file tab.");
    FileSandboxView& self = *found->second;
    auto parsed = FileSandbox::request(webkit_uri_scheme_request_get_uri(request), self.chat_);
    if (!parsed) return refuse(request, "That address names no file of this chat.");
    auto bytes = self.resolve_ ? self.resolve_(parsed->name) : std::nullopt;
    if (!bytes) return refuse(request, "No file of this chat has that name.");
    // A run wraps the decoded script text in a runner page, while a plain file goes out byte for
    // byte.
    std::string body = parsed->run ? FileSandbox::runShell(AttachmentText::decode(*bytes), parsed->name) : std::move(*bytes);
    // What a run answers is HTML whatever the script is called, so its type is not taken from the
    // file's name.
    std::string type = parsed->run ? FileSandbox::mimeType("run.html") : FileSandbox::mimeType(parsed->name);
    // WebKit reads the stream after this function has returned. The body therefore lives on the
    // heap, and the free function deletes it when the last reference to the bytes goes.
    auto* held = new std::string(std::move(body));
    GBytes* data = g_bytes_new_with_free_func(held->data(), held->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, held);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(data)));
    // "text/html; charset=utf-8" is cut to "text/html" here, while the Content-Type header below
    // keeps the whole value. Without a semicolon, find() gives npos and substr() keeps everything.
    auto semicolon = type.find(';');
    webkit_uri_scheme_response_set_content_type(response, type.substr(0, semicolon).c_str());
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", FileSandbox::contentSecurityPolicy().c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(data);
}

gboolean FileSandboxView::decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<FileSandboxView*>(data);
    // A response decision is not a navigation decision, so the cast below would not fit it; FALSE
    // leaves it to WebKit's default handling.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (uri && FileSandbox::allowsNavigation(uri, self->chat_, newWindow)) return FALSE;
    // A navigation without an address also ends up here and is counted as refused.
    ++self->refused_;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

GtkWidget* FileSandboxView::create(WebKitWebView*, WebKitNavigationAction*, gpointer data) {
    // A null answer to the create signal means no window is made; the attempt still shows in
    // refused().
    ++static_cast<FileSandboxView*>(data)->refused_;
    return nullptr;
}

}  // namespace morvane
