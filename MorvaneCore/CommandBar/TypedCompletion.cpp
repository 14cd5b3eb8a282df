/*
 * Completes a partly typed address from pages typed before, and decides where a typed address
 * opens. Page::make reduces each address to a site and a completion form; lead first picks the
 * site typed most in total, then one page on it. Nothing is kept between calls.
 */
#include "MorvaneCore/CommandBar/TypedCompletion.h"

#include <map>

#include <fmt/format.h>

#include "MorvaneCore/CommandBar/CommandBarDedupe.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace TypedCompletion {

std::optional<Page> Page::make(std::string_view url, std::int64_t typedCount) {
    const auto parsed = URL::parse(url);
    const auto host = parsed ? parsed->host() : std::nullopt;
    if (!host || host->empty()) return std::nullopt;
    std::string site(withoutLeadingWWW(Text::lowercased(*host)));
    if (const auto port = parsed->port()) site += fmt::format(":{}", *port);
    return Page{std::string(url), typedCount, std::move(site), CommandBarDedupe::completionAddress(url)};
}

std::string key(std::string_view url) {
    const auto parsed = URL::parse(url);
    if (!parsed || !parsed->host() || !parsed->encodedPath().empty()) return std::string(url);
    // The path stands between the authority and any query or fragment.
    const std::string& text = parsed->absoluteString();
    const auto authority = text.find("//");
    const auto end = text.find_first_of("?#", authority == std::string::npos ? 0 : authority + 2);
    if (end == std::string::npos) return text + "/";
    return text.substr(0, end) + "/" + text.substr(end);
}

std::optional<Lead> lead(std::string_view typed, const std::vector<Page>& pages) {
    const auto lowered = Text::lowercased(typed);
    const bool www = lowered.starts_with("www.");
    const std::string query = www ? lowered.substr(4) : lowered;
    if (Text::graphemeCount(query) < 2 || query.find_first_of(" /") != std::string::npos) return std::nullopt;

    std::map<std::string, std::int64_t> totals;  // in text order, so ties go to the first
    for (const auto& page : pages)
        if (page.typedCount > 0 && page.site.starts_with(query)) totals[page.site] += page.typedCount;
    if (totals.empty()) return std::nullopt;
    auto best = totals.begin();
    // Counts add up per site: two pages typed 3 and 4 times give 7 and beat another site's single
    // page with 5.
    for (auto it = totals.begin(); it != totals.end(); ++it)
        if (it->second > best->second) best = it;

    const Page* chosen = nullptr;
    std::size_t chosenLength = 0;
    for (const auto& page : pages) {
        if (page.typedCount <= 0 || page.site != best->first) continue;
        const auto length = Text::graphemeCount(page.address);
        // The shortest address wins, then the higher typed count, then text order, so the order of
        // the pages does not matter.
        if (!chosen || length < chosenLength ||
            (length == chosenLength && (page.typedCount > chosen->typedCount ||
                                        (page.typedCount == chosen->typedCount && page.address < chosen->address)))) {
            chosen = &page;
            chosenLength = length;
        }
    }
    if (!chosen) return std::nullopt;
    auto completion = (www ? "www." : "") + chosen->address;
    // The completion must extend the typed text, so an address already typed in full gives none.
    if (completion.size() <= lowered.size() || !completion.starts_with(lowered)) return std::nullopt;
    return Lead{chosen->url, std::move(completion)};
}

}  // namespace TypedCompletion

TypedDestination TypedDestination::of(bool loadsInSelectedTab, const std::optional<UUID>& route, const UUID& focused) {
    if (loadsInSelectedTab) return {Kind::selectedTab, std::nullopt};
    // A route to the focused space counts as no route and opens a new tab there.
    if (route && *route != focused) return {Kind::routed, route};
    return {Kind::newTab, std::nullopt};
}

}  // namespace morvane
