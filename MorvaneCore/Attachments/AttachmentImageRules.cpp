/*
 * Holds the arithmetic and wording for pictures and PDF pages given to the model: target sizes,
 * media type, capture dates, the test for scanned pages and the note on what was left out.
 * exifDateText digs the raw date out of a JPEG or TIFF file's bytes, and exifDate separately turns
 * such a raw date into a readable one. The functions keep no state, and those that parse a file or
 * a date answer nullopt when the input doesn't fit.
 */
#include "MorvaneCore/Attachments/AttachmentImageRules.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <unicode/uchar.h>

#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

// Splits at the separator and drops empty pieces, so "2023::17" gives two pieces and fails a test
// for three. The pieces are views into text.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // start may equal the size after a trailing separator; find then returns npos, the last piece
    // is empty and the loop ends.
    while (start <= text.size()) {
        auto at = text.find(separator, start);
        auto piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!piece.empty()) out.push_back(piece);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

std::pair<std::int64_t, std::int64_t> AttachmentImageRules::scaledSize(std::int64_t width, std::int64_t height, std::int64_t cap) {
    const std::int64_t longSide = std::max(width, height);
    // Pictures are only ever made smaller. With a positive cap this also returns a zero-sized
    // picture before the division below.
    if (cap >= longSide) return {width, height};
    const double factor = double(cap) / double(longSide);
    // 4032 by 3024 with a cap of 1568 has the factor 0.3889 and becomes 1568 by 1176. The floor of
    // 1 keeps a very thin picture from losing a side: 10000 by 2 would otherwise round to a height
    // of 0.
    auto side = [&](std::int64_t s) { return std::max<std::int64_t>(std::llround(double(s) * factor), 1); };
    return {side(width), side(height)};
}

std::string_view AttachmentImageRules::mediaType(bool hasAlpha) { return hasAlpha ? "image/png" : "image/jpeg"; }

std::optional<std::string> AttachmentImageRules::exifDate(std::string_view text) {
    // The text goes to the model: a file's bytes that are no text are left out.
    if (!OfficeText::isValidUTF8(text)) return std::nullopt;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    auto words = pieces(text, ' ');
    if (words.empty()) return std::nullopt;
    auto date = pieces(words[0], ':');
    if (date.size() != 3) return std::nullopt;
    long long year = 0;
    auto [end, error] = std::from_chars(date[0].data(), date[0].data() + date[0].size(), year);
    // The year must be digits to its end and above zero, which turns away the blank date
    // "0000:00:00 00:00:00". Month and day are copied as they stand.
    if (error != std::errc() || end != date[0].data() + date[0].size() || year <= 0) return std::nullopt;
    std::string out = std::string(date[0]) + "-" + std::string(date[1]) + "-" + std::string(date[2]);
    // Seconds are dropped, and a missing or incomplete time leaves the date alone: "2023:05:17"
    // gives "2023-05-17".
    if (words.size() > 1)
        if (auto time = pieces(words[1], ':'); time.size() >= 2) out += " " + std::string(time[0]) + ":" + std::string(time[1]);
    return out;
}

std::string AttachmentImageRules::sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " \u00D7 " + std::to_string(height);
}

