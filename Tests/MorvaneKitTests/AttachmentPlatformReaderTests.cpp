// The picture and PDF readers on files real programs made: a PDF LibreOffice wrote, the picture
// pdftoppm rendered from it, and a scan-only PDF LibreOffice Draw made from that picture; the
// printed text comes back through the on-device recognizer.
#include <gtest/gtest.h>

#include <filesystem>

#include <zlib.h>

#include "MorvaneCore/Attachments/AttachmentImageRules.h"
#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Attachments/ChildAttachmentReader.h"
#include "MorvaneKit/Attachments/ImageAttachmentReader.h"
#include "MorvaneKit/Attachments/PDFAttachmentReader.h"
#include "MorvaneKit/Attachments/PictureEncoding.h"
#include "Tests/Support/PeakMemory.h"

using namespace morvane;
using F = AttachmentFormat;

namespace {

// A fixture that can't be read makes value() throw, so the test stops there and doesn't compare
// against empty bytes.
std::string fixture(std::string_view name) {
    return readFile(std::filesystem::path(MORVANE_FIXTURES_DIR) / "pictures" / name).value();
}

// Goes the whole way a file takes through the platform readers. The format comes from the name
// alone, so a test picks the reader by the extension it passes. A file that can't be opened comes
// back as content with a note, whereas calling a reader directly gives an error to inspect.
AttachmentContent read(const std::string& bytes, std::string_view name) {
    return platformAttachmentReaders().read(bytes, name, classifyAttachment(name));
}

PixbufHandle square(int side, bool alpha, guchar alphaOfFirstPixel) {
    PixbufHandle p(gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, side, side));
    gdk_pixbuf_fill(p.pixbuf, alpha ? 0x336699FF : 0x336699FF);
    // With alpha a pixel is four bytes, red, green, blue, alpha, so byte 3 is the alpha of the
    // top-left pixel. Without alpha the same byte would be the red of the second pixel, hence the
    // condition.
    if (alpha) gdk_pixbuf_get_pixels(p.pixbuf)[3] = alphaOfFirstPixel;
    return p;
}

// A black-and-white PNG of the given size, every pixel black: a few kilobytes however large it claims to be.
std::string blankPNG(std::uint32_t width, std::uint32_t height) {
    // PNG stores its numbers with the highest byte first, so the shifts run from 24 down to 0.
    auto be32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
    };
    // Appends one PNG chunk: length, type, data, checksum. The length counts the data alone, while
    // the checksum covers the type and the data together; mixing these up would make the picture
    // fail as damaged instead of as too large.
    auto chunk = [&](std::string& out, std::string_view type, const std::string& data) {
        be32(out, std::uint32_t(data.size()));
        std::string body = std::string(type) + data;
        out += body;
        be32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string header;
    be32(header, width);
    be32(header, height);
    // The explicit length of 5 keeps the zero bytes; without it the string would end after the
    // first one.
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, not interlaced
    // Each row is one filter byte plus the pixels packed eight to a byte, rounded up. At 20,000
    // pixels wide that is 1 + 2,500 = 2,501 bytes, and 10,001 rows make 25,012,501 bytes. Zeros
    // serve for both parts: filter type none, and black.
    const std::string rows(std::size_t(height) * (1 + (width + 7) / 8), '\0');
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()), 9);
    // compressBound gives the worst case, and compress2 puts the true length in packedSize, so the
    // unused tail has to be cut before the chunk is written.
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

// Shared by the picture and PDF tests: the text layer and the recognizer must both give these
// three lines, joined by single newlines with none at the end.
const std::string printedLines = "INVOICE NUMBER 42\nTotal due 1250 EUR\nThank you for your order";

}  // namespace

