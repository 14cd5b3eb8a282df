#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/TextFolding.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unicode/utext.h>

namespace morvane::Text {

namespace {

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString toICU(std::string_view text) { return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))); }

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The grapheme boundaries of `text` as byte offsets, from 0 to its size.
// The break iterator is built once per thread: building one costs far more than using it.
template <class Visit>
void forEachBoundary(std::string_view text, Visit&& visit) {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it{icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)};
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    if (!iterator) {
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (!visit(i)) return;
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    iterator->setText(&ut, status);
    if (U_FAILURE(status)) {
        utext_close(&ut);
        return;
    }
    for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) {
        if (!visit(static_cast<std::size_t>(b))) break;
    }
    // The iterator keeps its own shallow copy; it is only read again after the next setText.
    utext_close(&ut);
}

bool isValidUTF8(std::string_view text) {
    // Invalid input goes through ICU's conversion, which substitutes U+FFFD.
    int32_t i = 0, length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::string sanitized(std::string_view text) { return toUTF8(toICU(text)); }

// Removes combining marks after decomposition, for matching that ignores diacritics.
icu::UnicodeString foldedForSearch(std::string_view text, bool ignoreDiacritics) {
    icu::UnicodeString s = toICU(text);
    s.foldCase();
    if (!ignoreDiacritics) return s;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return s;
    icu::UnicodeString decomposed = nfd->normalize(s, status);
    if (U_FAILURE(status)) return s;
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
        i += U16_LENGTH(c);
    }
    return out;
}

std::string trimWhere(std::string_view text, bool (*isTrimmed)(char32_t)) {
    int32_t length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isTrimmed(static_cast<char32_t>(c))) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || !isTrimmed(static_cast<char32_t>(c))) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

bool isWhitespaceOnly(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

}  // namespace

std::size_t graphemeCount(std::string_view text) {
    if (isASCII(text)) {
        // Only CR LF joins two ASCII characters into one.
        std::size_t pairs = 0;
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '\r' && text[i + 1] == '\n') ++pairs;
        return text.size() - pairs;
    }
    if (!isValidUTF8(text)) return graphemeCount(sanitized(text));
    std::size_t boundaries = 0;
    forEachBoundary(text, [&](std::size_t) {
        ++boundaries;
        return true;
    });
    return boundaries == 0 ? 0 : boundaries - 1;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    if (!isValidUTF8(text)) return graphemePrefix(sanitized(text), count);
    if (count == 0) return {};
    std::size_t end = text.size(), seen = 0;
    forEachBoundary(text, [&](std::size_t b) {
        if (b == 0) return true;
        if (++seen == count) {
            end = b;
            return false;
        }
        return true;
    });
    return std::string(text.substr(0, end));
}

std::string graphemeSuffix(std::string_view text, std::size_t count) {
    if (!isValidUTF8(text)) return graphemeSuffix(sanitized(text), count);
    std::vector<std::size_t> bounds;
    forEachBoundary(text, [&](std::size_t b) {
        bounds.push_back(b);
        return true;
    });
    if (bounds.size() <= 1 || count == 0) return count == 0 ? std::string() : std::string(text);
    std::size_t characters = bounds.size() - 1;
    if (count >= characters) return std::string(text);
    return std::string(text.substr(bounds[characters - count]));
}

