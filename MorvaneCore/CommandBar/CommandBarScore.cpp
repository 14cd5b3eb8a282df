#include "MorvaneCore/CommandBar/CommandBarScore.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::CommandBarScore {

namespace {

bool printableASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b <= 0x7F;
    });
}

bool asciiAlnum(unsigned char b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

bool contains(std::string_view hay, std::string_view needle) { return needle.empty() || hay.find(needle) != std::string_view::npos; }

// Where no code point joins its neighbours (all break as "other", a control or a line feed; a
// carriage return may join a line feed), each is a character of its own: the break rules need
// not run.
std::optional<std::vector<std::size_t>> codePointBoundaries(std::string_view text) {
    std::vector<std::size_t> out;
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < size;) {
        out.push_back(static_cast<std::size_t>(i));
        UChar32 c = 0;
        U8_NEXT(text.data(), i, size, c);
        if (c < 0) return std::nullopt;
        const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        if (kind != U_GCB_OTHER && kind != U_GCB_CONTROL && kind != U_GCB_LF) return std::nullopt;
    }
    out.push_back(text.size());
    return out;
}

// Offsets of every character boundary of UTF-8 text, 0 and the end included.
std::vector<std::size_t> boundaries(std::string_view text) {
    if (auto simple = codePointBoundaries(text)) return std::move(*simple);
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    std::vector<std::size_t> out;
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status) || !iterator) {
        out = {0, text.size()};
        return out;
    }
    iterator->setText(&ut, status);
    for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) out.push_back(static_cast<std::size_t>(b));
    utext_close(&ut);
    return out;
}

// No marks: every offset is one, as in printable ASCII.
bool isBoundary(const std::vector<std::size_t>& marks, std::size_t at) {
    return marks.empty() || std::binary_search(marks.begin(), marks.end(), at);
}

// Character tests on composed bytes: a byte match counts only where it starts and ends on
// character boundaries of the haystack.
bool charStartsWith(std::string_view hay, const std::vector<std::size_t>& marks, std::string_view needle) {
    return hay.starts_with(needle) && isBoundary(marks, needle.size());
}

bool charContainsFrom(std::string_view hay, const std::vector<std::size_t>& marks, std::string_view needle, std::size_t from,
                      std::size_t end) {
    if (needle.empty()) return true;
    for (auto at = hay.find(needle, from); at != std::string_view::npos && at + needle.size() <= end; at = hay.find(needle, at + 1)) {
        if (isBoundary(marks, at) && isBoundary(marks, at + needle.size())) return true;
    }
    return false;
}

bool charContains(std::string_view hay, const std::vector<std::size_t>& marks, std::string_view needle) {
    return charContainsFrom(hay, marks, needle, 0, hay.size());
}

bool letterOrNumber(std::string_view character) {
    UChar32 c = 0;
    int32_t i = 0;
    U8_NEXT(character.data(), i, static_cast<int32_t>(character.size()), c);
    if (c < 0) return false;
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

std::string composedIfNeeded(std::string_view text, bool ascii) { return ascii ? std::string(text) : Text::nfc(text); }

double fuzzyScore(std::optional<double> closeness) { return closeness ? 25 + 25 * *closeness : 0; }

template <class Elements>
std::optional<double> closeness(const Elements& query, const Elements& hay) {
    if (query.size() < 3) return std::nullopt;
    std::size_t at = 0;
    std::size_t gaps = 0;
    for (const auto& element : query) {
        if (at < hay.size() && hay[at] == element) {
            ++at;
            continue;
        }
        auto found = std::find(hay.begin() + static_cast<std::ptrdiff_t>(std::min(at, hay.size())), hay.end(), element);
        if (found == hay.end()) return std::nullopt;
        ++gaps;
        at = static_cast<std::size_t>(found - hay.begin()) + 1;
    }
    return std::max(0.0, 1.0 - static_cast<double>(gaps) / static_cast<double>(query.size()));
}

// Marks of text whose every byte is a character stay empty.
std::vector<std::size_t> marksOf(std::string_view text) { return printableASCII(text) ? std::vector<std::size_t>{} : boundaries(text); }

std::vector<std::string_view> characters(std::string_view composed, const std::vector<std::size_t>& marks) {
    std::vector<std::string_view> out;
    if (marks.empty()) {
        for (std::size_t i = 0; i < composed.size(); ++i) out.push_back(composed.substr(i, 1));
        return out;
    }
    for (std::size_t i = 1; i < marks.size(); ++i) out.push_back(composed.substr(marks[i - 1], marks[i] - marks[i - 1]));
    return out;
}

double hostFloorBytes(double s, const Key& key, std::string_view q) {
    if (key.bareHostBytes.starts_with(q) || key.hostBytes.starts_with(q)) return std::max(s, 95.0);
    if (contains(key.bareHostBytes, q)) return std::max(s, 70.0);
    if (contains(key.urlBytes, q)) return std::max(s, 55.0);
    return s;
}

}  // namespace

double asciiScore(const Query& query, const Key& key) {
    const std::string_view q = query.bytes;
    const std::string_view title = key.titleBytes;
    const bool multi = query.tokens.size() >= 2 && q.find(' ') != std::string_view::npos;
    if (multi) {
        std::size_t matched = 0;
        for (const auto& token : query.tokens)
            if (contains(title, token.bytes) || contains(key.urlBytes, token.bytes)) ++matched;
        double s = matched == query.tokens.size() ? 75 : 30.0 * static_cast<double>(matched) / static_cast<double>(query.tokens.size());
        if (title.starts_with(q)) s = 95;
        return s;
    }
    double s = 0;
    if (title.starts_with(q)) {
        s = 100;
    } else if (!q.empty() && std::all_of(q.begin(), q.end(), [](char c) { return asciiAlnum(static_cast<unsigned char>(c)); }) &&
               std::any_of(key.wordStarts.begin(), key.wordStarts.end(), [&](std::size_t w) { return title.substr(w).starts_with(q); })) {
        s = 85;
    } else if (contains(title, q)) {
        s = 65;
    } else {
        s = fuzzyScore(fuzzy(q, title));
    }
    return hostFloorBytes(s, key, q);
}

