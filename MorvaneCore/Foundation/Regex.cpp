#include "MorvaneCore/Foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/RegexBudget.h"

namespace morvane {

namespace {

icu::UnicodeString toICU(std::string_view text) { return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))); }

uint32_t flagsFor(const RegexOptions& o) {
    uint32_t flags = 0;
    if (o.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (o.allowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    if (o.ignoreMetacharacters) flags |= UREGEX_LITERAL;
    if (o.dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (o.anchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (o.useUnixLineSeparators) flags |= UREGEX_UNIX_LINES;
    if (o.useUnicodeWordBoundaries) flags |= UREGEX_UWORD;
    return flags;
}

// The ticks left to one call, counted across all its matches.
struct Budget {
    std::int64_t ticksLeft;
    explicit Budget(std::size_t textSize) : ticksLeft(regexTickBudget(textSize)) {}
};

UBool U_CALLCONV spend(const void* context, int32_t) {
    auto* budget = static_cast<Budget*>(const_cast<void*>(context));
    return --budget->ticksLeft >= 0;
}

// Beyond its budget a match operation fails, and the call reports no (further) match.
void limit(icu::RegexMatcher& matcher, Budget& budget, UErrorCode& status) { matcher.setMatchCallback(&spend, &budget, status); }

// A matcher reading the UTF-8 bytes in place, so positions are byte offsets.
struct UTF8Matcher {
    UText text = UTEXT_INITIALIZER;
    std::unique_ptr<icu::RegexMatcher> matcher;
    UErrorCode status = U_ZERO_ERROR;
    Budget budget;

    UTF8Matcher(const icu::RegexPattern& pattern, std::string_view input) : budget(input.size()) {
        utext_openUTF8(&text, input.data(), static_cast<int64_t>(input.size()), &status);
        matcher.reset(pattern.matcher(status));
        if (U_SUCCESS(status) && matcher) matcher->reset(&text);
        if (U_SUCCESS(status) && matcher) limit(*matcher, budget, status);
    }
    ~UTF8Matcher() {
        matcher.reset();
        utext_close(&text);
    }
    bool ok() const { return U_SUCCESS(status) && matcher; }
};

RegexMatch currentMatch(icu::RegexMatcher& m, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t count = m.groupCount();
    RegexMatch match;
    match.ranges.reserve(static_cast<std::size_t>(count) + 1);
    match.groups.reserve(static_cast<std::size_t>(count) + 1);
    for (int32_t g = 0; g <= count; ++g) {
        int64_t begin = m.start64(g, status), end = m.end64(g, status);
        if (U_FAILURE(status) || begin < 0 || end < begin) {
            match.ranges.emplace_back(std::nullopt);
            match.groups.emplace_back(std::nullopt);
            status = U_ZERO_ERROR;
            continue;
        }
        RegexRange range{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
        match.ranges.emplace_back(range);
        match.groups.emplace_back(std::string(text.substr(range.begin, range.size())));
    }
    return match;
}

}  // namespace

std::expected<Regex, std::string> Regex::compile(std::string_view pattern, RegexOptions options) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled{icu::RegexPattern::compile(toICU(pattern), flagsFor(options), parseError, status)};
    if (U_FAILURE(status) || !compiled) {
        return std::unexpected(fmt::format("The pattern \"{}\" is not a valid regular expression ({} at offset {}).", pattern,
                                           u_errorName(status), parseError.offset));
    }
    Regex regex;
    std::unique_ptr<icu::RegexMatcher> probe{compiled->matcher(status)};
    regex.groupCount_ = U_SUCCESS(status) && probe ? static_cast<std::size_t>(probe->groupCount()) : 0;
    regex.compiled_ = std::move(compiled);
    regex.pattern_ = std::string(pattern);
    return regex;
}

std::optional<std::size_t> Regex::groupIndex(std::string_view name) const {
    UErrorCode status = U_ZERO_ERROR;
    int32_t index = compiled_->groupNumberFromName(toICU(name), status);
    if (U_FAILURE(status) || index < 0) return std::nullopt;
    return static_cast<std::size_t>(index);
}

template <class Visit>
void Regex::forEachMatch(std::string_view text, std::size_t from, Visit&& visit) const {
    if (from > text.size()) return;
    UTF8Matcher m(*compiled_, text);
    if (!m.ok()) return;
    UErrorCode status = U_ZERO_ERROR;
    bool found = from == 0 ? m.matcher->find(status) : m.matcher->find(static_cast<int64_t>(from), status);
    while (found && U_SUCCESS(status)) {
        if (!visit(*m.matcher)) return;
        found = m.matcher->find(status);
    }
}

bool Regex::matches(std::string_view text) const {
    UTF8Matcher m(*compiled_, text);
    if (!m.ok()) return false;
    UErrorCode status = U_ZERO_ERROR;
    bool result = m.matcher->matches(status);
    return U_SUCCESS(status) && result;
}

bool Regex::contains(std::string_view text) const {
    bool found = false;
    forEachMatch(text, 0, [&](icu::RegexMatcher&) {
        found = true;
        return false;
    });
    return found;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text, std::size_t from) const {
    std::optional<RegexMatch> out;
    forEachMatch(text, from, [&](icu::RegexMatcher& m) {
        out = currentMatch(m, text);
        return false;
    });
    return out;
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    std::vector<RegexMatch> out;
    forEachMatch(text, 0, [&](icu::RegexMatcher& m) {
        out.push_back(currentMatch(m, text));
        return true;
    });
    return out;
}

std::size_t Regex::numberOfMatches(std::string_view text) const {
    std::size_t count = 0;
    forEachMatch(text, 0, [&](icu::RegexMatcher&) {
        ++count;
        return true;
    });
    return count;
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacementTemplate) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = toICU(text);
    std::unique_ptr<icu::RegexMatcher> m{compiled_->matcher(input, status)};
    Budget budget(text.size());
    if (U_SUCCESS(status) && m) limit(*m, budget, status);
    if (U_FAILURE(status) || !m) return std::string(text);
    icu::UnicodeString replaced = m->replaceAll(toICU(replacementTemplate), status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    replaced.toUTF8String(out);
    return out;
}

std::string Regex::replacingMatches(std::string_view text, const std::function<std::string(const RegexMatch&)>& replacement) const {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    forEachMatch(text, 0, [&](icu::RegexMatcher& m) {
        RegexMatch match = currentMatch(m, text);
        out.append(text.substr(copied, match.range().begin - copied));
        out += replacement(match);
        copied = match.range().end;
        return true;
    });
    out.append(text.substr(copied));
    return out;
}

}  // namespace morvane
