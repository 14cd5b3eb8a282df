#include "MorvaneMac/UI/PadLook/PadDraw.h"

#include <algorithm>
#include <cmath>
#include <map>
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

namespace {
// The bundled pictures of one size form a theme of their own, with the pictures in one folder:
// GTK recolours a symbolic picture it finds in a theme, and draws it at the size asked for.
GtkIconTheme* renderedTheme(int size) {
    static std::map<int, GtkIconTheme*> themes;
    auto& theme = themes[size];
    if (!theme) {
        theme = gtk_icon_theme_new();
        const char* none[] = {nullptr};
        gtk_icon_theme_set_search_path(theme, none);
        const std::string folder = "/morvane/icons/rendered/" + std::to_string(size) + "/";
        const char* paths[] = {folder.c_str(), nullptr};
        gtk_icon_theme_set_resource_path(theme, paths);
        gtk_icon_theme_set_theme_name(theme, "hicolor");
    }
    return theme;
}

// The bundled picture of an icon at a size, or null where the bundle has none or the theme would
// not draw that picture (another scale, direction or theme).
GtkIconPaintable* rendered(std::string_view icon, int size, int scale) {
    registerBundle();
    if (scale != 1 || size <= 0 || gtk_widget_get_default_direction() == GTK_TEXT_DIR_RTL) return nullptr;
    // The theme's icons were rendered from Adwaita; under another theme they are that theme's.
    if (!icon.starts_with("morvane-")) {
        auto display = Gdk::Display::get_default();
        if (!display) return nullptr;
        g_autofree char* theme = gtk_icon_theme_get_theme_name(gtk_icon_theme_get_for_display(display->gobj()));
        if (g_strcmp0(theme, "Adwaita") != 0) return nullptr;
    }
    static std::map<std::pair<std::string, int>, GtkIconPaintable*> made;
    auto key = std::pair{std::string(icon), size};
    if (auto it = made.find(key); it != made.end()) return it->second;
    const std::string path = "/morvane/icons/rendered/" + std::to_string(size) + "/16x16/actions/" + key.first + ".symbolic.png";
    GtkIconPaintable* picture = nullptr;
    if (g_resources_get_info(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr))
        picture = gtk_icon_theme_lookup_icon(renderedTheme(size), key.first.c_str(), nullptr, size, 1, GTK_TEXT_DIR_NONE,
                                             GtkIconLookupFlags(0));
    return made.emplace(std::move(key), picture).first->second;
}

// An image draws a paintable at its whole allocation but an icon at its own size, centred; this
// holds a bundled picture and draws it as an icon, so an image wider than its pixel size shows
// it as it shows the theme's icon.
struct CentredIcon {
    GObject parent;
    GtkIconPaintable* icon;
};
struct CentredIconClass {
    GObjectClass parent;
};
GType centredIconType();

void centredIconSymbolic(GtkSymbolicPaintable* self, GdkSnapshot* snapshot, double width, double height,
                         const GdkRGBA* colors, gsize count) {
    auto* icon = reinterpret_cast<CentredIcon*>(self)->icon;
    const double w = std::min<double>(gdk_paintable_get_intrinsic_width(GDK_PAINTABLE(icon)), width);
    const double h = std::min<double>(gdk_paintable_get_intrinsic_height(GDK_PAINTABLE(icon)), height);
    const double x = (width - w) / 2, y = (height - h) / 2;
    const bool moved = x != 0 || y != 0;
    if (moved) {
        gtk_snapshot_save(GTK_SNAPSHOT(snapshot));
        graphene_point_t by = GRAPHENE_POINT_INIT(float(x), float(y));
        gtk_snapshot_translate(GTK_SNAPSHOT(snapshot), &by);
    }
    gtk_symbolic_paintable_snapshot_symbolic(GTK_SYMBOLIC_PAINTABLE(icon), snapshot, w, h, colors, count);
    if (moved) gtk_snapshot_restore(GTK_SNAPSHOT(snapshot));
}

void centredIconPaintable(GdkPaintableInterface* iface) {
    iface->snapshot = [](GdkPaintable* self, GdkSnapshot* snapshot, double width, double height) {
        centredIconSymbolic(GTK_SYMBOLIC_PAINTABLE(self), snapshot, width, height, nullptr, 0);
    };
    iface->get_intrinsic_width = [](GdkPaintable* self) {
        return gdk_paintable_get_intrinsic_width(GDK_PAINTABLE(reinterpret_cast<CentredIcon*>(self)->icon));
    };
    iface->get_intrinsic_height = [](GdkPaintable* self) {
        return gdk_paintable_get_intrinsic_height(GDK_PAINTABLE(reinterpret_cast<CentredIcon*>(self)->icon));
    };
    iface->get_flags = [](GdkPaintable*) { return GdkPaintableFlags(GDK_PAINTABLE_STATIC_SIZE | GDK_PAINTABLE_STATIC_CONTENTS); };
}

void centredIconSymbolicInterface(GtkSymbolicPaintableInterface* iface) { iface->snapshot_symbolic = centredIconSymbolic; }

GType centredIconType() {
    static const GType type = [] {
        GType made = g_type_register_static_simple(G_TYPE_OBJECT, "MorvaneCentredIcon", sizeof(CentredIconClass), nullptr,
                                                   sizeof(CentredIcon), nullptr, GTypeFlags(0));
        const GInterfaceInfo paintable{reinterpret_cast<GInterfaceInitFunc>(centredIconPaintable), nullptr, nullptr};
        g_type_add_interface_static(made, GDK_TYPE_PAINTABLE, &paintable);
        const GInterfaceInfo symbolic{reinterpret_cast<GInterfaceInitFunc>(centredIconSymbolicInterface), nullptr, nullptr};
        g_type_add_interface_static(made, GTK_TYPE_SYMBOLIC_PAINTABLE, &symbolic);
        return made;
    }();
    return type;
}

// What `setIcon` last showed in an image: its icon name, and the bundled picture (null when the
// theme draws it by name).
struct ShownIcon {
    std::string icon;
    GdkPaintable* picture = nullptr;
};

// One centred holder for each bundled picture, made when an image first shows it.
GdkPaintable* centred(GtkIconPaintable* icon) {
    if (!icon) return nullptr;
    static std::map<GtkIconPaintable*, GdkPaintable*> holders;
    auto& holder = holders[icon];
    if (!holder) {
        auto* made = static_cast<CentredIcon*>(g_object_new(centredIconType(), nullptr));
        made->icon = icon;
        holder = GDK_PAINTABLE(made);
    }
    return holder;
}

GQuark shownIconQuark() {
    static const GQuark quark = g_quark_from_static_string("morvane-shown-icon");
    return quark;
}

// Shows the image's icon at its pixel size and scale, unless the image has been given something
// else since. A picture is made for one size and scale, so a change of either picks again.
void showIcon(GtkImage* image) {
    auto* shown = static_cast<ShownIcon*>(g_object_get_qdata(G_OBJECT(image), shownIconQuark()));
    if (!shown) return;
    const auto type = gtk_image_get_storage_type(image);
    const bool ours = shown->picture ? type == GTK_IMAGE_PAINTABLE && gtk_image_get_paintable(image) == shown->picture
                                     : type == GTK_IMAGE_ICON_NAME && shown->icon == gtk_image_get_icon_name(image);
    if (!ours) return;
    auto* picture = centred(rendered(shown->icon, gtk_image_get_pixel_size(image), gtk_widget_get_scale_factor(GTK_WIDGET(image))));
    if (picture == shown->picture) return;
    shown->picture = picture;
    if (picture)
        gtk_image_set_from_paintable(image, picture);
    else
        gtk_image_set_from_icon_name(image, shown->icon.c_str());
}
}  // namespace

