#pragma once
#include <optional>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "MorvaneCore/Attachments/AttachmentContent.h"

namespace morvane {

// Owns one reference to a picture.
struct PixbufHandle {
    GdkPixbuf* pixbuf = nullptr;
    PixbufHandle() = default;
    explicit PixbufHandle(GdkPixbuf* owned) : pixbuf(owned) {}
    PixbufHandle(const PixbufHandle& other) : pixbuf(other.pixbuf ? GDK_PIXBUF(g_object_ref(other.pixbuf)) : nullptr) {}
    PixbufHandle& operator=(PixbufHandle other) {
        std::swap(pixbuf, other.pixbuf);
        return *this;
    }
    ~PixbufHandle() {
        if (pixbuf) g_object_unref(pixbuf);
    }
    explicit operator bool() const { return pixbuf != nullptr; }
};

// Pictures for the model: see-through ones as PNG, the rest as JPEG, none wider than the cap.
namespace PictureEncoding {
bool hasTransparency(GdkPixbuf* picture);
std::optional<AttachmentImage> encode(GdkPixbuf* picture);
// The same picture when it already fits or scaling fails.
PixbufHandle scaled(const PixbufHandle& picture);
}  // namespace PictureEncoding

// Text the on-device recognizer reads in a picture, one line per line of text.
namespace OnDeviceTextRecognizer {
// Nothing when recognition cannot run here.
std::optional<std::string> recognize(GdkPixbuf* picture);
}  // namespace OnDeviceTextRecognizer

}  // namespace morvane
