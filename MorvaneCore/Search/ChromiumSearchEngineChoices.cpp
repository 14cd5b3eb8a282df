/*
 * Builds ready-made Chromium engine records and picks among a profile's rows for the settings, a
 * space or a carried-over choice. The built-in records come from one switch, and the choosing
 * functions fall back on them when the profile's rows give no match. Rows are matched by
 * prepopulated number, by keyword or by results host, depending on the question asked. Nothing is
 * stored here: lists and records are returned as new values, so callers keep whatever they passed
 * in.
 */
#include <algorithm>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Search/ChromiumSearchEngine.h"

namespace morvane {

namespace {

std::string withoutWWW(std::string host) { return host.starts_with("www.") ? host.substr(4) : host; }

ChromiumSearchEngine record(std::string name, std::string_view resultsHost, std::string url, std::string suggest,
                            std::int64_t prepopulateID, bool safe, std::int64_t active) {
    return {0,
            std::move(name),
            withoutWWW(std::string(resultsHost)),
            std::move(url),
            std::move(suggest),
            fmt::format("https://{}/favicon.ico", resultsHost),
            prepopulateID,
            safe,
            active,
            0,
            ""};
}

// The results host of a record's address, lower-cased without one leading "www.".
std::optional<std::string> resultsHost(const ChromiumSearchEngine& record) {
    constexpr std::string_view placeholder = "{searchTerms}";
    std::string address;
    std::string_view rest = record.url;
    for (auto at = rest.find(placeholder); at != std::string_view::npos; at = rest.find(placeholder)) {
        address.append(rest.substr(0, at)).append("q");
        rest.remove_prefix(at + placeholder.size());
    }
    address.append(rest);
    const auto url = URL::parse(address);
    const auto host = url ? url->host() : std::nullopt;
    if (!host) return std::nullopt;
    return withoutWWW(Text::lowercased(*host));
}

}  // namespace

ChromiumSearchEngine ChromiumSearchEngine::of(SearchEngine engine) {
    switch (engine) {
    case SearchEngine::google:
        // This template is a plain string with single braces. The others pass through fmt::format,
        // where "{{searchTerms}}" comes out as "{searchTerms}".
        return record("Google", SearchHosts::googleWeb, "{google:baseURL}search?q={searchTerms}&ie={inputEncoding}",
                      fmt::format("https://{}/complete/search?client=chrome&ie=utf-8&oe=utf-8&q={{searchTerms}}", SearchHosts::googleWeb),
                      1, true, 0);
    case SearchEngine::duckduckgo:
        return record("DuckDuckGo", SearchHosts::duckduckgoMain, fmt::format("https://{}/?q={{searchTerms}}", SearchHosts::duckduckgoMain),
                      fmt::format("https://{}/ac/?q={{searchTerms}}&type=list", SearchHosts::duckduckgoMain), 92, true, 0);
    case SearchEngine::bing:
        return record("Microsoft Bing", SearchHosts::bingWeb, fmt::format("https://{}/search?q={{searchTerms}}", SearchHosts::bingWeb),
                      fmt::format("https://{}/osjson.aspx?query={{searchTerms}}", SearchHosts::bingWeb), 3, true, 0);
    case SearchEngine::kagi:
        // Number 0 with safe false and active 1 marks a record that spaceChoices keeps; with safe
        // true its filter would drop it.
        return record("Kagi", SearchHosts::kagiMain, fmt::format("https://{}/search?q={{searchTerms}}", SearchHosts::kagiMain),
                      fmt::format("https://{}/api/autosuggest?q={{searchTerms}}", SearchHosts::kagiMain), 0, false, 1);
    case SearchEngine::startpage:
        return record("Startpage", SearchHosts::startpageWeb, fmt::format("https://{}/sp/search?query={{searchTerms}}", SearchHosts::startpageWeb),
                      fmt::format("https://{}/osuggestions?q={{searchTerms}}", SearchHosts::startpageWeb), 0, false, 1);
    }
    // Reached only for a value outside the enumerators; the google case returns, so the call does
    // not repeat.
    return of(SearchEngine::google);
}

std::vector<ChromiumSearchEngine> ChromiumSearchEngine::withQorsOwn(std::vector<ChromiumSearchEngine> records) {
    std::vector<std::string> hosts;
    std::vector<std::string> keywords;
    for (const auto& r : records) {
        if (auto host = resultsHost(r)) hosts.push_back(std::move(*host));
        keywords.push_back(Text::lowercased(r.keyword));
    }
    auto holds = [](const std::vector<std::string>& list, const std::string& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    // The record's own keyword is compared as written against lower-cased ones, so its host
    // constant has to be lower-case to be found.
    for (auto engine : SearchEngines::beyondChromium) {
        auto own = of(engine);
        if (holds(keywords, own.keyword) || holds(hosts, resultsHost(own).value_or(""))) continue;
        records.push_back(std::move(own));
    }
    return records;
}

ChromiumSearchEngine ChromiumSearchEngine::migrating(SearchEngine engine, const std::vector<ChromiumSearchEngine>& among) {
    auto fallback = of(engine);
    // Number 0 is shared by all rows that were not prepopulated, so matching on it would return an
    // unrelated row. A real number goes first because it still finds the row after its keyword was
    // changed.
    if (fallback.prepopulateID > 0) {
        for (const auto& r : among)
            if (r.prepopulateID == fallback.prepopulateID) return r;
    }
    for (const auto& r : among)
        if (Text::lowercased(r.keyword) == fallback.keyword) return r;
    return fallback;
}

std::vector<ChromiumSearchEngine> ChromiumSearchEngine::spaceChoices(const std::vector<ChromiumSearchEngine>& among) {
    std::vector<ChromiumSearchEngine> kept;
    // Drops scope shortcuts, rows turned off, and replaceable rows without a prepopulated number.
    // A row with number 0 stays when safeForAutoreplace is false.
    for (const auto& r : among)
        if (r.starterPackID == 0 && r.isActive != 2 && !(r.prepopulateID < 1 && r.safeForAutoreplace)) kept.push_back(r);
    if (!kept.empty()) return withQorsOwn(std::move(kept));
    std::vector<ChromiumSearchEngine> all;
    for (auto engine : SearchEngines::allCases) all.push_back(of(engine));
    return all;
}

std::vector<ChromiumSearchEngine> ChromiumSearchEngine::settingsChoices(const std::vector<ChromiumSearchEngine>& builtIn,
                                                                        const ChromiumSearchEngine& current) {
    auto list = withQorsOwn(builtIn);
    // The current engine has to appear in the list, so it is put in front when no row has exactly
    // its keyword.
    for (const auto& r : list)
        if (r.keyword == current.keyword) return list;
    list.insert(list.begin(), current);
    return list;
}

ChromiumSearchEngine ChromiumSearchEngine::forSpace(const std::optional<std::string>& keyword, const ChromiumSearchEngine& fallback,
                                                    const std::vector<ChromiumSearchEngine>& among) {
    if (!keyword) return fallback;
    const auto wanted = Text::lowercased(*keyword);
    // Tested before the rows, so the caller's fallback record wins over a row in the list with the
    // same keyword.
    if (wanted.empty() || wanted == Text::lowercased(fallback.keyword)) return fallback;
    // isActive is not looked at, so a space keeps its engine even after that row was turned off.
    for (const auto& r : among)
        if (r.starterPackID == 0 && Text::lowercased(r.keyword) == wanted) return r;
    for (auto engine : SearchEngines::allCases)
        if (auto own = of(engine); own.keyword == wanted) return own;
    return fallback;
}

}  // namespace morvane
