#include "MorvaneMac/UI/PadLook/PadBackdrop.h"

#include <algorithm>
#include <random>
#include <vector>

#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

PadBackdrop::PadBackdrop(PadTheme theme) : theme_(std::move(theme)) {
    set_name("pad-backdrop");
    set_can_target(false);
    set_hexpand(true);
    set_vexpand(true);
}

void PadBackdrop::setTheme(PadTheme theme) {
    if (theme == theme_) return;
    theme_ = std::move(theme);
    queue_draw();
}

Glib::RefPtr<Gdk::Texture> PadBackdrop::grain() {
    static Glib::RefPtr<Gdk::Texture> texture = [] {
        constexpr int side = 256;
        auto bytes = std::make_shared<std::vector<guint8>>(std::size_t(side * side * 4));
        std::mt19937 random{std::random_device{}()};
        std::uniform_real_distribution<double> uniform(-1, 1);
        for (int i = 0; i < side * side; ++i) {
            double v = uniform(random), alpha = std::abs(v) * 0.09;
            auto a = guint8(alpha * 255), c = v > 0 ? a : guint8(0);
            (*bytes)[std::size_t(i) * 4 + 0] = c;
            (*bytes)[std::size_t(i) * 4 + 1] = c;
            (*bytes)[std::size_t(i) * 4 + 2] = c;
            (*bytes)[std::size_t(i) * 4 + 3] = a;
        }
        GBytes* data = g_bytes_new(bytes->data(), bytes->size());
        GdkTexture* made = gdk_memory_texture_new(side, side, GDK_MEMORY_R8G8B8A8_PREMULTIPLIED, data, side * 4);
        g_bytes_unref(data);
        return Glib::wrap(made);
    }();
    return texture;
}

void PadBackdrop::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    float w = float(std::max(get_width(), 1)), h = float(std::max(get_height(), 1));
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, w, h);

    // A 45-degree diagonal through the centre, the same length in points on both axes.
    float o = (w + h) * 0.25f;
    graphene_point_t start = GRAPHENE_POINT_INIT(w * 0.5f - o, h * 0.5f - o), end = GRAPHENE_POINT_INIT(w * 0.5f + o, h * 0.5f + o);
    std::vector<GskColorStop> stops;
    for (const auto& stop : theme_.stops()) stops.push_back({float(stop.location), PadDraw::rgba(stop.color)});
    gtk_snapshot_append_linear_gradient(snapshot, &bounds, &start, &end, stops.data(), stops.size());

    StyleColor glow = theme_.dark ? StyleColor::white(0.07) : StyleColor::hex(0xFFF4E8, 0.75);
    GskColorStop glowStops[] = {{0, PadDraw::rgba(glow)}, {1, PadDraw::rgba(glow.withOpacity(0))}};
    graphene_point_t centre = GRAPHENE_POINT_INIT(-0.05f * w, -0.1f * h);
    float radius = 0.65f * std::max(w, h);
    gtk_snapshot_append_radial_gradient(snapshot, &bounds, &centre, radius, radius, 0, 1, glowStops, 2);

    if (theme_.theme.noise > 0.01) {
        gtk_snapshot_push_opacity(snapshot, std::min(theme_.theme.noise * 1.6, 1.0));
        graphene_rect_t tile = GRAPHENE_RECT_INIT(0, 0, 128, 128);
        gtk_snapshot_push_repeat(snapshot, &bounds, &tile);
        gtk_snapshot_append_texture(snapshot, grain()->gobj(), &tile);
        gtk_snapshot_pop(snapshot);
        gtk_snapshot_pop(snapshot);
    }
}

}  // namespace morvane
