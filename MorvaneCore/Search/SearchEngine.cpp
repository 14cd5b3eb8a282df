/*
 * Maps each search engine to its saved name, its label and the addresses of its results and
 * suggestion services. A query takes one of two paths: searchURL encodes it with resultsQuery and
 * returns plain text, while suggestURL encodes it with alphanumerics and returns a parsed URL or
 * none. JSON reading and writing both rest on rawValue, so changing a name there makes data saved
 * under the old name unreadable.
 */
#include "MorvaneCore/Search/SearchEngine.h"

#include <fmt/format.h>

#include "MorvaneCore/Search/SearchQueryEncoding.h"

namespace morvane {

std::string_view rawValue(SearchEngine engine) {
    switch (engine) {
        case SearchEngine::google: return "google";
        case SearchEngine::duckduckgo: return "duckduckgo";
        case SearchEngine::bing: return "bing";
        case SearchEngine::kagi: return "kagi";
        case SearchEngine::startpage: return "startpage";
    }
    return "google";
}

// Compares against rawValue for the engines in allCases, so the two directions share one table. An
// engine missing from allCases could be written but not read back.
std::optional<SearchEngine> searchEngineFromRaw(std::string_view raw) {
    for (auto engine : SearchEngines::allCases) {
        if (rawValue(engine) == raw) return engine;
    }
    return std::nullopt;
}

std::string_view label(SearchEngine engine) {
    switch (engine) {
        case SearchEngine::google: return "Google";
        case SearchEngine::duckduckgo: return "DuckDuckGo";
        case SearchEngine::bing: return "Bing";
        case SearchEngine::kagi: return "Kagi";
        case SearchEngine::startpage: return "Startpage";
    }
    return "Google";
}

// For the query "a&b c", q is "a%26b%20c", so the "&" cannot start a second parameter. Startpage
// takes the query under "query", the other engines under "q".
std::string searchURL(SearchEngine engine, std::string_view query) {
    const auto q = SearchQueryEncoding::resultsQuery(query);
    switch (engine) {
        case SearchEngine::google: return fmt::format("https://{}/search?q={}", SearchHosts::googleWeb, q);
        case SearchEngine::duckduckgo: return fmt::format("https://{}/?q={}", SearchHosts::duckduckgoMain, q);
        case SearchEngine::bing: return fmt::format("https://{}/search?q={}", SearchHosts::bingWeb, q);
        case SearchEngine::kagi: return fmt::format("https://{}/search?q={}", SearchHosts::kagiMain, q);
        case SearchEngine::startpage: return fmt::format("https://{}/sp/search?query={}", SearchHosts::startpageWeb, q);
    }
    return {};
}

// The query is escaped in two passes: "é&" becomes "é%26" through alphanumerics, then "%C3%A9%26"
// through escapingNonASCII. The second pass leaves "%" alone, so escapes from the first are not
// encoded twice.
std::optional<URL> suggestURL(SearchEngine engine, std::string_view query) {
    const auto q = SearchQueryEncoding::alphanumerics(query);
    if (!q) return std::nullopt;
    std::string address;
    switch (engine) {
        case SearchEngine::google:
            address = fmt::format("https://{}/complete/search?client=chrome&ie=utf-8&oe=utf-8&q={}", SearchHosts::googleWeb, *q);
            break;
        case SearchEngine::duckduckgo: address = fmt::format("https://{}/ac/?type=list&q={}", SearchHosts::duckduckgoMain, *q); break;
        case SearchEngine::bing: address = fmt::format("https://{}/osjson.aspx?query={}", SearchHosts::bingSuggest, *q); break;
        case SearchEngine::kagi: address = fmt::format("https://{}/api/autosuggest?q={}", SearchHosts::kagiMain, *q); break;
        case SearchEngine::startpage: address = fmt::format("https://{}/osuggestions?q={}", SearchHosts::startpageWeb, *q); break;
    }
    // Letters of other scripts stay unescaped in the query; the address itself carries
    // them as UTF-8 escapes, as a request line must.
    return URL::parse(SearchQueryEncoding::escapingNonASCII(address));
}

void to_json(nlohmann::json& j, SearchEngine engine) { j = std::string(rawValue(engine)); }

void from_json(const nlohmann::json& j, SearchEngine& engine) {
    // A JSON value that is not a string makes get throw its own type error. Both failures come
    // before the assignment, so engine keeps its earlier value.
    const auto raw = j.get<std::string>();
    const auto parsed = searchEngineFromRaw(raw);
    if (!parsed) throw nlohmann::json::other_error::create(501, "Cannot initialize SearchEngine from invalid String value " + raw, &j);
    engine = *parsed;
}

}  // namespace morvane
