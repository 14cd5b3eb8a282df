/*
 * Puts a page's questions (alert, confirm, prompt, leave) to the user as modal GTK panels and
 * hands each answer to a callback. A panel sits in one shared list while it is unanswered.
 * Buttons, the application's quit and close-tab keys, the closing of another window and the
 * returned dismissal all end in its response handler, which removes it from that list before
 * calling back. Separately, a process-wide signal hook tells watchers of a web view about each
 * script dialog it raises, whoever answers it. The list and the watcher map are plain statics
 * without locks.
 */
#include "MorvaneMac/Browser/MacPageDialog.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <glib.h>
#include <gtkmm.h>
#include <map>
#include <webkit/webkit.h>

namespace morvane::MacPageDialog {

namespace {

// The panels on screen. The list keeps each alive until it is answered.
std::vector<std::shared_ptr<Gtk::MessageDialog>>& openPanels() {
    static std::vector<std::shared_ptr<Gtk::MessageDialog>> panels;
    return panels;
}

// The pointer is only compared until it is found in the list, so a dismissal kept after its panel
// was answered does nothing. DELETE_EVENT is not OK, so the response handler reports the answer as
// not confirmed.
void dismiss(Gtk::MessageDialog* panel) {
    auto& panels = openPanels();
    if (std::any_of(panels.begin(), panels.end(), [&](const auto& p) { return p.get() == panel; }))
        panel->response(Gtk::ResponseType::DELETE_EVENT);
}

// A modal panel blocks every other window of the application, and GTK drops the close request
// of a blocked window. So before GTK sees a window being closed, the open panels are answered
// as dismissed, which lifts the block.
gboolean beforeSurfaceEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    // An emission hook stays installed only while it returns TRUE, so every path does. The values
    // are the signal's arguments: the surface first, then the event.
    if (count < 2 || openPanels().empty()) return TRUE;
    auto* event = static_cast<GdkEvent*>(g_value_peek_pointer(&values[1]));
    if (!event || gdk_event_get_event_type(event) != GDK_DELETE) return TRUE;
    auto* surface = static_cast<GdkSurface*>(g_value_peek_pointer(&values[0]));
    // A copy, because each dismissal erases its panel from the shared list while the loop below
    // still runs.
    auto panels = openPanels();
    for (const auto& panel : panels)
        if (panel->get_surface() && panel->get_surface()->gobj() == surface) return TRUE;  // its own close answers it
    for (const auto& panel : panels) dismiss(panel.get());
    return TRUE;
}

// Called for each panel presented. The hook covers every surface of the process, so a second one
// would only repeat the work.
void watchWindowCloses() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_signal_add_emission_hook(g_signal_lookup("event", GDK_TYPE_SURFACE), 0, beforeSurfaceEvent, nullptr, nullptr);
}

// The application's keys for an action, answering the panel as dismissed before they act.
void addKeys(Gtk::ShortcutController& keys, Gtk::Application& app, const char* action, Gtk::MessageDialog* panel,
             std::function<void()> then) {
    for (const auto& accel : app.get_accels_for_action(action)) {
        auto trigger = Gtk::ShortcutTrigger::parse_string(accel);
        if (!trigger) continue;
        keys.add_shortcut(Gtk::Shortcut::create(
            trigger, Gtk::CallbackAction::create([panel, then](Gtk::Widget&, const Glib::VariantBase&) {
                // The dismissal runs the panel's callback before it returns, so the action that
                // follows finds the question already answered. Returning true then ends the key's
                // handling here.
                dismiss(panel);
                if (then) then();
                return true;
            })));
    }
}

}  // namespace

std::string header(const char* address) {
    if (address && *address) {
        // An address that does not parse, or one without a host such as about:blank, falls through
        // to the general wording. The host may be null, which a std::string cannot be built from.
        if (GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr)) {
            std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
            g_uri_unref(uri);
            if (!host.empty()) return host;
        }
    }
    return "This page";
}

std::string leaveHeader(const std::string& title, const char* address) {
    // A title of nothing but spaces, tabs and line breaks counts as none; any other is returned
    // untrimmed.
    if (title.find_first_not_of(" \t\n") != std::string::npos) return title;
    return header(address);
}

std::string leaveMessage(const std::string& heading) {
    // The fallback wording of `header` is no name, so it goes unquoted. A heading of Notes gives
    // “Notes” asks you to stay, and so on.
    const std::string who = heading.empty() || heading == "This page" ? "This page" : "\u201C" + heading + "\u201D";
    return who + " asks you to stay: what you entered in it may be lost if you leave.";
}

namespace {

// The program's main window, for a panel whose page is in no window.
Gtk::Window* mainWindow() {
    auto app = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default());
    if (!app) return nullptr;
    for (auto* window : app->get_windows())
        if (window->get_name() == "morvane-main-window") return window;
    return nullptr;
}

}  // namespace

