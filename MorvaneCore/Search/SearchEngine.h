#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// The desktop edition's five web search engines, in their fixed order.
enum class SearchEngine { google, duckduckgo, bing, kagi, startpage };

namespace SearchEngines {
inline constexpr std::array<SearchEngine, 5> allCases{SearchEngine::google, SearchEngine::duckduckgo, SearchEngine::bing,
                                                      SearchEngine::kagi, SearchEngine::startpage};
// Engines the Chromium engine's own list lacks.
inline const std::vector<SearchEngine> beyondChromium{SearchEngine::startpage};
}  // namespace SearchEngines

std::string_view rawValue(SearchEngine);
std::optional<SearchEngine> searchEngineFromRaw(std::string_view);  // case-sensitive
std::string_view label(SearchEngine);
// Results address for the query.
std::string searchURL(SearchEngine, std::string_view query);
// Suggestion address for the query; none when the query cannot be encoded.
std::optional<URL> suggestURL(SearchEngine, std::string_view query);

// Hosts of the engines' services.
namespace SearchHosts {
inline constexpr std::string_view googleWeb = "www.google.com";
inline constexpr std::string_view googleMain = "google.com";
inline constexpr std::string_view duckduckgoMain = "duckduckgo.com";
inline constexpr std::string_view duckduckgoHTML = "html.duckduckgo.com";
inline constexpr std::string_view bingWeb = "www.bing.com";
inline constexpr std::string_view bingSuggest = "api.bing.com";
inline constexpr std::string_view kagiMain = "kagi.com";
inline constexpr std::string_view startpageWeb = "www.startpage.com";
inline constexpr std::string_view ecosiaWeb = "www.ecosia.org";
inline constexpr std::string_view ecosiaSuggest = "ac.ecosia.org";
inline constexpr std::string_view perplexityWeb = "www.perplexity.ai";
}  // namespace SearchHosts

// JSON as the raw value; an unknown text is a data error.
void to_json(nlohmann::json& j, SearchEngine engine);
void from_json(const nlohmann::json& j, SearchEngine& engine);

}  // namespace morvane

template <>
struct std::hash<morvane::SearchEngine> {
    std::size_t operator()(morvane::SearchEngine e) const noexcept { return std::hash<int>{}(static_cast<int>(e)); }
};
