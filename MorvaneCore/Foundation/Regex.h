#pragma once
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace morvane {

// Options as the platform's regular expressions name them.
struct RegexOptions {
    bool caseInsensitive = false;
    bool allowCommentsAndWhitespace = false;
    bool ignoreMetacharacters = false;  // the pattern is literal text
    bool dotMatchesLineSeparators = false;
    bool anchorsMatchLines = false;  // ^ and $ at every line
    bool useUnixLineSeparators = false;
    bool useUnicodeWordBoundaries = false;
};

// A byte range in the UTF-8 text searched.
struct RegexRange {
    std::size_t begin = 0, end = 0;
    std::size_t size() const { return end - begin; }
    bool operator==(const RegexRange&) const = default;
};

struct RegexMatch {
    // Group 0 is the whole match; a group that took no part has no range.
    std::vector<std::optional<RegexRange>> ranges;
    std::vector<std::optional<std::string>> groups;

    const RegexRange& range() const { return *ranges[0]; }
    const std::string& text() const { return *groups[0]; }
    // The text of group `index`, nullopt when it took no part or does not exist.
    std::optional<std::string> group(std::size_t index) const {
        return index < groups.size() ? groups[index] : std::nullopt;
    }
};

// A compiled ICU regular expression over UTF-8 text, so patterns mean what they mean on the
// platform. Compile once and reuse; a Regex may be shared between threads. Every call is bounded
// by a count of the engine's steps that grows with the text: a pattern that would backtrack
// without end finds nothing (or no further match) instead.
class Regex {
public:
    // The error is ICU's description of what is wrong with the pattern.
    static std::expected<Regex, std::string> compile(std::string_view pattern, RegexOptions options = {});

    const std::string& pattern() const { return pattern_; }
    std::size_t groupCount() const { return groupCount_; }
    // Index of a named group "(?<name>...)".
    std::optional<std::size_t> groupIndex(std::string_view name) const;

    // The whole text matches.
    bool matches(std::string_view text) const;
    // Some part of the text matches.
    bool contains(std::string_view text) const;
    // The first match at or after byte `from`.
    std::optional<RegexMatch> firstMatch(std::string_view text, std::size_t from = 0) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const;

    // Replaces every match by a template where $0..$n and ${name} stand for groups and
    // a backslash escapes the next character.
    std::string replacingMatches(std::string_view text, std::string_view replacementTemplate) const;
    // Replaces every match by what `replacement` returns for it.
    std::string replacingMatches(std::string_view text, const std::function<std::string(const RegexMatch&)>& replacement) const;

private:
    Regex() = default;
    template <class Visit>
    void forEachMatch(std::string_view text, std::size_t from, Visit&& visit) const;

    std::shared_ptr<const icu::RegexPattern> compiled_;
    std::string pattern_;
    std::size_t groupCount_ = 0;
};

}  // namespace morvane
