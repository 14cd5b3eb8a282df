#include "MorvaneKit/Platform/IconImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <gio/gio.h>

namespace morvane::IconImages {

namespace {

// What the bytes' own header says, read before any picture reader is handed them: the reader of
// the format, the size the picture declares (none for a scalable one), the largest part it asks
// for (a frame, an entry of an icon file), and whether its directory fits the bytes.
struct Header {
    const char* format = nullptr;
    std::optional<PixelSize> size;
    std::int64_t largestSide = 0, largestArea = 0;
    bool whole = false;
    // A JPEG's scans, counted up to one past the bound: a progressive reader draws the whole
    // picture again for each.
    int scans = 0;
    // Where a GIF's first frame ends: only it is shown, and the GIF reader's time grows faster
    // than the count of frames it is handed.
    std::size_t firstFrameEnd = 0;

    // A side is four bytes at the most: held within 31 bits, the area cannot overflow, and a
    // side that large is refused all the same.
    void part(std::int64_t width, std::int64_t height) {
        width = std::clamp<std::int64_t>(width, 0, INT32_MAX);
        height = std::clamp<std::int64_t>(height, 0, INT32_MAX);
        largestSide = std::max({largestSide, width, height});
        largestArea = std::max(largestArea, width * height);
    }
};

std::uint32_t u8(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
std::uint32_t le16(std::string_view b, std::size_t at) { return u8(b, at) | u8(b, at + 1) << 8; }
std::uint32_t be16(std::string_view b, std::size_t at) { return u8(b, at) << 8 | u8(b, at + 1); }
std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
std::uint32_t be32(std::string_view b, std::size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
int clamped(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); }

constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};

void readPNG(std::string_view b, Header& h) {
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return;
    const std::int64_t width = be32(b, 16), height = be32(b, 20);
    h.size = PixelSize{clamped(width), clamped(height)};
    h.part(width, height);
    h.whole = true;
}

// Every frame's descriptor is read, walking the blocks between them; the walk ends at the
// trailer or where the bytes end, and each step takes bytes. A byte that starts no block is
// passed over, as the GIF reader passes over it to the next frame.
void readGIF(std::string_view b, Header& h) {
    if (b.size() < 13) return;
    const std::int64_t width = le16(b, 6), height = le16(b, 8);
    h.size = PixelSize{clamped(width), clamped(height)};
    h.part(width, height);
    std::size_t at = 13;
    if (u8(b, 10) & 0x80) at += 3u << ((u8(b, 10) & 7) + 1);
    const auto skipBlocks = [&] {
        while (at < b.size() && u8(b, at) != 0) at += 1 + u8(b, at);
        at += 1;
    };
    while (at < b.size()) {
        const std::uint32_t kind = u8(b, at);
        if (kind == 0x3B) break;
        if (kind == 0x21) {
            at += 2;
            skipBlocks();
        } else if (kind == 0x2C) {
            if (at + 10 > b.size()) break;
            const std::int64_t left = le16(b, at + 1), top = le16(b, at + 3);
            const std::int64_t w = le16(b, at + 5), fh = le16(b, at + 7);
            // A frame past the screen can widen what is drawn, so its far corner counts.
            h.part(left + w, top + fh);
            const std::uint32_t flags = u8(b, at + 9);
            at += 10;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            at += 1;  // the code size
            skipBlocks();
            if (!h.firstFrameEnd) h.firstFrameEnd = std::min(at, b.size());
        } else {
            at += 1;
        }
    }
    h.whole = true;
}

// The markers up to the frame header, then every scan after it, walking the coded data between
// them; the walk ends at the picture's end, where the bytes end, or one scan past the bound. A
// segment whose length does not cover its own length field makes the picture unreadable. Bytes
// between segments that start no marker are passed over to the next 0xFF, as the JPEG reader
// passes over them (with a warning), so no scan it reads behind them goes uncounted.
void readJPEG(std::string_view b, Header& h) {
    for (std::size_t at = 2; at + 4 <= b.size();) {
        if (u8(b, at) != 0xFF) {
            const void* found = std::memchr(b.data() + at, 0xFF, b.size() - at);
            if (!found) return;
            at = static_cast<std::size_t>(static_cast<const char*>(found) - b.data());
            continue;
        }
        const std::uint32_t marker = u8(b, at + 1);
        if (marker == 0xFF) {
            at += 1;
            continue;
        }
        // A stuffed zero outside coded data is passed over as the stray bytes are.
        if (marker == 0x00) {
            at += 2;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9) return;
        if (marker == 0xDA && !h.size) return;  // image data before any frame header
        const std::size_t length = be16(b, at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && !h.size) {
            if (at + 9 > b.size()) return;
            const std::int64_t height = be16(b, at + 5), width = be16(b, at + 7);
            h.size = PixelSize{clamped(width), clamped(height)};
            h.part(width, height);
            h.whole = width > 0 && height > 0;
        }
        // A length counts its own two bytes: a shorter one is malformed, and a reader that steps
        // over it goes on to scans the walk would not have counted.
        if (length < 2) {
            h.whole = false;
            return;
        }
        at += 2 + length;
        if (marker != 0xDA) continue;
        if (++h.scans > maxScans) return;
        // Coded data runs to the next marker: a 0xFF that is not a stuffed zero, a restart or fill.
        while (at + 1 < b.size()) {
            const void* found = std::memchr(b.data() + at, 0xFF, b.size() - at - 1);
            if (!found) {
                at = b.size();
                break;
            }
            at = static_cast<std::size_t>(static_cast<const char*>(found) - b.data());
            const std::uint32_t next = u8(b, at + 1);
            if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
            at += next == 0xFF ? 1 : 2;
        }
    }
}

// A bitmap's info header at `at`: its width, and its height as stored (an icon's holds its mask too).
// The header is one of the sizes the format knows and lies within the bytes: the bitmap reader
// makes room for the whole header its first field claims before it reads it, and for the whole
// palette its count claims after it. So the count is held to what the bits can index (a few
// hundred entries past eight bits, where a palette is only a hint), and the palette to the bytes.
std::optional<std::pair<std::int64_t, std::int64_t>> bitmapInfo(std::string_view b, std::size_t at) {
    if (at + 12 > b.size()) return std::nullopt;
    const std::uint32_t header = le32(b, at);
    constexpr std::uint32_t known[] = {12, 16, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(known), std::end(known), header) == std::end(known) || at + header > b.size()) return std::nullopt;
    const bool old = header == 12;
    const std::int64_t width = old ? le16(b, at + 4) : static_cast<std::int32_t>(le32(b, at + 4));
    const std::int64_t height = old ? le16(b, at + 6) : static_cast<std::int32_t>(le32(b, at + 8));
    const std::uint32_t bits = le16(b, at + (old ? 10 : 14));
    if (width <= 0 || height == 0 || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return std::nullopt;
    // The oldest header has no count: its palette is as long as the bits can index, of three bytes,
    // and a bitmap of 16 bits or more has none.
    const std::uint64_t indexed = bits <= 8 ? 1u << bits : 0;
    const std::uint64_t stated = old || header < 36 ? 0 : le32(b, at + 32);
    const std::uint64_t colours = old ? indexed : stated != 0 ? stated : indexed;
    const std::uint64_t most = bits <= 8 ? indexed : maxPaletteEntries;
    if (colours > most || at + header + colours * (old ? 3 : 4) > b.size()) return std::nullopt;
    return std::pair{width, height < 0 ? -height : height};
}

void readBMP(std::string_view b, Header& h) {
    // The reader also makes room for everything up to where the rows start.
    if (b.size() < 14 || le32(b, 10) > b.size()) return;
    auto info = bitmapInfo(b, 14);
    if (!info) return;
    h.size = PixelSize{clamped(info->first), clamped(info->second)};
    h.part(info->first, info->second);
    h.whole = true;
}

// An icon file's directory: every entry's picture lies within the bytes, after the directory,
// and declares a size of its own that is read like any other.
void readICO(std::string_view b, Header& h) {
    const std::size_t count = le16(b, 4);
    const std::size_t directory = 6 + 16 * count;
    if (count == 0 || directory > b.size()) return;
    std::int64_t bestArea = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const std::uint64_t length = le32(b, entry + 8), offset = le32(b, entry + 12);
        if (offset < directory || length < 12 || offset + length > b.size()) return;
        const std::string_view picture = b.substr(offset, length);
        std::int64_t width = 0, height = 0;
        if (picture.starts_with(pngSignature)) {
            Header inner;
            readPNG(picture, inner);
            if (!inner.whole) return;
            width = inner.size->width;
            height = inner.size->height;
        } else {
            auto info = bitmapInfo(picture, 0);
            if (!info) return;
            width = info->first;
            height = info->second / 2;
            if (height == 0) return;
        }
        h.part(width, height);
        if (width * height > bestArea) {
            bestArea = width * height;
            h.size = PixelSize{clamped(width), clamped(height)};
        }
    }
    h.whole = true;
}

Header readHeader(std::string_view b) {
    Header h;
    if (b.starts_with(pngSignature)) {
        h.format = "png";
        readPNG(b, h);
    } else if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) {
        h.format = "gif";
        readGIF(b, h);
    } else if (b.size() >= 3 && u8(b, 0) == 0xFF && u8(b, 1) == 0xD8 && u8(b, 2) == 0xFF) {
        h.format = "jpeg";
        readJPEG(b, h);
    } else if (b.starts_with("BM")) {
        h.format = "bmp";
        readBMP(b, h);
    } else if (b.size() >= 6 && le16(b, 0) == 0 && (le16(b, 2) == 1 || le16(b, 2) == 2)) {
        h.format = "ico";
        readICO(b, h);
    } else {
        // A scalable picture is drawn at the size asked, which its reader is told before it draws.
        gboolean uncertain = TRUE;
        gchar* type = g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(b.data()),
                                           std::min<std::size_t>(b.size(), 4096), &uncertain);
        gchar* mime = type && !uncertain ? g_content_type_get_mime_type(type) : nullptr;
        if (mime && std::string_view(mime) == "image/svg+xml") {
            h.format = "svg";
            h.whole = true;
        }
        g_free(mime);
        g_free(type);
    }
    return h;
}

