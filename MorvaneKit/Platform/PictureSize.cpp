#include "MorvaneKit/Platform/PictureSize.h"

#include <algorithm>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane {

namespace {

// Where a picture must have said its size: headers and the metadata before them.
constexpr std::size_t sizeWithin = 1 << 20;
constexpr std::size_t piece = 4096;

void sizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    *static_cast<std::optional<PixelSize>*>(data) = PixelSize{width, height};
    // Whatever the loader still decodes of what it was given is decoded a pixel small.
    gdk_pixbuf_loader_set_size(loader, 1, 1);
}

}  // namespace

std::optional<PixelSize> pictureSize(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    auto loader = GObjectRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    std::optional<PixelSize> declared;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(sizePrepared), &declared);
    // Fed a piece at a time until the size is known: a picture is never decoded whole for it.
    const std::size_t end = std::min(bytes.size(), sizeWithin);
    bool read = true;
    for (std::size_t at = 0; at < end && !declared && read; at += piece) {
        GError* error = nullptr;
        const std::size_t n = std::min(piece, end - at);
        read = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data() + at), n, &error);
        if (error) g_error_free(error);
    }
    // A loader closed before its picture ended says so; the size it was told still holds.
    GError* error = nullptr;
    gdk_pixbuf_loader_close(loader.get(), &error);
    if (error) g_error_free(error);
    g_signal_handlers_disconnect_by_data(loader.get(), &declared);
    if (!declared || declared->width <= 0 || declared->height <= 0) return std::nullopt;
    return declared;
}

}  // namespace morvane
