/*
 * Turns the element-hiding lines of filter lists into a style sheet for one host, and separately
 * sorts a downloaded list into hiding, network and host parts. A line goes through parse(), which
 * keeps it only if supports() accepts the complete selector, and the constructor files the rule
 * under its hosts. css() looks up the page's host and its parents, takes away the exceptions and
 * merges the rest with the generic selectors the constructor gathered. read() stands apart: it
 * fills a CachedBlocklist from a list's text and uses no table.
 */
#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"

#include <algorithm>
#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"
#include "MorvaneCore/ContentBlocking/FilterConditions.h"
#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/ContentBlocking/ProceduralHiding.h"
#include "MorvaneCore/ContentBlocking/Scriptlets.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {
namespace {

// The pattern is never deleted: each caller binds it to a static reference, so it is compiled once
// and lives as long as the program. Matchers hold the state of one search and are made anew for
// each text.
const icu::RegexPattern& compiled(const char* source) {
    UErrorCode status = U_ZERO_ERROR;
    auto* pattern = icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, status);
    if (U_FAILURE(status) || !pattern) std::abort();  // a fixed pattern: a failure is a programming error
    return *pattern;
}

// An optional tag name, then at least one class, id or attribute test. "div.ad" matches, a bare
// "div" does not, and neither does a list with commas or a combinator. Widening a character class
// must keep braces and semicolons out, because css() writes the selector unchanged.
const icu::RegexPattern& selectorPattern() {
    static const icu::RegexPattern& p = compiled(
        R"(^(?:[a-zA-Z][a-zA-Z0-9-]*)?(?:(?:[.#][a-zA-Z_][a-zA-Z0-9_-]*)|(?:\[[a-zA-Z][a-zA-Z0-9_-]*(?:[~|^$*]?=(?:"[a-zA-Z0-9_ .:/?=&%-]*"|'[a-zA-Z0-9_ .:/?=&%-]*'|[a-zA-Z0-9_-]+))?\]))+$)");
    return p;
}
// Matches one token, not a whole selector. A token that starts with a colon is one of the four
// functions with its opening parenthesis, which the depth count in supports() relies on.
const icu::RegexPattern& scopedTokenPattern() {
    static const icu::RegexPattern& p = compiled(
        R"((?::(?:has|not|is|where)\(|\)|[ >+~,]|[.#]?[a-zA-Z_][a-zA-Z0-9_-]*|\*|\[[a-zA-Z][a-zA-Z0-9_-]*(?:[~|^$*]?=(?:"[a-zA-Z0-9_ .:/?=&%-]*"|'[a-zA-Z0-9_ .:/?=&%-]*'|[a-zA-Z0-9_-]+))?\]))");
    return p;
}
const icu::RegexPattern& exclusionPattern() {
    static const icu::RegexPattern& p = compiled(
        R"(:not\((?:\.[a-zA-Z_][a-zA-Z0-9_-]*|\[[a-zA-Z][a-zA-Z0-9_-]*(?:[~|^$*]?=(?:"[a-zA-Z0-9_ .:/?=&%-]*"|'[a-zA-Z0-9_ .:/?=&%-]*'|[a-zA-Z0-9_-]+))?\])\))");
    return p;
}

// An ICU error counts as no match, so a selector that cannot be judged is refused.
bool wholeMatch(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern.matcher(text, status));
    return U_SUCCESS(status) && m->matches(status) && U_SUCCESS(status);
}

// Consumes [from, end) with matches each anchored where the previous one ended; `onToken`
// sees each match and may refuse. True when the matches reach the end exactly.
template <class OnToken>
bool consumeAnchored(const icu::RegexPattern& pattern, const icu::UnicodeString& text, int32_t from, OnToken onToken) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern.matcher(text, status));
    if (U_FAILURE(status)) return false;
    int32_t at = from;
    while (at < text.length()) {
        // lookingAt() has to match at the region's start, so no character between two tokens can
        // be skipped unnoticed.
        m->region(at, text.length(), status);
        if (U_FAILURE(status) || !m->lookingAt(status) || U_FAILURE(status)) return false;
        const int32_t end = m->end(status);
        // An empty match would leave the position unchanged and loop forever.
        if (U_FAILURE(status) || end <= at) return false;
        if (!onToken(text.tempSubStringBetween(at, end))) return false;
        at = end;
    }
    return true;
}

constexpr std::string_view collapsing[] = {".ad-container", ".dfp-slot", "[id^=\"div-gpt-ad\"]"};

}  // namespace

