#include "MorvaneKit/Agent/MacMadeFilePictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Attachments/AttachmentKind.h"
#include "MorvaneKit/Platform/PDFLibrary.h"
#include "MorvaneKit/Platform/Worker.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

std::string start(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(MadeFilePicture::readLimit, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(std::max<std::streamsize>(0, in.gcount())));
    return std::string(MadeFilePicture::start(bytes));
}

int boundedWidth(int width) { return std::clamp(width, 1, MacMadeFilePictures::largestSide); }

}  // namespace

std::optional<MadeFileThumbnail> MacMadeFilePictures::firstPage(const fs::path& pdf, int width) {
    const PDFLibrary* poppler = PDFLibrary::loaded();
    if (!poppler) return std::nullopt;
    GError* error = nullptr;
    GFile* file = g_file_new_for_path(pdf.c_str());
    PopplerDocument* document = poppler->poppler_document_new_from_gfile(file, nullptr, nullptr, &error);
    g_object_unref(file);
    if (!document) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    std::optional<MadeFileThumbnail> out;
    if (PopplerPage* page = poppler->poppler_document_get_n_pages(document) > 0 ? poppler->poppler_document_get_page(document, 0) : nullptr) {
        double pw = 0, ph = 0;
        poppler->poppler_page_get_size(page, &pw, &ph);
        const int w = boundedWidth(width);
        const int h = pw > 0 ? std::clamp(int(std::lround(ph * w / pw)), 1, largestSide) : 0;
        if (h > 0) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
                cairo_t* cr = cairo_create(surface);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_paint(cr);
                cairo_scale(cr, w / pw, h / ph);
                poppler->poppler_page_render(page, cr);
                cairo_destroy(cr);
                cairo_surface_flush(surface);
                MadeFileThumbnail t{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
                const unsigned char* in = cairo_image_surface_get_data(surface);
                const int stride = cairo_image_surface_get_stride(surface);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Cairo keeps native-endian 32-bit xRGB.
                        std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(in + std::ptrdiff_t(y) * stride + x * 4);
                        std::uint8_t* o = &t.rgba[(std::size_t(y) * w + x) * 4];
                        o[0] = (px >> 16) & 0xFF, o[1] = (px >> 8) & 0xFF, o[2] = px & 0xFF, o[3] = 0xFF;
                    }
                out = std::move(t);
            }
            cairo_surface_destroy(surface);
        }
        g_object_unref(page);
    }
    g_object_unref(document);
    return out;
}

std::optional<MadeFileThumbnail> MacMadeFilePictures::picture(const fs::path& image, int width) {
    int fullWidth = 0, fullHeight = 0;
    if (!gdk_pixbuf_get_file_info(image.c_str(), &fullWidth, &fullHeight) || fullWidth <= 0 || fullHeight <= 0) return std::nullopt;
    // Never larger than the picture itself.
    const int w = std::min(boundedWidth(width), fullWidth);
    const int h = std::clamp(int(std::lround(double(fullHeight) * w / fullWidth)), 1, largestSide);
    GError* error = nullptr;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file_at_scale(image.c_str(), w, h, FALSE, &error);
    if (!loaded) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(loaded);
    g_object_unref(loaded);
    GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(upright) ? g_object_ref(upright) : gdk_pixbuf_add_alpha(upright, FALSE, 0, 0, 0);
    g_object_unref(upright);
    if (!rgba) return std::nullopt;
    const int pw = gdk_pixbuf_get_width(rgba), ph = gdk_pixbuf_get_height(rgba), stride = gdk_pixbuf_get_rowstride(rgba);
    MadeFileThumbnail t{pw, ph, std::vector<std::uint8_t>(std::size_t(pw) * ph * 4)};
    const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
    for (int y = 0; y < ph; ++y) std::copy_n(pixels + std::ptrdiff_t(y) * stride, std::size_t(pw) * 4, &t.rgba[std::size_t(y) * pw * 4]);
    g_object_unref(rgba);
    return t;
}

MadeFileLook MacMadeFilePictures::make(const fs::path& path, const std::string& name, int width) {
    if (auto kind = ArtifactKinds::of(name)) return {MadeFilePicture::make(kind, start(path)), std::nullopt};
    switch (attachmentKind(classifyAttachment(name))) {
        case AttachmentKind::pdf: return {MadeFilePicture{}, firstPage(path, width)};
        case AttachmentKind::image: return {MadeFilePicture{}, picture(path, width)};
        default: return {};
    }
}

std::optional<MacMadeFilePictures::Key> MacMadeFilePictures::keyOf(const fs::path& path, int width) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    auto changed = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return Key{path.string(), size, std::int64_t(changed.time_since_epoch().count()), width};
}

Task<std::shared_ptr<const MadeFileLook>> MacMadeFilePictures::look(fs::path path, std::string name, int width) {
    auto keep = shared_from_this();
    auto key = keyOf(path, width);
    if (!key) co_return std::make_shared<const MadeFileLook>();
    if (auto it = std::find_if(cache_.begin(), cache_.end(), [&](const auto& entry) { return entry.first == *key; }); it != cache_.end()) {
        cache_.splice(cache_.begin(), cache_, it);
        co_return cache_.front().second;
    }
    auto job = [path, name, width] { return make(path, name, width); };
    auto made = co_await runOnWorker(std::move(job));
    if (!made) co_return std::make_shared<const MadeFileLook>();
    ++made_;
    auto shown = std::make_shared<const MadeFileLook>(std::move(*made));
    // A look of the file before it changed is of no more use.
    cache_.remove_if([&](const auto& entry) { return entry.first.path == key->path && entry.first.width == key->width; });
    cache_.emplace_front(*key, shown);
    if (cache_.size() > cacheLimit) cache_.pop_back();
    co_return shown;
}

}  // namespace morvane
