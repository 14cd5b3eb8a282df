#include "MorvaneCore/Settings/MobilePadSettings.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

namespace {

template <class E, std::size_t N>
struct Names {
    std::array<std::string_view, N> raw;
    std::string_view of(E e) const { return raw[std::size_t(e)]; }
    std::optional<E> from(std::string_view text) const {
        for (std::size_t i = 0; i < N; ++i)
            if (raw[i] == text) return E(i);
        return std::nullopt;
    }
};

using S = MobilePadSettings;
constexpr Names<S::Theme, 3> themeNames{{"light", "dark", "system"}};
constexpr Names<S::OnLaunch, 2> onLaunchNames{{"lastTabs", "newTab"}};
constexpr Names<S::NewTabPage, 2> newTabPageNames{{"startPage", "blank"}};
constexpr Names<S::HistoryKeep, 4> historyNames{{"oneMonth", "threeMonths", "oneYear", "forever"}};
constexpr Names<S::OtherAppLinks, 2> otherAppNames{{"littleWindow", "currentSpace"}};
constexpr Names<S::NewTabPlace, 2> placeNames{{"top", "bottom"}};
constexpr Names<S::SiteVersion, 2> siteNames{{"desktop", "mobile"}};
constexpr Names<S::Effort, 3> effortNames{{"low", "medium", "high"}};
constexpr Names<PDFViewer::Layout, 2> layoutNames{{"fitWidth", "fitPage"}};

void readBool(const nlohmann::json& j, const char* key, bool& field) {
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) field = it->get<bool>();
}

template <class E, std::size_t N>
void readChoice(const nlohmann::json& j, const char* key, const Names<E, N>& names, E& field) {
    if (auto it = j.find(key); it != j.end() && it->is_string())
        if (auto value = names.from(it->get<std::string>())) field = *value;
}

void readList(const nlohmann::json& j, const char* key, std::vector<std::string>& field) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    std::vector<std::string> list;
    for (const auto& e : *it) {
        if (!e.is_string()) return;
        list.push_back(e.get<std::string>());
    }
    field = std::move(list);
}

void readBoolMap(const nlohmann::json& j, const char* key, std::map<std::string, bool>& field) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) return;
    std::map<std::string, bool> map;
    for (const auto& [name, value] : it->items()) {
        if (!value.is_boolean()) return;
        map[name] = value.get<bool>();
    }
    field = std::move(map);
}

void readShortcuts(const nlohmann::json& j, std::map<std::string, MobileShortcuts::StoredChord>& field) {
    auto it = j.find("shortcuts");
    if (it == j.end() || !it->is_object()) return;
    std::map<std::string, MobileShortcuts::StoredChord> map;
    for (const auto& [name, value] : it->items()) {
        auto key = value.is_object() ? value.find("key") : value.end();
        auto mods = value.is_object() ? value.find("modifiers") : value.end();
        if (!value.is_object() || key == value.end() || mods == value.end() || !key->is_string() || !mods->is_number_integer())
            return;  // one malformed chord empties the map
        map[name] = {key->get<std::string>(), mods->get<int>()};
    }
    std::erase_if(map, [](const auto& entry) { return !MobileShortcuts::actionFromRaw(entry.first); });
    field = std::move(map);
}

}  // namespace

std::string_view rawValue(PDFViewer::Layout v) { return layoutNames.of(v); }
std::string_view rawValue(S::Theme v) { return themeNames.of(v); }
std::string_view rawValue(S::OnLaunch v) { return onLaunchNames.of(v); }
std::string_view rawValue(S::NewTabPage v) { return newTabPageNames.of(v); }
std::string_view rawValue(S::HistoryKeep v) { return historyNames.of(v); }
std::string_view rawValue(S::OtherAppLinks v) { return otherAppNames.of(v); }
std::string_view rawValue(S::NewTabPlace v) { return placeNames.of(v); }
std::string_view rawValue(S::SiteVersion v) { return siteNames.of(v); }
std::string_view rawValue(S::Effort v) { return effortNames.of(v); }

