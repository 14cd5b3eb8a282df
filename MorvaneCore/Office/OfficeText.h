#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Byte-level Unicode helpers of the office formats: UTF-8 checks and repair, walking
// scalars, and the character classes cell typing asks about. Characters, case and trimming
// are the shared Text helpers.
namespace morvane::OfficeText {

bool isValidUTF8(std::string_view bytes);
// Decodes bytes as UTF-8, each invalid sequence becoming U+FFFD.
std::string repairUTF8(std::string_view bytes);

bool isLetter(char32_t c);
bool isNumber(char32_t c);  // general category N*

// Decodes the scalar at `i` of valid UTF-8 and moves `i` past it.
char32_t decodeAt(std::string_view text, std::size_t& i);
void appendScalar(std::string& out, char32_t c);

template <typename F>
void forEachScalar(std::string_view text, F&& f) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        char32_t c = decodeAt(text, i);
        f(c, start, i);
    }
}

}  // namespace morvane::OfficeText