std::vector<std::string> graphemes(std::string_view text) {
    if (!isValidUTF8(text)) return graphemes(sanitized(text));
    std::vector<std::string> out;
    std::size_t previous = 0;
    forEachBoundary(text, [&](std::size_t b) {
        if (b > previous) out.emplace_back(text.substr(previous, b - previous));
        previous = b;
        return true;
    });
    return out;
}

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string asciiUppercased(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string unifiedLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string lowercased(std::string_view text) {
    if (isASCII(text)) return asciiLowercased(text);
    return toUTF8(toICU(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    if (isASCII(text)) return asciiUppercased(text);
    return toUTF8(toICU(text).toUpper(icu::Locale::getRoot()));
}

std::string caseFolded(std::string_view text) { return toUTF8(toICU(text).foldCase()); }

namespace {
// The text decomposed by `form` with its non-spacing marks left out; undecomposed when ICU fails.
icu::UnicodeString withoutMarks(const icu::UnicodeString& s, const icu::Normalizer2* (*form)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = form(status);
    icu::UnicodeString decomposed = U_SUCCESS(status) ? normalizer->normalize(s, status) : s;
    if (U_FAILURE(status)) decomposed = s;
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
        i += U16_LENGTH(c);
    }
    return kept;
}
}  // namespace

std::string caseAndDiacriticFolded(std::string_view text) {
    // Folding can bring marks of its own ("İ" folds to i and a dot above).
    icu::UnicodeString folded = withoutMarks(toICU(text), &icu::Normalizer2::getNFDInstance);
    folded.foldCase();
    return toUTF8(withoutMarks(folded, &icu::Normalizer2::getNFDInstance));
}

std::string diacriticAndWidthFolded(std::string_view text) {
    // Only the wide and narrow forms take their compatibility decomposition; ligatures,
    // superscripts and the like stay as they are.
    icu::UnicodeString s = toICU(text), unwidened;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* compatibility = icu::Normalizer2::getNFKDInstance(status);
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString one(c);
        if (U_SUCCESS(status) && (type == U_DT_WIDE || type == U_DT_NARROW)) {
            UErrorCode each = U_ZERO_ERROR;
            icu::UnicodeString plain = compatibility->normalize(one, each);
            unwidened.append(U_SUCCESS(each) ? plain : one);
        } else {
            unwidened.append(one);
        }
        i += U16_LENGTH(c);
    }
    return nfc(toUTF8(withoutMarks(unwidened, &icu::Normalizer2::getNFDInstance)));
}

std::string searchFolded(std::string_view text) {
    // Compatibility decomposition folds width ("Ａ" to "A") and splits off the marks.
    icu::UnicodeString s = toICU(text);
    s.foldCase();
    icu::UnicodeString kept = withoutMarks(s, &icu::Normalizer2::getNFKDInstance);
    return toUTF8(kept.foldCase());
}

bool isWhitespaceOrNewline(char32_t c) {
    if ((c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0x2028 || c == 0x2029) return true;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isWhitespaceOrNewline(static_cast<char32_t>(c))) {
            if (at > start) out.emplace_back(text.substr(start, at - start));
            start = i;
        }
    }
    if (length > start) out.emplace_back(text.substr(start));
    return out;
}

std::string trimmingWhitespaceAndNewlines(std::string_view text) { return trimWhere(text, &isWhitespaceOrNewline); }
std::string trimmingWhitespace(std::string_view text) { return trimWhere(text, &isWhitespaceOnly); }

std::weak_ordering localizedStandardCompare(std::string_view a, std::string_view b) {
    // Secondary strength ignores case and width but not accents; numeric collation orders digits by value.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // With no language set (LANG=C) ICU picks en_US_POSIX, which orders by code point;
        // the platform never runs under that, so fall back to the root order.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getVariant()) == "POSIX" || std::string_view(locale.getLanguage()).empty()) locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c{icu::Collator::createInstance(locale, status)};
        if (U_FAILURE(status) || !c) return std::unique_ptr<icu::Collator>{};
        c->setStrength(icu::Collator::SECONDARY);
        c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return c;
    }();
    if (!collator) return a < b ? std::weak_ordering::less : a == b ? std::weak_ordering::equivalent : std::weak_ordering::greater;
    UErrorCode status = U_ZERO_ERROR;
    auto order = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                       icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (order == UCOL_EQUAL) {
        // Forced ordering: texts that differ only in case still get a stable order.
        collator->setStrength(icu::Collator::TERTIARY);
        order = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        collator->setStrength(icu::Collator::SECONDARY);
        if (order == UCOL_EQUAL && a != b) order = a < b ? UCOL_LESS : UCOL_GREATER;
    }
    if (order == UCOL_LESS) return std::weak_ordering::less;
    if (order == UCOL_GREATER) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

bool caseInsensitiveContains(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return false;  // as the platform: an empty needle is never found
    return foldedForSearch(haystack, false).indexOf(foldedForSearch(needle, false)) >= 0;
}

