/*
 * Decodes text into one element per Unicode scalar and encodes it back, so callers can index and
 * cut text without splitting a UTF-8 sequence. Decoding replaces malformed input, while the
 * validity check uses the same ICU step to refuse it instead. Trimming and folding build on these
 * classes. The functions share no state and can be called in any order.
 */
#include "MorvaneCore/Skills/SkillText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::SkillText {

// The byte count is an upper bound for the number of scalars, so one reservation is enough.
// U8_NEXT moves i forward itself and gives a negative value for an ill-formed sequence, which is
// why the loop has no step of its own.
std::u32string scalars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

// The value's range picks one to four bytes: U+00E9 is below 0x800 and becomes 0xC3 0xA9.
std::string utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Line breaks are not in this class, so trimming leaves them in place.
bool isSpaceOrTab(char32_t c) {
    if (c == U'\t' || c == U' ') return true;
    if (c < 0x80) return false;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::u32string trimSpaces(std::u32string_view text) {
    std::size_t from = 0, to = text.size();
    while (from < to && isSpaceOrTab(text[from])) ++from;
    while (to > from && isSpaceOrTab(text[to - 1])) --to;
    return std::u32string(text.substr(from, to - from));
}

bool isValidUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::string foldedLower(std::string_view text) {
    const std::string lower = Text::lowercased(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // When ICU has no normalizer, the result is lower-cased but keeps its diacritics.
    if (U_FAILURE(status)) return lower;
    icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(lower), status);
    if (U_FAILURE(status)) return lower;
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        // Decomposition has split "é" into "e" and a combining mark, so dropping the non-spacing
        // marks leaves the base letter.
        if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
        i += U16_LENGTH(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

}  // namespace morvane::SkillText
