#include "MorvaneMac/App/MacWindowSnapshot.h"

#include <gtk/gtk.h>

namespace morvane {

bool writeWidgetSnapshot(Gtk::Widget& widget, const std::filesystem::path& file) {
    GtkWidget* w = widget.gobj();
    int width = gtk_widget_get_width(w), height = gtk_widget_get_height(w);
    GtkNative* native = gtk_widget_get_native(w);
    if (width <= 0 || height <= 0 || !native) return false;
    GskRenderer* renderer = gtk_native_get_renderer(native);
    if (!renderer) return false;

    GdkPaintable* paintable = gtk_widget_paintable_new(w);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    g_object_unref(paintable);
    if (!node) return false;

    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
    gsk_render_node_unref(node);
    if (!texture) return false;
    bool ok = gdk_texture_save_to_png(texture, file.c_str());
    g_object_unref(texture);
    return ok;
}

}  // namespace morvane
