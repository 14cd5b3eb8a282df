/*
 * Keeps recently synced sidebar states, finds among them the base for a merge, and turns the whole
 * list into JSON text and back. The lookups scan `entries` from the front, and the base lookups
 * walk the parents a manifest names until one fits. decode reads in one pass with a single
 * JsonReader that decodeEntry shares, so each callback has to consume the value it was called for.
 * A broken entry is only reported once the reader has got through the whole text, so broken syntax
 * further on takes precedence.
 */
#include "MorvaneCore/Sync/SyncHistory.h"

#include <algorithm>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/JsonReader.h"
#include "MorvaneCore/Foundation/JsonScanner.h"
#include "MorvaneCore/Sidebar/SidebarCoding.h"

namespace morvane {

void SyncHistory::remember(const UUID& id, SidebarDocument document, std::optional<AppSettings> settings,
                           std::optional<std::vector<Easel>> easels) {
    // Erasing first makes remembering a known id a move to the front: with 8 entries and one of
    // them named again, the count stays at 8 and no other state is pushed out.
    std::erase_if(entries, [&](const Entry& e) { return e.id == id; });
    entries.insert(entries.begin(), Entry{id, std::move(document), std::move(settings), std::move(easels)});
    if (entries.size() > limit) entries.resize(limit);
}

// The pointer leads into `entries`, as do those the public lookups return, so it must be used or
// copied before the next remember shifts the list.
const SyncHistory::Entry* SyncHistory::entry(const UUID& id) const {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
}

// No parent list, an empty one and a list of ids that are not remembered all give null, so a
// caller cannot tell them apart.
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
    // An entry remembered without settings gives null even if a later parent has some, which keeps
    // the settings base in the same state as the document base.
    return found && found->settings ? &*found->settings : nullptr;
}

