#include "MorvaneCore/Sync/SyncHistory.h"

#include <algorithm>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/JsonScanner.h"
#include "MorvaneCore/Sidebar/SidebarCoding.h"

namespace morvane {

void SyncHistory::remember(const UUID& id, SidebarDocument document, std::optional<AppSettings> settings,
                           std::optional<std::vector<Easel>> easels) {
    std::erase_if(entries, [&](const Entry& e) { return e.id == id; });
    entries.insert(entries.begin(), Entry{id, std::move(document), std::move(settings), std::move(easels)});
    if (entries.size() > limit) entries.resize(limit);
}

const SyncHistory::Entry* SyncHistory::entry(const UUID& id) const {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
}

const SyncHistory::Entry* SyncHistory::baseEntry(const SyncManifest& manifest) const {
    if (!manifest.parentIDs) return nullptr;
    for (const UUID& parent : *manifest.parentIDs)
        if (const Entry* found = entry(parent)) return found;
    return nullptr;
}

const SidebarDocument* SyncHistory::document(const std::optional<UUID>& id) const {
    const Entry* found = id ? entry(*id) : nullptr;
    return found ? &found->document : nullptr;
}

const SidebarDocument* SyncHistory::base(const SyncManifest& manifest) const {
    const Entry* found = baseEntry(manifest);
    return found ? &found->document : nullptr;
}

const AppSettings* SyncHistory::baseSettings(const SyncManifest& manifest) const {
    const Entry* found = baseEntry(manifest);
    return found && found->settings ? &*found->settings : nullptr;
}

const std::vector<Easel>* SyncHistory::baseEasels(const SyncManifest& manifest) const {
    if (!manifest.easelParentIDs) return nullptr;
    for (const UUID& parent : *manifest.easelParentIDs)
        if (const Entry* found = entry(parent); found && found->easels) return &*found->easels;
    return nullptr;
}

std::vector<UUID> SyncHistory::ids() const {
    std::vector<UUID> out;
    for (const Entry& e : entries) out.push_back(e.id);
    return out;
}

bool SyncHistory::remembers(const UUID& easel) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.easels && std::any_of(e.easels->begin(), e.easels->end(), [&](const Easel& b) { return b.id == easel; });
    });
}

std::vector<UUID> SyncHistory::easelIDs() const {
    std::vector<UUID> out;
    for (const Entry& e : entries)
        if (e.easels) out.push_back(e.id);
    return out;
}

// Written as text around the document's own text: a history holds several whole documents,
// so no tree of JSON values is built for them either way.
std::string SyncHistory::encode() const {
    std::string out = R"({"entries":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (i) out += ',';
        out += R"({"id":")" + e.id.string() + R"(","document":)";
        SidebarCoding::write(out, e.document);
        // Growing a text of several whole documents costs more than writing it: make room for
        // the rest at once, guessing by the first.
        if (i == 0) out.reserve(out.size() * entries.size() + out.size() / 8);
        if (e.settings) out += R"(,"settings":)" + encodeJson(e.settings->toJSON());
        if (e.easels) {
            out += R"(,"easels":[)";
            for (std::size_t b = 0; b < e.easels->size(); ++b) {
                if (b) out += ',';
                out += encodeEaselText((*e.easels)[b]);
            }
            out += ']';
        }
        out += '}';
    }
    out += "]}";
    return out;
}

namespace {

using Members = std::vector<std::pair<std::string, std::string_view>>;

// Values are only delimited when split off; each is read strictly by its own reader, and any
// other member is checked here, so the whole text is checked once.
std::optional<Members> split(std::string_view text, std::initializer_list<std::string_view> known) {
    auto members = JsonScanner::memberSpans(text);
    if (!members) return std::nullopt;
    for (auto it = members->begin(); it != members->end(); ++it) {
        const bool read = std::find(known.begin(), known.end(), it->first) != known.end() &&
                          std::none_of(it + 1, members->end(), [&](const auto& later) { return later.first == it->first; });
        if (!read && !JsonScanner::isValid(it->second, true)) return std::nullopt;
    }
    return members;
}

std::optional<std::string_view> member(const Members& members, std::string_view key) {
    std::optional<std::string_view> out;
    for (const auto& [name, value] : members)
        if (name == key) out = value;  // the last of repeated keys, as the JSON parser reads them
    if (out && *out == "null") return std::nullopt;
    return out;
}

std::expected<SyncHistory::Entry, std::string> decodeEntry(std::string_view text) {
    const auto members = split(text, {"id", "document", "settings", "easels"});
    if (!members) return std::unexpected(std::string("it is not a JSON object"));
    SyncHistory::Entry entry;
    const auto id = member(*members, "id");
    if (!id) return std::unexpected(std::string("it has no id"));
    const auto idText = JsonScanner::decodeString(*id);
    const auto parsed = idText ? UUID::fromString(*idText) : std::nullopt;
    if (!parsed) return std::unexpected(std::string("its id is not a UUID"));
    entry.id = *parsed;

    const auto document = member(*members, "document");
    if (!document) return std::unexpected(std::string("it has no document"));
    try {
        entry.document = SidebarCoding::readDocument(*document);
    } catch (const JsonDecodingError& e) {
        return std::unexpected(fmt::format("its document cannot be read: {}", e.what()));
    }

    if (const auto settings = member(*members, "settings")) {
        auto json = parseJson(*settings);
        if (!json || !json->is_object()) return std::unexpected(std::string("its settings are not an object"));
        auto read = AppSettings::fromJSON(*json);
        if (!read) return std::unexpected(fmt::format("its settings cannot be read: {}", read.error()));
        entry.settings = std::move(*read);
    }
    if (const auto easels = member(*members, "easels")) {
        const auto boards = JsonScanner::elementSpans(*easels);
        if (!boards) return std::unexpected(std::string("its easels are not a list"));
        entry.easels.emplace();
        for (std::string_view board : *boards) {
            auto read = decodeEaselText(board);
            if (!read) return std::unexpected(fmt::format("one of its easels cannot be read: {}", read.error()));
            entry.easels->push_back(std::move(*read));
        }
    }
    return entry;
}

}  // namespace

std::expected<SyncHistory, std::string> SyncHistory::decode(std::string_view text) {
    const auto members = split(text, {"entries"});
    if (!members) return std::unexpected(std::string("The sync history is not a JSON object."));
    const auto list = member(*members, "entries");
    const auto entries = list ? JsonScanner::elementSpans(*list) : std::nullopt;
    if (!entries) return std::unexpected(std::string("The sync history has no list of entries."));
    SyncHistory out;
    out.entries.reserve(entries->size());
    for (std::size_t i = 0; i < entries->size(); ++i) {
        auto entry = decodeEntry((*entries)[i]);
        if (!entry) return std::unexpected(fmt::format("Entry {} of the sync history cannot be read: {}.", i + 1, entry.error()));
        out.entries.push_back(std::move(*entry));
    }
    return out;
}

}  // namespace morvane
