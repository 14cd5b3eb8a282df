#pragma once
#include <filesystem>

#include <gsk/gsk.h>
#include <gtkmm/widget.h>

namespace morvane {

// What a mapped widget draws, as a node to render (with the popovers shown over it when asked);
// null when it draws nothing.
GskRenderNode* widgetRenderNode(Gtk::Widget& widget, bool withPopovers);

// What a mapped widget draws, rendered by its window's renderer; null when nothing could be.
GdkTexture* renderWidget(Gtk::Widget& widget, bool withPopovers);

// Renders a widget as it is on screen into a PNG file; false when nothing could be rendered.
bool writeWidgetSnapshot(Gtk::Widget& widget, const std::filesystem::path& file);

}  // namespace morvane
