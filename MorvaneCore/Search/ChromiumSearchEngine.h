#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Search/SearchEngine.h"

namespace morvane {

// One search engine as the Chromium engine keeps it: a template-URL row with address templates
// holding placeholders in braces.
struct ChromiumSearchEngine {
    std::int64_t id = 0;  // 0: the row has no number
    std::string name;
    std::string keyword;
    std::string url;
    std::string suggestURL;  // empty: no suggestions
    std::string faviconURL;
    std::int64_t prepopulateID = 0;  // 0: added by the user or a site
    bool safeForAutoreplace = false;
    std::int64_t isActive = 0;       // 1 on, 2 off, anything else undecided
    std::int64_t starterPackID = 0;  // not 0: a scope shortcut, never an engine here
    std::string syncGUID;

    // None without a non-empty name, keyword and address text; every other value read leniently.
    static std::optional<ChromiumSearchEngine> fromTemplateURLData(const nlohmann::json& row);
    nlohmann::json templateURLData() const;

    // Placeholders filled, unknown ones dropped, then empty and nameless query pieces removed.
    static std::string expand(std::string_view templateText, std::string_view query, std::string_view language);
    std::string searchURL(std::string_view query) const;
    std::optional<std::string> suggestionURL(std::string_view query) const;
    bool isBuiltIn() const { return prepopulateID > 0; }
    // Whether typing the keyword can start a site search.
    bool takesTab() const;

    // The record of one of the desktop's five engines.
    static ChromiumSearchEngine of(SearchEngine engine);
    // The records with the engines the Chromium engine lacks added, unless their keyword or
    // results host is there already.
    static std::vector<ChromiumSearchEngine> withQorsOwn(std::vector<ChromiumSearchEngine> records);
    // The profile's row for the settings' choice: by prepopulated number, else keyword, else its own.
    static ChromiumSearchEngine migrating(SearchEngine engine, const std::vector<ChromiumSearchEngine>& among);
    static std::vector<ChromiumSearchEngine> spaceChoices(const std::vector<ChromiumSearchEngine>& among);
    static std::vector<ChromiumSearchEngine> settingsChoices(const std::vector<ChromiumSearchEngine>& builtIn,
                                                             const ChromiumSearchEngine& current);
    static ChromiumSearchEngine forSpace(const std::optional<std::string>& keyword, const ChromiumSearchEngine& fallback,
                                         const std::vector<ChromiumSearchEngine>& among);

    bool operator==(const ChromiumSearchEngine&) const = default;
};

}  // namespace morvane
