/*
 * Picks out the hiding lines that the plain reader does not take and answers which of their
 * selectors apply to a host. Each line goes through the parser, which returns nothing for a line
 * that belongs elsewhere or cannot be used. The table files accepted selectors under each host
 * they name and keeps exceptions apart. Both are brought together only when a host is looked up,
 * so an exception works whether it is added before or after the rule it cancels.
 */
#include "MorvaneCore/ContentBlocking/ProceduralHiding.h"

#include <algorithm>

#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"
#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/ContentBlocking/Scriptlets.h"

namespace morvane {
namespace {

// Found as plain substrings, so one of these inside a quoted value also refuses the line.
constexpr std::string_view refused[] = {"{", "}", ":matches-prop(", ":matches-media(", ":others(", ":shadow(", ":-abp-properties(", ":spath("};
// Entries without "(" cover a family: ":matches-css" also finds ":matches-css-before(". ":has("
// and ":not(" are absent because they are CSS too, and alone do not make a selector procedural.
constexpr std::string_view operatorFragments[] = {
    ":has-text(", ":-abp-", ":contains(", ":matches-css", ":xpath(", ":upward(", ":remove(", ":style(", ":watch-attr(",
    ":min-text-length(", ":matches-path(", ":matches-attr(", ":if(", ":if-not(", ":nth-ancestor(", ":remove-attr(", ":remove-class(",
};

bool contains(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

// Parentheses inside quotes do not count, and a backslash hides the next character, so
// :has-text(")") is balanced. The early return catches ")(", whose depth would end at zero.
bool balanced(std::string_view selector) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < selector.size(); ++i) {
        const char c = selector[i];
        if (c == '\\') {
            ++i;
        } else if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            return false;
        }
    }
    return depth == 0 && !quote;
}

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool nameChar(char c) { return letter(c) || digit(c) || c == '_' || c == '-'; }

// The plain reader's simple selector, matched by hand: an optional element name, then one or
// more ".class", "#id" or "[attribute]" parts (values quoted from a small set, or bare names).
bool compound(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && letter(s[i]))
        for (++i; i < n && (letter(s[i]) || digit(s[i]) || s[i] == '-'); ++i) {}
    auto quotedChar = [](char c) { return nameChar(c) || c == ' ' || c == '.' || c == ':' || c == '/' || c == '?' || c == '=' || c == '&' || c == '%'; };
    std::size_t parts = 0;
    while (i < n) {
        if (s[i] == '.' || s[i] == '#') {
            if (++i >= n || !(letter(s[i]) || s[i] == '_')) return false;
            while (i < n && nameChar(s[i])) ++i;
        } else if (s[i] == '[') {
            if (++i >= n || !letter(s[i])) return false;
            while (i < n && nameChar(s[i])) ++i;
            if (i < n && s[i] != ']') {
                // Takes the optional first half of operators such as "^=" and "*=", so that the
                // next test always expects the "=".
                if (s[i] == '~' || s[i] == '|' || s[i] == '^' || s[i] == '$' || s[i] == '*') ++i;
                if (i >= n || s[i++] != '=' || i >= n) return false;
                if (s[i] == '"' || s[i] == '\'') {
                    const char quote = s[i++];
                    while (i < n && quotedChar(s[i])) ++i;
                    if (i >= n || s[i++] != quote) return false;
                } else {
                    const std::size_t start = i;
                    while (i < n && nameChar(s[i])) ++i;
                    if (i == start) return false;
                }
            }
            if (i >= n || s[i++] != ']') return false;
        } else {
            // Spaces, commas, ">" and ":" end up here, so selector lists, combinators and
            // pseudo-classes are not simple.
            return false;
        }
        ++parts;
    }
    // An element name alone is not enough: "div.ad" passes, "div" does not.
    return parts > 0;
}

}  // namespace