// Whether a reader may be handed the bytes: a known format whose parts all fit the bounds.
bool mayRead(const Header& h) {
    return h.format && h.whole && h.largestSide <= maxSide && h.largestArea <= maxPixels && h.scans <= maxScans;
}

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

// A loader made for the format the header shows, so no other reader is ever chosen for the bytes.
GObjectRef<GdkPixbufLoader> loaderFor(const Header& header, Bound& bound) {
    GError* error = nullptr;
    auto loader = GObjectRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type(header.format, &error));
    if (error) g_error_free(error);
    if (loader) g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &bound);
    return loader;
}

}  // namespace

std::optional<IconImage> decode(std::string_view bytes, int longest) {
    if (bytes.empty() || longest < 1) return std::nullopt;
    const Header header = readHeader(bytes);
    if (!mayRead(header)) return std::nullopt;
    Bound bound;
    bound.longest = longest;
    auto loader = loaderFor(header, bound);
    if (!loader) return std::nullopt;
    std::string firstFrame;
    if (header.firstFrameEnd && header.firstFrameEnd < bytes.size()) {
        firstFrame.reserve(header.firstFrameEnd + 1);
        firstFrame.append(bytes.substr(0, header.firstFrameEnd)).push_back('\x3B');
    }
    const bool written = feed(loader.get(), firstFrame.empty() ? bytes : std::string_view(firstFrame), bound);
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

std::string_view formatOf(std::string_view bytes) {
    const Header header = readHeader(bytes);
    return header.format ? header.format : "";
}

std::optional<PixelSize> declaredSize(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const Header header = readHeader(bytes);
    if (!header.format || !header.whole) return std::nullopt;
    if (header.size) return header.size;
    Bound bound;
    bound.sizeOnly = true;
    auto loader = loaderFor(header, bound);
    if (!loader) return std::nullopt;
    feed(loader.get(), bytes, bound);
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    g_signal_handlers_disconnect_by_data(loader.get(), &bound);
    return bound.declared;
}

}  // namespace morvane::IconImages
