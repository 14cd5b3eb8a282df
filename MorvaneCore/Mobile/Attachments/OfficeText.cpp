/*
 * Validates, repairs, decodes, measures and trims UTF-8 text for the attachment code. Plain ASCII
 * takes short paths that skip ICU, and other text is converted to ICU's UTF-16 strings where case
 * or character boundaries matter. Decoding here does not validate, so text from outside should
 * pass through the check or the repair before it is decoded or trimmed.
 */
#include "MorvaneCore/Mobile/Attachments/OfficeText.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace morvane::OfficeText {

bool isValidUTF8(std::string_view bytes) {
    int32_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto n = static_cast<int32_t>(bytes.size());
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        // ICU indexes are 32-bit; check in slices that end on scalar boundaries.
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            std::size_t len = std::min<std::size_t>(bytes.size() - pos, 1 << 30);
            while (pos + len < bytes.size() && (static_cast<uint8_t>(bytes[pos + len]) & 0xC0) == 0x80) --len;
            if (!isValidUTF8(bytes.substr(pos, len))) return false;
            pos += len;
        }
        return true;
    }
    while (i < n) {
        UChar32 c;
        // U8_NEXT moves i past the sequence it read and sets c negative when that sequence is
        // ill-formed, which includes overlong forms and surrogates.
        U8_NEXT(s, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

std::string repairUTF8(std::string_view bytes) {
    // Valid text, the usual case, is copied whole without the walk below.
    if (bytes.size() < static_cast<std::size_t>(INT32_MAX) && isValidUTF8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t chunk = std::min<std::size_t>(bytes.size() - pos, 1 << 30);
        const auto* s = reinterpret_cast<const uint8_t*>(bytes.data() + pos);
        int32_t i = 0;
        const auto n = static_cast<int32_t>(chunk);
        while (i < n) {
            int32_t start = i;
            UChar32 c;
            U8_NEXT(s, i, n, c);
            if (c < 0) {
                // These are the UTF-8 bytes of U+FFFD. The macro has already moved on by at least
                // one byte, so the loop always advances: "a", FF, "b" becomes "a", U+FFFD, "b".
                out += "\xEF\xBF\xBD";
            } else {
                out.append(reinterpret_cast<const char*>(s) + start, static_cast<std::size_t>(i - start));
            }
        }
        pos += chunk;
    }
    return out;
}

// Reads the scalar that starts at i and moves i to the next one. The caller must keep i below the
// text's size and on a lead byte. C3 A9 gives 3 from the lead byte, then 3 * 64 + 0x29 = 0xE9.
char32_t decodeAt(std::string_view text, std::size_t& i) {
    auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    char32_t c = b & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
    // A sequence cut off by the end of the text is read only as far as it goes.
    std::size_t end = std::min(text.size(), i + len);
    for (std::size_t k = i + 1; k < end; ++k) c = (c << 6) | (static_cast<uint8_t>(text[k]) & 0x3F);
    i = end;
    return c;
}

// The reverse of decodeAt, with the length chosen by range: 0x20AC lies below 0x10000 and becomes
// E2 82 AC. The value must be a Unicode scalar.
void appendScalar(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

bool isASCII(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::unique_ptr<icu::BreakIterator> characterIterator() {
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the boundaries independent of the user's language settings.
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return nullptr;
    return it;
}

// Grapheme boundaries as UTF-8 byte offsets, stopping after `limit` clusters.
std::size_t walkGraphemes(std::string_view text, std::size_t limit, std::size_t* bytesOfPrefix) {
    bool simple = isASCII(text);
    if (simple) {
        // CR LF is the one ASCII cluster of two characters.
        std::size_t count = 0, i = 0;
        while (i < text.size() && count < limit) {
            // "a\r\nb" therefore counts as three, and its first two clusters take three bytes.
            i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            ++count;
        }
        if (bytesOfPrefix) *bytesOfPrefix = i;
        return count;
    }
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    auto it = characterIterator();
    if (!it) return 0;
    it->setText(unicode);
    std::size_t count = 0;
    int32_t end = it->first();
    int32_t next;
    // The limit is tested before next(), so end stays on the boundary of the last cluster counted.
    while (count < limit && (next = it->next()) != icu::BreakIterator::DONE) {
        end = next;
        ++count;
    }
    if (bytesOfPrefix) {
        std::string prefix;
        // ICU's boundary is an index in UTF-16 units, so the prefix is converted back to learn its
        // UTF-8 length. For "éa" with a limit of one, end is 1 but the prefix is two bytes.
        unicode.tempSubString(0, end).toUTF8String(prefix);
        *bytesOfPrefix = prefix.size();
    }
    return count;
}

}  // namespace

std::size_t graphemeCount(std::string_view text) {
    // The largest size_t serves as no limit, and the null pointer skips the conversion back to
    // bytes.
    return walkGraphemes(text, static_cast<std::size_t>(-1), nullptr);
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    // Stays zero when no break iterator can be made, which gives an empty prefix.
    std::size_t bytes = 0;
    walkGraphemes(text, count, &bytes);
    return std::string(text.substr(0, bytes));
}

std::string lowercased(std::string_view text) {
    if (isASCII(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale avoids language-specific rules, such as the Turkish dotless i, so the same
    // text lower-cases alike everywhere. The byte length may change.
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string uppercased(std::string_view text) {
    if (isASCII(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

bool isHorizontalSpace(char32_t c) {
    // ASCII is settled by the first two tests; the category lookup serves characters such as the
    // no-break space U+00A0.
    return c == '\t' || c == ' ' || (c >= 0x80 && u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR);
}

bool isWhitespaceOrNewline(char32_t c) {
    return isHorizontalSpace(c) || c == '\n' || c == 0x0B || c == 0x0C || c == '\r' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

namespace {
// Strips matching scalars from both ends, whole scalars at a time, so a multi-byte space is never
// cut in half. Text made up only of matches comes back empty.
template <typename Pred>
std::string trimBy(std::string_view text, Pred pred) {
    std::size_t start = 0, end = text.size();
    while (start < end) {
        // Decoding moves a copy, so start stays put when the scalar does not match.
        std::size_t i = start;
        if (!pred(decodeAt(text, i))) break;
        start = i;
    }
    while (end > start) {
        std::size_t b = end - 1;
        while (b > start && (static_cast<uint8_t>(text[b]) & 0xC0) == 0x80) --b;
        // b now stands on the lead byte, found by stepping back over continuation bytes, and the
        // scalar can be decoded forwards from there.
        std::size_t i = b;
        if (!pred(decodeAt(text, i))) break;
        end = b;
    }
    return std::string(text.substr(start, end - start));
}
}  // namespace

std::string trimHorizontal(std::string_view text) { return trimBy(text, isHorizontalSpace); }
std::string trimWhitespaceAndNewlines(std::string_view text) { return trimBy(text, isWhitespaceOrNewline); }

bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_isalpha(static_cast<UChar32>(c));
}

bool isNumber(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    // The mask takes in letter-like and other numbers as well as digits, so "Ⅳ" and "½" count.
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

}  // namespace morvane::OfficeText
