#include "MorvaneKit/Attachments/PDFAttachmentReader.h"

#include <chrono>

#include <cairo.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Attachments/PictureEncoding.h"
#include "MorvaneKit/Platform/PDFLibrary.h"

namespace morvane {

namespace {

template <class T>
struct GObjectHandle {
    T* object = nullptr;
    ~GObjectHandle() {
        if (object) g_object_unref(object);
    }
};

// The page drawn on white at the size the rules give, upright.
PixbufHandle render(const PDFLibrary& pdf, PopplerPage* page) {
    double width = 0, height = 0;
    pdf.poppler_page_get_size(page, &width, &height);
    auto [w, h] = AttachmentPDFRules::renderSize(width, height);
    if (w <= 0 || h <= 0) return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, double(w) / width, double(h) / height);
    pdf.poppler_page_render(page, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // Cairo keeps pixels as native-endian 32-bit xRGB; the recognizer and the encoder take RGB bytes.
    PixbufHandle picture(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, static_cast<int>(w), static_cast<int>(h)));
    if (picture) {
        const unsigned char* in = cairo_image_surface_get_data(surface);
        const int from = cairo_image_surface_get_stride(surface), to = gdk_pixbuf_get_rowstride(picture.pixbuf);
        guchar* out = gdk_pixbuf_get_pixels(picture.pixbuf);
        for (std::int64_t y = 0; y < h; ++y)
            for (std::int64_t x = 0; x < w; ++x) {
                std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(in + y * from + x * 4);
                guchar* o = out + y * to + x * 3;
                o[0] = (px >> 16) & 0xFF;
                o[1] = (px >> 8) & 0xFF;
                o[2] = px & 0xFF;
            }
    }
    cairo_surface_destroy(surface);
    return picture;
}

}  // namespace

std::expected<AttachmentContent, AttachmentReadError> PDFAttachmentReader::read(std::string_view bytes, std::string_view,
                                                                                AttachmentFormat) const {
    const PDFLibrary* library = PDFLibrary::loaded();
    if (!library) return std::unexpected(AttachmentReadError(PDFLibrary::missing));
    const PDFLibrary& pdf = *library;
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* error = nullptr;
    GObjectHandle<PopplerDocument> document{pdf.poppler_document_new_from_bytes(data, nullptr, &error)};
    g_bytes_unref(data);
    if (!document.object) {
        const bool locked = error && error->domain == pdf.poppler_error_quark() && error->code == POPPLER_ERROR_ENCRYPTED;
        if (error) g_error_free(error);
        return std::unexpected(AttachmentReadError(locked ? "This PDF is locked with a password." : "This PDF is damaged and couldn\u2019t be opened."));
    }
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(static_cast<std::int64_t>(maxSeconds_ * 1000));
    const int total = pdf.poppler_document_get_n_pages(document.object);
    AttachmentContent content;
    std::optional<AttachmentPDFRules::Stop> stop;
    std::int64_t recognized = 0, skipped = 0;
    for (int i = 0; i < total; ++i) {
        if (i >= maxPages_) {
            stop = AttachmentPDFRules::Stop::pages;
            break;
        }
        if (i > 0 && std::chrono::steady_clock::now() - start > limit) {
            stop = AttachmentPDFRules::Stop::time;
            break;
        }
        GObjectHandle<PopplerPage> page{pdf.poppler_document_get_page(document.object, i)};
        if (!page.object) continue;
        gchar* raw = pdf.poppler_page_get_text(page.object);
        AttachmentSection section(AttachmentSection::Role::page, AttachmentPDFRules::pageName(i + 1), i + 1,
                                  Text::trimmingWhitespaceAndNewlines(raw ? raw : ""));
        g_free(raw);
        if (AttachmentPDFRules::isScanned(section.text)) {
            if (recognized < maxScannedPages_) {
                if (PixbufHandle picture = render(pdf, page.object)) {
                    if (auto text = OnDeviceTextRecognizer::recognize(picture.pixbuf); text && !text->empty()) section.text = *text;
                    section.image = PictureEncoding::encode(PictureEncoding::scaled(picture).pixbuf);
                    ++recognized;
                }
            } else {
                ++skipped;
            }
        }
        content.sections.push_back(std::move(section));
    }
    auto attribute = [&](gchar* value, const char* field) {
        if (value && *value) content.metadata.push_back({field, value});
        g_free(value);
    };
    attribute(pdf.poppler_document_get_title(document.object), "Title");
    attribute(pdf.poppler_document_get_author(document.object), "Author");
    content.metadata.push_back({"Pages", std::to_string(total)});
    content.note = AttachmentPDFRules::note(static_cast<std::int64_t>(content.sections.size()), total, stop, skipped, maxSeconds_,
                                            maxScannedPages_);
    return content;
}

}  // namespace morvane