const std::vector<double> MobilePadSettings::zoomLevels{0.5, 0.75, 0.85, 1.0, 1.15, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
const std::vector<std::int64_t> MobilePadSettings::stepLimits{20, 40, 60, 100, 200};

std::expected<MobilePadSettings, std::string> MobilePadSettings::fromJSON(const nlohmann::json& j) {
    if (!j.is_object()) return std::unexpected(std::string("The settings are not a JSON object."));
    MobilePadSettings s;
    readBool(j, "searchSuggestions", s.searchSuggestions);
    readBool(j, "askFromCommandBar", s.askFromCommandBar);
    readChoice(j, "onLaunch", onLaunchNames, s.onLaunch);
    readChoice(j, "newTabPage", newTabPageNames, s.newTabPage);
    readChoice(j, "theme", themeNames, s.theme);
    readBool(j, "tintWithSpaceColour", s.tintWithSpaceColour);
    readBool(j, "compactTabRows", s.compactTabRows);
    if (auto it = j.find("pageZoom"); it != j.end() && it->is_number()) {
        double zoom = it->get<double>();
        if (std::ranges::find(zoomLevels, zoom) != zoomLevels.end()) s.pageZoom = zoom;
    }
    readBool(j, "darkPages", s.darkPages);
    readBool(j, "agentGlow", s.agentGlow);
    readBool(j, "showAgentCursor", s.showAgentCursor);
    readChoice(j, "keepHistory", historyNames, s.keepHistory);
    readBool(j, "historySuggestions", s.historySuggestions);
    readBool(j, "sendScreenshots", s.sendScreenshots);
    if (auto it = j.find("archiveAfter"); it != j.end() && it->is_string()) {
        auto text = it->get<std::string>();
        if (text.empty()) s.archiveAfter.reset();
        else if (auto v = autoArchiveThresholdFromRaw(text)) s.archiveAfter = v;
    }
    readChoice(j, "otherAppLinks", otherAppNames, s.otherAppLinks);
    readChoice(j, "newTabsAt", placeNames, s.newTabsAt);
    readBool(j, "closeAgentTabsWhenDone", s.closeAgentTabsWhenDone);
    readList(j, "agentNeverActsOn", s.agentNeverActsOn);
    readList(j, "agentNeverReads", s.agentNeverReads);
    readBoolMap(j, "agentAsks", s.agentAsks);
    readBoolMap(j, "agentScripts", s.agentScripts);
    readBoolMap(j, "skills", s.skills);
    readShortcuts(j, s.shortcuts);
    if (auto it = j.find("stepLimit"); it != j.end() && it->is_number_integer()) {
        auto limit = it->get<std::int64_t>();
        if (std::ranges::find(stepLimits, limit) != stepLimits.end()) s.stepLimit = limit;
    }
    readBool(j, "webInspector", s.webInspector);
    readChoice(j, "requestSitesAs", siteNames, s.requestSitesAs);
    readChoice(j, "pdfLayout", layoutNames, s.pdfLayout);
    return s;
}

std::expected<MobilePadSettings, std::string> MobilePadSettings::decode(std::string_view bytes) {
    auto json = parseJson(bytes).value_or(Json(Json::value_t::discarded));
    if (json.is_discarded()) return std::unexpected(std::string("The settings are not JSON."));
    return fromJSON(json);
}

nlohmann::json MobilePadSettings::toJSON() const {
    nlohmann::json shortcutsJSON = nlohmann::json::object();
    for (const auto& [name, chord] : shortcuts) shortcutsJSON[name] = {{"key", chord.key}, {"modifiers", chord.modifiers}};
    auto boolMap = [](const std::map<std::string, bool>& m) {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [k, v] : m) o[k] = v;
        return o;
    };
    return nlohmann::json{
        {"searchSuggestions", searchSuggestions},
        {"askFromCommandBar", askFromCommandBar},
        {"onLaunch", rawValue(onLaunch)},
        {"newTabPage", rawValue(newTabPage)},
        {"theme", rawValue(theme)},
        {"tintWithSpaceColour", tintWithSpaceColour},
        {"compactTabRows", compactTabRows},
        {"pageZoom", pageZoom},
        {"darkPages", darkPages},
        {"agentGlow", agentGlow},
        {"showAgentCursor", showAgentCursor},
        {"keepHistory", rawValue(keepHistory)},
        {"historySuggestions", historySuggestions},
        {"sendScreenshots", sendScreenshots},
        {"archiveAfter", archiveAfter ? std::string(rawValue(*archiveAfter)) : std::string()},
        {"otherAppLinks", rawValue(otherAppLinks)},
        {"newTabsAt", rawValue(newTabsAt)},
        {"closeAgentTabsWhenDone", closeAgentTabsWhenDone},
        {"agentNeverActsOn", agentNeverActsOn},
        {"agentNeverReads", agentNeverReads},
        {"agentAsks", boolMap(agentAsks)},
        {"agentScripts", boolMap(agentScripts)},
        {"skills", boolMap(skills)},
        {"shortcuts", shortcutsJSON},
        {"stepLimit", stepLimit},
        {"webInspector", webInspector},
        {"requestSitesAs", rawValue(requestSitesAs)},
        {"pdfLayout", rawValue(pdfLayout)},
    };
}

double MobilePadSettings::zoom(double zoom, std::int64_t step) {
    auto it = std::ranges::find(zoomLevels, zoom);
    std::int64_t at = it == zoomLevels.end() ? 3 : std::int64_t(it - zoomLevels.begin());
    at = std::clamp<std::int64_t>(at + step, 0, std::int64_t(zoomLevels.size()) - 1);
    return zoomLevels[std::size_t(at)];
}

std::string MobilePadSettings::percent(double zoom) { return std::to_string(std::llround(zoom * 100)) + "%"; }

std::string MobilePadSettings::label(Theme v) { return std::array{"Light", "Dark", "Match iPad"}[std::size_t(v)]; }
std::string MobilePadSettings::label(OnLaunch v) { return std::array{"Tabs from last time", "A new tab"}[std::size_t(v)]; }
std::string MobilePadSettings::label(NewTabPage v) { return std::array{"Start page", "Blank page"}[std::size_t(v)]; }
std::string MobilePadSettings::label(HistoryKeep v) {
    return std::array{"One month", "Three months", "One year", "Forever"}[std::size_t(v)];
}
std::string MobilePadSettings::label(OtherAppLinks v) { return std::array{"Little Window", "Current space"}[std::size_t(v)]; }
std::string MobilePadSettings::label(NewTabPlace v) { return std::array{"At the top", "At the bottom"}[std::size_t(v)]; }
std::string MobilePadSettings::label(SiteVersion v) { return std::array{"Desktop Safari", "Mobile Safari"}[std::size_t(v)]; }
std::string MobilePadSettings::label(Effort v) { return std::array{"Low", "Medium", "High"}[std::size_t(v)]; }
std::string MobilePadSettings::labelArchiveAfter(std::optional<AutoArchiveThreshold> v) {
    if (!v) return "Never";
    return std::string(morvane::label(*v));
}

}  // namespace morvane
