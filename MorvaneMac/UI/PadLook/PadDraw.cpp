#include "MorvaneMac/UI/PadLook/PadDraw.h"

#include <cmath>
#include <string>
#include <vector>

#include "MorvaneCore/Style/PadSymbols.h"

extern "C" GResource* morvane_get_resource(void);

namespace morvane::PadDraw {

namespace {
// The bundled symbolic icons join the icon theme, so they recolour like the theme's own.
void registerBundle() {
    static bool registered = [] {
        g_resources_register(morvane_get_resource());
        if (auto display = Gdk::Display::get_default()) Gtk::IconTheme::get_for_display(display)->add_resource_path("/morvane/icons");
        return true;
    }();
    (void)registered;
}
}  // namespace

GdkRGBA rgba(const StyleColor& c) { return GdkRGBA{float(c.r), float(c.g), float(c.b), float(c.a)}; }

void appendConic(GtkSnapshot* snapshot, const graphene_rect_t& bounds, std::span<const StyleColor> colors, double startDegrees) {
    if (colors.empty()) return;
    std::vector<GskColorStop> stops;
    for (std::size_t i = 0; i < colors.size(); ++i)
        stops.push_back({colors.size() == 1 ? 0.f : float(i) / float(colors.size() - 1), rgba(colors[i])});
    graphene_point_t centre = GRAPHENE_POINT_INIT(bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2);
    // GTK's conic angle 0 points up; the look's 0 points right.
    gtk_snapshot_append_conic_gradient(snapshot, &bounds, &centre, float(startDegrees + 90), stops.data(), stops.size());
}

void appendRoundedFill(GtkSnapshot* snapshot, const graphene_rect_t& bounds, float radius, const StyleColor& colour) {
    GskRoundedRect rounded;
    gsk_rounded_rect_init_from_rect(&rounded, &bounds, radius);
    gtk_snapshot_push_rounded_clip(snapshot, &rounded);
    auto c = rgba(colour);
    gtk_snapshot_append_color(snapshot, &c, &bounds);
    gtk_snapshot_pop(snapshot);
}

void appendOrbHighlight(GtkSnapshot* snapshot, float size) {
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, size, size);
    graphene_point_t centre = GRAPHENE_POINT_INIT(size * 0.3f, size * 0.25f);
    GskColorStop stops[] = {{0, {1, 1, 1, 0.85f}}, {1, {1, 1, 1, 0}}};
    float r = size * 0.75f;
    gtk_snapshot_append_radial_gradient(snapshot, &bounds, &centre, r, r, 0, 1, stops, 2);
}

void setSymbol(Gtk::Image& image, std::string_view symbol, int pixelSize) {
    auto icon = PadSymbols::iconOrFallback(symbol);
    registerBundle();
    image.set_from_icon_name(std::string(icon));
    image.set_pixel_size(pixelSize);
}

void appendSymbol(GtkSnapshot* snapshot, Gtk::Widget& on, std::string_view symbol, double size, const StyleColor& colour) {
    registerBundle();
    auto display = on.get_display();
    if (!display) return;
    auto* theme = gtk_icon_theme_get_for_display(display->gobj());
    std::string icon(PadSymbols::iconOrFallback(symbol));
    GtkIconPaintable* paintable = gtk_icon_theme_lookup_icon(theme, icon.c_str(), nullptr, int(std::ceil(size)), on.get_scale_factor(),
                                                             GTK_TEXT_DIR_NONE, GtkIconLookupFlags(0));
    if (!paintable) return;
    GdkRGBA c = rgba(colour);
    gtk_symbolic_paintable_snapshot_symbolic(GTK_SYMBOLIC_PAINTABLE(paintable), GDK_SNAPSHOT(snapshot), size, size, &c, 1);
    g_object_unref(paintable);
}

Gtk::Image* symbolImage(std::string_view symbol, int pixelSize) {
    auto* image = Gtk::make_managed<Gtk::Image>();
    setSymbol(*image, symbol, pixelSize);
    return image;
}

void label(Gtk::Widget& widget, const std::string& text) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
}

void identify(Gtk::Widget& widget, const char* identifier, const char* text) {
    widget.set_name(identifier);
    if (text) label(widget, text);
}

}  // namespace morvane::PadDraw