const std::vector<Easel>* SyncHistory::baseEasels(const SyncManifest& manifest) const {
    // Unlike with settings, a remembered parent without boards is passed over: for parents A and
    // B, where only B has boards, B's list is returned. An empty list still counts as having
    // boards.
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

// Gives ids of states, not of boards: those whose entry carries a board list, even an empty one.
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
        // An absent part leaves its key out, so it reads back as absent, while an empty board list
        // is written as [] and stays a list.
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

// Read in one pass: the documents straight from the reader, settings and boards by their own
// readers once passed over, anything else checked and passed over. A key given twice counts the
// last time, as the JSON parser reads it; an earlier one need only be JSON.
//
// What one member of the entry holds, or why it cannot be read; a later member of the same name
// replaces it.
template <class T>
struct Read {
    std::optional<T> value;
    std::optional<std::string> reason;

    template <class F>
    void from(JsonReader& r, F&& read) {
        value.reset();
        reason.reset();
        // Null counts as not given. What an earlier member of the same name left is already
        // cleared, so a null id after a good one leaves the entry without an id.
        if (r.null()) return;
        reason = r.readOrPassOver([&] { value = read(); });
        // A failed reading must leave no value behind, so at most one of `value` and `reason` is
        // set.
        if (reason) value.reset();
    }
};

// `expectedItems`: the states remembered are of one sidebar, each about the size of the one before.
std::expected<SyncHistory::Entry, std::string> decodeEntry(JsonReader& r, std::size_t expectedItems) {
    if (r.kind() != JsonReader::Kind::object) {
        r.skip();
        return std::unexpected(std::string("it is not a JSON object"));
    }
    Read<UUID> id;
    Read<SidebarDocument> document;
    Read<std::string_view> settings, easels;
    // A bad member does not end the reading: its reason is kept and judged after the whole object,
    // since a later member of the same name may still replace it.
    r.object([&](std::string_view key) {
        if (key == "id") {
            id.from(r, [&] {
                if (r.kind() != JsonReader::Kind::string) throw JsonDecodingError("its id is not a UUID");
                std::string scratch;
                const auto parsed = UUID::fromString(r.stringView(scratch));
                if (!parsed) throw JsonDecodingError("its id is not a UUID");
                return *parsed;
            });
        } else if (key == "document") {
            document.from(r, [&] {
                try {
                    return SidebarCoding::readDocument(r, expectedItems);
                } catch (const JsonSyntaxError&) {
                    // Rethrown as it is, so that the catch below does not word broken syntax as a
                    // fault of the document.
                    throw;
                } catch (const std::exception& e) {
                    throw JsonDecodingError(fmt::format("its document cannot be read: {}", e.what()));
                }
            });
        } else if (key == "settings") {
            // Only the span of text is kept here. It is parsed after the object has been read, so
            // an earlier duplicate is never decoded.
            settings.from(r, [&] { return r.skip(); });
        } else if (key == "easels") {
            easels.from(r, [&] { return r.skip(); });
        } else {
            r.skip();
        }
    });

    SyncHistory::Entry entry;
    // The reason is looked at before the missing value, because a failed reading leaves no value
    // either and would otherwise be reported as an absent id.
    if (id.reason) return std::unexpected(*id.reason);
    if (!id.value) return std::unexpected(std::string("it has no id"));
    entry.id = *id.value;
    if (document.reason) return std::unexpected(*document.reason);
    if (!document.value) return std::unexpected(std::string("it has no document"));
    entry.document = std::move(*document.value);

    if (settings.value) {
        auto json = parseJson(*settings.value);
        if (!json || !json->is_object()) return std::unexpected(std::string("its settings are not an object"));
        auto read = AppSettings::fromJSON(*json);
        if (!read) return std::unexpected(fmt::format("its settings cannot be read: {}", read.error()));
        entry.settings = std::move(*read);
    }
    if (easels.value) {
        const auto boards = JsonScanner::elementSpans(*easels.value);
        if (!boards) return std::unexpected(std::string("its easels are not a list"));
        entry.easels.emplace();
        entry.easels->reserve(boards->size());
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
    constexpr std::string_view notJSON = "The sync history is not JSON.";
    // The history never recurses itself: only what is read inside it has a nesting limit.
    JsonReader r(text, JsonReader::unlimited);
    try {
        if (r.kind() != JsonReader::Kind::object) {
            r.skip();
            r.finish();
            return std::unexpected(std::string("The sync history is not a JSON object."));
        }
        // Each entry in turn; a later list of entries replaces an earlier one.
        std::optional<SyncHistory> out;
        std::optional<std::string> fault;
        r.object([&](std::string_view key) {
            if (key != "entries") {
                r.skip();
                return;
            }
            // Cleared before the kind is checked: if the last `entries` is null or not an array,
            // an earlier good list no longer counts and the history is refused for having no list.
            out.reset();
            fault.reset();
            if (r.kind() != JsonReader::Kind::array) {
                r.skip();
                return;
            }
            out.emplace();
            // `index` counts from 1 for the message. `expectedItems` is 0 for the first entry and
            // then the item count of the entry before: after one with 300 items, 300 is passed for
            // the next.
            std::size_t index = 0, expectedItems = 0;
            r.array([&] {
                ++index;
                // Later entries are still passed over, which keeps the reader in step, and the
                // first fault in the list stays the one reported.
                if (fault) {
                    r.skip();
                    return;
                }
                auto entry = decodeEntry(r, expectedItems);
                if (!entry) {
                    fault = fmt::format("Entry {} of the sync history cannot be read: {}.", index, entry.error());
                    return;
                }
                expectedItems = entry->document.items.size();
                out->entries.push_back(std::move(*entry));
            });
        });
        r.finish();
        if (fault) return std::unexpected(*fault);
        if (!out) return std::unexpected(std::string("The sync history has no list of entries."));
        return std::move(*out);
    } catch (const JsonSyntaxError&) {
        return std::unexpected(std::string(notJSON));
    } catch (const JsonDecodingError& e) {
        return std::unexpected(fmt::format("The sync history cannot be read: {}.", e.what()));
    }
}

}  // namespace morvane
