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

GskRenderNode* widgetRenderNode(Gtk::Widget& widget, bool withPopovers) {
    GtkWidget* w = widget.gobj();
    const int width = gtk_widget_get_width(w), height = gtk_widget_get_height(w);
    if (width <= 0 || height <= 0 || !gtk_widget_get_mapped(w)) return nullptr;
    // The paintable hands back what the widget kept of its last frame, and a widget with a redraw
    // queued (a caret's blink, a change just made) keeps nothing until its next frame is painted.
    for (int tries = 0; tries < 3; ++tries) {
        GdkPaintable* paintable = gtk_widget_paintable_new(w);
        GtkSnapshot* snapshot = gtk_snapshot_new();
        gdk_paintable_snapshot(paintable, snapshot, width, height);
        GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
        g_object_unref(paintable);
        if (node) {
            if (!withPopovers) return node;
            GtkSnapshot* whole = gtk_snapshot_new();
            gtk_snapshot_append_node(whole, node);
            gsk_render_node_unref(node);
            drawPopovers(widget, w, whole);
            return gtk_snapshot_free_to_node(whole);
        }
        GdkFrameClock* clock = gtk_widget_get_frame_clock(w);
        if (!clock) return nullptr;
        // The loop below runs whatever else is due, which may close the window.
        g_object_ref(clock);
        g_object_ref(w);
        bool painted = false, late = false;
        const gulong id = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted);
        const guint timer = g_timeout_add_seconds(5, +[](gpointer flag) { *static_cast<bool*>(flag) = true; return G_SOURCE_REMOVE; }, &late);
        gtk_widget_queue_draw(w);
        while (!painted && !late) g_main_context_iteration(nullptr, TRUE);
        if (!late) g_source_remove(timer);
        g_signal_handler_disconnect(clock, id);
        g_object_unref(clock);
        const bool shown = gtk_widget_get_mapped(w);
        g_object_unref(w);
        if (!shown) return nullptr;
    }
    return nullptr;
}

GdkTexture* renderWidget(Gtk::Widget& widget, bool withPopovers) {
    GtkWidget* w = widget.gobj();
    GskRenderNode* node = widgetRenderNode(widget, withPopovers);
    if (!node) return nullptr;
    GtkNative* native = gtk_widget_get_native(w);
    GskRenderer* renderer = native ? gtk_native_get_renderer(native) : nullptr;
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(gtk_widget_get_width(w)), static_cast<float>(gtk_widget_get_height(w)));
    GdkTexture* texture = renderer ? gsk_renderer_render_texture(renderer, node, &bounds) : nullptr;
    gsk_render_node_unref(node);
    return texture;
}

bool writeWidgetSnapshot(Gtk::Widget& widget, const std::filesystem::path& file) {
    GdkTexture* texture = renderWidget(widget, true);
    if (!texture) return false;
    bool ok = gdk_texture_save_to_png(texture, file.c_str());
    g_object_unref(texture);
    return ok;
}

}  // namespace morvane
