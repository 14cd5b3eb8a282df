/*
 * Lets the user save a copy of a file through a panel and remembers the folder picked for the next
 * panel. `save` has `placeSavePanel` connect its response handler first and then adds its own, so
 * on accept the folder is recorded before the copy starts, and stays recorded if the copy fails.
 * The remembered folder is shared state of the whole process, kept in memory only.
 */
#include "MorvaneMac/UI/Artifact/MacFileActions.h"

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane::MacFileActions {

namespace {
std::optional<std::filesystem::path>& lastFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}
}  // namespace

std::optional<std::filesystem::path> rememberedSaveFolder() {
    std::error_code error;
    // Looked up again on each call, as the folder may have gone since; with an error code, a
    // failed lookup reads as "not a directory" instead of throwing.
    if (lastFolder() && std::filesystem::is_directory(*lastFolder(), error)) return *lastFolder();
    return std::nullopt;
}

std::filesystem::path saveFolder() {
    std::error_code error;
    if (auto remembered = rememberedSaveFolder()) return *remembered;
    // GLib gives null when no such folder is set up, so the pointer is tested before the path is.
    if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); downloads && std::filesystem::is_directory(downloads, error))
        return downloads;
    return g_get_home_dir();
}

void rememberSaveFolder(const std::filesystem::path& file) {
    // "/a/b/c.txt" stores "/a/b"; a bare "c.txt" has no parent and leaves the earlier folder in
    // place.
    if (file.has_parent_path()) lastFolder() = file.parent_path();
}

void placeSavePanel(const Glib::RefPtr<Gtk::FileChooserNative>& chooser) {
    try {
        chooser->set_current_folder(Gio::File::create_for_path(saveFolder().string()));
    } catch (const Glib::Error&) {
        // A folder the panel refuses leaves it where it would open.
    }
    // The chooser's own signal holds this handler, so a strong pointer here would make the chooser
    // keep itself alive.
    chooser->signal_response().connect([weak = std::weak_ptr(chooser)](int response) {
        auto panel = weak.lock();
        if (!panel || response != int(Gtk::ResponseType::ACCEPT)) return;
        if (auto file = panel->get_file(); file && !file->get_path().empty()) rememberSaveFolder(file->get_path());
    });
}

void save(const std::filesystem::path& file, Gtk::Window* parent, std::optional<std::string> name) {
    auto chooser = Gtk::FileChooserNative::create("Save", Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
    if (parent) chooser->set_transient_for(*parent);
    chooser->set_current_name(name.value_or(file.filename().string()));
    chooser->set_create_folders(true);
    placeSavePanel(chooser);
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
