#pragma once
#include <filesystem>

#include <gtkmm/widget.h>

namespace morvane {

// Renders a widget as it is on screen into a PNG file; false when nothing could be rendered.
bool writeWidgetSnapshot(Gtk::Widget& widget, const std::filesystem::path& file);

}  // namespace morvane
