#include "MorvaneKit/Attachments/ImageAttachmentReader.h"

#include <algorithm>

#include "MorvaneCore/Attachments/AttachmentImageRules.h"
#include "MorvaneKit/Attachments/PictureEncoding.h"

namespace morvane {

namespace {

struct Sizes {
    int width = 0, height = 0;
    bool tooLarge = false;
};

void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* sizes = static_cast<Sizes*>(data);
    sizes->width = width;
    sizes->height = height;
    if (std::int64_t(width) * std::int64_t(height) > ImageAttachmentReader::mostPixels) {
        sizes->tooLarge = true;
        // A zero size tells the loader to stop before it allocates or decodes a pixel.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    auto [w, h] = AttachmentImageRules::scaledSize(width, height);
    gdk_pixbuf_loader_set_size(loader, static_cast<int>(std::max<std::int64_t>(w, 1)), static_cast<int>(std::max<std::int64_t>(h, 1)));
}

}  // namespace

std::expected<AttachmentContent, AttachmentReadError> ImageAttachmentReader::read(std::string_view bytes, std::string_view name,
                                                                                  AttachmentFormat) const {
    const AttachmentReadError unreadable("This picture couldn\u2019t be opened: it may be damaged, or of a kind this computer doesn\u2019t decode.");
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    Sizes sizes;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &sizes);
    GError* error = nullptr;
    // In pieces, so that a loader which decodes on past a refused header is stopped at the next one.
    constexpr std::size_t piece = 64 * 1024;
    bool ok = true;
    for (std::size_t offset = 0; ok && !sizes.tooLarge && offset < bytes.size(); offset += piece) {
        const std::size_t length = std::min(piece, bytes.size() - offset);
        ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + offset), length, &error);
        if (error) g_clear_error(&error);
    }
    ok = gdk_pixbuf_loader_close(loader, &error) && ok;
    if (error) g_clear_error(&error);
    PixbufHandle decoded;
    if (ok && !sizes.tooLarge)
        if (GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader)) decoded = PixbufHandle(gdk_pixbuf_apply_embedded_orientation(p));
    g_object_unref(loader);
    if (!decoded) return std::unexpected(unreadable);
    auto encoded = PictureEncoding::encode(decoded.pixbuf);
    if (!encoded) return std::unexpected(unreadable);
    std::string text = OnDeviceTextRecognizer::recognize(decoded.pixbuf).value_or("");
    AttachmentContent content;
    if (sizes.width >= 1 && sizes.height >= 1) content.metadata.push_back({"Size", AttachmentImageRules::sizeText(sizes.width, sizes.height)});
    if (auto raw = AttachmentImageRules::exifDateText(bytes))
        if (auto taken = AttachmentImageRules::exifDate(*raw)) content.metadata.push_back({"Taken", *taken});
    content.sections.emplace_back(AttachmentSection::Role::image, std::string(name), std::nullopt, std::move(text), std::nullopt,
                                  std::nullopt, std::move(*encoded));
    return content;
}

}  // namespace morvane
