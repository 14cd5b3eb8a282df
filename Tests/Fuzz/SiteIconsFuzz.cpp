// Site icons: a page's icon links, read from a head of any length, are http(s) addresses, each
// once, the site's /favicon.ico among them; and any bytes decode, if at all, to a picture of at
// most icon size whose declared size is within the bounds, in the time the target states; an icon
// file's directory, a bitmap's palette, a JPEG's scans (behind stray bytes too) and segment
// lengths and every picture's header are checked before a reader is handed the bytes (the fuzz
// run caps any single allocation, so a reader asking for more fails it).
#include <algorithm>
#include <set>

#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/SiteIcons/MobileFavicons.h"
#include "MorvaneKit/Platform/ChildIconDecoder.h"
#include "MorvaneKit/Platform/IconImage.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

void checkLinks(std::string_view html) {
    static const URL page = *URL::parse("https://example.com/a/b.html");
    const auto links = MobileFavicons::readLinks(html);
    // Every tag begins with "<", and no two tags share one.
    FUZZ_CHECK(links.size() <= static_cast<std::size_t>(std::count(html.begin(), html.end(), '<')));
    for (const auto& link : links) {
        FUZZ_CHECK(OfficeText::isValidUTF8(link.rel));
        FUZZ_CHECK(OfficeText::isValidUTF8(link.href));
    }
    const auto addresses = MobileFavicons::bestFirst(links, page);
    FUZZ_CHECK(std::find(addresses.begin(), addresses.end(), "https://example.com/favicon.ico") != addresses.end());
    FUZZ_CHECK(std::set<std::string>(addresses.begin(), addresses.end()).size() == addresses.size());
    for (const auto& address : addresses) FUZZ_CHECK(address.starts_with("https://") || address.starts_with("http://"));
}

// Whether every marker segment of a JPEG, up to its end or where its bytes end, is long enough to
// hold its own length: one that is not hides what follows it from any walk of the markers. Stray
// bytes between segments are passed over, as the JPEG reader passes over them.
bool segmentsHoldTheirLengths(std::string_view b) {
    const auto u8 = [&](std::size_t at) { return static_cast<unsigned char>(b[at]); };
    for (std::size_t at = 2; at + 4 <= b.size();) {
        if (u8(at) != 0xFF) {
            at += 1;
            continue;
        }
        const unsigned marker = u8(at + 1);
        if (marker == 0xFF) {
            at += 1;
            continue;
        }
        if (marker == 0x00) {
            at += 2;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9) return true;
        const std::size_t length = u8(at + 2) << 8 | u8(at + 3);
        if (length < 2) return false;
        at += 2 + length;
        if (marker != 0xDA) continue;
        for (; at + 1 < b.size(); ++at) {
            const unsigned next = u8(at + 1);
            if (u8(at) == 0xFF && next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
        }
    }
    return true;
}

void checkPicture(std::string_view bytes) {
    // A scalable picture is drawn in the reader program, as the browser draws it, where its time is
    // bounded; a reader of any other format is run here, under the fuzzer's eyes.
    std::optional<IconImage> image;
    if (IconImages::formatOf(bytes) == "svg") {
        if (auto apart = ChildIconDecoder::decode(bytes)) image = std::move(*apart);
    } else {
        image = IconImages::decode(bytes);
    }
    if (!image) return;
    const int width = gdk_pixbuf_get_width(image->pixbuf.get()), height = gdk_pixbuf_get_height(image->pixbuf.get());
    FUZZ_CHECK(width >= 1 && height >= 1);
    FUZZ_CHECK(std::max(width, height) <= IconImages::side);
    const auto declared = image->declared;
    FUZZ_CHECK(declared.width >= 1 && declared.height >= 1);
    FUZZ_CHECK(static_cast<std::int64_t>(declared.width) * declared.height <= IconImages::maxPixels ||
               std::max(declared.width, declared.height) <= IconImages::maxScalableSide);
    FUZZ_CHECK(IconImages::declaredSize(bytes).has_value());
    if (IconImages::formatOf(bytes) == "jpeg") FUZZ_CHECK(segmentsHoldTheirLengths(bytes));
    // Only a scalable picture declares a side past what a reader may be handed whole.
    if (std::max(declared.width, declared.height) > IconImages::maxSide)
        FUZZ_CHECK(bytes.find("svg") != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    checkLinks(bytes);
    checkPicture(bytes);
    return 0;
}
