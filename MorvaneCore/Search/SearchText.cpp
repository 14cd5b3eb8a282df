/*
 * Text helpers that count, cut and match by grapheme, what a reader sees as one character, instead
 * of by byte. ASCII text mostly takes short paths, since there a byte is a character except when a
 * carriage return and line feed pair up; other text goes to Text or ICU. Unless a quick byte test
 * settles it, matching compares composed text and accepts a hit only on the grapheme marks from
 * boundaries. The splitting functions work on code points or plain bytes instead. No state is kept
 * between calls.
 */
#include "MorvaneCore/Search/SearchText.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace morvane {

namespace {

// Tab is tested by itself because Unicode classes it as a control character. The space separator
// class also takes in the no-break space.
bool isSpaceOrTab(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// Covers line feed through carriage return, next line, and the line and paragraph separators. The
// last two are not in the space separator class, so isSpaceOrTab does not catch them.
bool isLineBreak(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWordCharacter(UChar32 c) {
    const auto mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

template <typename Pred>
std::string trimIf(std::string_view text, Pred trims) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !trims(c)) break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(s, 0, previous, c);
        if (c < 0 || !trims(c)) break;
        end = previous;
    }
    return std::string(text.substr(begin, end - begin));
}



// Grapheme boundaries of a UTF-8 text, as byte offsets (0 and the size included).
std::vector<std::size_t> boundaries(std::string_view text) {
    std::vector<std::size_t> result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    // Without a working iterator the whole text counts as one grapheme, so callers still get a
    // sorted list that starts at 0.
    if (U_FAILURE(status) || !it) {
        if (ut) utext_close(ut);
        result.push_back(0);
        if (!text.empty()) result.push_back(text.size());
        return result;
    }
    it->setText(ut, status);
    // Over a UTF-8 UText, ICU reports positions as byte offsets, so they can index the text
    // directly. They come in rising order, which the binary search in isBoundary depends on. The
    // iterator reads from the caller's bytes, so ut is closed only after the walk.
    for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next()) result.push_back(static_cast<std::size_t>(p));
    utext_close(ut);
    if (result.empty()) result.push_back(0);
    return result;
}

bool isASCII(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool isBoundary(const std::vector<std::size_t>& marks, std::size_t offset) {
    return std::binary_search(marks.begin(), marks.end(), offset);
}

}  // namespace

