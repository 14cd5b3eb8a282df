#pragma once
#include <cstddef>
#include <string_view>

namespace morvane::UTF16 {

// Offsets into UTF-8 text counted in UTF-16 code units, as the platform's strings count them:
// a character outside the Basic Multilingual Plane (most emoji) counts two.

std::size_t length(std::string_view text);
// The byte index of a UTF-16 offset; an offset inside a surrogate pair or past the end rounds
// down to the start of that character, or to the end of the text.
std::size_t byteIndex(std::string_view text, std::size_t offset);
// The UTF-16 offset of a byte index (rounded down to the start of its character).
std::size_t offset(std::string_view text, std::size_t byteIndex);
// Code points (what a GTK text buffer counts) to UTF-16 units, and back.
std::size_t fromCodePoints(std::string_view text, std::size_t codePoints);
std::size_t toCodePoints(std::string_view text, std::size_t offset);

}  // namespace morvane::UTF16
