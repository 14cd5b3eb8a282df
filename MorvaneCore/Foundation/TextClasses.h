#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::Text {

// Character classes as the platform defines them, for one Unicode scalar; a character (a
// grapheme cluster) is classed by its first scalar. Beside the rest of Text in Text.cpp; a
// header of its own so that few files depend on it.
bool isAlphabetic(char32_t c);   // the Alphabetic property
bool isNumeric(char32_t c);      // any numeric type
bool isPunctuation(char32_t c);  // category P
bool isControl(char32_t c);      // category Cc
// The first scalar of `text`, U+FFFD when it is not UTF-8, 0 when empty.
char32_t firstScalar(std::string_view text);

// The longest prefix of whole characters whose UTF-8 size is within `maximumBytes`.
std::string graphemePrefixWithinBytes(std::string_view text, std::size_t maximumBytes);
// The byte offsets where characters begin, then the text's size ({0} for the empty text).
// Text that is not UTF-8 is first read with U+FFFD, as `graphemes` reads it, into `text`.
std::vector<std::size_t> graphemeBoundaries(std::string& text);
// The pieces between characters that are neither letters nor numbers, none empty.
std::vector<std::string> letterAndNumberWords(std::string_view text);

}  // namespace morvane::Text