namespace SearchText {

std::string trimSpacesAndTabs(std::string_view text) { return Text::trimmingWhitespace(text); }

std::string trimWhitespaceAndNewlines(std::string_view text) { return Text::trimmingWhitespaceAndNewlines(text); }

std::string lowercased(std::string_view text) {
    // Most typed text and addresses are ASCII; skip ICU for them.
    if (isASCII(text)) {
        std::string out(text);
        for (auto& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    return Text::lowercased(text);
}

// ASCII text is already in composed form (NFC), so it is returned as it is.
std::string composed(std::string_view text) {
    if (isASCII(text)) return std::string(text);
    return Text::nfc(text);
}

// Byte length equals the character count only for ASCII without a carriage return, because "\r\n"
// is two bytes but one grapheme.
std::size_t characterCount(std::string_view text) {
    bool simple = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') { simple = false; break; }
    }
    return simple ? text.size() : Text::graphemeCount(text);
}

std::string characterPrefix(std::string_view text, std::size_t count) { return Text::graphemePrefix(text, count); }

std::string droppingCharacters(std::string_view text, std::size_t count) {
    const auto marks = boundaries(text);
    // There is one more mark than there are characters. "abc" has marks 0, 1, 2, 3: dropping 1
    // starts at byte 1 and gives "bc", while dropping 3 meets 4 >= 4 and gives an empty string.
    if (count + 1 >= marks.size()) return {};
    return std::string(text.substr(marks[count]));
}

bool hasCharacterPrefix(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (text.starts_with(prefix) && (text.size() == prefix.size() || static_cast<unsigned char>(text[prefix.size()]) < 0x80)) {
        // An ASCII character after the prefix cannot join the prefix's last character,
        // except a line feed after a carriage return.
        if (text.size() == prefix.size() || !(prefix.back() == '\r' && text[prefix.size()] == '\n')) return true;
    }
    // The slow path composes both sides, so a letter with a separate accent matches its
    // single-code-point form. It also stops "e" from matching "e" plus a combining acute, which
    // composes to "é".
    const auto a = composed(text);
    const auto b = composed(prefix);
    if (!a.starts_with(b)) return false;
    // Some pairs have no composed form, so a byte match may still cut a character in two. "x" plus
    // U+0301 takes 3 bytes with marks 0 and 3; the prefix "x" ends at 1, which is no mark, and is
    // refused.
    return a.size() == b.size() || isBoundary(boundaries(a), b.size());
}

bool containsCharacters(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    const auto a = composed(text);
    const auto b = composed(needle);
    auto at = a.find(b);
    if (at == std::string::npos) return false;
    std::vector<std::size_t> marks;
    bool computed = false;
    // A hit that splits a character does not end the search, and moving on by one byte also finds
    // overlapping hits. Searching "x" in "x", U+0301, "x" fails at 0, since 1 is not a mark, but
    // succeeds at byte 3, where 3 and 4 both are.
    for (; at != std::string::npos; at = a.find(b, at + 1)) {
        const auto end = at + b.size();
        // Fast path: ASCII neighbours never join a cluster with the match.
        const bool asciiEdges = (at == 0 || static_cast<unsigned char>(a[at]) < 0x80) &&
                                (end == a.size() || static_cast<unsigned char>(a[end]) < 0x80) &&
                                (at == 0 || a[at - 1] != '\r' || a[at] != '\n') &&
                                (end == a.size() || a[end - 1] != '\r' || a[end] != '\n');
        // The byte before the match must be ASCII too, because some non-ASCII characters join with
        // the one that follows them.
        if (asciiEdges && (at == 0 || static_cast<unsigned char>(a[at - 1]) < 0x80)) return true;
        // Finding the marks means an ICU pass over the whole text, so it is put off until a hit
        // needs it and done once for later hits.
        if (!computed) { marks = boundaries(a); computed = true; }
        if (isBoundary(marks, at) && isBoundary(marks, end)) return true;
    }
    return false;
}

namespace {

// Splits text into the runs of characters that `inRun` accepts.
template <class InRun>
std::vector<std::string> runs(std::string_view text, InRun inRun) {
    std::vector<std::string> result;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    int32_t start = -1;
    while (i < length) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        const bool in = inRun(c);
        // start is the byte offset where the open run began, or -1 between runs. Since a run is
        // closed only when it is open, neighbouring separators yield no empty pieces.
        if (in && start < 0) start = at;
        if (!in && start >= 0) {
            result.emplace_back(text.substr(start, at - start));
            start = -1;
        }
    }
    // A run that reaches the end of the text meets no separator to close it, so it is added here.
    if (start >= 0) result.emplace_back(text.substr(start));
    return result;
}

}  // namespace

std::vector<std::string> words(std::string_view text) {
    // A malformed sequence gives a negative c and so separates words here. "it's 2nd" splits into
    // "it", "s" and "2nd".
    return runs(text, [](UChar32 c) { return c >= 0 && isWordCharacter(c); });
}

std::vector<std::string> whitespaceWords(std::string_view text) {
    // A malformed byte belongs to the word around it, as before.
    return runs(text, [](UChar32 c) { return !(c >= 0 && (isSpaceOrTab(c) || isLineBreak(c))); });
}

// Digits, marks and malformed bytes do not count as letters, so "123" and empty text give false.
bool containsLetter(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c >= 0 && u_isalpha(c) && (U_GET_GC_MASK(c) & U_GC_L_MASK)) return true;
    }
    return false;
}

std::vector<std::string> splitKeepingEmpty(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // Each separator found closes one piece, even an empty one: "a,,b" split at "," gives "a", ""
    // and "b". The remainder is added after the loop, so text without the separator comes back as
    // a single piece.
    for (auto found = text.find(separator); found != std::string_view::npos; found = text.find(separator, at)) {
        pieces.emplace_back(text.substr(at, found - at));
        at = found + separator.size();
    }
    pieces.emplace_back(text.substr(at));
    return pieces;
}

}  // namespace SearchText

}  // namespace morvane
