#include "MorvaneMac/UI/PadLook/PadBackdrop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include <cairo.h>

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
    wash_.reset();
    queue_draw();
}

Glib::RefPtr<Gdk::Texture> PadBackdrop::grain(double opacity) {
    static const std::vector<double> noise = [] {
        std::mt19937 random{std::random_device{}()};
        std::uniform_real_distribution<double> uniform(-1, 1);
        std::vector<double> values(256 * 256);
        for (auto& v : values) v = uniform(random);
        return values;
    }();
    static std::map<int, Glib::RefPtr<Gdk::Texture>> made;
    // The opacity goes into the tile's alpha, so no group is needed to fade it.
    const int key = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 1000));
    if (auto found = made.find(key); found != made.end()) return found->second;
    constexpr int side = 256;
    std::vector<guint8> bytes(std::size_t(side * side * 4));
    for (int i = 0; i < side * side; ++i) {
        double v = noise[std::size_t(i)], alpha = std::abs(v) * 0.09 * (key / 1000.0);
        auto a = guint8(alpha * 255), c = v > 0 ? a : guint8(0);
        bytes[std::size_t(i) * 4 + 0] = c;
        bytes[std::size_t(i) * 4 + 1] = c;
        bytes[std::size_t(i) * 4 + 2] = c;
        bytes[std::size_t(i) * 4 + 3] = a;
    }
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GdkTexture* texture = gdk_memory_texture_new(side, side, GDK_MEMORY_R8G8B8A8_PREMULTIPLIED, data, side * 4);
    g_bytes_unref(data);
    return made[key] = Glib::wrap(texture);
}

Glib::RefPtr<Gdk::Texture> PadBackdrop::wash(int width, int height) {
    if (wash_ && washWidth_ == width && washHeight_ == height) return wash_;
    constexpr int scale = 4;
    const int w = width / scale + 2, h = height / scale + 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    auto addStop = [](cairo_pattern_t* pattern, double at, const StyleColor& c) {
        cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, c.a);
    };
    // A 45-degree diagonal through the centre, the same length in points on both axes.
    const double fw = width, fh = height, o = (fw + fh) * 0.25;
    cairo_pattern_t* linear = cairo_pattern_create_linear(fw * 0.5 - o, fh * 0.5 - o, fw * 0.5 + o, fh * 0.5 + o);
    for (const auto& stop : theme_.stops()) addStop(linear, stop.location, stop.color);
    cairo_pattern_set_extend(linear, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, linear);
    cairo_paint(cr);
    cairo_pattern_destroy(linear);
    // A soft glow from the top-left corner.
    StyleColor glow = theme_.dark ? StyleColor::white(0.07) : StyleColor::hex(0xFFF4E8, 0.75);
    const double cx = -0.05 * fw, cy = -0.1 * fh, radius = 0.65 * std::max(fw, fh);
    cairo_pattern_t* radial = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    addStop(radial, 0, glow);
    addStop(radial, 1, glow.withOpacity(0));
    cairo_pattern_set_extend(radial, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, radial);
    cairo_paint(cr);
    cairo_pattern_destroy(radial);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    GBytes* data = g_bytes_new(cairo_image_surface_get_data(surface), std::size_t(stride) * std::size_t(h));
    cairo_surface_destroy(surface);
    wash_ = Glib::wrap(gdk_memory_texture_new(w, h, GDK_MEMORY_DEFAULT, data, std::size_t(stride)));
    g_bytes_unref(data);
    washWidth_ = width;
    washHeight_ = height;
    return wash_;
}

void PadBackdrop::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    const int width = std::max(get_width(), 1), height = std::max(get_height(), 1);
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(width), float(height));
    auto texture = wash(width, height);
    graphene_rect_t washed = GRAPHENE_RECT_INIT(0, 0, float(texture->get_width() * 4), float(texture->get_height() * 4));
    const bool grained = theme_.theme.noise > 0.01;
    // In the dark the grain only lights the wash. The renderer has no additive mode; screen is
    // additive but for the product of the two, which at the grain's few percent is under a level.
    const bool lighten = grained && theme_.dark;
    if (lighten) gtk_snapshot_push_blend(snapshot, GSK_BLEND_MODE_SCREEN);
    gtk_snapshot_push_clip(snapshot, &bounds);
    gtk_snapshot_append_texture(snapshot, texture->gobj(), &washed);
    gtk_snapshot_pop(snapshot);
    if (lighten) gtk_snapshot_pop(snapshot);

    if (grained) {
        graphene_rect_t tile = GRAPHENE_RECT_INIT(0, 0, 128, 128);
        gtk_snapshot_push_repeat(snapshot, &bounds, &tile);
        gtk_snapshot_append_texture(snapshot, grain(std::min(theme_.theme.noise * 1.6, 1.0))->gobj(), &tile);
        gtk_snapshot_pop(snapshot);
    }
    if (lighten) gtk_snapshot_pop(snapshot);
}

}  // namespace morvane
