// Whole block lists as they are fetched: the host reader, the content-rule reader, the desktop
// sorter with its per-host style sheet, the tablet and phone list and the list conditions.
// Each reads any text without throwing, gives out no more than its input holds, and the style
// sheet carries no CSS of the list's own. The matcher answers as a plain scan over every rule
// the list read (important rules, exceptions, pages' exceptions, types, parties and sites),
// each filter run by its regex, on addresses and pages made of the input's lines, whenever it
// answered within its budget.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"
#include "MorvaneCore/ContentBlocking/FilterConditions.h"
#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/ContentBlocking/FilterListMatcher.h"
#include "MorvaneCore/ContentBlocking/MobileBlocklist.h"
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/ContentBlocking/RegexExpander.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

// Each line of the sheet is "selectors{...}" with the selectors free of braces and ";" outside
// their quoted attribute values.
bool onlyOurOwnCSS(std::string_view css) {
    for (std::string_view line : ParsedBlocklist::lines(css)) {
        const std::size_t open = line.find('{');
        if (open == std::string_view::npos || line.back() != '}') return false;
        char quote = 0;
        for (char c : line.substr(0, open)) {
            if (quote) {
                if (c == quote) quote = 0;
                else if (c == '\\' || c == '\n') return false;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '}' || c == ';') {
                return false;
            }
        }
        if (quote) return false;
        const std::string_view body = line.substr(open);
        if (body != "{display:none!important}" &&
            body != "{min-block-size:0!important;max-block-size:0!important;overflow:clip!important}")
            return false;
    }
    return true;
}

using Type = FilterList::RequestType;

// The request's host as the matcher reads it, nullopt for an address it does not match.
std::optional<std::string> requestHost(std::string_view url) {
    if (auto parsed = URL::parse(url)) {
        auto host = parsed->host();
        if (!host) return std::nullopt;
        return Text::asciiLowercased(*host);
    }
    return FilterListMatcher::looseHost(url);
}