bool DesktopHidingRules::supports(std::string_view selector, bool scoped) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(selector.data(), static_cast<int32_t>(selector.size())));
    if (wholeMatch(selectorPattern(), text)) return true;
    // Six is the length of ":empty", so "div.ad:empty" is judged as "div.ad". The answer is final,
    // which means ":empty" cannot follow a ":not()".
    if (selector.ends_with(":empty"))
        return wholeMatch(selectorPattern(), text.tempSubString(0, text.length() - 6));
    // For ".ad:not(.keep):not([hidden])" the part before the first ":not(" must be a plain
    // selector by itself, and the remainder must be nothing but exclusions.
    if (const int32_t not_ = text.indexOf(icu::UnicodeString(u":not(")); not_ >= 0) {
        if (wholeMatch(selectorPattern(), text.tempSubString(0, not_)) &&
            consumeAnchored(exclusionPattern(), text, not_, [](const icu::UnicodeString&) { return true; }))
            return true;
    }
    // Only a rule that names hosts may use ":has(". In ".card:has(> .ad)" the depth goes to 1 and
    // back to 0. Unbalanced parentheses are refused, since an open one would swallow the style
    // sheet text after it. Sixteen open levels are accepted, a seventeenth is not.
    if (scoped && text.indexOf(icu::UnicodeString(u":has(")) >= 0) {
        int depth = 0;
        const bool read = consumeAnchored(scopedTokenPattern(), text, 0, [&](const icu::UnicodeString& token) {
            if (token.startsWith(icu::UnicodeString(u":"))) {
                if (depth == 16) return false;
                ++depth;
            } else if (token == icu::UnicodeString(u")")) {
                if (depth == 0) return false;
                --depth;
            }
            return true;
        });
        return read && depth == 0;
    }
    return false;
}

std::optional<DesktopHidingRules::Parsed> DesktopHidingRules::parse(std::string_view line) {
    if (line.size() > 2048) return std::nullopt;
    auto cosmetic = FilterList::cosmetic(line);
    if (!cosmetic || (cosmetic->marker != "##" && cosmetic->marker != "#@#")) return std::nullopt;
    if (!cosmetic->domains.empty() && cosmetic->domains.find_first_not_of(',') == std::string_view::npos) return std::nullopt;
    auto domains = FilterList::domains(cosmetic->domains, ',');
    if (!domains || !supports(cosmetic->selector, !domains->only.empty())) return std::nullopt;
    Parsed out;
    // The empty host stands for a generic rule. A line that only excludes hosts is generic as
    // well, with those hosts kept in excluded.
    out.hosts = domains->only.empty() ? std::vector<std::string>{""} : domains->only;
    out.rule = {std::string(cosmetic->selector), {domains->unless.begin(), domains->unless.end()}, cosmetic->marker == "#@#"};
    return out;
}

std::vector<std::string> DesktopHidingRules::suffixes(std::string_view host) {
    std::vector<std::string> out;
    while (!host.empty()) {
        out.emplace_back(host);
        const std::size_t dot = host.find('.');
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return out;
}

DesktopHidingRules::DesktopHidingRules(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        auto parsed = parse(line);
        if (!parsed) continue;
        for (const auto& host : parsed->hosts) byHost_[host].push_back(parsed->rule);
    }
    std::set<std::string> hidden;
    // Generic rules without exclusions do not depend on the page, so they are settled once here.
    // Going through the set leaves genericHidden_ sorted and without duplicates, which the merge
    // in css() needs.
    if (auto generic = byHost_.find(""); generic != byHost_.end())
        for (const auto& rule : generic->second)
            if (rule.excluded.empty()) (rule.exception ? genericAllowed_ : hidden).insert(rule.selector);
    for (const auto& selector : hidden)
        if (!genericAllowed_.contains(selector)) genericHidden_.push_back(selector);
}

std::string DesktopHidingRules::css(std::string_view host) const {
    if (byHost_.empty() || host.empty()) return "";
    std::vector<std::string> keys{""};
    for (auto& suffix : suffixes(Text::lowercased(host))) keys.push_back(std::move(suffix));
    auto excludedHere = [&](const Rule& rule) {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return rule.excluded.contains(k); });
    };
    std::set<std::string> hidden, allowed;
    for (const auto& key : keys) {
        auto found = byHost_.find(key);
        if (found == byHost_.end()) continue;
        for (const auto& rule : found->second) {
            if (key.empty() && rule.excluded.empty()) continue;  // gathered once already
            if (excludedHere(rule)) continue;
            (rule.exception ? allowed : hidden).insert(rule.selector);
        }
    }
    auto shown = [&](const std::string& s) { return !allowed.contains(s) && !genericAllowed_.contains(s); };
    std::string out;
    std::vector<std::string_view> collapsedHere;
    auto write = [&](const std::string& selector) {
        if (!out.empty()) out += '\n';
        out += selector;
        // Each selector gets a block of its own, because CSS drops a whole block when one selector
        // in its list is invalid.
        out += "{display:none!important}";
        for (auto c : collapsing)
            if (selector == c) collapsedHere.push_back(c);
    };
    // The two sorted sets merged, each selector once.
    auto g = genericHidden_.begin();
    auto h = hidden.begin();
    // Takes the smaller head each time and advances both on a tie: .a, .c merged with .b, .c gives
    // .a, .b, .c.
    while (g != genericHidden_.end() || h != hidden.end()) {
        const std::string* next;
        if (h == hidden.end() || (g != genericHidden_.end() && *g < *h)) next = &*g++;
        else if (g == genericHidden_.end() || *h < *g) next = &*h++;
        else next = &*g++, ++h;
        if (shown(*next)) write(*next);
    }
    if (out.empty()) return "";
    std::string collapsed;
    for (auto selector : collapsing)
        if (std::find(collapsedHere.begin(), collapsedHere.end(), selector) != collapsedHere.end())
            collapsed += (collapsed.empty() ? "" : ",") + std::string(selector);
    if (!collapsed.empty()) out += "\n" + collapsed + "{min-block-size:0!important;max-block-size:0!important;overflow:clip!important}";
    return out;
}

