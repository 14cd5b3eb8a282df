// Whole block lists as they are fetched: the host reader, the content-rule reader, the desktop
// sorter with its per-host style sheet, the tablet and phone list and the list conditions.
// Each reads any text without throwing, gives out no more than its input holds, and the style
// sheet carries no CSS of the list's own. A filter the matcher runs without a regex answers
// as its regex does.
#include <string>

#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"
#include "MorvaneCore/ContentBlocking/FilterConditions.h"
#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/ContentBlocking/FilterListMatcher.h"
#include "MorvaneCore/ContentBlocking/MobileBlocklist.h"
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/ContentBlocking/RegexExpander.h"
#include "MorvaneCore/Foundation/Json.h"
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
    for (auto type : {FilterList::RequestType::script, FilterList::RequestType::document})
        (void)list.blocks("https://a.example/" + std::string(40, 'a') + "?b[]=1", "example.com", type);
    (void)list.merging(list);

    // Plain patterns, without options or a regex of their own, on addresses made of them.
    std::size_t compared = 0;
    for (std::string_view line : lines) {
        line = ParsedBlocklist::trimmed(line);
        if (compared == 16) break;
        if (line.empty() || line.size() > 200 || line.find('$') != std::string_view::npos || line.starts_with("@@") || line.starts_with('!') ||
            line.starts_with('/') || FilterList::cosmetic(line))
            continue;
        const FilterList one(line);
        if (one.blockingCount() == 0) continue;
        ++compared;
        for (const std::string& url : {"https://a.example/" + std::string(line), "https://" + std::string(line), std::string(line)}) {
            const auto parsed = URL::parse(url);
            if (parsed ? !parsed->host() : !FilterListMatcher::looseHost(url)) continue;
            bool expected = false;
            for (const auto& rule : one.blocking()) expected = expected || FilterListMatcher::matches(rule.trigger, url);
            FUZZ_CHECK(one.blocks(url, std::nullopt, FilterList::RequestType::script) == expected);
        }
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
