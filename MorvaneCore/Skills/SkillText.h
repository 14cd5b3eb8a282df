#pragma once
#include <string>
#include <string_view>

namespace morvane::SkillText {

// The character classes and conversions the skill readers share. Text is scanned as Unicode
// scalars; bytes that are not UTF-8 read as U+FFFD.
std::u32string scalars(std::string_view utf8);
std::string utf8(std::u32string_view text);
// Spaces and tabs: the Unicode space separators and U+0009.
bool isSpaceOrTab(char32_t c);
std::u32string trimSpaces(std::u32string_view text);
bool isValidUTF8(std::string_view bytes);
// Lower-cases, then removes diacritics ("É" gives "e"), without a locale.
std::string foldedLower(std::string_view text);

}  // namespace morvane::SkillText