// Reads in two passes. The loop sorts the lines and collects in hostPass those that may name
// hosts, then ParsedBlocklist reads that text and the hosts the list allows again are removed.
CachedBlocklist DesktopHidingRules::read(std::string_view text, std::string address, Date fetched) {
    const auto active = FilterConditions::active(ParsedBlocklist::lines(text));
    std::int64_t skipped = active.skipped;
    std::vector<std::string> hiding, network;
    std::string hostPass;
    std::set<std::string> plainHosts, allowedHosts, allowedSuffixes;
    auto pass = [&](std::string_view line) {
        if (!hostPass.empty()) hostPass += '\n';
        hostPass += line;
    };
    for (const std::string_view line : active.lines) {
        const std::string_view t = ParsedBlocklist::trimmed(line);
        // Procedural rules judged as from a trusted list: this only sorts the line, the page
        // engine asks the list's own trust again.
        if (t.find('#') != std::string_view::npos &&
            (ProceduralHiding::plainReaderTakes(t) || Scriptlets::parse(t) || ProceduralHiding::parse(t, true))) {
            hiding.emplace_back(t);
            continue;
        }
        const auto kind = ParsedBlocklist::classify(t);
        using Kind = ParsedBlocklist::Line::Kind;
        if (kind.kind == Kind::comment || kind.kind == Kind::other) {
            pass(line);
            continue;
        }
        if (kind.kind == Kind::hosts && !kind.adBlockForm) {
            plainHosts.insert(kind.hosts.begin(), kind.hosts.end());
            pass(line);
            continue;
        }
        // Cancelling lines are kept although parse() refuses them, because compile() needs them to
        // drop their targets.
        if (DesktopNetworkRules::parse(t) || DesktopNetworkRules::disabledRule(t)) network.emplace_back(t);
        else ++skipped;
        if (t.starts_with("@@||")) {
            const std::string_view rest = t.substr(4);
            if (auto name = ParsedBlocklist::domain(rest.substr(0, rest.find_first_of("^/$|?*")))) {
                // "@@||cdn.example.com^" records cdn.example.com as allowed, and it, example.com
                // and com as names that would cover it.
                for (auto& suffix : suffixes(*name)) allowedSuffixes.insert(std::move(suffix));
                allowedHosts.insert(std::move(*name));
            }
            continue;
        }
        if (kind.kind == Kind::hosts) {
            // A host anchor narrowed by options other than the party stays a network line only.
            const std::size_t dollar = t.find('$');
            const std::string_view options = dollar == std::string_view::npos ? std::string_view() : t.substr(dollar + 1);
            if (options.empty() || options == "third-party" || options == "3p") pass(line);
        }
    }
    const ParsedBlocklist hosts(hostPass);
    std::vector<std::string> domains;
    for (const auto& name : hosts.domains) {
        // A host goes if it is an allowed name or a parent of one, or if it lies below one. With
        // cdn.example.com allowed, example.com and a.cdn.example.com are dropped, while
        // img.example.com stays.
        if (!allowedHosts.empty()) {
            if (allowedSuffixes.contains(name)) continue;
            const auto own = suffixes(name);
            if (std::any_of(own.begin(), own.end(), [&](const std::string& s) { return allowedHosts.contains(s); })) continue;
        }
        domains.push_back(name);
    }
    CachedBlocklist entry;
    entry.url = std::move(address);
    entry.title = hosts.title;
    entry.fetched = fetched;
    entry.hidingRules = std::move(hiding);
    entry.networkRules = std::move(network);
    entry.hasNetworkSource = true;
    // Compared as sets, so order and repeats do not matter. This has to come before domains is
    // moved into the entry.
    if (plainHosts != std::set<std::string>(domains.begin(), domains.end())) entry.sourceHosts = std::vector<std::string>(plainHosts.begin(), plainHosts.end());
    entry.domains = std::move(domains);
    entry.skippedRules = skipped;
    return entry;
}

}  // namespace morvane