bool underAny(std::string_view host, const std::vector<std::string>& names) {
    for (std::string_view name : names) {
        if (name.starts_with('*')) name.remove_prefix(1);
        if (host == name || (host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.')) return true;
    }
    return false;
}

// The question asked of every rule in turn: an important rule blocks, else a rule blocks
// unless an exception lets through; nullopt when a filter ran out of time before it could tell.
std::optional<bool> plainBlocks(const std::vector<FilterList::Network>& read, std::string_view url, std::string_view host,
                                std::optional<std::string_view> page, Type type) {
    bool undecided = false;
    const bool thirdParty = !page || FilterListMatcher::site(*page) != FilterListMatcher::site(host);
    auto applies = [&](const FilterList::Rule& rule, FilterList::TypeMask types) {
        const auto& t = rule.trigger;
        if (!(types & FilterList::typeBit(type))) return false;
        if (t.loadTypes == std::vector<std::string>{"third-party"} && !thirdParty) return false;
        if (t.loadTypes == std::vector<std::string>{"first-party"} && thirdParty) return false;
        if (!t.ifDomains.empty() && (!page || !underAny(*page, t.ifDomains))) return false;
        if (!t.unlessDomains.empty() && page && underAny(*page, t.unlessDomains)) return false;
        const auto found = FilterListMatcher::matchesInTime(t, url);
        undecided = undecided || !found;
        return found.value_or(false);
    };
    auto any = [&](bool important, bool allow) {
        for (const auto& line : read) {
            if (!allow && line.important != important) continue;
            for (const auto& [rules, types] : {std::pair(&line.rules, line.types), std::pair(&line.alsoRules, line.alsoTypes)})
                for (const auto& rule : *rules)
                    if ((rule.action.kind == FilterList::Action::Kind::allow) == allow && applies(rule, types)) return true;
        }
        return false;
    };
    const bool blocked = any(true, false) || (any(false, false) && !any(false, true));
    if (undecided) return std::nullopt;
    return blocked;
}

// Addresses made of a line: its pattern after a path, as a whole address, and as it is.
std::vector<std::string> addressesOf(std::string_view line) {
    if (line.starts_with("@@")) line.remove_prefix(2);
    if (!line.starts_with('/'))
        if (const std::size_t dollar = line.rfind('$'); dollar != std::string_view::npos) line = line.substr(0, dollar);
    std::string plain;
    for (char c : line) {
        if (c == '|') continue;
        plain += c == '^' ? '/' : c == '*' ? 'x' : c;
    }
    return {"https://a.example/" + plain, "https://" + plain, std::string(line)};
}

// The first site a line's `domain=` names, for a page: as a page's host writes it (an IPv6
// address compressed and bracketed) when it is one.
std::optional<std::string> pageOf(std::string_view line) {
    const std::size_t at = line.find("domain=");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(at + 7);
    if (rest.starts_with('~')) rest.remove_prefix(1);
    rest = rest.substr(0, rest.find_first_of("|,"));
    if (rest.empty() || rest.size() > 100) return std::nullopt;
    return FilterList::siteName(rest).value_or(Text::asciiLowercased(rest));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto lines = ParsedBlocklist::lines(text);

    const ParsedBlocklist hosts(text);
    std::size_t named = 0;
    for (const auto& d : hosts.domains) {
        FUZZ_CHECK(!d.empty() && d.size() <= 253);
        named += d.size();
    }
    FUZZ_CHECK(named <= size);
    FUZZ_CHECK(!hosts.title || hosts.title->size() <= size);

    const auto active = FilterConditions::active(lines);
    FUZZ_CHECK(active.lines.size() + static_cast<std::size_t>(active.skipped) <= lines.size());

    const FilterList list(text);
    FUZZ_CHECK(list == FilterList(text));
    FUZZ_CHECK(static_cast<std::size_t>(list.appliedRules() + list.skippedRules()) <= lines.size());
    // A line gives at most its expression's alternatives, each once more for frames, and each
    // alternative is bounded.
    FUZZ_CHECK(list.blocking().size() + list.exceptions().size() <= 2 * RegexExpander::maxAlternatives * lines.size());
    const std::string json = list.contentRulesJSON();
    if (!json.empty()) FUZZ_CHECK(parseJson("[" + json + "]").has_value());
    // Written as the rules are made, it is the rules in their order.
    const auto rules = list.rules();
    FUZZ_CHECK(json.empty() ? rules.empty() || FilterList::json(rules) == "[]" : "[" + json + "]" == FilterList::json(rules));
    (void)list.merging(list);

    // The matcher against the plain scan, on addresses and pages the lines name, until a
    // filter is dropped for its time (a dropped one no longer matches). A long list is
    // compared on its first lines, so each input costs about the same.
    std::string head;
    std::size_t headLines = 0;
    for (std::string_view line : lines) {
        if (++headLines > 64) break;
        head.append(line);
        head += '\n';
    }
    const FilterList probed = headLines > 64 ? FilterList(head) : list;
    const auto read = probed.networks();
    std::size_t ruleCount = 0;
    for (const auto& line : read) ruleCount += line.rules.size() + line.alsoRules.size();
    std::vector<std::string> urls{"https://a.example/" + std::string(40, 'a') + "?b[]=1", "https://A.Example:8/Ads/x.js?q=%5B1%5D"};
    std::vector<std::optional<std::string>> pages{std::nullopt, "a.example", "news.example"};
    for (std::string_view line : ParsedBlocklist::lines(head)) {
        line = ParsedBlocklist::trimmed(line);
        if (line.empty() || line.size() > 200 || line.starts_with('!') || FilterList::cosmetic(line)) continue;
        if (urls.size() < 24)
            for (auto& url : addressesOf(line)) urls.push_back(std::move(url));
        if (auto page = pageOf(line); page && pages.size() < 6) pages.push_back(std::move(*page));
    }
    const auto matchers = probed.matchers();
    std::vector<std::pair<std::string, std::string>> asked;  // each address with its host
    for (auto& url : urls) {
        if (!std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; })) continue;
        if (auto host = requestHost(url)) asked.emplace_back(std::move(url), std::move(*host));
    }
    constexpr Type types[] = {Type::script, Type::document, Type::subdocument, Type::ping, Type::image};
    // Each question takes at most its budget, and the scan a compile of each rule; the
    // questions go round the addresses, pages and types so that every address is asked.
    const std::size_t questions = asked.empty() ? 0 : std::min<std::size_t>(32, 16000 / std::max<std::size_t>(1, ruleCount));
    const std::int64_t dropped = probed.skippedRules();
    for (std::size_t q = 0; q < questions; ++q) {
        const auto& [url, host] = asked[q % asked.size()];
        const auto& page = pages[(q / asked.size() + q) % pages.size()];
        const Type type = types[(q / asked.size() + 2 * q) % std::size(types)];
        const std::optional<std::string_view> pageHost = page ? std::optional<std::string_view>(*page) : std::nullopt;
        const auto answer = FilterListMatcher::answer(matchers, url, pageHost, type);
        // A filter dropped for its time stays dropped for every later question, which the
        // scan cannot know: nothing after the first drop is compared.
        if (probed.skippedRules() != dropped) break;
        if (!answer.inTime) continue;
        const auto expected = plainBlocks(read, url, host, pageHost, type);
        // A filter that runs out of its time once is as slow again: the rest is not compared.
        if (!expected) break;
        FUZZ_CHECK(answer.blocked == *expected);
        FUZZ_CHECK(probed.blocks(url, pageHost, type) == answer.blocked || probed.skippedRules() != dropped);
    }

    const CachedBlocklist entry = DesktopHidingRules::read(text, "https://list.example/l.txt", Date{});
    std::size_t kept = 0;
    for (const auto& line : entry.networkRules) kept += line.size();
    for (const auto& line : entry.hidingRules) kept += line.size();
    FUZZ_CHECK(kept <= size);
    for (const auto& d : entry.domains) FUZZ_CHECK(!d.empty() && d.size() <= 253);
    const DesktopHidingRules hiding(entry.hidingRules);
    for (std::string_view host : {"example.com", "a.example"}) FUZZ_CHECK(onlyOurOwnCSS(hiding.css(host)));

    const MobileBlocklist mobile(text);
    std::size_t listed = 0;
    for (const auto& d : mobile.domains()) listed += d.size();
    // Bytes that are no UTF-8 lower-case to U+FFFD, three bytes each.
    FUZZ_CHECK(listed <= 3 * size);
    FUZZ_CHECK(parseJson(MobileBlocklist::rulesJSON(mobile.domains())).has_value());
    FUZZ_CHECK(parseJson(MobileBlocklist::adsRulesJSON(mobile.domains(), list)).has_value());
    return 0;
}