std::optional<std::string> AttachmentImageRules::exifDateText(std::string_view file) {
    // The TIFF structure sits in a JPEG's APP1 "Exif" segment, or is the file itself.
    std::string_view tiff;
    // Walks the JPEG's segments, each made of 0xFF, a marker byte, a two-byte big-endian length
    // and the payload.
    if (file.starts_with("\xFF\xD8")) {
        std::size_t at = 2;
        while (at + 4 <= file.size() && static_cast<unsigned char>(file[at]) == 0xFF) {
            const auto marker = static_cast<unsigned char>(file[at + 1]);
            const std::size_t length = (static_cast<unsigned char>(file[at + 2]) << 8) | static_cast<unsigned char>(file[at + 3]);
            // The length counts its own two bytes, so anything below 2 is malformed. At offset 2
            // with length 16 the payload is the 14 bytes from 6, and the next segment starts at
            // 20.
            if (length < 2 || at + 2 + length > file.size()) return std::nullopt;
            std::string_view segment = file.substr(at + 4, length - 2);
            // The explicit length 6 is needed because a view made from the bare literal would end
            // at the first zero byte.
            if (marker == 0xE1 && segment.starts_with(std::string_view("Exif\0\0", 6))) {
                tiff = segment.substr(6);
                break;
            }
            if (marker == 0xDA) return std::nullopt;  // image data: no Exif block came before it
            at += 2 + length;
        }
    } else if (file.starts_with("II*") || file.starts_with("MM\0*")) {
        tiff = file;
    }
    // Also the exit for a file that is neither JPEG nor TIFF and for a JPEG whose segments held no
    // Exif block, as tiff is still empty then.
    if (tiff.size() < 8) return std::nullopt;
    const bool little = tiff[0] == 'I';
    // Offsets come from the file and can point anywhere, so each read checks its bounds and a
    // truncated block ends in nullopt.
    auto u16 = [&](std::size_t o) -> std::optional<std::uint32_t> {
        if (o + 2 > tiff.size()) return std::nullopt;
        auto a = static_cast<unsigned char>(tiff[o]), b = static_cast<unsigned char>(tiff[o + 1]);
        return little ? (b << 8 | a) : (a << 8 | b);
    };
    auto u32 = [&](std::size_t o) -> std::optional<std::uint32_t> {
        auto hi = u16(little ? o + 2 : o), lo = u16(little ? o : o + 2);
        if (!hi || !lo) return std::nullopt;
        return (*hi << 16) | *lo;
    };
    // The ASCII value of `tag` in the directory at `offset`, or the offset a pointer tag holds.
    auto find = [&](std::uint32_t offset, std::uint16_t tag, bool pointer) -> std::optional<std::string> {
        auto count = u16(offset);
        if (!count) return std::nullopt;
        for (std::uint32_t i = 0; i < *count; ++i) {
            // A directory is a two-byte entry count followed by entries of 12 bytes: tag, type,
            // count and value.
            const std::size_t entry = offset + 2 + std::size_t(i) * 12;
            auto t = u16(entry), type = u16(entry + 2);
            auto n = u32(entry + 4), value = u32(entry + 8);
            if (!t || !type || !n || !value) return std::nullopt;
            if (*t != tag) continue;
            // The pointer goes out as decimal text so that both uses share one return type; the
            // caller below turns it back into a number.
            if (pointer) return std::to_string(*value);
            if (*type != 2) return std::nullopt;  // not text
            // Text of up to four bytes sits in the value field itself, and longer text lies at the
            // offset that field holds. The sum is taken in size_t so that two large 32-bit numbers
            // don't wrap on a 64-bit platform.
            std::string_view raw = *n <= 4 ? tiff.substr(entry + 8, *n) : (*value + std::size_t(*n) <= tiff.size() ? tiff.substr(*value, *n) : "");
            if (auto nul = raw.find('\0'); nul != std::string_view::npos) raw = raw.substr(0, nul);
            return std::string(raw);
        }
        return std::nullopt;
    };
    // Bytes 4 to 7 of the TIFF header hold the offset of the first directory; that and the offsets
    // inside it count from the start of tiff, not of the file.
    auto ifd0 = u32(4);
    if (!ifd0) return std::nullopt;
    if (auto exif = find(*ifd0, 0x8769, true))
        if (auto original = find(static_cast<std::uint32_t>(std::stoul(*exif)), 0x9003, false)) return original;
    return find(*ifd0, 0x0132, false);
}

bool AttachmentPDFRules::isScanned(std::string_view text) {
    std::int64_t count = 0;
    std::size_t i = 0;
    const std::string valid = OfficeText::repairUTF8(text);
    // Counts letters, digits and combining marks and stops at minimumTextCharacters, so a long
    // page costs little. Spaces and punctuation don't count: a page with only "- 12 -" has 2 and
    // is a scan, as is an empty one, while exactly 30 is enough for text. The loop relies on
    // decodeAt moving i forward.
    while (i < valid.size() && count < minimumTextCharacters) {
        char32_t c = OfficeText::decodeAt(valid, i);
        if (u_isalnum(static_cast<UChar32>(c)) || (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK)) ++count;
    }
    return count < minimumTextCharacters;
}

std::string AttachmentPDFRules::pageName(std::int64_t number) { return "Page " + std::to_string(number); }

std::pair<std::int64_t, std::int64_t> AttachmentPDFRules::renderSize(double width, double height) {
    const double longSide = std::max(width, height);
    if (!(longSide > 0)) return {0, 0};
    // A page of 612 by 792 gets 2000 / 792 = 2.53 and becomes 1545 by 2000. Small pages are
    // enlarged, but no more than maxRenderScale times: 200 by 100 becomes 800 by 400, not 2000 by
    // 1000.
    const double factor = std::min(renderLongEdge / longSide, maxRenderScale);
    return {std::llround(width * factor), std::llround(height * factor)};
}

std::optional<std::string> AttachmentPDFRules::note(std::int64_t read, std::int64_t total, std::optional<Stop> stop,
                                                    std::int64_t scansSkipped, double seconds, std::int64_t scanLimit) {
    std::vector<std::string> sentences;
    // An empty stop equals neither value, so a reading that ran to the end adds no sentence here.
    if (stop == Stop::pages)
        sentences.push_back("Read the first " + std::to_string(read) + " of " + std::to_string(total) + " pages; the rest weren\u2019t read.");
    else if (stop == Stop::time)
        sentences.push_back("Stopped after " + std::to_string(std::llround(seconds)) + " seconds: read " + std::to_string(read) + " of " +
                            std::to_string(total) + " pages.");
    if (scansSkipped == 1)
        sentences.push_back("1 scanned page past the first " + std::to_string(scanLimit) + " wasn\u2019t run through text recognition.");
    else if (scansSkipped > 1)
        sentences.push_back(std::to_string(scansSkipped) + " scanned pages past the first " + std::to_string(scanLimit) +
                            " weren\u2019t run through text recognition.");
    if (sentences.empty()) return std::nullopt;
    // Two sentences are the most there can be, one on the stop and one on the skipped scans. A
    // third kind would need a real join here.
    return sentences.size() == 1 ? sentences[0] : sentences[0] + " " + sentences[1];
}

}  // namespace morvane
