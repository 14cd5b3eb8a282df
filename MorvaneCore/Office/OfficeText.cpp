/*
 * Checks, repairs, walks and builds UTF-8 text one scalar at a time. isValidUTF8 and repairUTF8
 * accept arbitrary bytes, because ICU's U8_NEXT reports an ill-formed sequence as a negative
 * value. decodeAt makes no such check and needs text already known to be valid; appendScalar does
 * the reverse, and isLetter and isNumber classify single scalars.
 */
#include "MorvaneCore/Office/OfficeText.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace morvane::OfficeText {

bool isValidUTF8(std::string_view bytes) {
    int32_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto n = static_cast<int32_t>(bytes.size());
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        // ICU indexes are 32-bit; check in slices that end on scalar boundaries.
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            std::size_t len = std::min<std::size_t>(bytes.size() - pos, 1 << 30);
            while (pos + len < bytes.size() && (static_cast<uint8_t>(bytes[pos + len]) & 0xC0) == 0x80) --len;
            // A slice is at most 1 << 30 bytes, so this call takes the plain path below and does
            // not recurse again.
            if (!isValidUTF8(bytes.substr(pos, len))) return false;
            pos += len;
        }
        return true;
    }
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

std::string repairUTF8(std::string_view bytes) {
    // Valid text is copied whole; the scalar loop runs only for text that needs repair or is too
    // long for one ICU index.
    if (bytes.size() < static_cast<std::size_t>(INT32_MAX) && isValidUTF8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t chunk = std::min<std::size_t>(bytes.size() - pos, 1 << 30);
        const auto* s = reinterpret_cast<const uint8_t*>(bytes.data() + pos);
        int32_t i = 0;
        const auto n = static_cast<int32_t>(chunk);
        while (i < n) {
            int32_t start = i;
            UChar32 c;
            U8_NEXT(s, i, n, c);
            if (c < 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(reinterpret_cast<const char*>(s) + start, static_cast<std::size_t>(i - start));
            }
        }
        pos += chunk;
    }
    return out;
}

// The lead byte tells the length and gives the top bits, and each following byte adds six. For C3
// A9, C3 gives 3, and 3 << 6 with 29 hex added is E9 hex, "é".
char32_t decodeAt(std::string_view text, std::size_t& i) {
    auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    char32_t c = b & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
    // The end is held to the text, so a lead byte near the end never makes the loop read past it.
    std::size_t end = std::min(text.size(), i + len);
    for (std::size_t k = i + 1; k < end; ++k) c = (c << 6) | (static_cast<uint8_t>(text[k]) & 0x3F);
    i = end;
    return c;
}

// U+20AC takes the three-byte branch and becomes E2 82 AC. The scalar's validity is not checked,
// so a caller must keep surrogates and values above 10FFFF out.
void appendScalar(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_isalpha(static_cast<UChar32>(c));
}

// Beyond ASCII this covers more than decimal digits: letter-like numbers and fractions such as "½"
// count too.
bool isNumber(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

}  // namespace morvane::OfficeText
