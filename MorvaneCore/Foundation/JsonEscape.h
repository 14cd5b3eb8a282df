#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace morvane {

// Whether a JSON string may not hold this byte as it is: a quote, a backslash or a control.
inline bool needsJsonEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Appends the escape of such a byte: the short form where JSON has one, else \u00XX in lower-case
// hex. Every JSON writer here escapes this one way, so texts written by any of them agree.
inline void appendJsonEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

// Eight bytes at a time: the end of the run from `p` with no byte a JSON string escapes or ends
// at and none of 0x80 or more; with `escapes` false, only the last counts. Within the last eight
// bytes of the text the end may come early, at most at the end of the run.
inline const char* jsonPlainEnd(const char* p, const char* end, bool escapes = true) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        std::uint64_t stop = w & highs;
        if (escapes) stop |= ((w - ones * 0x20) & ~w & highs) | hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\'));
        // The lowest byte marked is the first that stops the run: a borrow marks only bytes
        // above a marked one.
        if (stop) return std::endian::native == std::endian::little ? p + std::countr_zero(stop) / 8 : p;
        p += 8;
    }
    return p;
}

}  // namespace morvane
