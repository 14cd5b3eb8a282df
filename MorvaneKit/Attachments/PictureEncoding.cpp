/*
 * Turns a pixbuf into bytes for a model or into text. Encoding first scans the alpha channel,
 * which settles both the file format and whether the colours must be copied into a picture without
 * alpha. Scaling hands back a handle that owns its own reference, either to a new picture or to
 * the one passed in. Text recognition calls Tesseract through a table of function pointers, so a
 * machine without that library gets an empty optional.
 */
#include "MorvaneKit/Attachments/PictureEncoding.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tesseract/capi.h>

#include "MorvaneCore/Attachments/AttachmentImageRules.h"
#include "MorvaneKit/Platform/SharedLibrary.h"

namespace morvane {

// Walks the rows until a pixel's alpha is not 255, so an opaque picture costs a full scan. A
// picture with an alpha channel but no pixels counts as see-through.
bool PictureEncoding::hasTransparency(GdkPixbuf* picture) {
    if (!gdk_pixbuf_get_has_alpha(picture)) return false;
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    if (width <= 0 || height <= 0) return true;
    const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by stride, since they may be padded beyond width times channels. Alpha
        // is the last byte of a pixel: with 4 channels, pixel 2 has it at byte 11.
        const guchar* row = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x)
            if (row[x * channels + channels - 1] != 255) return true;
    }
    return false;
}