bool localizedStandardContains(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return false;
    return foldedForSearch(haystack, true).indexOf(foldedForSearch(needle, true)) >= 0;
}

namespace {

bool wellFormedUTF8(std::string_view text) {
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < size;) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, size, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

std::string nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    if (isASCII(text)) return std::string(text);
    // Most text comes composed already; ill-formed bytes take the long way, which replaces them.
    if (wellFormedUTF8(text) &&
        normalizer->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status) && U_SUCCESS(status))
        return std::string(text);
    status = U_ZERO_ERROR;
    icu::UnicodeString normalized = normalizer->normalize(toICU(text), status);
    if (U_FAILURE(status)) return std::string(text);
    return toUTF8(normalized);
}

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (isASCII(a) && isASCII(b)) return false;
    return nfc(a) == nfc(b);
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (isASCII(text) && isASCII(prefix)) {
        // Only CR LF joins ASCII characters, so the cut must not fall inside one.
        return text.starts_with(prefix) && !(prefix.back() == '\r' && text.size() > prefix.size() && text[prefix.size()] == '\n');
    }
    std::string whole = nfc(text), start = nfc(prefix);
    if (!std::string_view(whole).starts_with(start)) return false;
    return graphemePrefix(whole, graphemeCount(start)).size() == start.size();
}

bool isAlphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }
bool isNumeric(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }
bool isPunctuation(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0; }
bool isControl(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR; }

char32_t firstScalar(std::string_view text) {
    if (text.empty()) return 0;
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

std::string joinedWords(std::string_view text) {
    std::string out;
    for (const std::string& word : words(text)) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty() || text.find(from) == std::string::npos) return text;
    // Built afresh rather than replaced in place, so many matches stay linear.
    const std::string_view in(text);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (auto found = in.find(from); found != std::string_view::npos; found = in.find(from, at)) {
        out.append(in.substr(at, found - at));
        out.append(to);
        at = found + from.size();
    }
    out.append(in.substr(at));
    return out;
}

std::string trimmingScalars(std::string_view text, bool (*isTrimmed)(char32_t)) { return trimWhere(text, isTrimmed); }

std::string graphemePrefixWithinBytes(std::string_view text, std::size_t maximumBytes) {
    if (text.size() <= maximumBytes && isValidUTF8(text)) return std::string(text);
    if (!isValidUTF8(text)) return graphemePrefixWithinBytes(sanitized(text), maximumBytes);
    std::size_t end = 0;
    forEachBoundary(text, [&](std::size_t b) {
        if (b > maximumBytes) return false;
        end = b;
        return true;
    });
    return std::string(text.substr(0, end));
}

std::vector<std::size_t> graphemeBoundaries(std::string& text) {
    if (!isValidUTF8(text)) text = sanitized(text);
    std::vector<std::size_t> out;
    std::string_view view(text);
    forEachBoundary(view, [&](std::size_t b) {
        out.push_back(b);
        return true;
    });
    if (out.empty()) out.push_back(0);
    return out;
}

std::vector<std::string> letterAndNumberWords(std::string_view text) {
    if (!isValidUTF8(text)) return letterAndNumberWords(sanitized(text));
    std::vector<std::string> out;
    std::string current;
    std::size_t previous = 0;
    forEachBoundary(text, [&](std::size_t b) {
        if (b == 0) return true;
        std::string_view character = text.substr(previous, b - previous);
        previous = b;
        char32_t c = firstScalar(character);
        if (isAlphabetic(c) || isNumeric(c)) {
            current += character;
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
        }
        return true;
    });
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::string plural(long long count, std::string_view noun) {
    std::string out = std::to_string(count);
    out += ' ';
    out += noun;
    if (count != 1) out += 's';
    return out;
}

namespace {

std::string escaped(std::string_view text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (quotes) out += "&quot;";
            else out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string escapedHTML(std::string_view text) { return escaped(text, false); }

std::string escapedHTMLAttribute(std::string_view text) { return escaped(text, true); }

}  // namespace morvane::Text