TEST(AttachmentPictureRules, SizesDatesAndNotes) {
    namespace R = AttachmentImageRules;
    // The long side is brought down to 1568 and the other follows in proportion: 3024 × 1568 /
    // 4032 = 1176. Sizes that already fit, and 0 × 0, stay as they are.
    EXPECT_EQ(R::scaledSize(4032, 3024), (std::pair<std::int64_t, std::int64_t>{1568, 1176}));
    EXPECT_EQ(R::scaledSize(800, 600), (std::pair<std::int64_t, std::int64_t>{800, 600}));
    EXPECT_EQ(R::scaledSize(0, 0), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    // In proportion the width would be 1 × 1568 / 5000, about 0.3; it is held at 1 so that the
    // picture doesn't vanish.
    EXPECT_EQ(R::scaledSize(1, 5000), (std::pair<std::int64_t, std::int64_t>{1, 1568}));
    EXPECT_EQ(R::sizeText(4032, 3024), "4032 \u00D7 3024");
    struct Date { std::string in; std::optional<std::string> out; };
    // Seconds are dropped, and an incomplete time such as "14" leaves just the date. An all-zero
    // date, separators other than colons, or broken UTF-8 anywhere in the text, even after a good
    // date and time, give no date at all.
    for (const auto& d : std::vector<Date>{{"2023:05:17 14:03:22", "2023-05-17 14:03"}, {"2023:05:17", "2023-05-17"},
                                          {" 2023:05:17 14 ", "2023-05-17"}, {"0000:00:00 00:00:00", std::nullopt},
                                          {"2023-05-17", std::nullopt}, {"  ", std::nullopt},
                                          {"2023:\xFF\xFE:17 14:03:22", std::nullopt}, {"2023:05:17 1\xC3:03", std::nullopt},
                                          {"2023:05:17 14:03:22 \xE2\x82", std::nullopt}})
        EXPECT_EQ(R::exifDate(d.in), d.out) << d.in;
    // A TIFF block with DateTime in its first directory and DateTimeOriginal in the Exif one.
    std::string tiff = std::string("II*\0\x08\0\0\0", 8);
    // The offsets below are counted from the start of the block. The header takes 8 bytes, then
    // the first directory takes 2 for its count, 24 for two entries and 4 for the next-directory
    // link, ending at 38. The 20-byte date there ends at 58, where the Exif directory starts; that
    // takes 2 + 12 + 4 bytes, so its own date lies at 76. Adding an entry moves every later
    // offset.
    auto le16 = [&](int v) { tiff += char(v & 0xFF); tiff += char(v >> 8); };
    auto le32 = [&](int v) { le16(v & 0xFFFF); le16(v >> 16); };
    le16(2);
    le16(0x0132); le16(2); le32(20); le32(38);
    le16(0x8769); le16(4); le32(1); le32(58);
    le32(0);
    tiff += std::string("2020:01:02 03:04:05\0", 20);
    le16(1);
    le16(0x9003); le16(2); le32(20); le32(76);
    le32(0);
    tiff += std::string("2023:05:17 14:03:22\0", 20);
    // The date in the Exif directory wins over the one in the first directory when both can be
    // read.
    EXPECT_EQ(R::exifDateText(tiff), "2023:05:17 14:03:22");
    // Sixty bytes end just after the Exif directory's entry count, so its entry is gone and the
    // first directory's date is used.
    EXPECT_EQ(R::exifDateText(tiff.substr(0, 60)), "2020:01:02 03:04:05");  // the Exif directory is cut off
    EXPECT_EQ(R::exifDateText("II*\0\xFF\xFF\xFF\x7F"), std::nullopt);

    namespace P = AttachmentPDFRules;
    // Spaces and punctuation don't count as text: 29 letters and five other characters still make
    // a scan, while 15 digits and 15 Cyrillic letters, 30 together, don't.
    EXPECT_TRUE(P::isScanned(std::string(29, 'a') + " .,;!"));
    EXPECT_FALSE(P::isScanned(std::string(15, '7') + "\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436\u0436"));
    // The long side is brought to 2000: 612 × 2000 / 792 is about 1545.
    EXPECT_EQ(P::renderSize(612, 792), (std::pair<std::int64_t, std::int64_t>{1545, 2000}));
    // Enlargement stops at four times. Reaching 2000 from 100 would take twenty.
    EXPECT_EQ(P::renderSize(100, 50), (std::pair<std::int64_t, std::int64_t>{400, 200}));
    EXPECT_EQ(P::note(500, 600, P::Stop::pages, 0), "Read the first 500 of 600 pages; the rest weren\u2019t read.");
    EXPECT_EQ(P::note(120, 300, P::Stop::time, 0), "Stopped after 90 seconds: read 120 of 300 pages.");
    // The last argument is the number of scanned pages left unrecognized. It adds a sentence of
    // its own, in the singular for one page, after the sentence about stopping if there is one;
    // with neither there is no note.
    EXPECT_EQ(P::note(60, 60, std::nullopt, 10), "10 scanned pages past the first 50 weren\u2019t run through text recognition.");
    EXPECT_EQ(P::note(500, 600, P::Stop::pages, 1),
              "Read the first 500 of 600 pages; the rest weren\u2019t read. 1 scanned page past the first 50 wasn\u2019t run through text recognition.");
    EXPECT_EQ(P::note(3, 3, std::nullopt, 0), std::nullopt);
}

TEST(AttachmentPictureEncoding, TransparencyDecidesTheType) {
    struct Case { bool alpha; guchar first; std::string type; };
    // An alpha channel alone doesn't call for PNG. The second case has one but is opaque
    // throughout, so it becomes a JPEG; in the third a single pixel at 254 is enough to switch.
    for (const auto& c : std::vector<Case>{{false, 255, "image/jpeg"}, {true, 255, "image/jpeg"}, {true, 254, "image/png"}}) {
        auto picture = square(8, c.alpha, c.first);
        auto image = PictureEncoding::encode(picture.pixbuf);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mediaType, c.type);
        // Looks at the signature in the bytes as well, so a media type that doesn't match the
        // encoded data is noticed.
        EXPECT_EQ(image->data.substr(0, 2), c.type == "image/png" ? "\x89P" : "\xFF\xD8");
    }
    auto big = square(3000, false, 255);
    auto smaller = PictureEncoding::scaled(big);
    EXPECT_EQ(gdk_pixbuf_get_width(smaller.pixbuf), 1568);
    auto small = square(100, false, 255);
    // A picture that already fits comes back as the very same pixbuf, not as a copy.
    EXPECT_EQ(PictureEncoding::scaled(small).pixbuf, small.pixbuf);
}

