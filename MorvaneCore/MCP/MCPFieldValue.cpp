/*
 * Turns text meant for a typed form field into the form that field type takes, and tells what was
 * added to a field since it was first touched. The first part is stateless: the type picks a
 * checker, which returns the text to use or nothing when the value is refused. The second part
 * keeps one baseline text per node for a single document at a time; a touch must record the
 * baseline before a read can compare against it.
 */
#include "MorvaneCore/MCP/MCPFieldValue.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/uchar.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Skills/SkillText.h"

namespace morvane {

namespace {

std::string_view trimmedSpacesAndTabs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The pieces are views into `s`, so its text must outlive them. With `keepEmpty` even an empty
// text yields one piece, which lets callers look at the first piece unchecked.
std::vector<std::string_view> split(std::string_view s, auto isSeparator, bool keepEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || isSeparator(s[i])) {
            if (keepEmpty || i > start) pieces.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// A decimal integer with an optional sign, the whole text.
std::optional<long> integer(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // A sign alone or a text over 12 characters is refused before the conversion.
    if (i == s.size() || s.size() > 12) return std::nullopt;
    for (std::size_t j = i; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return std::nullopt;
    return std::strtol(std::string(s).c_str(), nullptr, 10);
}

bool dateHolds(std::string_view text) {
    auto pieces = split(text, [](char c) { return c == '-'; }, false);
    if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2) return false;
    auto year = integer(pieces[0]), month = integer(pieces[1]), day = integer(pieces[2]);
    if (!year || !month || !day || *month < 1 || *month > 12) return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(status);
    if (U_FAILURE(status)) return false;
    calendar.clear();
    // ICU counts months from 0. Day 1 exists in every month, so the calendar can't roll into the
    // next one before its length is asked: for 2023-02-29 the maximum is 28 and the date is
    // refused.
    calendar.set(static_cast<int32_t>(*year), static_cast<int32_t>(*month - 1), 1);
    const int32_t days = calendar.getActualMaximum(UCAL_DAY_OF_MONTH, status);
    return U_SUCCESS(status) && *day >= 1 && *day <= days;
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::string> time(std::string_view text) {
    std::string upper = Text::uppercased(text);
    std::string_view t = upper;
    std::optional<bool> pm;
    if (t.ends_with("PM") || t.ends_with("AM")) {
        pm = t.ends_with("PM");
        t = trimmedSpacesAndTabs(t.substr(0, t.size() - 2));
    }
    // Empty pieces are kept so that "12::30" shows an empty minute and fails the length check
    // below.
    auto pieces = split(t, [](char c) { return c == ':'; }, true);
    if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
    auto hour = integer(pieces[0]);
    if (!hour || pieces[1].size() != 2) return std::nullopt;
    auto minute = integer(pieces[1]);
    if (!minute || *minute < 0 || *minute > 59) return std::nullopt;
    if (pm) {
        if (*hour < 1 || *hour > 12) return std::nullopt;
        // Twelve counts as 0 before the afternoon's 12 hours are added: 12 AM gives 0, 12 PM gives
        // 12 and 3 PM gives 15.
        if (*hour == 12) hour = 0;
        if (*pm) *hour += 12;
    } else if (*hour < 0 || *hour > 23) {
        return std::nullopt;
    }
    char out[8];
    std::snprintf(out, sizeof out, "%02ld:%02ld", *hour, *minute);
    std::string result = out;
    if (pieces.size() == 3) {
        auto parts = split(pieces[2], [](char c) { return c == '.'; }, true);
        if (parts.size() > 2) return std::nullopt;
        if (parts[0].size() != 2 || !allDigits(parts[0]) || *integer(parts[0]) > 59) return std::nullopt;
        result += ":" + std::string(parts[0]);
        if (parts.size() == 2) {
            if (parts[1].empty() || parts[1].size() > 3 || !allDigits(parts[1])) return std::nullopt;
            result += "." + std::string(parts[1]);
        }
    }
    return result;
}

std::optional<std::string> color(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    std::string digits;
    for (char32_t c : SkillText::scalars(text)) {
        // Fullwidth digits and letters A to F, in either case, are mapped to ASCII first, so they
        // pass the hex check.
        if (c >= 0xFF10 && c <= 0xFF19) c = U'0' + (c - 0xFF10);
        else if (c >= 0xFF21 && c <= 0xFF26) c = U'a' + (c - 0xFF21);
        else if (c >= 0xFF41 && c <= 0xFF46) c = U'a' + (c - 0xFF41);
        if (c > 127 || !std::isxdigit(static_cast<int>(c))) return std::nullopt;
        digits.push_back(static_cast<char>(std::tolower(static_cast<int>(c))));
    }
    if (digits.size() == 6) return "#" + digits;
    // The short form doubles each digit: "#1af" becomes "#11aaff".
    if (digits.size() == 3) return std::string{'#', digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    return std::nullopt;
}

bool wholeDouble(std::string_view text) {
    const std::string s(text);
    // strtod skips leading whitespace by itself, so it has to be refused here. The end pointer
    // then shows whether the whole text was used: "5px" stops after the 5 and fails.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace

const std::set<std::string, std::less<>>& MCPFieldValue::types() {
    static const std::set<std::string, std::less<>> set = {"date", "time", "datetime-local", "month", "week", "color", "range"};
    return set;
}

std::optional<std::string> MCPFieldValue::normalized(std::string_view type, std::string_view value) {
    const std::string_view v = trimmedSpacesAndTabs(value);
    // An empty or blank value is accepted for whatever type is given and yields an empty string,
    // unlike nullopt, which means refused.
    if (v.empty()) return std::string();
    if (type == "date") return dateHolds(v) ? std::optional<std::string>(std::string(v)) : std::nullopt;
    if (type == "time") return time(v);
    if (type == "datetime-local") {
        auto pieces = split(v, [](char c) { return c == 'T' || c == ' '; }, false);
        if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
        if (!dateHolds(pieces[0])) return std::nullopt;
        std::string rest(pieces[1]);
        // A space before AM or PM splits the time in two, so it is joined again: "2024-05-01 3:30
        // PM" becomes "2024-05-01T15:30".
        if (pieces.size() == 3) rest += " " + std::string(pieces[2]);
        auto t = time(rest);
        if (!t) return std::nullopt;
        return std::string(pieces[0]) + "T" + *t;
    }
    if (type == "month") {
        static const Regex pattern = *Regex::compile(R"(^\d{4}-(0[1-9]|1[0-2])$)");
        return pattern.matches(v) ? std::optional<std::string>(std::string(v)) : std::nullopt;
    }
    if (type == "week") {
        static const Regex pattern = *Regex::compile(R"(^\d{4}-W(0[1-9]|[1-4]\d|5[0-3])$)", RegexOptions{.caseInsensitive = true});
        // The pattern ignores case, so "2024-w07" matches and is returned as "2024-W07".
        return pattern.matches(v) ? std::optional<std::string>(Text::uppercased(v)) : std::nullopt;
    }
    if (type == "color") return color(v);
    if (type == "range") return wholeDouble(v) ? std::optional<std::string>(std::string(v)) : std::nullopt;
    return std::nullopt;
}

bool MCPFieldReadback::qualifies(std::string_view kind, std::string_view inputType) {
    return kind == "field" && inputType.empty();
}

// True if the field was autofilled or `autocomplete` holds a token other than "off" in any case.
// An empty attribute has no tokens and gives false, while "off email" gives true.
bool MCPFieldReadback::browserFillable(std::string_view autocomplete, bool autofilled) {
    if (autofilled) return true;
    for (auto token : split(autocomplete, [](char c) { return std::isspace(static_cast<unsigned char>(c)); }, false))
        if (Text::asciiLowercased(token) != "off") return true;
    return false;
}

void MCPFieldReadback::touch(std::int64_t node, std::string_view doc, std::string_view value) {
    // Baselines belong to one document, so a touch from another one discards them all.
    if (doc != document) {
        document = std::string(doc);
        baselines.clear();
    }
    // The first value recorded for a node stays, so later touches don't move the baseline. Once
    // the limit is reached new nodes are ignored, and a read reports them as not touched.
    if (!baselines.empty() && (baselines.contains(node) || baselines.size() >= baselineLimit)) return;
    baselines[node] = std::string(value);
}

// Finds one inserted run by matching the baseline's start and end against the value, in code
// points. From "abc" to "abXc" the prefix is 2 and the suffix 1, which covers the baseline and
// leaves "X" as added. An unchanged value gives an empty run.
MCPFieldReadback::Reading MCPFieldReadback::read(std::int64_t node, std::string_view doc, std::string_view value) const {
    auto found = baselines.find(node);
    if (doc != document || found == baselines.end()) return NotTouched{};
    const std::u32string b = SkillText::scalars(found->second), v = SkillText::scalars(value);
    std::size_t p = 0;
    while (p < b.size() && p < v.size() && b[p] == v[p]) ++p;
    std::size_t s = 0;
    // Limits the suffix to what the prefix left over, so no character is matched twice: for "aa"
    // and "aaa" the prefix takes 2, the suffix 0, and one "a" is added.
    const std::size_t room = std::min(b.size(), v.size()) - p;
    while (s < room && b[b.size() - 1 - s] == v[v.size() - 1 - s]) ++s;
    // Part of the baseline is unmatched, so text was deleted or replaced: "abc" to "ac" matches
    // only 1 + 1 of 3.
    if (p + s != b.size()) return OriginalChanged{};
    const std::u32string run = v.substr(p, v.size() - s - p);
    // A long run is cut by code points before encoding, so no character is split; true marks the
    // cut.
    if (run.size() > addedLimit) return Added{SkillText::utf8(run.substr(0, addedLimit)), true};
    return Added{SkillText::utf8(run), false};
}

}  // namespace morvane
