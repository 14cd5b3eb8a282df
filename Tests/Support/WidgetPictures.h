#pragma once
// What a window draws, read back as pixels, and the theme switch the looks tests draw it under.
#include <cstddef>
#include <vector>

#include <gtk/gtk.h>
#include <gtkmm.h>

#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane::test {

// Switches GTK's own theme, as a desktop or GTK_THEME would, and puts it back afterwards.
struct Theme {
    explicit Theme(const char* name) {
        auto settings = Gtk::Settings::get_default();
        before = settings->property_gtk_theme_name().get_value();
        settings->property_gtk_theme_name() = name;
    }
    ~Theme() { Gtk::Settings::get_default()->property_gtk_theme_name() = before; }
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;
    Glib::ustring before;
};

struct Colour {
    double r = 0, g = 0, b = 0;
};

// What a widget draws, as the renderer paints it.
struct Picture {
    int width = 0, height = 0;
    std::vector<guchar> bytes;  // B, G, R, A per pixel
    Colour at(int x, int y) const {
        const guchar* p = &bytes[(std::size_t(y) * width + x) * 4];
        return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
    }
    double luminance(int x, int y) const {
        const Colour c = at(x, y);
        return 0.0722 * c.b + 0.7152 * c.g + 0.2126 * c.r;
    }
};

inline Picture render(Gtk::Widget& widget) {
    Picture picture;
    GdkTexture* texture = renderWidget(widget, false);
    if (!texture) return picture;
    picture.width = gdk_texture_get_width(texture);
    picture.height = gdk_texture_get_height(texture);
    picture.bytes.resize(std::size_t(picture.width) * picture.height * 4);
    gdk_texture_download(texture, picture.bytes.data(), std::size_t(picture.width) * 4);
    g_object_unref(texture);
    return picture;
}

// Lets the window restyle, lay itself out and draw `frames` frames, so a changed style sheet or
// size has reached every widget.
inline void settle(Gtk::Widget& widget, int frames = 3) {
    int drawn = 0;
    auto id = widget.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
        ++drawn;
        return true;
    });
    widget.queue_draw();
    runUntil([&] { return drawn >= frames; });
    widget.remove_tick_callback(id);
}

}  // namespace morvane::test