double unicodeScore(const Query& query, const Key& key) {
    const std::string_view q = query.bytes;
    const std::string_view title = key.titleBytes;
    const auto& marks = key.titleBoundaries;
    const bool multi = query.tokens.size() >= 2 && query.text.find(' ') != std::string::npos;
    if (multi) {
        std::size_t matched = 0;
        for (const auto& token : query.tokens) {
            const bool inTitle = contains(title, token.bytes);
            if (!inTitle && !contains(key.urlBytes, token.bytes)) continue;
            // A piece holds no space, so it lies in the title or in the address, never across the two.
            if (!(token.ascii && key.ascii) && !(inTitle && charContains(title, marks, token.bytes)) &&
                !charContains(key.urlBytes, marksOf(key.urlBytes), token.bytes))
                continue;
            ++matched;
        }
        double s = matched == query.tokens.size() ? 75 : 30.0 * static_cast<double>(matched) / static_cast<double>(query.tokens.size());
        if (charStartsWith(title, marks, q)) s = 95;
        return s;
    }
    double s = -1;
    if (contains(title, q)) {
        if (charStartsWith(title, marks, q)) {
            s = 100;
        } else {
            const bool wordMatch = std::any_of(key.words.begin(), key.words.end(), [&](auto word) {
                return word.second - word.first >= q.size() && title.substr(word.first).starts_with(q) &&
                       isBoundary(marks, word.first + q.size());
            });
            if (wordMatch) s = 85;
            else if (charContains(title, marks, q)) s = 65;
        }
    }
    if (s < 0) {
        s = 0;
        if (fuzzy(q, title)) s = fuzzyScore(closeness(characters(q, marksOf(q)), characters(title, marks)));
    }
    auto hostStarts = [&](const std::string& bytes) { return bytes.starts_with(q) && charStartsWith(bytes, marksOf(bytes), q); };
    if (hostStarts(key.bareHostBytes) || hostStarts(key.hostBytes)) return std::max(s, 95.0);
    if (contains(key.bareHostBytes, q) && charContains(key.bareHostBytes, marksOf(key.bareHostBytes), q)) return std::max(s, 70.0);
    if (contains(key.urlBytes, q) && charContains(key.urlBytes, marksOf(key.urlBytes), q)) return std::max(s, 55.0);
    return s;
}

Key::Key(std::string_view title_, std::string_view url_, std::string_view host_)
    : title(title_), url(url_), host(host_), bareHost(withoutLeadingWWW(host_)) {
    ascii = printableASCII(title) && printableASCII(url) && printableASCII(host);
    titleBytes = composedIfNeeded(title, ascii);
    urlBytes = composedIfNeeded(url, ascii);
    hostBytes = composedIfNeeded(host, ascii);
    bareHostBytes = composedIfNeeded(bareHost, ascii);
    if (ascii) {
        for (std::size_t i = 0; i < titleBytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(titleBytes[i]);
            if (asciiAlnum(b) && (i == 0 || !asciiAlnum(static_cast<unsigned char>(titleBytes[i - 1])))) wordStarts.push_back(i);
        }
        for (auto start : wordStarts) {
            auto end = start;
            while (end < titleBytes.size() && asciiAlnum(static_cast<unsigned char>(titleBytes[end]))) ++end;
            words.emplace_back(start, end);
        }
        return;
    }
    titleBoundaries = boundaries(titleBytes);
    std::size_t start = std::string::npos;
    for (std::size_t i = 1; i < titleBoundaries.size(); ++i) {
        const auto from = titleBoundaries[i - 1];
        const bool inWord = letterOrNumber(std::string_view(titleBytes).substr(from, titleBoundaries[i] - from));
        if (inWord && start == std::string::npos) start = from;
        if (!inWord && start != std::string::npos) {
            words.emplace_back(start, from);
            start = std::string::npos;
        }
    }
    if (start != std::string::npos) words.emplace_back(start, titleBytes.size());
}

Query::Query(std::string_view typed) : text(typed), ascii(printableASCII(typed)) {
    bytes = composedIfNeeded(typed, ascii);
    std::size_t at = 0;
    while (at <= typed.size()) {
        auto space = typed.find(' ', at);
        if (space == std::string_view::npos) space = typed.size();
        if (space > at) {
            const auto piece = typed.substr(at, space - at);
            tokens.push_back({std::string(piece), composedIfNeeded(piece, ascii), printableASCII(piece)});
        }
        at = space + 1;
    }
}

double score(const Query& query, const Key& key) { return key.ascii && query.ascii ? asciiScore(query, key) : unicodeScore(query, key); }

double score(std::string_view typed, const Key& key) { return score(Query(typed), key); }

std::optional<double> fuzzy(std::string_view query, std::string_view haystack) { return closeness(query, haystack); }

std::optional<double> fuzzyText(std::string_view query, std::string_view haystack) {
    const auto q = Text::nfc(query);
    const auto h = Text::nfc(haystack);
    return closeness(characters(q, marksOf(q)), characters(h, marksOf(h)));
}

}  // namespace morvane::CommandBarScore
