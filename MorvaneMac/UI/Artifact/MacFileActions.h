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

}  // namespace morvane::MacFileActions
