/*
 * Percent-encodes query and path text for addresses, and decodes it again. The encoders that can
 * fail share one template, encode, and differ only in the test that says which characters stay.
 * encode works on whole code points, so a character is kept or escaped with all its bytes
 * together, while escapingNonASCII works byte by byte and accepts malformed text. resultsQuery
 * builds on urlQuery and then escapes two characters which that set keeps. No state is held
 * between calls.
 */
#include "MorvaneCore/Search/SearchQueryEncoding.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane {

namespace {

bool isAsciiAlphanumeric(UChar32 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Marks count as well as letters and numbers, so a combining accent is kept along with the letter
// it follows.
bool isUnicodeAlphanumeric(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

template <typename Keeps>
std::optional<std::string> encode(std::string_view text, Keeps keeps) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3 / 2);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t at = i;
        UChar32 c;
        // U8_NEXT moves i past the whole character, so its bytes are those from at up to i. For
        // "é" they are C3 and A9, written as "%C3%A9". A malformed sequence gives a negative c and
        // ends the encoding with none.
        U8_NEXT(s, i, length, c);
        if (c < 0) return std::nullopt;
        if (keeps(c)) {
            out.append(text.substr(at, i - at));
        } else {
            for (int32_t b = at; b < i; ++b) {
                out.push_back('%');
                out.push_back(hex[s[b] >> 4]);
                out.push_back(hex[s[b] & 0x0F]);
            }
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

namespace SearchQueryEncoding {

std::optional<std::string> urlQuery(std::string_view text) {
    return encode(text, [](UChar32 c) {
        // The test for c < 0x80 must come before the narrowing to char: U+012D would otherwise
        // shrink to 0x2D, which is "-", and stay unescaped.
        return isAsciiAlphanumeric(c) || (c < 0x80 && std::string_view("-._~!$&'()*+,;=:@/?").find(static_cast<char>(c)) != std::string_view::npos);
    });
}

std::optional<std::string> urlPath(std::string_view text) {
    return encode(text, [](UChar32 c) {
        // Compared with urlQuery, "?" and ";" are left out. A "?" kept in a path would end it and
        // begin the query.
        return isAsciiAlphanumeric(c) || (c < 0x80 && std::string_view("-._~!$&'()*+,=:@/").find(static_cast<char>(c)) != std::string_view::npos);
    });
}

std::optional<std::string> alphanumerics(std::string_view text) { return encode(text, isUnicodeAlphanumeric); }

std::optional<std::string> alphanumericsAndUnreserved(std::string_view text) {
    return encode(text, [](UChar32 c) { return isUnicodeAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~'; });
}

std::optional<std::string> alphanumericsUnreservedAndColon(std::string_view text) {
    return encode(text, [](UChar32 c) { return isUnicodeAlphanumeric(c) || (c < 0x80 && std::string_view("-._~:").find(static_cast<char>(c)) != std::string_view::npos); });
}

std::string escapingNonASCII(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The loop variable must be unsigned: with a signed char, bytes from 0x80 up would be negative
    // and pass as ASCII.
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

std::string resultsQuery(std::string_view text) {
    auto encoded = urlQuery(text);
    if (!encoded) return std::string(text);
    // These replacements have to follow urlQuery. Done earlier, the "%" of "%26" would itself be
    // escaped to "%25". For "a&b+c" the steps give "a&b+c", "a%26b+c" and "a%26b%2Bc".
    return Text::replacingAll(Text::replacingAll(*encoded, "&", "%26"), "+", "%2B");
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: in "100%" the sign is at index 3 and 3 + 2 >= 4,
        // so the result is none. A "+" is copied as it is, not turned into a space.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    const auto* s = reinterpret_cast<const uint8_t*>(out.data());
    const int32_t length = static_cast<int32_t>(out.size());
    // UTF-8 can only be checked once the escapes are decoded, since one character may span
    // several: "%C3%A9" is valid, but "%C3" alone gives none.
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return std::nullopt;
    }
    return out;
}

}  // namespace SearchQueryEncoding

}  // namespace morvane
