/*
 * Resolves what a site may do in layers: the site's own stored choice, then the user's default for
 * the kind, then ask. Both maps are keyed by the kinds' raw names, so those keys go into JSON and
 * back as they are. value() and set() reduce a host with siteKey(), while choices(), summary() and
 * removeSite() look up the given text unchanged and so need a key such as exceptionSites()
 * returns. set() and setDefault() store a fallback value as no entry, which keeps the maps sparse.
 */
#include "MorvaneCore/Page/MobileSitePermissions.h"

#include <algorithm>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

using Kind = MobileSitePermissions::Kind;
using Value = MobileSitePermissions::Value;

// A site with entries but none for this kind still falls through to the default.
Value MobileSitePermissions::value(Kind kind, std::string_view host) const {
    if (auto site = sites.find(siteKey(host)); site != sites.end())
        if (auto entry = site->second.find(std::string(rawValue(kind))); entry != site->second.end()) return entry->second;
    return defaultFor(kind);
}

void MobileSitePermissions::set(Kind kind, std::string_view host, Value value) {
    const std::string key = siteKey(host);
    if (key.empty()) return;
    // Edits a copy, because sites[key] on an unknown site would insert an empty map.
    auto entries = sites.contains(key) ? sites[key] : std::map<std::string, Value>{};
    // A choice equal to the default is kept as no entry, so the site follows later changes of the
    // default. With camera defaulting to block, setting ask is stored and setting block erases the
    // entry.
    if (value == defaultFor(kind)) entries.erase(std::string(rawValue(kind)));
    else entries[std::string(rawValue(kind))] = value;
    // A site left without entries must go entirely, or exceptionSites() would still list it.
    if (entries.empty()) sites.erase(key);
    else sites[key] = std::move(entries);
}

Value MobileSitePermissions::defaultFor(Kind kind) const {
    auto entry = defaults.find(std::string(rawValue(kind)));
    return entry == defaults.end() ? Value::ask : entry->second;
}

// Ask is stored as absence, which defaultFor() reads back as ask. The sites' own entries stay
// untouched.
void MobileSitePermissions::setDefault(Kind kind, Value value) {
    if (value == Value::ask) defaults.erase(std::string(rawValue(kind)));
    else defaults[std::string(rawValue(kind))] = value;
}

std::vector<std::string> MobileSitePermissions::exceptionSites() const {
    std::vector<std::string> out;
    for (const auto& [site, _] : sites) out.push_back(site);
    return out;  // the map keeps them in ascending order
}

std::map<Kind, Value> MobileSitePermissions::choices(const std::string& site) const {
    std::map<Kind, Value> out;
    auto entries = sites.find(site);
    if (entries == sites.end()) return out;
    // Raw names that match no kind are skipped, so callers see known kinds only.
    for (const auto& [raw, value] : entries->second)
        if (auto kind = enumFromRaw<Kind>(raw)) out[*kind] = value;
    return out;
}

std::vector<std::pair<std::string, Value>> MobileSitePermissions::exceptions(Kind kind) const {
    std::vector<std::pair<std::string, Value>> out;
    for (const auto& [site, entries] : sites)
        if (auto entry = entries.find(std::string(rawValue(kind))); entry != entries.end()) out.emplace_back(site, entry->second);
    return out;
}

void MobileSitePermissions::removeSite(const std::string& site) { sites.erase(site); }

std::string MobileSitePermissions::summary(const std::string& site) const {
    const auto chosen = choices(site);
    std::vector<std::string> phrases;
    for (auto [value, verb] : std::vector<std::pair<Value, const char*>>{
             {Value::allow, "allowed"}, {Value::block, "blocked"}, {Value::ask, "asks"}}) {
        std::vector<std::string> names;
        // This list sets the order of names within a phrase; a kind left out of it would be
        // missing from the summary.
        for (Kind kind : {Kind::camera, Kind::microphone, Kind::popups, Kind::downloads, Kind::location}) {
            auto at = chosen.find(kind);
            if (at == chosen.end() || at->second != value) continue;
            names.push_back(names.empty() ? std::string(name(kind)) : Text::lowercased(name(kind)));
        }
        if (names.empty()) continue;
        std::string phrase = names.front();
        // Three names give "Camera, microphone and location": a comma before the second, "and"
        // before the last.
        for (std::size_t i = 1; i < names.size(); ++i) phrase += (i + 1 == names.size() ? " and " : ", ") + names[i];
        phrases.push_back(phrase + " " + verb);
    }
    std::string out;
    for (const auto& phrase : phrases) out += (out.empty() ? "" : " \u00B7 ") + phrase;
    return out;
}

std::string_view MobileSitePermissions::name(Kind kind) {
    // Indexed by the enum's number, so the order must follow Kind; the same holds for label() and
    // Value.
    static constexpr std::array<std::string_view, 5> names{"Downloads", "Camera", "Microphone", "Pop-ups", "Location"};
    return names[static_cast<std::size_t>(kind)];
}

std::string_view MobileSitePermissions::label(Value value) {
    static constexpr std::array<std::string_view, 3> labels{"Ask", "Allow", "Block"};
    return labels[static_cast<std::size_t>(value)];
}

void to_json(Json& j, const MobileSitePermissions& permissions) {
    Json sites = Json::object();
    for (const auto& [site, entries] : permissions.sites) {
        Json one = Json::object();
        for (const auto& [kind, value] : entries) one[kind] = rawValue(value);
        sites[site] = std::move(one);
    }
    j = Json{{"sites", std::move(sites)}};
    // "sites" is written even when empty, "defaults" only when it holds something.
    if (!permissions.defaults.empty()) {
        Json defaults = Json::object();
        for (const auto& [kind, value] : permissions.defaults) defaults[kind] = rawValue(value);
        j["defaults"] = std::move(defaults);
    }
}

void from_json(const Json& j, MobileSitePermissions& permissions) {
    // Thrown before the reset below, so a refused document leaves the target as it was.
    if (!j.is_object()) throw JsonDecodingError("The site permissions are not an object.");
    permissions = {};
    // A known kind with a known value, else nothing: one bad entry never costs the others.
    auto entry = [](const std::string& kind, const Json& value) -> std::optional<Value> {
        if (!enumFromRaw<Kind>(kind) || !value.is_string()) return std::nullopt;
        return enumFromRaw<Value>(value.get<std::string>());
    };
    if (auto sites = j.find("sites"); sites != j.end() && sites->is_object())
        for (const auto& [site, entries] : sites->items()) {
            if (!entries.is_object()) continue;
            std::map<std::string, Value> kept;
            for (const auto& [kind, value] : entries.items())
                if (auto choice = entry(kind, value)) kept[kind] = *choice;
            // A site whose entries were all refused is dropped, so no empty map gets in.
            if (!kept.empty()) permissions.sites[site] = std::move(kept);
        }
    // An ask default is skipped here too, keeping the rule that `defaults` never holds it.
    if (auto defaults = j.find("defaults"); defaults != j.end() && defaults->is_object())
        for (const auto& [kind, value] : defaults->items())
            if (auto choice = entry(kind, value); choice && *choice != Value::ask) permissions.defaults[kind] = *choice;
}

}  // namespace morvane
