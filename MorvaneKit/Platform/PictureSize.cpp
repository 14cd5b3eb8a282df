#include "MorvaneKit/Platform/PictureSize.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane {

std::optional<PixelSize> pictureSize(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    auto loader = GObjectRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    GError* error = nullptr;
    bool read = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    // Closing tells a whole picture from one cut short.
    bool closed = gdk_pixbuf_loader_close(loader.get(), read ? &error : nullptr);
    if (error) g_error_free(error);
    if (!read || !closed) return std::nullopt;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf) return std::nullopt;
    return PixelSize{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
}

}  // namespace morvane
