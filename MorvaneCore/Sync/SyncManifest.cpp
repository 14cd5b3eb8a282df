/*
 * Converts a bundle's manifest to JSON and back, and draws a short summary from a manifest and its
 * sidebar. Reading uses one small helper per shape of value, and each of them fails by throwing
 * with the manifest key at fault. Optional parts are left out when absent, and a null is read as
 * absent. The date maps are held with text keys and become maps by UUID only when asked for.
 */
#include "MorvaneCore/Sync/SyncManifest.h"

#include <algorithm>

namespace morvane {

namespace {

// Never returns, so callers may dereference right after the test that leads here.
[[noreturn]] void unreadable(std::string_view key) { throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\""); }

// Makes null and a missing key the same for optional members. `files` is looked up without it, so
// a null there is reported as unreadable, not as missing.
const Json* present(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    return member && !member->is_null() ? member : nullptr;
}

std::map<std::string, std::string> texts(const Json& value, std::string_view key) {
    if (!value.is_object()) unreadable(key);
    std::map<std::string, std::string> out;
    for (const auto& [name, hash] : value.items()) {
        if (!hash.is_string()) unreadable(key);
        out.emplace(name, hash.get<std::string>());
    }
    return out;
}

std::map<std::string, Date> dates(const Json& value, std::string_view key) {
    if (!value.is_object()) unreadable(key);
    std::map<std::string, Date> out;
    for (const auto& [name, date] : value.items()) {
        // Wrapped as a one-member object so that SyncDate::require applies its own type and range
        // checks. The error is then thrown anew, so it names the manifest key and not "date".
        const Json one{{"date", date}};
        try {
            out.emplace(name, SyncDate::require(one, "date"));
        } catch (const JsonDecodingError&) {
            unreadable(key);
        }
    }
    return out;
}

// Keeps the order of the list, because the base lookups of SyncHistory take the first parent that
// matches.
std::vector<UUID> ids(const Json& value, std::string_view key) {
    if (!value.is_array()) unreadable(key);
    std::vector<UUID> out;
    for (const auto& text : value) {
        auto id = text.is_string() ? UUID::fromString(text.get<std::string>()) : std::nullopt;
        if (!id) unreadable(key);
        out.push_back(*id);
    }
    return out;
}

Json datesJson(const std::map<std::string, Date>& map) {
    // A default Json is null, so it starts as an object: an empty map is written as {} and reads
    // back as an empty map, not as absent.
    Json j = Json::object();
    for (const auto& [key, date] : map) j[key] = SyncDate::json(date);
    return j;
}

}  // namespace

std::optional<std::map<std::string, Date>> SyncManifest::keyed(const std::optional<std::map<UUID, Date>>& byID) {
    if (!byID) return std::nullopt;
    std::map<std::string, Date> out;
    for (const auto& [id, date] : *byID) out.emplace(id.string(), date);
    return out;
}

namespace {
// Absent and empty both give an empty map. Should two keys parse to the same id, emplace keeps the
// date of the key that sorts first.
std::map<UUID, Date> byID(const std::optional<std::map<std::string, Date>>& keyed) {
    std::map<UUID, Date> out;
    if (!keyed) return out;
    for (const auto& [key, date] : *keyed)
        if (auto id = UUID::fromString(key)) out.emplace(*id, date);
    return out;
}
}  // namespace

std::map<UUID, Date> SyncManifest::autoArchivedTabs() const { return byID(autoArchived); }
std::map<UUID, Date> SyncManifest::phonePinsHandled() const { return byID(phonePins); }

void to_json(Json& j, const SyncManifest& m) {
    j = Json::object();
    j["version"] = m.version;
    j["device"] = m.device;
    j["deviceID"] = m.deviceID;
    j["writtenAt"] = SyncDate::json(m.writtenAt);
    j["files"] = m.files;
    if (m.id) j["id"] = *m.id;
    if (m.parentIDs) j["parentIDs"] = *m.parentIDs;
    if (m.autoArchived) j["autoArchived"] = datesJson(*m.autoArchived);
    if (m.easels) j["easels"] = *m.easels;
    if (m.easelParentIDs) j["easelParentIDs"] = *m.easelParentIDs;
    if (m.phonePins) j["phonePins"] = datesJson(*m.phonePins);
}

void from_json(const Json& j, SyncManifest& manifest) {
    if (!j.is_object()) throw JsonDecodingError("the manifest is not an object");
    // Filled aside and moved over at the end, so a throw halfway leaves the caller's manifest as
    // it was.
    SyncManifest m;
    m.version = jsonRequire<std::int64_t>(j, "version");
    m.device = jsonRequire<std::string>(j, "device");
    m.deviceID = jsonRequire<std::string>(j, "deviceID");
    m.writtenAt = SyncDate::require(j, "writtenAt");
    const Json* files = jsonMember(j, "files");
    if (!files) throw JsonDecodingError("missing key \"files\"");
    m.files = texts(*files, "files");
    if (const Json* v = present(j, "id")) {
        auto id = v->is_string() ? UUID::fromString(v->get<std::string>()) : std::nullopt;
        if (!id) unreadable("id");
        m.id = *id;
    }
    if (const Json* v = present(j, "parentIDs")) m.parentIDs = ids(*v, "parentIDs");
    if (const Json* v = present(j, "autoArchived")) m.autoArchived = dates(*v, "autoArchived");
    if (const Json* v = present(j, "easels")) m.easels = texts(*v, "easels");
    if (const Json* v = present(j, "easelParentIDs")) m.easelParentIDs = ids(*v, "easelParentIDs");
    if (const Json* v = present(j, "phonePins")) m.phonePins = dates(*v, "phonePins");
    manifest = std::move(m);
}

SyncBundleSummary SyncBundleSummary::of(const SyncManifest& manifest, const SidebarDocument& document) {
    // Counts over the flat item list, not by walking the spaces, so a tab that no space reaches is
    // counted too.
    const auto tabs = std::count_if(document.items.begin(), document.items.end(), [](const SidebarItem& i) { return i.isTab(); });
    return {manifest.device, manifest.writtenAt, static_cast<std::int64_t>(document.spaces.size()), static_cast<std::int64_t>(tabs)};
}

}  // namespace morvane
