#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Search/MobileSearchEngine.h"

namespace morvane {

// The user's search: a built-in engine, or a custom https template with one "%s".
struct MobileSearch {
    MobileSearchEngine engine = MobileSearchEngine::google;
    std::optional<std::string> customTemplate;

    MobileSearch() = default;
    // An invalid template is dropped, leaving the engine alone.
    explicit MobileSearch(MobileSearchEngine engine, std::optional<std::string> customTemplate = std::nullopt);

    static const MobileSearch google;
    static const MobileSearch bing;
    static const MobileSearch duckduckgo;
    static const MobileSearch ecosia;
    static const MobileSearch perplexity;
    static const MobileSearch kagi;

    // The engine's title, or the template's host without "www." ("Custom" when it has none).
    std::string label() const;
    static bool isValidTemplate(std::string_view templateText);
    std::string searchURL(std::string_view query) const;
    // None for a custom template: custom engines have no suggestions.
    std::optional<URL> suggestURL(std::string_view query) const;
    std::optional<std::string> queryFromResultsURL(std::string_view address) const;

    bool operator==(const MobileSearch&) const = default;
};

}  // namespace morvane
