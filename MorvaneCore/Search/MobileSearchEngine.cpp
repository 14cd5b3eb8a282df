/*
 * Gives each built-in engine its stored text, title, results address and suggestion address, and
 * reads the query back out of a results address. Engines that also exist in the desktop list take
 * their addresses from there; the rest are built here. Reading back runs as a chain of checks on
 * scheme, host, path and parameter, and the first failure ends it with no result. The JSON
 * functions store an engine as its raw text.
 */
#include "MorvaneCore/Search/MobileSearchEngine.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include <fmt/format.h>

#include "MorvaneCore/Search/SearchEngine.h"
#include "MorvaneCore/Search/SearchQueryEncoding.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane {

namespace {

// The desktop list's twin of an engine, when it has one: those addresses are shared.
std::optional<SearchEngine> desktopEngine(MobileSearchEngine engine) {
    switch (engine) {
        case MobileSearchEngine::google: return SearchEngine::google;
        case MobileSearchEngine::bing: return SearchEngine::bing;
        case MobileSearchEngine::duckduckgo: return SearchEngine::duckduckgo;
        case MobileSearchEngine::kagi: return SearchEngine::kagi;
        case MobileSearchEngine::startpage: return SearchEngine::startpage;
        // Without a twin, searchURL and suggestURL have to handle these two themselves.
        case MobileSearchEngine::ecosia:
        case MobileSearchEngine::perplexity: return std::nullopt;
    }
    return std::nullopt;
}

// Expects a lower-cased host, since the comparisons are exact.
bool acceptsHost(MobileSearchEngine engine, std::string_view host) {
    using namespace SearchHosts;
    switch (engine) {
        case MobileSearchEngine::google:
            return host == googleMain || host.starts_with("google.") || host.starts_with("www.google.");
        case MobileSearchEngine::bing: return host == bingWeb || host == withoutLeadingWWW(bingWeb);
        case MobileSearchEngine::duckduckgo: return host == duckduckgoMain || host == duckduckgoHTML;
        case MobileSearchEngine::ecosia: return host == ecosiaWeb;
        case MobileSearchEngine::perplexity: return host == perplexityWeb;
        case MobileSearchEngine::kagi: return host == kagiMain;
        case MobileSearchEngine::startpage: return host == startpageWeb || host == withoutLeadingWWW(startpageWeb);
    }
    return false;
}

bool acceptsPath(MobileSearchEngine engine, std::string_view path) {
    switch (engine) {
        // DuckDuckGo shows results at the root, so an empty path counts as well as "/".
        case MobileSearchEngine::duckduckgo: return path == "/" || path.empty() || path == "/html" || path == "/html/";
        case MobileSearchEngine::startpage: return path == "/sp/search";
        default: return path == "/search";
    }
}

// The value of the first item named `name` exactly, still percent-encoded; none for an item
// without "=".
std::optional<std::string> encodedQueryValue(const URL& url, std::string_view name) {
    const auto query = url.query();
    if (!query) return std::nullopt;
    std::string_view rest = *query;
    while (true) {
        const auto amp = rest.find('&');
        // When there is no further "&", the position is npos and substr takes the whole rest. The
        // same holds for a piece without "=", which is then all name.
        const auto piece = rest.substr(0, amp);
        const auto eq = piece.find('=');
        // The first item with the name decides, even if a later one has a value. In
        // "ab=1&q=red+fox" the piece "ab=1" is passed over and "q" gives "red+fox".
        if (piece.substr(0, eq) == name) {
            if (eq == std::string_view::npos) return std::nullopt;
            return std::string(piece.substr(eq + 1));
        }
        if (amp == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(amp + 1);
    }
}

}  // namespace

// These texts are what to_json writes and from_json looks up, so changing one makes values saved
// earlier fail to load.
std::string_view rawValue(MobileSearchEngine engine) {
    switch (engine) {
        case MobileSearchEngine::google: return "google";
        case MobileSearchEngine::bing: return "bing";
        case MobileSearchEngine::duckduckgo: return "duckduckgo";
        case MobileSearchEngine::ecosia: return "ecosia";
        case MobileSearchEngine::perplexity: return "perplexity";
        case MobileSearchEngine::kagi: return "kagi";
        case MobileSearchEngine::startpage: return "startpage";
    }
    return "google";
}

std::optional<MobileSearchEngine> mobileSearchEngineFromRaw(std::string_view raw) {
    for (auto engine : MobileSearchEngines::allCases) {
        if (rawValue(engine) == raw) return engine;
    }
    return std::nullopt;
}

std::string_view label(MobileSearchEngine engine) {
    switch (engine) {
        case MobileSearchEngine::google: return "Google";
        case MobileSearchEngine::bing: return "Bing";
        case MobileSearchEngine::duckduckgo: return "DuckDuckGo";
        case MobileSearchEngine::ecosia: return "Ecosia";
        case MobileSearchEngine::perplexity: return "Perplexity";
        case MobileSearchEngine::kagi: return "Kagi";
        case MobileSearchEngine::startpage: return "Startpage";
    }
    return "Google";
}

std::string searchURL(MobileSearchEngine engine, std::string_view query) {
    // The desktop overload is chosen by the argument's type, so this is not a call to itself.
    if (auto desktop = desktopEngine(engine)) return searchURL(*desktop, query);
    const auto q = SearchQueryEncoding::resultsQuery(query);
    if (engine == MobileSearchEngine::ecosia) return fmt::format("https://{}/search?q={}", SearchHosts::ecosiaWeb, q);
    // Reached by perplexity alone, as ecosia has returned above; a new engine without a desktop
    // twin would land here too.
    return fmt::format("https://{}/search?q={}", SearchHosts::perplexityWeb, q);
}

std::optional<URL> suggestURL(MobileSearchEngine engine, std::string_view query) {
    if (auto desktop = desktopEngine(engine)) return suggestURL(*desktop, query);
    // Has to come before the address is built, because what follows is ecosia's suggestion
    // service.
    if (engine == MobileSearchEngine::perplexity) return std::nullopt;
    const auto q = SearchQueryEncoding::alphanumerics(query);
    if (!q) return std::nullopt;
    return URL::parse(fmt::format("https://{}/autocomplete?q={}&type=list", SearchHosts::ecosiaSuggest,
                                  SearchQueryEncoding::escapingNonASCII(*q)));
}

std::optional<std::string> queryFromResultsURL(MobileSearchEngine engine, std::string_view text) {
    auto address = URL::parse(text);
    if (!address || !address->scheme()) return std::nullopt;
    const auto rawHost = address->host();
    if (!rawHost) return std::nullopt;
    // Lower-cased because acceptsHost compares exactly.
    const auto host = SearchText::lowercased(*rawHost);
    if (!acceptsHost(engine, host) || !acceptsPath(engine, address->path())) return std::nullopt;
    if (engine == MobileSearchEngine::google) {
        // Google's AI mode keeps the query in "q" but is no results page.
        if (auto items = address->queryItems()) {
            for (const auto& item : *items) {
                if (item.name != "udm") continue;
                if (item.value == "50") return std::nullopt;
                // Only the first "udm" is weighed: "udm=2&udm=50" still counts as a results page.
                break;
            }
        }
    }
    // Has to agree with the parameter name in the engine's results address.
    const auto key = engine == MobileSearchEngine::startpage ? "query" : "q";
    auto value = encodedQueryValue(*address, key);
    if (!value) return std::nullopt;
    // Plus signs become spaces before decoding, so an encoded plus survives: "c%2B%2B+tips" reads
    // as "c++ tips".
    auto decoded = SearchQueryEncoding::removingPercentEncoding(Text::replacingAll(*value, "+", " "));
    if (!decoded) return std::nullopt;
    auto query = SearchText::trimSpacesAndTabs(*decoded);
    // A blank query is reported as none, so callers never get an empty text.
    if (query.empty()) return std::nullopt;
    return query;
}

void to_json(nlohmann::json& j, MobileSearchEngine engine) { j = std::string(rawValue(engine)); }

void from_json(const nlohmann::json& j, MobileSearchEngine& engine) {
    // Throws the library's type error when the value is not a string.
    const auto raw = j.get<std::string>();
    const auto parsed = mobileSearchEngineFromRaw(raw);
    // Thrown before the assignment, so the caller's engine keeps its value on failure.
    if (!parsed) throw nlohmann::json::other_error::create(501, "Cannot initialize MobileSearchEngine from invalid String value " + raw, &j);
    engine = *parsed;
}

}  // namespace morvane
