#include "MorvaneCore/Messages/MessagesRecords.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Messages/MessagesTypedStream.h"

namespace morvane {

std::vector<MessagesCodePoint> messagesCodePoints(std::string_view text) {
    std::vector<MessagesCodePoint> out;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        out.push_back({c < 0 ? U'\uFFFD' : static_cast<char32_t>(c), std::size_t(start), std::size_t(i)});
    }
    return out;
}

namespace {

bool isNumber(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

std::string numericCharacters(std::string_view text) {
    std::string out;
    for (const auto& c : messagesCodePoints(text))
        if (isNumber(c.value)) out += text.substr(c.begin, c.end - c.begin);
    return out;
}

}  // namespace

std::optional<std::string> MessagesMessage::words(const std::optional<std::string>& text,
                                                  const std::optional<std::string>& attributedBody) {
    if (text && !text->empty()) return text;
    if (attributedBody) return MessagesTypedStream::text(*attributedBody);
    return std::nullopt;
}

std::string MessagesChat::handle() const { return "c" + std::to_string(rowid); }

std::optional<std::int64_t> MessagesChat::rowidFromHandle(std::string_view handle) {
    const std::string trimmed = Text::trimmingWhitespace(handle);
    if (trimmed.empty() || (trimmed[0] != 'c' && trimmed[0] != 'C')) return std::nullopt;
    std::string_view rest = std::string_view(trimmed).substr(1);
    const bool plus = rest.starts_with('+');
    if (plus) rest.remove_prefix(1);
    if (rest.empty() || (plus && (rest[0] == '-' || rest[0] == '+'))) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return value;
}

namespace MessagesTime {

Date date(std::int64_t raw) {
    if (raw > 100'000'000'000 || raw < -100'000'000'000)
        return dateFromReferenceSeconds(static_cast<double>(raw) / 1'000'000'000.0);
    return dateFromReferenceSeconds(static_cast<double>(raw));
}

std::int64_t raw(Date date) {
    using std::chrono::nanoseconds;
    constexpr std::int64_t offset = 978'307'200'000'000'000;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const std::int64_t sinceUnix = std::chrono::duration_cast<nanoseconds>(date.time_since_epoch()).count();
    return sinceUnix < lowest + offset ? lowest : sinceUnix - offset;
}

}  // namespace MessagesTime

namespace MessagesHandle {

std::string normalize(std::string_view handle) {
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(handle);
    if (trimmed.find('@') != std::string::npos) return Text::lowercased(trimmed);
    std::string digits = numericCharacters(trimmed);
    if (!digits.empty()) return digits;
    return Text::lowercased(trimmed);
}

bool isNumeric(std::string_view text) {
    const auto points = messagesCodePoints(text);
    if (points.empty()) return false;
    for (const auto& c : points)
        if (!isNumber(c.value)) return false;
    return true;
}

std::string suffix(std::string_view text, std::size_t count) {
    const auto points = messagesCodePoints(text);
    if (points.size() <= count) return std::string(text);
    const auto& first = points[points.size() - count];
    return std::string(text.substr(first.begin));
}

bool matches(std::string_view a, std::string_view b) {
    const std::string na = normalize(a), nb = normalize(b);
    if (na.empty() || nb.empty()) return false;
    if (na == nb) return true;
    if (!isNumeric(na) || !isNumeric(nb) || messagesCodePoints(nb).size() <= 6) return false;
    return suffix(na, 9) == suffix(nb, 9);
}

}  // namespace MessagesHandle

namespace MessagesCode {

namespace {

// Where each character of `text` starts, as byte offsets, and its size; an invalid sequence
// counts as one character, as it reads as U+FFFD.
std::vector<std::size_t> characterBounds(std::string_view text) {
    std::vector<std::size_t> bounds;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it{icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)};
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_SUCCESS(status)) it->setText(&ut, status);
    if (U_SUCCESS(status))
        for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) bounds.push_back(std::size_t(b));
    utext_close(&ut);
    if (bounds.empty() || bounds.front() != 0) bounds.insert(bounds.begin(), 0);
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

// The text's characters, walked once: the words around each candidate are then found without
// walking everything before it again. A character boundary before or after a match stays one
// when the text is cut there, since a match starts and ends with a digit.
class Characters {
public:
    explicit Characters(std::string_view text) : text_(text), bounds_(characterBounds(text)) {}

