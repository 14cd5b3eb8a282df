#include "MorvaneMac/Browser/MacPageDialog.h"

#include <memory>
#include <utility>

#include <glib.h>
#include <gtkmm.h>

namespace morvane::MacPageDialog {

std::string header(const char* address) {
    if (address && *address) {
        if (GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr)) {
            std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
            g_uri_unref(uri);
            if (!host.empty()) return host;
        }
    }
    return "This page";
}

void present(Gtk::Widget* over, const MacPageDialogRequest& request, std::function<void(MacPageDialogAnswer)> done) {
    Gtk::Window* parent = nullptr;
    if (over) parent = dynamic_cast<Gtk::Window*>(over->get_root());

    auto dialog = std::make_shared<Gtk::MessageDialog>(request.header, false, Gtk::MessageType::OTHER,
                                                       Gtk::ButtonsType::NONE, true);
    dialog->set_name("mac-page-dialog");
    if (parent) dialog->set_transient_for(*parent);
    dialog->set_modal(true);
    dialog->set_secondary_text(request.body);
    dialog->add_button("OK", Gtk::ResponseType::OK);
    if (request.kind != MacPageDialogRequest::Kind::alert) dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    dialog->set_default_response(Gtk::ResponseType::OK);

    Gtk::Entry* field = nullptr;
    if (request.kind == MacPageDialogRequest::Kind::prompt) {
        field = Gtk::make_managed<Gtk::Entry>();
        field->set_name("mac-page-dialog-field");
        field->set_text(request.defaultText);
        field->set_size_request(260, 24);
        field->set_activates_default(true);
        dialog->get_message_area()->append(*field);
    }

    // The dialog keeps itself alive until it is answered, then goes at the next turn.
    auto* holder = new std::shared_ptr<Gtk::MessageDialog>(dialog);
    dialog->signal_response().connect([holder, kind = request.kind, field, done = std::move(done)](int response) {
        if (!*holder) return;
        auto self = std::exchange(*holder, nullptr);
        MacPageDialogAnswer answer;
        answer.confirmed = response == Gtk::ResponseType::OK;
        if (kind == MacPageDialogRequest::Kind::prompt && answer.confirmed) answer.text = std::string(field->get_text());
        self->hide();
        done(answer);
        Glib::signal_idle().connect_once([holder, self] { delete holder; });
    });
    dialog->show();
}

MacPageDialogPresenter& presenter() {
    static MacPageDialogPresenter current = present;
    return current;
}

}  // namespace morvane::MacPageDialog
