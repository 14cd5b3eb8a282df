/*
 * Converts window sessions and preferences to and from JSON. Reading is strict for most keys,
 * where an unreadable value throws, and lenient for a few, which keep a fallback instead. Both
 * readers fill a local object and assign it to the caller's only at the end, so a throw leaves the
 * target as it was. WindowPrefs::decode wraps this for callers who want an optional rather than an
 * exception.
 */
#include "MorvaneCore/Windows/WindowPrefs.h"

#include <algorithm>
#include <iterator>

#include "MorvaneCore/Foundation/UUIDMapJson.h"

namespace morvane {

namespace {

// The member at `key` unless it is missing or null.
const Json* present(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    return member && !member->is_null() ? member : nullptr;
}

// A missing or null member is an empty map, but one that is present and unreadable throws, so
// damaged data is not mistaken for no selection.
std::map<UUID, UUID> strictTabMap(const Json& j, std::string_view key) {
    const Json* member = present(j, key);
    if (!member) return {};
    auto map = decodeUUIDMap<UUID>(*member);
    if (!map) throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\"");
    return std::move(*map);
}

// Repeated ids in the list collapse into one.
std::set<UUID> strictSet(const Json& j, std::string_view key) {
    auto list = jsonRequireIfPresent<std::vector<UUID>>(j, key);
    if (!list) return {};
    return {list->begin(), list->end()};
}

// Works on sets and vectors alike: a set is written in its sorted order, while the peeked items
// keep the order of their vector.
template <class Ids>
OrderedJson setJson(const Ids& ids) {
    OrderedJson out = OrderedJson::array();
    for (const auto& id : ids) out.push_back(id.string());
    return out;
}

}  // namespace

OrderedJson WindowSession::toJSON() const {
    OrderedJson j = OrderedJson::object();
    j["id"] = id.string();
    if (focusedSpaceID) j["focusedSpaceID"] = focusedSpaceID->string();
    j["selectedTabPerSpace"] = encodeUUIDMap<OrderedJson>(selectedTabPerSpace);
    jsonSetIfPresent(j, "frame", frame);
    j["sidebarVisible"] = sidebarVisible;
    j["fullScreen"] = fullScreen;
    j["isIncognito"] = isIncognito;
    return j;
}

void from_json(const Json& j, WindowSession& session) {
    if (!j.is_object()) throw JsonDecodingError("a window session must be an object");
    WindowSession read;
    // Without an id the session keeps the one it was constructed with.
    if (auto id = jsonRequireIfPresent<UUID>(j, "id")) read.id = *id;
    read.focusedSpaceID = jsonRequireIfPresent<UUID>(j, "focusedSpaceID");
    read.selectedTabPerSpace = strictTabMap(j, "selectedTabPerSpace");
    read.frame = jsonRequireIfPresent<std::string>(j, "frame");
    read.sidebarVisible = jsonRequireOr(j, "sidebarVisible", true);
    read.fullScreen = jsonRequireOr(j, "fullScreen", false);
    session = std::move(read);
}

// Filters a copy and leaves this object alone. The result can have no windows at all; once written
// and read back, that empty list becomes a single window with default settings.
WindowPrefs WindowPrefs::withoutIncognito() const {
    WindowPrefs copy = *this;
    std::erase_if(copy.windows, [](const WindowSession& w) { return w.isIncognito; });
    return copy;
}

OrderedJson WindowPrefs::toJSON() const {
    OrderedJson j = OrderedJson::object();
    j["sidebarWidth"] = sidebarWidth;
    j["expandedFolders"] = setJson(expandedFolders);
    j["collapsedPinnedSpaces"] = setJson(collapsedPinnedSpaces);
    j["favoritesEmptyStateDismissed"] = setJson(favoritesEmptyStateDismissed);
    j["searchSuggestionsNoticeDismissed"] = searchSuggestionsNoticeDismissed;
    j["peekedFolders"] = encodeUUIDMap<OrderedJson>(peekedFolders, [](const std::vector<UUID>& items) { return setJson(items); });
    OrderedJson list = OrderedJson::array();
    for (const auto& window : windows) list.push_back(window.toJSON());
    j["windows"] = std::move(list);
    jsonSetIfPresent(j, "littleWindowSize", littleWindowSize);
    j["sidebarVisibleInNewWindows"] = sidebarVisibleInNewWindows;
    j["siteProfiles"] = OrderedJson(siteProfiles.bySite);
    return j;
}

void from_json(const Json& j, WindowPrefs& prefs) {
    if (!j.is_object()) throw JsonDecodingError("window preferences must be an object");
    WindowPrefs read;
    read.sidebarWidth = jsonRequireOr(j, "sidebarWidth", WindowPrefs::defaultSidebarWidth);
    read.expandedFolders = strictSet(j, "expandedFolders");
    read.collapsedPinnedSpaces = strictSet(j, "collapsedPinnedSpaces");
    read.favoritesEmptyStateDismissed = strictSet(j, "favoritesEmptyStateDismissed");
    read.searchSuggestionsNoticeDismissed = jsonRequireOr(j, "searchSuggestionsNoticeDismissed", false);

    read.peekedFolders.clear();
    // Lenient, unlike the sets above: when the map can't be decoded, no folder is peeked and the
    // rest of the preferences still load.
    if (const Json* peeks = present(j, "peekedFolders"))
        if (auto map = decodeUUIDMap<std::vector<UUID>>(*peeks)) read.peekedFolders = std::move(*map);

    std::optional<std::vector<WindowSession>> windows;
    if (const Json* list = present(j, "windows")) windows = jsonDecode<std::vector<WindowSession>>(*list);
    // A list that is missing, null, empty or without a decoded value leads to the other branch,
    // which builds one window from keys at the top level of the preferences. There the frame is
    // stored as "windowFrame", not "frame".
    if (windows && !windows->empty()) {
        read.windows = std::move(*windows);
    } else {
        WindowSession legacy;
        legacy.focusedSpaceID = jsonRequireIfPresent<UUID>(j, "focusedSpaceID");
        legacy.selectedTabPerSpace = strictTabMap(j, "selectedTabPerSpace");
        legacy.frame = jsonRequireIfPresent<std::string>(j, "windowFrame");
        legacy.sidebarVisible = jsonRequireOr(j, "sidebarVisible", true);
        read.windows = {std::move(legacy)};
    }

    read.littleWindowSize = jsonRequireIfPresent<std::string>(j, "littleWindowSize");
    // Must follow the window list, since the first window's sidebar state is the default here.
    // Both branches above leave at least one window, which front() relies on.
    read.sidebarVisibleInNewWindows = jsonRequireOr(j, "sidebarVisibleInNewWindows", read.windows.front().sidebarVisible);

    // Also lenient: profiles that decode to nothing leave the default in place.
    if (const Json* profiles = present(j, "siteProfiles"))
        if (auto map = jsonDecode<SiteProfiles>(*profiles)) read.siteProfiles = std::move(*map);
    prefs = std::move(read);
}

std::optional<WindowPrefs> WindowPrefs::decode(const Json& json) {
    try {
        WindowPrefs prefs;
        from_json(json, prefs);
        return prefs;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace morvane
