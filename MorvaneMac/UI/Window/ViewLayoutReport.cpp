#include "MorvaneMac/UI/Window/ViewLayoutReport.h"

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/textview.h>
#include <gtkmm/root.h>
#include <gtkmm/window.h>

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane {

std::optional<graphene_point_t> popoverOrigin(Gtk::Widget& popover, Gtk::Widget& root) {
    auto* native = GTK_NATIVE(popover.gobj());
    auto* rootNative = gtk_widget_get_native(root.gobj());
    if (!GTK_IS_NATIVE(popover.gobj()) || !rootNative) return std::nullopt;
    GdkSurface* rootSurface = gtk_native_get_surface(rootNative);
    double x = 0, y = 0;
    // A popup is placed against its parent's surface, and a popover in a popover against that one.
    for (GdkSurface* s = gtk_native_get_surface(native); s != rootSurface; s = gdk_popup_get_parent(GDK_POPUP(s))) {
        if (!s || !GDK_IS_POPUP(s)) return std::nullopt;
        x += gdk_popup_get_position_x(GDK_POPUP(s));
        y += gdk_popup_get_position_y(GDK_POPUP(s));
    }
    double inX = 0, inY = 0, rootX = 0, rootY = 0;
    gtk_native_get_surface_transform(native, &inX, &inY);
    gtk_native_get_surface_transform(rootNative, &rootX, &rootY);
    graphene_point_t rootOrigin{0, 0};
    graphene_point_t at;
    if (!gtk_widget_compute_point(root.gobj(), GTK_WIDGET(rootNative), &rootOrigin, &at)) at = rootOrigin;
    return graphene_point_t{float(x + inX - rootX - at.x), float(y + inY - rootY - at.y)};
}

namespace {
// The bounds of a widget in the root's coordinates, through the popovers it may stand in.
bool boundsInRoot(Gtk::Widget& widget, Gtk::Widget& root, graphene_rect_t& bounds) {
    GtkNative* native = gtk_widget_get_native(widget.gobj());
    if (!native || native == gtk_widget_get_native(root.gobj())) return gtk_widget_compute_bounds(widget.gobj(), root.gobj(), &bounds);
    auto* holder = Glib::wrap(GTK_WIDGET(native));
    auto origin = holder ? popoverOrigin(*holder, root) : std::nullopt;
    if (!origin || !gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(native), &bounds)) return false;
    bounds.origin.x += origin->x;
    bounds.origin.y += origin->y;
    return true;
}

void collect(Gtk::Widget& root, Gtk::Widget& widget, Json& out) {
    if (!widget.get_mapped()) return;
    std::string name = widget.get_name();
    if (name.starts_with("pad-") || name.starts_with("morvane-") || name.starts_with("mac-")) {
        graphene_rect_t bounds;
        if (boundsInRoot(widget, root, bounds)) {
            Json entry{{"name", name}, {"x", bounds.origin.x}, {"y", bounds.origin.y}, {"width", bounds.size.width},
                       {"height", bounds.size.height}};
            // A named label's text, so a reader can tell what it shows.
            if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) entry["text"] = std::string(label->get_text());
            if (auto* view = dynamic_cast<Gtk::TextView*>(&widget)) entry["text"] = std::string(view->get_buffer()->get_text(true));
            if (auto* field = dynamic_cast<Gtk::Entry*>(&widget)) entry["text"] = std::string(field->get_text());
            if (auto* window = dynamic_cast<Gtk::Window*>(&widget)) entry["text"] = std::string(window->get_title());
            // Whether a switch or a segment is on.
            if (auto* toggle = dynamic_cast<Gtk::ToggleButton*>(&widget)) entry["checked"] = toggle->get_active();
            if (auto* control = dynamic_cast<Gtk::Switch*>(&widget)) entry["checked"] = control->get_active();
            // What a control says it does (a button that changes its job changes its tip).
            if (auto tip = widget.get_tooltip_text(); !tip.empty()) entry["tooltip"] = std::string(tip);
            if (!widget.is_sensitive()) entry["disabled"] = true;
            // Whether keys typed now reach it (the focus is on it or inside it).
            auto* focus = widget.get_root() ? widget.get_root()->get_focus() : nullptr;
            if (focus && (focus == &widget || focus->is_ancestor(widget))) entry["focused"] = true;
            // Whether the window rings the control with the keys (it does while the keyboard moves them).
            if (auto* window = dynamic_cast<Gtk::Window*>(&widget); window && window->get_focus_visible()) entry["focusVisible"] = true;
            out.push_back(std::move(entry));
        }
    }
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) collect(root, *child, out);
}
}  // namespace

Json viewLayoutReport(Gtk::Widget& root) {
    Json out = Json::array();
    collect(root, root, out);
    return out;
}

bool writeViewLayoutReport(Gtk::Widget& root, const std::filesystem::path& file) {
    return writeFileAtomically(file, viewLayoutReport(root).dump(1)).has_value();
}

}  // namespace morvane
