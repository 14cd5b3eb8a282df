#include "MorvaneMac/UI/Artifact/MacFileActions.h"

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane::MacFileActions {

void save(const std::filesystem::path& file, Gtk::Window* parent, std::optional<std::string> name) {
    auto chooser = Gtk::FileChooserNative::create("Save", Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
    if (parent) chooser->set_transient_for(*parent);
    chooser->set_current_name(name.value_or(file.filename().string()));
    chooser->set_create_folders(true);
    chooser->signal_response().connect([chooser, from = file](int response) {
        if (response != int(Gtk::ResponseType::ACCEPT)) return;
        auto target = chooser->get_file();
        if (!target || target->get_path().empty()) return;
        if (auto copied = copyFileAtomically(from, target->get_path()); !copied) {
            auto* dialog = new Gtk::MessageDialog("Couldn\u2019t save it.", false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
            dialog->set_secondary_text(copied.error());
            if (auto* window = chooser->get_transient_for()) dialog->set_transient_for(*window);
            dialog->signal_response().connect([dialog](int) { delete dialog; });
            dialog->show();
        }
    });
    chooser->show();
}

}  // namespace morvane::MacFileActions
