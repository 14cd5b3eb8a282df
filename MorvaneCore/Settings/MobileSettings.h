#pragma once
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Search/MobileSearch.h"
#include "MorvaneCore/Search/MobileSearchChoice.h"
#include "MorvaneCore/Settings/MobileAppLinks.h"
#include "MorvaneCore/ContentBlocking/MobileSiteOptions.h"
#include "MorvaneCore/Tabs/MobileArchiveAfter.h"

namespace morvane {

// The phone edition's settings record, stored whole as one JSON object.
struct MobileSettings {
    MobileSearchEngine searchEngine = MobileSearchEngine::google;
    MobileArchiveAfter archiveAfter = MobileArchiveAfter::oneDay;
    bool opensKeyboardOnLaunch = true;
    MobileAppLinks openAppLinksIn = MobileAppLinks::nativeApp;
    MobileSiteOptions siteDefaults;
    std::map<std::string, MobileSiteOverride> siteOverrides;  // by site key, kept as stored
    bool hasSeenOnboarding = false;
    bool searchesWithBrowseForMe = false;
    std::optional<std::string> answerLanguage;  // one of MobileLanguages::codes
    std::optional<std::string> customSearchURL;
    bool searchesWithCustom = false;
    bool hasSearched = false;
    bool hasSeenBlockTip = false;
    bool hasDismissedSyncCard = false;
    bool hasSeenSharePrompt = false;
    std::vector<std::string> customBlocklists;
    bool appleIntelligence = true;

    // The tablet, phone and Mac site key: lower-cased, one leading "www." removed.
    static std::string siteKey(std::string_view host);

    MobileSiteOptions options(std::optional<std::string_view> host) const;
    // Stores only what differs from siteDefaults; nothing at all removes the site's entry.
    void setOptions(const MobileSiteOptions& options, std::string_view host);
    void disableBlockers(std::string_view host);

    MobileSearch search() const;
    MobileSearchChoice searchChoice() const;
    void setSearchChoice(const MobileSearchChoice& choice);

    // Five keys are strict (opensKeyboardOnLaunch, siteDefaults, siteOverrides,
    // hasSeenOnboarding, searchesWithBrowseForMe); the rest fall back to their defaults.
    static std::expected<MobileSettings, std::string> fromJSON(const nlohmann::json& json);
    static std::expected<MobileSettings, std::string> decode(std::string_view bytes);
    nlohmann::ordered_json toJSON() const;

    bool operator==(const MobileSettings&) const = default;
};

}  // namespace morvane
