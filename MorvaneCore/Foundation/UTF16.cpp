/*
 * Converts between byte positions, code points and UTF-16 units by walking the text from its
 * start, so cost grows with the distance covered. One shared walker splits the text into
 * characters and hands each to a lambda, which keeps the running totals and returns false to stop.
 * Malformed UTF-8 is counted, not rejected.
 */
#include "MorvaneCore/Foundation/UTF16.h"

namespace morvane::UTF16 {

namespace {

// The byte length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes land here too; a length of at least 1 keeps the walk advancing.
    return 1;
}

// Walks the characters: `visit(byte, bytes, units)` returns false to stop.
template <class Visit>
void walk(std::string_view text, Visit visit) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t bytes = sequenceLength(static_cast<unsigned char>(text[at]));
        // A sequence cut off by the end is shortened, so a truncated four-byte character counts
        // one unit, not two.
        if (at + bytes > text.size()) bytes = text.size() - at;
        const std::size_t units = bytes == 4 ? 2 : 1;
        if (!visit(at, bytes, units)) return;
        at += bytes;
    }
}

}  // namespace

std::size_t length(std::string_view text) {
    std::size_t units = 0;
    walk(text, [&](std::size_t, std::size_t, std::size_t u) {
        units += u;
        return true;
    });
    return units;
}

std::size_t byteIndex(std::string_view text, std::size_t offset) {
    std::size_t units = 0, result = text.size();
    walk(text, [&](std::size_t at, std::size_t, std::size_t u) {
        // For "a", an emoji, "b": offset 2 gives byte 1 (1 + 2 > 2), offset 3 gives byte 5.
        if (units + u > offset) {
            result = at;
            return false;
        }
        units += u;
        return true;
    });
    return result;
}

std::size_t offset(std::string_view text, std::size_t byteIndex) {
    std::size_t units = 0;
    walk(text, [&](std::size_t at, std::size_t bytes, std::size_t u) {
        if (at + bytes > byteIndex) return false;
        units += u;
        return true;
    });
    return units;
}

std::size_t fromCodePoints(std::string_view text, std::size_t codePoints) {
    std::size_t units = 0, seen = 0;
    walk(text, [&](std::size_t, std::size_t, std::size_t u) {
        // Tested before counting, so zero code points give zero units.
        if (seen == codePoints) return false;
        ++seen;
        units += u;
        return true;
    });
    return units;
}

std::size_t toCodePoints(std::string_view text, std::size_t offset) {
    std::size_t units = 0, points = 0;
    walk(text, [&](std::size_t, std::size_t, std::size_t u) {
        // An offset inside a surrogate pair leaves that character uncounted.
        if (units + u > offset) return false;
        units += u;
        ++points;
        return true;
    });
    return points;
}

}  // namespace morvane::UTF16
