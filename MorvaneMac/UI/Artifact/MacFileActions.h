#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <gtkmm.h>

namespace morvane::MacFileActions {

// Offers a copy of a finished file in a save panel named after it (or `name`). The copy goes
// to a temporary file beside the chosen place and then replaces it, so an existing file there
// is never lost to a failed copy; a failure is shown.
void save(const std::filesystem::path& file, Gtk::Window* parent, std::optional<std::string> name = std::nullopt);

// Where a save panel opens: the folder the last save went to while that folder is there, else
// the user's Downloads folder, else the home folder; never the program's working folder.
std::filesystem::path saveFolder();
void rememberSaveFolder(const std::filesystem::path& file);
// The folder the last save went to while that folder is there.
std::optional<std::filesystem::path> rememberedSaveFolder();
// Opens the panel in `saveFolder()` and remembers the folder of what the user picks.
void placeSavePanel(const Glib::RefPtr<Gtk::FileChooserNative>& chooser);

}  // namespace morvane::MacFileActions
