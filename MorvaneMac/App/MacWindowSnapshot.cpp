#include "MorvaneMac/App/MacWindowSnapshot.h"

#include <gtk/gtk.h>

namespace morvane {

namespace {

// Popovers draw on surfaces of their own, which the window's picture leaves out: each one shown
// is drawn over it where it stands in the window.
void appendPopovers(GtkWidget* window, GtkWidget* widget, GtkSnapshot* snapshot) {
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_POPOVER(child) && gtk_widget_get_mapped(child)) {
            GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(child));
            if (surface && GDK_IS_POPUP(surface)) {
                double popoverX = 0, popoverY = 0, windowX = 0, windowY = 0;
                gtk_native_get_surface_transform(GTK_NATIVE(child), &popoverX, &popoverY);
                gtk_native_get_surface_transform(gtk_widget_get_native(window), &windowX, &windowY);
                graphene_point_t at = GRAPHENE_POINT_INIT(float(gdk_popup_get_position_x(GDK_POPUP(surface)) + popoverX - windowX),
                                                          float(gdk_popup_get_position_y(GDK_POPUP(surface)) + popoverY - windowY));
                GdkPaintable* paintable = gtk_widget_paintable_new(child);
                gtk_snapshot_save(snapshot);
                gtk_snapshot_translate(snapshot, &at);
                gdk_paintable_snapshot(paintable, snapshot, gtk_widget_get_width(child), gtk_widget_get_height(child));
                gtk_snapshot_restore(snapshot);
                g_object_unref(paintable);
            }
        }
        appendPopovers(window, child, snapshot);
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
    appendPopovers(w, w, snapshot);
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
