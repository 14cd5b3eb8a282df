/*
 * Connects the agent script's cursor messages to the cursor model that animates them. received()
 * parses a message, asks the installed route for the model and view, and spawns animate(), which
 * converts the coordinates, waits for the model and then answers. The reply travels in a shared
 * Answer whose destructor sends it, so an early return still answers the page. The routes sit in a
 * map by content manager until that manager is destroyed.
 */
#include "MorvaneKit/Browser/MorvaneCursorHandler.h"
#include "MorvaneCore/Foundation/Json.h"

#include <map>
#include <string>

#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

namespace {

// Answers true once: when told to, or at the latest when the last holder lets go.
class Answer {
public:
    // Holds references to the reply and the context, because the answer is usually sent after the
    // signal handler has returned.
    Answer(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    ~Answer() {
        send();
        g_object_unref(context_);
    }
    // Clearing the reply after the first send makes the destructor's call do nothing when
    // animate() has already answered.
    void send() {
        if (!reply_) return;
        JSCValue* yes = jsc_value_new_boolean(context_, TRUE);
        webkit_script_message_reply_return_value(reply_, yes);
        g_object_unref(yes);
        webkit_script_message_reply_unref(reply_);
        reply_ = nullptr;
    }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

struct Installed {
    MorvaneCursorHandler::Route route;
};

std::map<WebKitUserContentManager*, std::unique_ptr<Installed>>& installed() {
    static std::map<WebKitUserContentManager*, std::unique_ptr<Installed>> all;
    return all;
}

// Runs while the manager is being destroyed, so the pointer serves as a key and is not used as an
// object.
void managerGone(gpointer, GObject* manager) { installed().erase(reinterpret_cast<WebKitUserContentManager*>(manager)); }

double viewWidth(WebKitWebView* view) { return std::max(0, gtk_widget_get_width(GTK_WIDGET(view))); }

Task<void> animate(std::shared_ptr<Answer> answer, std::shared_ptr<MorvaneCursorModel> model, GObjectRef<WebKitWebView> view,
                   JSONValue body) {
    JSONValue converted = co_await PageAgentFrames::toMainFrame(std::move(body), view.get());
    Json message = parseJson(converted.compactText()).value_or(Json(Json::value_t::discarded));
    const CursorSource source{view.get(), viewWidth(view.get())};
    co_await model->handle(std::move(message), source);
    // The page's script waits for this reply, so it must come after the model has handled the
    // message.
    answer->send();
}

gboolean received(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* entry = static_cast<Installed*>(data);
    auto answer = std::make_shared<Answer>(reply, jsc_value_get_context(value));
    if (!jsc_value_is_object(value) || jsc_value_is_array(value)) return TRUE;  // answered as it goes
    gchar* text = jsc_value_to_json(value, 0);
    auto body = JSONValue::parse(text ? text : "");
    g_free(text);
    if (!body || !body->isObject()) return TRUE;
    auto routed = entry->route ? entry->route(manager) : std::nullopt;
    if (!routed || !routed->model || !routed->view) return TRUE;
    // The task outlives this handler; it therefore takes a reference to the view and shares the
    // answer and the model.
    spawn(animate(answer, routed->model, GObjectRef<WebKitWebView>::retain(routed->view), std::move(*body)));
    return TRUE;
}

}  // namespace

void MorvaneCursorHandler::install(WebKitUserContentManager* manager, const char* world, Route route) {
    // A second handler on the same manager would receive each message again and try to animate it
    // twice.
    if (!manager || installed().contains(manager)) return;
    auto entry = std::make_unique<Installed>(Installed{std::move(route)});
    // Registered in the agent world only: a page's own scripts cannot stall or steer the cursor.
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, messageName, world);
    // The handler keeps the raw address of the entry. Moving the unique_ptr into the map below
    // leaves that address unchanged.
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + messageName).c_str(),
                     G_CALLBACK(received), entry.get());
    g_object_weak_ref(G_OBJECT(manager), managerGone, nullptr);
    installed().emplace(manager, std::move(entry));
}

bool MorvaneCursorHandler::isInstalled(WebKitUserContentManager* manager) { return installed().contains(manager); }

}  // namespace morvane
