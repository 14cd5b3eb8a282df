#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Search/ChromiumSearchEngine.h"

namespace morvane {

// A search of one site that the command bar can be scoped to: a built-in site, a keyword
// engine of the profile, or the ChatGPT row.
struct SiteSearch {
    std::string name;
    std::string host;  // what selects it when typed: a site's host without "www.", or a keyword
    std::string url;   // "%s" where the query goes, or a template with placeholders in braces
    std::optional<std::string> color;  // "#RRGGBB"

    // A keyword engine's scope, tinted like the built-in site it lies on.
    static SiteSearch of(const ChromiumSearchEngine& engine);
    static const std::vector<SiteSearch>& all();
    static const SiteSearch& chatGPT();

    std::string hint() const;
    std::string placeholder() const;
    std::optional<std::string> rowCaption() const;
    std::string searchURL(std::string_view query) const;

    // The scope that Tab selects for the typed text.
    static std::optional<SiteSearch> match(std::string_view typed, const std::optional<std::string>& completion,
                                           const std::vector<ChromiumSearchEngine>& keywords, const std::vector<SiteSearch>& sites);
    // The scope a space typed right after a keyword selects.
    static std::optional<SiteSearch> spaceMatch(std::string_view before, std::string_view after, bool typed,
                                                const std::vector<ChromiumSearchEngine>& keywords, bool spaceTriggers);

    static constexpr std::string_view spaceTriggersPref = "omnibox.keyword_space_triggering_enabled";
    // The preference's value as JSON text: on unless it reads "false".
    static bool spaceTriggers(const std::optional<std::string>& prefJSON);
    // Whether the profile leaves the preference unset, so its default applies: a live value is
    // known and the preferences file, a JSON object, names no such member.
    static bool spaceTriggersUnset(const std::optional<std::string>& livePrefJSON, const std::optional<std::string>& preferencesFile);

    bool operator==(const SiteSearch&) const = default;
};

}  // namespace morvane