GtkIconPaintable* renderedIcon(std::string_view icon, int size, int scale) { return rendered(icon, size, scale); }

void setIcon(Gtk::Image& image, const std::string& icon, int pixelSize) {
    GtkImage* raw = image.gobj();
    auto* shown = static_cast<ShownIcon*>(g_object_get_qdata(G_OBJECT(raw), shownIconQuark()));
    if (!shown) {
        shown = new ShownIcon;
        g_object_set_qdata_full(G_OBJECT(raw), shownIconQuark(), shown, [](gpointer p) { delete static_cast<ShownIcon*>(p); });
        auto changed = G_CALLBACK(+[](GtkImage* self, GParamSpec*, gpointer) { showIcon(self); });
        g_signal_connect(raw, "notify::pixel-size", changed, nullptr);
        g_signal_connect(raw, "notify::scale-factor", changed, nullptr);
    }
    shown->icon = icon;
    shown->picture = nullptr;
    gtk_image_set_from_icon_name(raw, icon.c_str());
    gtk_image_set_pixel_size(raw, pixelSize);
    showIcon(raw);
}

void setSymbol(Gtk::Image& image, std::string_view symbol, int pixelSize) {
    setIcon(image, std::string(PadSymbols::iconOrFallback(symbol)), pixelSize);
}

void appendSymbol(GtkSnapshot* snapshot, Gtk::Widget& on, std::string_view symbol, double size, const StyleColor& colour) {
    registerBundle();
    auto display = on.get_display();
    if (!display) return;
    auto* theme = gtk_icon_theme_get_for_display(display->gobj());
    std::string icon(PadSymbols::iconOrFallback(symbol));
    const int pixels = int(std::ceil(size));
    GtkIconPaintable* paintable = renderedIcon(icon, pixels, on.get_scale_factor());
    if (paintable)
        g_object_ref(paintable);
    else
        paintable = gtk_icon_theme_lookup_icon(theme, icon.c_str(), nullptr, pixels, on.get_scale_factor(),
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
