// One block-list line through every reader of a single line: the content-rule grammar, the
// Chromium engine's network rules (whose JSON form reads back as the same rule), scriptlet
// calls, procedural hiding and a `domain=` site. Nothing read is larger than a small multiple of
// the line, a site read again is the same site, and the content-rule writer writes each rule as
// the JSON library does.
#include <algorithm>
#include <string>

#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"
#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/ContentBlocking/ProceduralHiding.h"
#include "MorvaneCore/ContentBlocking/RegexExpander.h"
#include "MorvaneCore/ContentBlocking/Scriptlets.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line = fuzz::text(data, size);

    if (auto rules = FilterList::networkRules(line)) {
        FUZZ_CHECK(rules->size() <= 2 * RegexExpander::maxAlternatives);
        for (const auto& rule : *rules) {
            // Host anchors and separators are written out in full; anything else is bounded by
            // the expander's own limit.
            FUZZ_CHECK(rule.trigger.urlFilter.size() <= 64 + 20 * size || rule.trigger.urlFilter.size() <= RegexExpander::maxLength);
            (void)FilterList::exceptsEverything(rule);
            // The list writer writes each rule as the JSON library does.
            std::string dumped = "[]";
            try {
                dumped = "[" + rule.json().dump() + "]";
            } catch (...) {
            }
            FUZZ_CHECK(FilterList::json(std::span(&rule, 1)) == dumped);
        }
        FUZZ_CHECK(FilterList::network(line)->rules == *rules);
    }
    // A site is written once in the form a page's host has: reading it again changes nothing.
    if (auto site = FilterList::siteName(line)) {
        FUZZ_CHECK(site->size() <= std::max<std::size_t>(size, 41));  // an IPv6 address is at most 39 and its brackets
        FUZZ_CHECK(FilterList::siteName(*site) == site);
    }
    if (auto cosmetic = FilterList::cosmetic(line)) {
        FUZZ_CHECK(cosmetic->domains.size() + cosmetic->marker.size() + cosmetic->selector.size() <= size);
        (void)FilterList::usableSelector(cosmetic->selector);
    }

    if (auto filter = DesktopNetworkRules::parse(line)) {
        DesktopNetworkRules::Rule rule;
        rule.id = 1;
        rule.priority = filter->priority;
        rule.action.type = filter->allow ? "allow" : "block";
        rule.condition = filter->condition;
        Json written = rule;
        FUZZ_CHECK(written.get<DesktopNetworkRules::Rule>() == rule);
        if (filter->condition.urlFilter) FUZZ_CHECK(filter->condition.urlFilter->size() <= size);
    }
    if (auto target = DesktopNetworkRules::disabledRule(line)) FUZZ_CHECK(target->size() < size);

    if (auto rule = Scriptlets::parse(line)) {
        std::size_t written = 0;
        for (const auto& part : rule->call) written += part.size();
        for (const auto& host : rule->hosts) written += host.size();
        FUZZ_CHECK(written <= 2 * size + 64);
        ScriptletTable table;
        table.add(std::vector<std::string_view>{line}, true);
        (void)table.json({});
    }

    for (bool trusted : {false, true})
        if (auto rule = ProceduralHiding::parse(line, trusted)) {
            FUZZ_CHECK(rule->selector.size() <= size);
            FUZZ_CHECK(!rule->hosts.empty());
        }
    (void)ProceduralHiding::plainReaderTakes(line);
    return 0;
}
