/*
 * Trims, counts and cuts UTF-8 text by Unicode scalar instead of by byte. The public functions
 * step through the text with one shared decoder, which reports how many bytes to advance and
 * always advances at least one, so the loops end on broken input too. The results are views into
 * the caller's text and own nothing.
 */
#include "MorvaneKit/Providers/KeyText.h"

#include <cstdint>

namespace morvane::KeyText {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the scalar starting at i; sets `length`. Broken bytes count as one character each.
std::uint32_t decodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    // Setting n to 1 also ends the loop, since k is then no longer below it.
    for (std::size_t k = 1; k < n; ++k)
        if (!isContinuation(static_cast<unsigned char>(s[i + k]))) n = 1;
    length = n;
    if (n == 1) return c;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    std::uint32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

bool isSpaceOrNewline(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t n;
        if (!isSpaceOrNewline(decodeAt(text, start, n))) break;
        start += n;
    }
    // end moves only past characters that are not space, so inner spaces survive: " a b " gives
    // start 1, end 4 and "a b".
    std::size_t end = start, i = start;
    while (i < text.size()) {
        std::size_t n;
        bool space = isSpaceOrNewline(decodeAt(text, i, n));
        i += n;
        if (!space) end = i;
    }
    return text.substr(start, end - start);
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0, n; i < text.size(); i += n, ++count) decodeAt(text, i, n);
    return count;
}

std::string_view prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0, n;
    for (std::size_t k = 0; k < count && i < text.size(); ++k) {
        decodeAt(text, i, n);
        i += n;
    }
    return text.substr(0, i);
}

std::string_view suffix(std::string_view text, std::size_t count) {
    std::size_t total = characterCount(text);
    if (count >= total) return text;
    // Skips the leading characters: for "abcde" and 2, the prefix of 3 is dropped and "de"
    // remains.
    return text.substr(prefix(text, total - count).size());
}

}  // namespace morvane::KeyText
