#include "MorvaneMac/Browser/MacFileIcons.h"

#include <map>
#include <string>

#include <gtk/gtk.h>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneCore/Style/PadSymbols.h"

namespace morvane {

std::string iconName(std::string_view symbol) { return std::string(PadSymbols::icon(symbol).value_or("")); }

Glib::RefPtr<Gdk::Paintable> fileTabIcon(const std::string& name) {
    static std::map<std::string, Glib::RefPtr<Gdk::Paintable>> cache;
    MadeFileTile tile = MadeFileTile::of(name, false);
    std::string key = std::to_string(tile.tint) + "-" + tile.symbol;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return {};

    GtkSnapshot* snapshot = gtk_snapshot_new();
    graphene_rect_t square = GRAPHENE_RECT_INIT(0, 0, 32, 32);
    GskRoundedRect rounded;
    gsk_rounded_rect_init_from_rect(&rounded, &square, 7);
    GdkRGBA tint{((tile.tint >> 16) & 0xFF) / 255.0f, ((tile.tint >> 8) & 0xFF) / 255.0f, (tile.tint & 0xFF) / 255.0f, 1};
    gtk_snapshot_push_rounded_clip(snapshot, &rounded);
    gtk_snapshot_append_color(snapshot, &tint, &square);
    gtk_snapshot_pop(snapshot);
    // A symbol the theme lacks leaves the plain tinted square, not the theme's missing-image mark.
    GtkIconTheme* theme = gtk_icon_theme_get_for_display(display);
    const std::string iconNamed = iconName(tile.symbol);
    GtkIconPaintable* symbol = !iconNamed.empty() && gtk_icon_theme_has_icon(theme, iconNamed.c_str())
                                   ? gtk_icon_theme_lookup_icon(theme, iconNamed.c_str(), nullptr, 15, 1, GTK_TEXT_DIR_NONE, GtkIconLookupFlags(0))
                                   : nullptr;
    if (symbol) {
        const GdkRGBA white[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
        graphene_point_t origin = GRAPHENE_POINT_INIT(8.5f, 8.5f);
        gtk_snapshot_save(snapshot);
        gtk_snapshot_translate(snapshot, &origin);
        gtk_symbolic_paintable_snapshot_symbolic(GTK_SYMBOLIC_PAINTABLE(symbol), GDK_SNAPSHOT(snapshot), 15, 15, white, 4);
        gtk_snapshot_restore(snapshot);
        g_object_unref(symbol);
    }
    graphene_size_t size = GRAPHENE_SIZE_INIT(32, 32);
    GdkPaintable* made = gtk_snapshot_free_to_paintable(snapshot, &size);
    auto icon = Glib::wrap(made);
    cache.emplace(key, icon);
    return icon;
}

}  // namespace morvane
