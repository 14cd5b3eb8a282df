#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// The built-in web search engines of the Mac and tablet editions, in picker order.
enum class MobileSearchEngine { google, bing, duckduckgo, ecosia, perplexity, kagi, startpage };

namespace MobileSearchEngines {
inline constexpr std::array<MobileSearchEngine, 7> allCases{
    MobileSearchEngine::google, MobileSearchEngine::bing,  MobileSearchEngine::duckduckgo, MobileSearchEngine::ecosia,
    MobileSearchEngine::perplexity, MobileSearchEngine::kagi, MobileSearchEngine::startpage};
}

std::string_view rawValue(MobileSearchEngine);
std::optional<MobileSearchEngine> mobileSearchEngineFromRaw(std::string_view);  // case-sensitive
std::string_view label(MobileSearchEngine);
// Results address for the query.
std::string searchURL(MobileSearchEngine, std::string_view query);
// Suggestion address for the query; none for an engine without one or a query that cannot
// be encoded.
std::optional<URL> suggestURL(MobileSearchEngine, std::string_view query);
// The query a results page of this engine shows, or none when the address is not one.
std::optional<std::string> queryFromResultsURL(MobileSearchEngine, std::string_view address);

void to_json(nlohmann::json& j, MobileSearchEngine engine);
void from_json(const nlohmann::json& j, MobileSearchEngine& engine);  // throws on an unknown text

}  // namespace morvane

template <>
struct std::hash<morvane::MobileSearchEngine> {
    std::size_t operator()(morvane::MobileSearchEngine e) const noexcept { return std::hash<int>{}(static_cast<int>(e)); }
};
