#pragma once
#include <filesystem>

#include <gtkmm/widget.h>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Where the window's identified controls are: every mapped widget whose name begins with
// "pad-" or "morvane-", with its bounds in the root's coordinates. For checking the layout
// of the running program beside its screenshot.
Json viewLayoutReport(Gtk::Widget& root);
bool writeViewLayoutReport(Gtk::Widget& root, const std::filesystem::path& file);

}  // namespace morvane
