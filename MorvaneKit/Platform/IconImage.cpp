#include "MorvaneKit/Platform/IconImage.h"

#include <algorithm>

#include <gio/gio.h>

namespace morvane::IconImages {

namespace {

struct Bound {
    int longest = side;
    bool sizeOnly = false;
    std::optional<PixelSize> declared;
    bool refused = false;
};

void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto& bound = *static_cast<Bound*>(data);
    bound.declared = PixelSize{width, height};
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    const bool scalable = format && gdk_pixbuf_format_is_scalable(format);
    const bool absurd = width <= 0 || height <= 0 ||
                        (scalable ? std::max(width, height) > maxScalableSide
                                  : static_cast<std::int64_t>(width) * height > maxPixels);
    if (absurd || bound.sizeOnly) {
        bound.refused = bound.refused || absurd;
        // A zero size tells the format's reader to stop before it allocates the picture.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    const int longer = std::max(width, height);
    if (longer <= bound.longest) return;
    const auto scaled = [&](int length) {
        return std::max(1, static_cast<int>(static_cast<std::int64_t>(length) * bound.longest / longer));
    };
    gdk_pixbuf_loader_set_size(loader, scaled(width), scaled(height));
}

// Small pieces until the size is known: a reader decodes what it was handed even after it was
// told to stop, and a compressed picture's first kilobytes can hold megabytes of rows.
bool feed(GdkPixbufLoader* loader, std::string_view bytes, const Bound& bound) {
    for (std::size_t at = 0; at < bytes.size();) {
        if (bound.refused || (bound.sizeOnly && bound.declared)) return false;
        const std::size_t piece = std::min<std::size_t>(bytes.size() - at, bound.declared ? 64 * 1024 : 256);
        if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + at), piece, nullptr))
            return false;
        at += piece;
    }
    return true;
}

// A loader left to tell the format holds back the first kilobytes and hands them to the format's
// reader at once: a loader made for the format the bytes show reads each small piece as it comes.
GObjectRef<GdkPixbufLoader> loaderFor(std::string_view bytes, Bound& bound) {
    GObjectRef<GdkPixbufLoader> loader;
    gboolean uncertain = TRUE;
    gchar* type = g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(bytes.data()),
                                       std::min<std::size_t>(bytes.size(), 4096), &uncertain);
    if (gchar* mime = type && !uncertain ? g_content_type_get_mime_type(type) : nullptr) {
        GError* error = nullptr;
        loader = GObjectRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_mime_type(mime, &error));
        if (error) g_error_free(error);
        g_free(mime);
    }
    g_free(type);
    if (!loader) loader = GObjectRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &bound);
    return loader;
}

}  // namespace

std::optional<IconImage> decode(std::string_view bytes, int longest) {
    if (bytes.empty() || longest < 1) return std::nullopt;
    Bound bound;
    bound.longest = longest;
    auto loader = loaderFor(bytes, bound);
    const bool written = feed(loader.get(), bytes, bound);
    // Closing tells a whole picture from one cut short.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    g_signal_handlers_disconnect_by_data(loader.get(), &bound);
    if (!written || !closed || bound.refused || !bound.declared) return std::nullopt;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf) return std::nullopt;
    IconImage image;
    image.declared = *bound.declared;
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    if (std::max(width, height) > longest) {
        // An animation's first frame comes at its full size: the loader scales only still pictures.
        const int longer = std::max(width, height);
        const auto scaled = [&](int length) {
            return std::max(1, static_cast<int>(static_cast<std::int64_t>(length) * longest / longer));
        };
        image.pixbuf = GObjectRef<GdkPixbuf>::adopt(
            gdk_pixbuf_scale_simple(pixbuf, scaled(width), scaled(height), GDK_INTERP_BILINEAR));
        if (!image.pixbuf) return std::nullopt;
    } else {
        image.pixbuf = GObjectRef<GdkPixbuf>::retain(pixbuf);
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    if (gdk_pixbuf_save_to_buffer(image.pixbuf.get(), &buffer, &size, "png", nullptr, nullptr)) {
        image.png.assign(buffer, size);
        g_free(buffer);
    }
    return image;
}

std::optional<PixelSize> declaredSize(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    Bound bound;
    bound.sizeOnly = true;
    auto loader = loaderFor(bytes, bound);
    feed(loader.get(), bytes, bound);
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    g_signal_handlers_disconnect_by_data(loader.get(), &bound);
    return bound.declared;
}

}  // namespace morvane::IconImages