MacPageDialogDismiss present(Gtk::Widget* over, const MacPageDialogRequest& request,
                             std::function<void(MacPageDialogAnswer)> done, std::function<void()> closeAsker) {
    watchWindowCloses();
    Gtk::Window* parent = nullptr;
    // A widget outside any window has no root, and the cast then gives null.
    if (over) parent = dynamic_cast<Gtk::Window*>(over->get_root());
    if (!parent) parent = mainWindow();

    // The first flag turns markup off, so characters such as < in the header show as written.
    auto dialog = std::make_shared<Gtk::MessageDialog>(request.header, false, Gtk::MessageType::OTHER,
                                                       Gtk::ButtonsType::NONE, true);
    dialog->set_name("mac-page-dialog");
    if (parent) dialog->set_transient_for(*parent);
    dialog->set_modal(true);
    dialog->set_secondary_text(request.body);
    if (request.kind == MacPageDialogRequest::Kind::leave) {
        // Staying keeps what was typed, so it is the default.
        dialog->add_button("Leave", Gtk::ResponseType::OK);
        dialog->add_button("Stay", Gtk::ResponseType::CANCEL);
        dialog->set_default_response(Gtk::ResponseType::CANCEL);
    } else {
        dialog->add_button("OK", Gtk::ResponseType::OK);
        if (request.kind != MacPageDialogRequest::Kind::alert) dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
        dialog->set_default_response(Gtk::ResponseType::OK);
    }

    Gtk::Entry* field = nullptr;
    if (request.kind == MacPageDialogRequest::Kind::prompt) {
        field = Gtk::make_managed<Gtk::Entry>();
        field->set_name("mac-page-dialog-field");
        field->set_text(request.defaultText);
        field->set_size_request(260, 24);
        // Enter in the field gives the default response, which is OK for a prompt.
        field->set_activates_default(true);
        dialog->get_message_area()->append(*field);
    }

    Gtk::MessageDialog* panel = dialog.get();
    if (auto app = parent ? parent->get_application() : Glib::RefPtr<Gtk::Application>()) {
        auto keys = Gtk::ShortcutController::create();
        // In the capture phase these keys are seen before the text field or a focused button can
        // take them.
        keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        // Quit goes through the window the panel stands over, which reaches the application's actions.
        addKeys(*keys, *app, "app.quit", panel, [panel] {
            // The panel has already left the list here, but the idle callback of its response
            // handler still holds it, so its parent can be read.
            if (auto* window = panel->get_transient_for()) window->activate_action("app.quit");
        });
        addKeys(*keys, *app, "app.closeTab", panel, closeAsker);
        dialog->add_controller(keys);
    }

    openPanels().push_back(dialog);
    dialog->signal_response().connect([panel, kind = request.kind, field, done = std::move(done)](int response) {
        auto& panels = openPanels();
        auto it = std::find_if(panels.begin(), panels.end(), [&](const auto& p) { return p.get() == panel; });
        // A panel no longer listed has been answered, so a second response never reaches `done`.
        if (it == panels.end()) return;
        // The list may hold the last lasting reference; moving it out keeps the panel alive
        // through the rest of the handler.
        auto self = std::move(*it);
        panels.erase(it);
        MacPageDialogAnswer answer;
        answer.confirmed = response == Gtk::ResponseType::OK;
        // `field` is null for every kind but a prompt, so the kind is tested first. A cancelled
        // prompt leaves the text unset.
        if (kind == MacPageDialogRequest::Kind::prompt && answer.confirmed) answer.text = std::string(field->get_text());
        self->hide();
        done(answer);
        // Released at the next turn: this handler runs inside the panel's own signal.
        Glib::signal_idle().connect_once([self] {});
    });
    dialog->show();
    return [panel] { dismiss(panel); };
}

// Returned by reference, so a caller can put another presenter in place of `present`.
MacPageDialogPresenter& presenter() {
    static MacPageDialogPresenter current = present;
    return current;
}

namespace {
// One view may have several watches. The callback's address tells them apart, since two
// std::function objects cannot be compared.
std::multimap<WebKitWebView*, std::function<void(const MacPageDialogRequest&)>*>& watchers() {
    static std::multimap<WebKitWebView*, std::function<void(const MacPageDialogRequest&)>*> all;
    return all;
}

// Emission hooks run before every handler of the signal, so a page whose own handler takes the
// question is heard all the same.
gboolean dialogRaised(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 2 || watchers().empty()) return TRUE;
    auto* view = static_cast<WebKitWebView*>(g_value_peek_pointer(&values[0]));
    auto* dialog = static_cast<WebKitScriptDialog*>(g_value_peek_pointer(&values[1]));
    if (!view || !dialog) return TRUE;
    MacPageDialogRequest request;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: request.kind = MacPageDialogRequest::Kind::alert; break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: request.kind = MacPageDialogRequest::Kind::confirm; break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: request.kind = MacPageDialogRequest::Kind::prompt; break;
    default: request.kind = MacPageDialogRequest::Kind::leave; break;
    }
    request.header = header(webkit_web_view_get_uri(view));
    if (const char* message = webkit_script_dialog_get_message(dialog)) request.body = message;
    // Copied before any is called: a callback may create or destroy a watch, which changes the map
    // being walked.
    std::vector<std::function<void(const MacPageDialogRequest&)>> told;
    auto [from, to] = watchers().equal_range(view);
    for (auto it = from; it != to; ++it) told.push_back(*it->second);
    for (auto& asked : told) asked(request);
    return TRUE;
}
}  // namespace

Watch::Watch(WebKitWebView* view, std::function<void(const MacPageDialogRequest&)> asked)
    : view_(view), asked_(new std::function<void(const MacPageDialogRequest&)>(std::move(asked))) {
    // Installed with the first watch and kept for good; the map decides which views are heard.
    static const gulong hook = g_signal_add_emission_hook(g_signal_lookup("script-dialog", WEBKIT_TYPE_WEB_VIEW), 0,
                                                          &dialogRaised, nullptr, nullptr);
    (void)hook;
    watchers().emplace(view, asked_);
}

Watch::~Watch() {
    auto [from, to] = watchers().equal_range(view_);
    for (auto it = from; it != to; ++it)
        if (it->second == asked_) {
            // Only this watch's entry goes, others on the same view stay. It leaves the map before
            // the callback is deleted, so the hook finds no dangling pointer.
            watchers().erase(it);
            break;
        }
    delete asked_;
}

}  // namespace morvane::MacPageDialog