namespace ProceduralHiding {

// Names stand without colon or parenthesis. The array is static, so the returned reference stays
// valid.
const std::array<std::string_view, 22>& operators() {
    static constexpr std::array<std::string_view, 22> names{
        "has-text", "contains", "-abp-contains", "has", "-abp-has", "if", "if-not", "not", "upward", "nth-ancestor", "xpath",
        "matches-css", "matches-css-before", "matches-css-after", "min-text-length", "matches-attr", "matches-path", "remove",
        "remove-attr", "remove-class", "watch-attr", "style",
    };
    return names;
}

bool plainReaderTakes(std::string_view line) {
    if (line.size() > 2048) return false;
    const auto cosmetic = FilterList::cosmetic(line);
    if (!cosmetic || (cosmetic->marker != "##" && cosmetic->marker != "#@#")) return false;
    // Without a ":" only the simple selector can be taken, and the hand matcher decides it.
    const bool simple = compound(cosmetic->selector);
    if (!simple && !contains(cosmetic->selector, ":")) return false;
    // A site part made only of commas names nobody and must not pass for a line without sites.
    if (!cosmetic->domains.empty() && cosmetic->domains.find_first_not_of(',') == std::string_view::npos) return false;
    const auto domains = FilterList::domains(cosmetic->domains, ',');
    if (!domains) return false;
    // The second argument tells whether the line names at least one site it applies to.
    return simple || DesktopHidingRules::supports(cosmetic->selector, !domains->only.empty());
}

// Gives a rule only for lines this table must handle itself. The checks on form come first, and
// the question whether the plain reader takes the line comes late, for selectors without an
// operator.
std::optional<Rule> parse(std::string_view line, bool trusted) {
    if (line.size() > lineLimit) return std::nullopt;
    const auto cosmetic = FilterList::cosmetic(line);
    if (!cosmetic) return std::nullopt;
    const std::string_view marker = cosmetic->marker;
    if (marker != "##" && marker != "#?#" && marker != "#@#" && marker != "#@?#") return std::nullopt;
    const std::string_view selector = ParsedBlocklist::trimmed(cosmetic->selector);
    if (selector.empty() || selector.starts_with("+js(") || selector.starts_with('^')) return std::nullopt;
    if (std::any_of(std::begin(refused), std::end(refused), [&](std::string_view f) { return contains(selector, f); })) return std::nullopt;
    // ":style(" sets declarations instead of just hiding, so it is accepted only when the caller
    // passes `trusted`.
    if (!trusted && contains(selector, ":style(")) return std::nullopt;
    const bool exception = marker.starts_with("#@");
    const bool usesOperator =
        std::any_of(std::begin(operatorFragments), std::end(operatorFragments), [&](std::string_view f) { return contains(selector, f); });
    // A marker with "?" announces an operator, and a line that has none is dropped.
    if (contains(marker, "?") && !usesOperator) return std::nullopt;
    if (cosmetic->domains.empty()) return std::nullopt;
    auto sites = PageRuleDomains::parse(cosmetic->domains);
    // A rule must name at least one site it applies to; exclusions alone are not enough.
    // selectors() relies on this when it drops the generic key.
    if (!sites || sites->only.empty()) return std::nullopt;
    // Keeps a line from being handled twice: "example.com##.ad" is left to the plain reader, while
    // "example.com##div > .ad" stays here although it has no operator.
    if (!usesOperator && plainReaderTakes(line)) return std::nullopt;
    if (!balanced(selector)) return std::nullopt;
    return Rule{std::move(sites->only), std::move(sites->unless), std::string(selector), exception};
}

}  // namespace ProceduralHiding

void ProceduralTable::addLine(std::string_view line, bool trusted) {
    auto rule = ProceduralHiding::parse(line, trusted);
    if (!rule) return;
    if (rule->exception) {
        for (const auto& host : rule->hosts) exceptions_[host].insert(rule->selector);
        return;
    }
    bool added = false;
    for (const auto& host : rule->hosts) {
        // The NUL keeps host and selector apart in the joined key, so "ab" with "c" differs from
        // "a" with "bc". The first line to store a pair also settles its exclusions.
        if (!stored_.insert(host + '\0' + rule->selector).second) continue;
        selectors_[host].push_back(rule->selector);
        if (!rule->excluded.empty()) excludedBy_[host][rule->selector] = rule->excluded;
        added = true;
    }
    // Counts lines, not pairs: a line with three new hosts adds one, and a repeated line or an
    // exception adds none.
    if (added) ++count_;
}

std::vector<std::string> ProceduralTable::selectors(std::string_view host) const {
    std::vector<std::string> keys = ScriptletTable::keys(host);
    keys.pop_back();  // never stored under the generic key
    // Gathered over all keys before any selector is chosen, so an exception under one key also
    // cancels a selector stored under another. The views point into the table, which this const
    // method leaves unchanged.
    std::set<std::string_view> off;
    for (const auto& k : keys)
        if (auto found = exceptions_.find(k); found != exceptions_.end()) off.insert(found->second.begin(), found->second.end());
    std::vector<std::string> out;
    std::unordered_set<std::string_view> given;
    for (const auto& k : keys) {
        auto found = selectors_.find(k);
        if (found == selectors_.end()) continue;
        const auto excluded = excludedBy_.find(k);
        for (const auto& selector : found->second) {
            if (off.contains(selector) || given.contains(selector)) continue;
            // Skips the selector when a site its rule excludes is among the keys of this host. It
            // is not marked as given, so the same selector under a later key can still apply.
            if (excluded != excludedBy_.end())
                if (auto sites = excluded->second.find(selector); sites != excluded->second.end() &&
                    std::any_of(sites->second.begin(), sites->second.end(),
                                [&](const std::string& site) { return std::find(keys.begin(), keys.end(), site) != keys.end(); }))
                    continue;
            // Holds a view of the table's own string, not of the copy in `out`, which may move
            // when that vector grows.
            given.insert(selector);
            out.push_back(selector);
        }
    }
    return out;
}

}  // namespace morvane
