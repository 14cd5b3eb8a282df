#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/utf8.h>

namespace morvane::Text {

// Character classes as the platform defines them, for one Unicode scalar; a character (a
// grapheme cluster) is classed by its first scalar. Beside the rest of Text in Text.cpp; a
// header of its own so that few files depend on it.
bool isAlphabetic(char32_t c);   // the Alphabetic property
bool isNumeric(char32_t c);      // any numeric type
bool isPunctuation(char32_t c);  // category P
bool isControl(char32_t c);      // category Cc
// U+000A to U+000D, U+0085, U+2028, U+2029: what splits lines.
inline bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
// The first scalar of `text`, U+FFFD when it is not UTF-8, 0 when empty.
char32_t firstScalar(std::string_view text);

// `text` without the scalars at either end for which `isTrimmed` holds.
std::string trimmingScalars(std::string_view text, bool (*isTrimmed)(char32_t));

// Calls `visit(scalar, bytes)` for each scalar of `text`; an invalid sequence comes as U+FFFD,
// its bytes those of U+FFFD.
template <class Visit>
void forEachScalar(std::string_view text, Visit&& visit) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0)
            visit(U'\uFFFD', std::string_view("\uFFFD"));
        else
            visit(static_cast<char32_t>(c), text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
}
// The words of `text` (split at white space and line breaks) joined by single spaces.
std::string joinedWords(std::string_view text);
// Every `from` replaced by `to`, left to right.
std::string replacingAll(std::string text, std::string_view from, std::string_view to);

// The longest prefix of whole characters whose UTF-8 size is within `maximumBytes`.
std::string graphemePrefixWithinBytes(std::string_view text, std::size_t maximumBytes);
// The byte offsets where characters begin, then the text's size ({0} for the empty text).
// Text that is not UTF-8 is first read with U+FFFD, as `graphemes` reads it, into `text`.
std::vector<std::size_t> graphemeBoundaries(std::string& text);
// The pieces between characters that are neither letters nor numbers, none empty.
std::vector<std::string> letterAndNumberWords(std::string_view text);

}  // namespace morvane::Text
