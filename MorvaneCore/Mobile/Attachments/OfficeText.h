#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Small Unicode helpers over ICU for the office formats: UTF-8 repair, user-perceived
// characters, case and the character classes the cell typing rules ask about.
namespace morvane::OfficeText {

bool isValidUTF8(std::string_view bytes);
// Decodes bytes as UTF-8, each invalid sequence becoming U+FFFD.
std::string repairUTF8(std::string_view bytes);

std::size_t graphemeCount(std::string_view text);
std::string graphemePrefix(std::string_view text, std::size_t count);

std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);  // full Unicode mapping ("ß" gives "SS")

// Tabs and the space separators (Zs).
bool isHorizontalSpace(char32_t c);
// The above plus line breaks (LF, VT, FF, CR, NEL, U+2028, U+2029).
bool isWhitespaceOrNewline(char32_t c);
std::string trimHorizontal(std::string_view text);
std::string trimWhitespaceAndNewlines(std::string_view text);

bool isLetter(char32_t c);
bool isNumber(char32_t c);  // general category N*

// Walks UTF-8 text scalar by scalar; the text must be valid UTF-8.
template <typename F>
void forEachScalar(std::string_view text, F&& f);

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
