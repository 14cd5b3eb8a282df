/*
 * Implements the phone settings record: per-site blocking options, the choice of search, and
 * reading and writing as JSON. Site options are kept as differences from siteDefaults and laid
 * over them on each lookup. The search choice is spread over an engine, two flags and a custom
 * template, which search and searchChoice combine when asked. Reading first takes the keys that
 * can fail the whole record, then the ones that fall back one by one.
 */
#include "MorvaneCore/Settings/MobileSettings.h"

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/SiteHost.h"

namespace morvane {

// The qualifier picks the free function; without it the name would find this member and call
// itself forever.
std::string MobileSettings::siteKey(std::string_view host) { return morvane::siteKey(host); }

// Without a host, or for a host with no entry, the defaults apply. An override is laid over the
// current defaults, so a later change to siteDefaults also reaches a site in the options it does
// not override.
MobileSiteOptions MobileSettings::options(std::optional<std::string_view> host) const {
    if (!host) return siteDefaults;
    auto it = siteOverrides.find(siteKey(*host));
    return it == siteOverrides.end() ? siteDefaults : it->second.applied(siteDefaults);
}

void MobileSettings::setOptions(const MobileSiteOptions& wanted, std::string_view host) {
    MobileSiteOverride override(wanted, siteDefaults);
    if (override.isEmpty()) siteOverrides.erase(siteKey(host));
    else siteOverrides[siteKey(host)] = override;
}

// Starts from the options in force, so whatever else the site has set is kept.
void MobileSettings::disableBlockers(std::string_view host) {
    MobileSiteOptions o = options(host);
    o.blockAds = o.blockCookieBanners = o.blockTrackers = false;
    setOptions(o, host);
}

namespace {
// Checked at each use, since customSearchURL is a public field that can change after loading.
bool hasValidTemplate(const MobileSettings& s) { return s.customSearchURL && MobileSearch::isValidTemplate(*s.customSearchURL); }
}  // namespace

// Browse for me plays no part here: the result names an ordinary engine, plus the custom template
// when that is switched on and valid.
MobileSearch MobileSettings::search() const {
    MobileSearch out;
    out.engine = searchEngine;
    if (searchesWithCustom && hasValidTemplate(*this)) out.customTemplate = customSearchURL;
    return out;
}

// Browse for me wins over custom, and custom over the engine. A custom flag without a valid
// template falls through to the engine.
MobileSearchChoice MobileSettings::searchChoice() const {
    if (searchesWithBrowseForMe) return MobileSearchChoice::browseForMe();
    if (searchesWithCustom && hasValidTemplate(*this)) return MobileSearchChoice::custom();
    return MobileSearchChoice::forEngine(searchEngine);
}

void MobileSettings::setSearchChoice(const MobileSearchChoice& choice) {
    switch (choice.kind) {
        case MobileSearchChoice::Kind::engine:
            searchEngine = choice.engine;
            searchesWithBrowseForMe = searchesWithCustom = false;
            break;
        // The engine and the custom flag stay as they were, so search() goes on using them while
        // searchChoice reports Browse for me.
        case MobileSearchChoice::Kind::browseForMe: searchesWithBrowseForMe = true; break;
        case MobileSearchChoice::Kind::custom:
            searchesWithBrowseForMe = false;
            // With no template stored the flag stays off, and searchChoice gives the engine.
            searchesWithCustom = customSearchURL.has_value();
            break;
    }
}

std::expected<MobileSettings, std::string> MobileSettings::fromJSON(const nlohmann::json& j) {
    if (!j.is_object()) return std::unexpected(std::string("The phone settings could not be read: they are not a JSON object."));
    MobileSettings s;
    // Missing or unknown text leaves the field at its default. The decay is needed because field
    // is a reference and enumFromRaw wants the plain enum type.
    auto lenientEnum = [&](std::string_view key, auto& field) {
        if (auto text = jsonOptional<std::string>(j, key))
            if (auto v = enumFromRaw<std::decay_t<decltype(field)>>(*text)) field = *v;
    };
    // An exception in this block rejects the whole record, so no half-read settings get out.
    try {
        if (auto text = jsonOptional<std::string>(j, "searchEngine"))
            s.searchEngine = mobileSearchEngineFromRaw(*text).value_or(MobileSearchEngine::google);
        lenientEnum("archiveAfter", s.archiveAfter);
        s.opensKeyboardOnLaunch = jsonRequireOr(j, "opensKeyboardOnLaunch", true);
        lenientEnum("openAppLinksIn", s.openAppLinksIn);
        if (auto d = jsonRequireIfPresent<MobileSiteOptions>(j, "siteDefaults")) s.siteDefaults = *d;
        if (auto o = jsonRequireIfPresent<std::map<std::string, MobileSiteOverride>>(j, "siteOverrides")) s.siteOverrides = *o;
        s.hasSeenOnboarding = jsonRequireOr(j, "hasSeenOnboarding", false);
        s.searchesWithBrowseForMe = jsonRequireOr(j, "searchesWithBrowseForMe", false);
    } catch (const std::exception& e) {
        return std::unexpected("The phone settings could not be read: " + std::string(e.what()) + ".");
    }
    s.answerLanguage = jsonOptional<std::string>(j, "answerLanguage");
    if (s.answerLanguage && !MobileLanguages::isCode(*s.answerLanguage)) s.answerLanguage.reset();
    s.customSearchURL = jsonOptional<std::string>(j, "customSearchURL");
    // The flag read next may still be true after this reset; the search functions then use the
    // engine.
    if (s.customSearchURL && !MobileSearch::isValidTemplate(*s.customSearchURL)) s.customSearchURL.reset();
    s.searchesWithCustom = jsonValue(j, "searchesWithCustom", false);
    s.hasSearched = jsonValue(j, "hasSearched", false);
    s.hasSeenBlockTip = jsonValue(j, "hasSeenBlockTip", false);
    s.hasDismissedSyncCard = jsonValue(j, "hasDismissedSyncCard", false);
    s.hasSeenSharePrompt = jsonValue(j, "hasSeenSharePrompt", false);
    s.customBlocklists = jsonOptional<std::vector<std::string>>(j, "customBlocklists").value_or(std::vector<std::string>{});
    s.appleIntelligence = jsonValue(j, "appleIntelligence", true);
    return s;
}

std::expected<MobileSettings, std::string> MobileSettings::decode(std::string_view bytes) {
    auto json = parseJson(bytes);
    if (!json) return std::unexpected(std::string("The phone settings could not be read: the text is not JSON."));
    return fromJSON(*json);
}

OrderedJson MobileSettings::toJSON() const {
    OrderedJson j = OrderedJson::object();
    j["searchEngine"] = rawValue(searchEngine);
    j["archiveAfter"] = rawValue(archiveAfter);
    j["opensKeyboardOnLaunch"] = opensKeyboardOnLaunch;
    j["openAppLinksIn"] = rawValue(openAppLinksIn);
    j["siteDefaults"] = siteDefaults;
    // Starts as an object so that a record without overrides still writes {}.
    OrderedJson overrides = OrderedJson::object();
    for (const auto& [key, override] : siteOverrides) overrides[key] = override;
    j["siteOverrides"] = std::move(overrides);
    j["hasSeenOnboarding"] = hasSeenOnboarding;
    j["searchesWithBrowseForMe"] = searchesWithBrowseForMe;
    // An empty optional writes no key, and reading a missing key gives an empty optional again.
    if (answerLanguage) j["answerLanguage"] = *answerLanguage;
    if (customSearchURL) j["customSearchURL"] = *customSearchURL;
    j["searchesWithCustom"] = searchesWithCustom;
    j["hasSearched"] = hasSearched;
    j["hasSeenBlockTip"] = hasSeenBlockTip;
    j["hasDismissedSyncCard"] = hasDismissedSyncCard;
    j["hasSeenSharePrompt"] = hasSeenSharePrompt;
    j["customBlocklists"] = customBlocklists;
    j["appleIntelligence"] = appleIntelligence;
    return j;
}

}  // namespace morvane