TEST(AttachmentPictureReader, PrintedTextComesBack) {
    auto c = read(fixture("printed.png"), "printed.png");
    ASSERT_EQ(c.sections.size(), 1u) << c.note.value_or("");
    EXPECT_EQ(c.sections[0].role, AttachmentSection::Role::image);
    EXPECT_EQ(c.sections[0].text, printedLines);
    ASSERT_TRUE(c.sections[0].image);
    EXPECT_EQ(c.sections[0].image->mediaType, "image/jpeg");
    // At 1170 the long side is under 1568, so this picture is not scaled down.
    EXPECT_EQ(c.metadata, (std::vector<AttachmentContent::Field>{{"Size", "827 \u00D7 1170"}}));
    EXPECT_EQ(read("not a picture", "x.png").note,
              "This picture couldn\u2019t be opened: it may be damaged, or of a kind this computer doesn\u2019t decode. It can still be uploaded as it is.");
    // The first 16 bytes are the PNG signature and the start of the header chunk, up to its name.
    // The file therefore passes for a PNG until its dimensions turn out to be junk, and ends in
    // the same note as bytes that were never a picture.
    EXPECT_EQ(read(fixture("printed.png").substr(0, 16) + std::string(400, '\x7F'), "mangled.png").note,
              "This picture couldn\u2019t be opened: it may be damaged, or of a kind this computer doesn\u2019t decode. It can still be uploaded as it is.");
}

TEST(AttachmentPictureReader, APictureOverThePixelLimitIsRefusedFromItsHeader) {
    // 20,000 x 10,001 pixels, just over the limit: decoded, it would take 600 MB.
    const std::string bomb = blankPNG(20000, 10001);
    ASSERT_LT(bomb.size(), 100'000u);
    // Optional, because the result is filled in from inside the measured lambda.
    std::optional<std::expected<AttachmentContent, AttachmentReadError>> outcome;
    const std::int64_t grown = test::peakMemoryGrowth([&] { outcome = ImageAttachmentReader().read(bomb, "huge.png", F::image); });
    ASSERT_FALSE(outcome->has_value());
    EXPECT_EQ(outcome->error().message,
              "This picture couldn\u2019t be opened: it may be damaged, or of a kind this computer doesn\u2019t decode.");
    // The small growth is what shows that the refusal comes before decoding: 50 MiB is far below
    // the 600 MB the pixels would need, and the error message alone couldn't tell the two apart.
    EXPECT_LT(grown, 50 << 20);
    // Within the limit, the same kind of picture is read.
    auto fits = ImageAttachmentReader().read(blankPNG(2000, 1000), "wide.png", F::image);
    ASSERT_TRUE(fits.has_value());
    // The size given is the picture's own, although 2000 is wider than the 1568 that pictures are
    // scaled to.
    EXPECT_EQ(fits->metadata.at(0).value, "2000 \u00D7 1000");
}

TEST(AttachmentPDFReader, TextLayerScansAndDamage) {
    auto text = read(fixture("text-layer.pdf"), "invoice.pdf");
    ASSERT_EQ(text.sections.size(), 1u) << text.note.value_or("");
    EXPECT_EQ(text.sections[0], AttachmentSection(AttachmentSection::Role::page, "Page 1", 1, printedLines));
    EXPECT_EQ(text.metadata, (std::vector<AttachmentContent::Field>{{"Title", "Invoice 42"}, {"Author", "Ann Lee"}, {"Pages", "1"}}));
    EXPECT_EQ(text.note, std::nullopt);

    // This file has no text layer, so the same lines can come back only by drawing the page and
    // recognizing it; the drawn page is kept as the section's image.
    auto scan = read(fixture("scanned.pdf"), "scan.pdf");
    ASSERT_EQ(scan.sections.size(), 1u) << scan.note.value_or("");
    EXPECT_EQ(scan.sections[0].text, printedLines);
    ASSERT_TRUE(scan.sections[0].image);
    EXPECT_EQ(scan.sections[0].image->mediaType, "image/jpeg");

    // The third argument is how many scanned pages may go through recognition. With 0 the page
    // still gets its section, but without an image, and the note counts it as skipped.
    PDFAttachmentReader noScans(500, 90, 0);
    auto skipped = noScans.read(fixture("scanned.pdf"), "scan.pdf", F::pdf).value();
    EXPECT_EQ(skipped.sections.at(0).image, std::nullopt);
    EXPECT_EQ(skipped.note, "1 scanned page past the first 0 wasn\u2019t run through text recognition.");

    const std::string whole = fixture("text-layer.pdf");
    // A PDF keeps its cross-reference table and trailer at the end, so the first half has lost the
    // way to its objects. The header-only file below never had any.
    EXPECT_EQ(read(whole.substr(0, whole.size() / 2), "cut.pdf").note,
              "This PDF is damaged and couldn\u2019t be opened. It can still be uploaded as it is.");
    EXPECT_EQ(read("%PDF-1.4\n", "empty.pdf").note, "This PDF is damaged and couldn\u2019t be opened. It can still be uploaded as it is.");
}
