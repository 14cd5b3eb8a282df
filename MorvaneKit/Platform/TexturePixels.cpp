/*
 * Gives the pixels of a texture without copying when it is a memory texture whose private fields
 * can be located. On first need, two sample textures are built and their instances searched for
 * the values they were made with; the offsets found are kept for the process. Later reads use
 * those offsets, check the results against the public getters and the byte count, and fall back to
 * a download into the caller's buffer.
 */
#include "MorvaneKit/Platform/TexturePixels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace morvane {

namespace {

// Where a memory texture keeps its format, size, bytes and stride, found once by looking for the
// values of textures made here: the toolkit gives no call for them. Nothing is found unless every
// value of two textures of different formats and sizes sits at the same place in both.
struct Layout {
    bool known = false;
    std::size_t format = 0;  // then the width and the height, as ints
    std::size_t bytes = 0;   // then the stride
};

struct Probe {
    GdkTexture* texture = nullptr;
    GBytes* bytes = nullptr;
    GdkMemoryFormat format;
    int width, height;
    std::size_t stride;
};

template <class T>
T at(const void* object, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof value);
    return value;
}

Layout probe() {
    GTypeQuery query;
    g_type_query(GDK_TYPE_MEMORY_TEXTURE, &query);
    const std::size_t size = query.instance_size;
    if (size < sizeof(GObject) + 3 * sizeof(int)) return {};
    // Both strides are wider than a packed row (20 against 3 * 4 = 12, 28 against 5 * 4 = 20), so
    // a field holding the packed length cannot pass for the stride.
    std::array<Probe, 2> probes{{{nullptr, nullptr, GDK_MEMORY_R8G8B8A8, 3, 2, 20}, {nullptr, nullptr, GDK_MEMORY_DEFAULT, 5, 7, 28}}};
    for (Probe& p : probes) {
        const std::size_t length = p.stride * std::size_t(p.height);
        p.bytes = g_bytes_new_take(g_malloc0(length), length);
        p.texture = gdk_memory_texture_new(p.width, p.height, p.format, p.bytes, p.stride);
    }
    Layout found;
    const std::size_t f = sizeof(GObject);
    const bool sized = std::all_of(probes.begin(), probes.end(), [&](const Probe& p) {
        return at<int>(p.texture, f) == int(p.format) && at<int>(p.texture, f + sizeof(int)) == p.width &&
               at<int>(p.texture, f + 2 * sizeof(int)) == p.height;
    });
    if (sized) {
        // The bound keeps the pointer and the stride after it inside the instance, so the search
        // does not read past its end.
        for (std::size_t o = f; o + 2 * sizeof(void*) <= size; o += sizeof(void*)) {
            const bool here = std::all_of(probes.begin(), probes.end(), [&](const Probe& p) {
                return at<const void*>(p.texture, o) == static_cast<const void*>(p.bytes) && at<std::size_t>(p.texture, o + sizeof(void*)) == p.stride;
            });
            if (here) {
                found = Layout{true, f, o};
                break;
            }
        }
    }
    for (Probe& p : probes) {
        g_object_unref(p.texture);
        g_bytes_unref(p.bytes);
    }
    return found;
}

const Layout& layout() {
    static const Layout found = probe();
    return found;
}

}  // namespace

std::optional<TexturePixels> texturePixelsInPlace(GdkTexture* texture) {
    // The offsets were found for this exact type, so a subclass is refused too.
    if (!texture || G_OBJECT_TYPE(texture) != GDK_TYPE_MEMORY_TEXTURE) return std::nullopt;
    const Layout& l = layout();
    if (!l.known) return std::nullopt;
    const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    // Format and size are read through the found offsets and must agree with the getters before
    // the bytes pointer beside them is used.
    if (at<int>(texture, l.format) != int(GDK_MEMORY_DEFAULT) || at<int>(texture, l.format + sizeof(int)) != width ||
        at<int>(texture, l.format + 2 * sizeof(int)) != height || width < 1 || height < 1)
        return std::nullopt;
    auto* bytes = at<GBytes*>(texture, l.bytes);
    const auto stride = at<std::size_t>(texture, l.bytes + sizeof(void*));
    if (!bytes || stride < std::size_t(width) * 4) return std::nullopt;
    gsize length = 0;
    const auto* data = static_cast<const guchar*>(g_bytes_get_data(bytes, &length));
    // The last row needs no padding: 3 by 2 pixels with a stride of 20 take 20 + 12 = 32 bytes,
    // not 40.
    if (!data || length < stride * std::size_t(height - 1) + std::size_t(width) * 4) return std::nullopt;
    return TexturePixels{data, stride, width, height};
}

TexturePixels texturePixels(GdkTexture* texture, std::vector<guchar>& spare) {
    if (auto inPlace = texturePixelsInPlace(texture)) return *inPlace;
    const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    const std::size_t stride = std::size_t(width) * 4;
    // The buffer only grows, so it can be larger than this picture; the returned pointer lasts
    // until the caller next resizes or frees it.
    if (spare.size() < stride * std::size_t(height)) spare.resize(stride * std::size_t(height));
    gdk_texture_download(texture, spare.data(), stride);
    return TexturePixels{spare.data(), stride, width, height};
}

}  // namespace morvane
