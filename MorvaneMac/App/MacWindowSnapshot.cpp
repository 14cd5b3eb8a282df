#include "MorvaneMac/App/MacWindowSnapshot.h"

#include <gtk/gtk.h>

#include "MorvaneMac/UI/Window/ViewLayoutReport.h"

namespace morvane {

namespace {
// The popovers shown over the widget, each drawn at its place after the one it stands in.
void drawPopovers(Gtk::Widget& root, GtkWidget* widget, GtkSnapshot* snapshot) {
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        if (!gtk_widget_get_mapped(child)) continue;
        if (GTK_IS_POPOVER(child)) {
            auto* popover = Glib::wrap(child);
            if (auto origin = popover ? popoverOrigin(*popover, root) : std::nullopt) {
                GdkPaintable* paintable = gtk_widget_paintable_new(child);
                gtk_snapshot_save(snapshot);
                gtk_snapshot_translate(snapshot, &*origin);
                gdk_paintable_snapshot(paintable, snapshot, gtk_widget_get_width(child), gtk_widget_get_height(child));
                gtk_snapshot_restore(snapshot);
                g_object_unref(paintable);
            }
        }
        drawPopovers(root, child, snapshot);
    }
}
}  // namespace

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
    drawPopovers(widget, w, snapshot);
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