    // The last `count` characters before `at`.
    std::string before(std::size_t at, std::size_t count) const {
        const auto below = std::size_t(std::lower_bound(bounds_.begin(), bounds_.end(), at) - bounds_.begin());
        const std::size_t start = below > count ? bounds_[below - count] : 0;
        return std::string(text_.substr(start, at - start));
    }

    // The first `count` characters from `at` on.
    std::string after(std::size_t at, std::size_t count) const {
        if (count == 0) return {};
        const auto above = std::size_t(std::upper_bound(bounds_.begin(), bounds_.end(), at) - bounds_.begin());
        const std::size_t end = above + count - 1 < bounds_.size() ? bounds_[above + count - 1] : text_.size();
        return std::string(text_.substr(at, end - at));
    }

private:
    std::string_view text_;
    std::vector<std::size_t> bounds_;
};

std::vector<Candidate> candidatesIn(std::string_view text, const Characters& characters) {
    static const auto pattern =
        Regex::compile(R"((?<![\d.,:/+$€£¥#])(?<!\d-)\d+(?:[ \-]\d+)*(?![\d]|[.,:/]\d|%))");
    if (!pattern) return {};
    std::vector<Candidate> out;
    for (const auto& match : pattern->allMatches(text)) {
        const std::string& found = match.text();
        std::string code = numericCharacters(found);
        const std::size_t length = messagesCodePoints(code).size();
        if (length < 4 || length > 8) continue;
        std::vector<std::size_t> pieces;
        std::size_t piece = 0;
        for (const auto& c : messagesCodePoints(found)) {
            if (c.value == U' ' || c.value == U'-') {
                if (piece) pieces.push_back(piece);
                piece = 0;
            } else {
                ++piece;
            }
        }
        if (piece) pieces.push_back(piece);
        if (pieces.size() > 2) continue;
        if (pieces.size() == 2 && (pieces[0] < 3 || pieces[0] > 4 || pieces[1] < 3 || pieces[1] > 4)) continue;
        const std::string before = Text::lowercased(characters.before(match.range().begin, 4));
        bool price = false;
        for (std::string_view mark : {"rp ", "rp", "usd ", "idr ", "$ ", "eur "})
            if (before.ends_with(mark)) {
                price = true;
                break;
            }
        if (price) continue;
        out.push_back({std::move(code), match.range().begin, match.range().end});
    }
    return out;
}

}  // namespace

std::vector<Candidate> candidates(std::string_view text) { return candidatesIn(text, Characters(text)); }

std::optional<std::string> find(std::string_view text) {
    const Characters characters(text);
    const auto found = candidatesIn(text, characters);
    if (found.empty()) return std::nullopt;
    static constexpr std::array<std::string_view, 16> words{
        "code",     "kode",     "otp",   "passcode", "verification", "verifikasi", "pin",      "token",
        "codigo",   "código",   "password", "sandi", "one-time",     "2fa",        "security", "login"};
    for (const auto& candidate : found) {
        const std::string before = characters.before(candidate.begin, 40);
        const std::string after = characters.after(candidate.end, 20);
        const std::string window =
            Text::lowercased(before + std::string(text.substr(candidate.begin, candidate.end - candidate.begin)) + after);
        for (std::string_view word : words)
            if (window.find(word) != std::string::npos) return candidate.code;
    }
    const Candidate* lone = nullptr;
    std::size_t long_ = 0;
    for (const auto& candidate : found)
        if (messagesCodePoints(candidate.code).size() > 5) {
            ++long_;
            lone = &candidate;
        }
    if (long_ == 1) return lone->code;
    return std::nullopt;
}

}  // namespace MessagesCode

}  // namespace morvane