std::optional<AttachmentImage> PictureEncoding::encode(GdkPixbuf* picture) {
    const bool png = hasTransparency(picture);
    PixbufHandle opaque;
    GdkPixbuf* source = picture;
    if (!png && gdk_pixbuf_get_has_alpha(picture)) {
        // JPEG holds no alpha: copy the colours of a picture whose alpha is all opaque.
        const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
        // The new picture has 3 bytes a pixel against 4 in the source, and its own stride, so the
        // copy below reckons the two offsets separately.
        opaque = PixbufHandle(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
        if (!opaque) return std::nullopt;
        const int from = gdk_pixbuf_get_rowstride(picture), to = gdk_pixbuf_get_rowstride(opaque.pixbuf);
        const guchar* in = gdk_pixbuf_read_pixels(picture);
        guchar* out = gdk_pixbuf_get_pixels(opaque.pixbuf);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) out[std::size_t(y) * to + x * 3 + c] = in[std::size_t(y) * from + x * 4 + c];
        // `opaque` is declared outside this block so that `source` stays valid through the save.
        source = opaque.pixbuf;
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // Adding 0.5 rounds instead of cutting off: as a double, 0.29 * 100 is just under 29 and would
    // otherwise become "28".
    const std::string quality = std::to_string(static_cast<int>(AttachmentImageRules::jpegQuality * 100 + 0.5));
    gboolean ok = png ? gdk_pixbuf_save_to_buffer(source, &buffer, &size, "png", &error, nullptr)
                      : gdk_pixbuf_save_to_buffer(source, &buffer, &size, "jpeg", &error, "quality", quality.c_str(), nullptr);
    if (error) g_error_free(error);
    if (!ok) return std::nullopt;
    // The string copies the encoded bytes by length, as they may hold zeros, before GLib's buffer
    // is freed.
    AttachmentImage image{std::string(buffer, size), std::string(AttachmentImageRules::mediaType(png))};
    g_free(buffer);
    return image;
}

PixbufHandle PictureEncoding::scaled(const PixbufHandle& picture) {
    const int width = gdk_pixbuf_get_width(picture.pixbuf), height = gdk_pixbuf_get_height(picture.pixbuf);
    auto [w, h] = AttachmentImageRules::scaledSize(width, height);
    // Returning `picture` copies the handle, which adds a reference to the same pixels.
    if (w == width && h == height) return picture;
    GdkPixbuf* smaller = gdk_pixbuf_scale_simple(picture.pixbuf, static_cast<int>(w), static_cast<int>(h), GDK_INTERP_BILINEAR);
    return smaller ? PixbufHandle(smaller) : picture;
}

namespace {

// The recognizer's library, opened on first use: it and the libraries it needs are most of what
// a process reading an attachment would otherwise load at its start.
#define MORVANE_TESSERACT(F)                                                                                         \
    F(TessBaseAPICreate) F(TessBaseAPIEnd) F(TessBaseAPIDelete) F(TessBaseAPIInit3) F(TessBaseAPIGetAvailableLanguagesAsVector) \
    F(TessDeleteTextArray) F(TessBaseAPISetVariable) F(TessBaseAPISetImage) F(TessBaseAPISetSourceResolution)             \
    F(TessBaseAPIGetUTF8Text) F(TessDeleteText)
struct Recognizer {
// Each listed name becomes a pointer typed from the header's declaration, and the same list drives
// the lookup below, so a function is added in one place. `decltype` does not evaluate its operand,
// so nothing here needs linking against the library.
#define MORVANE_FIELD(name) decltype(&::name) name = nullptr;
    MORVANE_TESSERACT(MORVANE_FIELD)
#undef MORVANE_FIELD

    static const Recognizer* loaded() {
        return SharedLibrary::table<Recognizer>({"libtesseract.so.5", "libtesseract.so"}, [](SharedLibrary& library, Recognizer& functions) {
#define MORVANE_FIND(name) library.find(functions.name, #name);
            MORVANE_TESSERACT(MORVANE_FIND)
#undef MORVANE_FIND
        });
    }
};

}  // namespace

std::optional<std::string> OnDeviceTextRecognizer::recognize(GdkPixbuf* picture) {
    const Recognizer* tess = Recognizer::loaded();
    if (!tess) return std::nullopt;
    // Runs on every return once the handle exists; `unique_ptr` skips it for a null handle.
    auto release = [tess](TessBaseAPI* a) {
        tess->TessBaseAPIEnd(a);
        tess->TessBaseAPIDelete(a);
    };
    std::unique_ptr<TessBaseAPI, decltype(release)> api(tess->TessBaseAPICreate(), release);
    if (!api) return std::nullopt;
    // English, with Indonesian where its data is installed.
    if (tess->TessBaseAPIInit3(api.get(), nullptr, "eng") != 0) return std::nullopt;
    // The language list can be asked for only after the first Init, which settles where the data
    // lies.
    bool indonesian = false;
    if (char** languages = tess->TessBaseAPIGetAvailableLanguagesAsVector(api.get())) {
        for (char** l = languages; *l; ++l) indonesian = indonesian || std::string_view(*l) == "ind";
        tess->TessDeleteTextArray(languages);
    }
    // If loading both languages fails, English alone is loaded again; only when that fails too is
    // there no result.
    if (indonesian && tess->TessBaseAPIInit3(api.get(), nullptr, "eng+ind") != 0 && tess->TessBaseAPIInit3(api.get(), nullptr, "eng") != 0)
        return std::nullopt;
    tess->TessBaseAPISetVariable(api.get(), "debug_file", "/dev/null");
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture);
    tess->TessBaseAPISetImage(api.get(), gdk_pixbuf_read_pixels(picture), width, height, channels, gdk_pixbuf_get_rowstride(picture));
    // Raw pixels carry no resolution, so one is stated. It applies to the image already set, hence
    // after SetImage.
    tess->TessBaseAPISetSourceResolution(api.get(), 300);
    char* text = tess->TessBaseAPIGetUTF8Text(api.get());
    if (!text) return std::nullopt;
    std::string out, line;
    // The closing zero ends a line too, so a last line without a newline is kept. Blank lines go
    // and trailing blanks are cut: "Hi  \n\n there\n" becomes "Hi\n there".
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            auto end = line.find_last_not_of(" \t");
            if (end != std::string::npos) out += (out.empty() ? "" : "\n") + line.substr(0, end + 1);
            line.clear();
            if (*p == '\0') break;
        } else {
            line += *p;
        }
    }
    tess->TessDeleteText(text);
    // A picture without text gives an empty string, which differs from the empty optional of a
    // failure.
    return out;
}

}  // namespace morvane
