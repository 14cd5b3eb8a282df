#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::KeyText {

// Trims white space and line breaks (Unicode's, not only ASCII) from both ends.
std::string_view trimmed(std::string_view text);
// Number of Unicode scalars; keys are ASCII in practice, so this is their character count.
std::size_t characterCount(std::string_view text);
// The first or last n characters, never splitting a UTF-8 sequence.
std::string_view prefix(std::string_view text, std::size_t n);
std::string_view suffix(std::string_view text, std::size_t n);

}  // namespace morvane::KeyText
