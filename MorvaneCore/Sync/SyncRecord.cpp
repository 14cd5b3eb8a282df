/*
 * Flattens the pinned part of a sidebar into records of its folders and tabs, and works out which
 * records to send after an edit. Both sides of a comparison go through the same walk, flatten,
 * with the same time, and are then matched by id. Dates are cut to whole milliseconds before they
 * enter a record, so one read back from JSON compares equal to the one in memory. When two
 * versions of a record meet, winner decides by time.
 */
#include "MorvaneCore/Sync/SyncRecord.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace SyncDate {

// Floor goes towards the past on both sides of the epoch: 1.2349 s becomes 1.234 s, and half a
// millisecond before the epoch becomes -1 ms. json floors the same way, so rounding first does not
// change the stored count.
Date rounded(Date date) {
    return std::chrono::time_point_cast<Date::duration>(std::chrono::floor<std::chrono::milliseconds>(date));
}

Json json(Date date) {
    return std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

Date require(const Json& j, std::string_view key) {
    const auto ms = jsonRequire<std::int64_t>(j, key);
    // The clock holds about ±292 years in nanoseconds; a count beyond it is no date it can keep.
    constexpr std::int64_t limit = 9'000'000'000'000;
    // Has to come before the conversion, which multiplies by a million: the limit itself becomes 9
    // x 10^18 ns, just below the 64-bit maximum of about 9.22 x 10^18.
    if (ms < -limit || ms > limit) throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\"");
    return Date{std::chrono::duration_cast<Date::duration>(std::chrono::milliseconds{ms})};
}

}  // namespace SyncDate

// Position counts as content, so one insertion also marks the siblings after it: a tab put before
// A and B moves them from 0 and 1 to 1 and 2, and changes sends all three.
bool SyncRecord::sameContent(const SyncRecord& other) const {
    return kind == other.kind && spaceID == other.spaceID && parentID == other.parentID && position == other.position &&
           title == other.title && url == other.url && deleted == other.deleted;
}

void to_json(Json& j, const SyncRecord& record) {
    j = Json::object();
    j["id"] = record.id;
    j["kind"] = rawValue(record.kind);
    j["spaceID"] = record.spaceID;
    j["spaceTitle"] = record.spaceTitle;
    if (record.parentID) j["parentID"] = *record.parentID;
    j["position"] = record.position;
    j["title"] = record.title;
    if (record.url) j["url"] = *record.url;
    j["modifiedAt"] = SyncDate::json(record.modifiedAt);
    j["deleted"] = record.deleted;
}

namespace {

UUID requireUUID(const Json& j, std::string_view key) {
    const auto text = jsonRequire<std::string>(j, key);
    auto id = UUID::fromString(text);
    if (!id) throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\"");
    return *id;
}

}  // namespace

void from_json(const Json& j, SyncRecord& record) {
    if (!j.is_object()) throw JsonDecodingError("a sync record is not an object");
    // Read into a local first, so a throw leaves the caller's record untouched.
    SyncRecord out;
    out.id = requireUUID(j, "id");
    const auto kind = enumFromRaw<SyncRecord::Kind>(jsonRequire<std::string>(j, "kind"));
    if (!kind) throw JsonDecodingError("unreadable value for key \"kind\"");
    out.kind = *kind;
    out.spaceID = requireUUID(j, "spaceID");
    out.spaceTitle = jsonRequire<std::string>(j, "spaceTitle");
    if (const auto parent = jsonRequireIfPresent<std::string>(j, "parentID")) {
        auto id = UUID::fromString(*parent);
        if (!id) throw JsonDecodingError("unreadable value for key \"parentID\"");
        out.parentID = *id;
    }
    out.position = jsonRequire<double>(j, "position");
    out.title = jsonRequire<std::string>(j, "title");
    out.url = jsonRequireIfPresent<std::string>(j, "url");
    out.modifiedAt = SyncDate::require(j, "modifiedAt");
    out.deleted = jsonRequire<bool>(j, "deleted");
    record = std::move(out);
}

namespace MobileSync {

namespace {

// The records in the order they were made, each id once at the place of its first record. An
// id stands for its first item, so the item's place in the document finds its record.
struct Flattened {
    std::vector<SyncRecord> list;
    std::vector<std::size_t> slot;  // item index -> place in `list`
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // A second visit replaces the content but keeps the place: an item first stored at place 2 and
    // met again later stays at 2, with the later parent and position.
    void store(SyncRecord record, std::size_t item) {
        if (slot[item] != none) {
            list[slot[item]] = std::move(record);
            return;
        }
        slot[item] = list.size();
        list.push_back(std::move(record));
    }
    // Id to place, for comparing two walks.
    std::unordered_map<UUID, std::size_t> places() const {
        std::unordered_map<UUID, std::size_t> out;
        out.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) out.emplace(list[i].id, i);
        return out;
    }
};

Flattened flatten(const SidebarDocument& document, Date at) {
    const Date stamp = SyncDate::rounded(at);
    // The pointers lead into `document.items`, and the walk subtracts its start from them to get
    // an item's index, so they must not point at copies.
    std::unordered_map<UUID, const SidebarItem*> byID;
    byID.reserve(document.items.size());
    for (const auto& item : document.items) byID.emplace(item.id, &item);  // the first one stays

    Flattened out;
    out.list.reserve(document.items.size());
    out.slot.assign(document.items.size(), Flattened::none);
    for (const Space& space : document.spaces) {
        // Depth first without recursion; a folder already on the way down is a cycle and is skipped.
        struct Frame {
            const SidebarItem* item;
            // What the children of this item get as parentID. It is empty for the pinned
            // container, so its direct children are recorded without a parent.
            std::optional<UUID> parent;
            std::size_t next;
        };
        auto root = byID.find(space.pinnedContainerID);
        // A space whose container is not among the items adds no records, and the walk goes on
        // with the next space.
        if (root == byID.end()) continue;
        std::vector<Frame> stack{{root->second, std::nullopt, 0}};
        std::unordered_set<UUID> onPath{space.pinnedContainerID};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.item->children.size()) {
                // Off the path once finished, so a folder listed in two places is walked both
                // times, and only one inside itself is refused.
                onPath.erase(frame.item->id);
                stack.pop_back();
                continue;
            }
            // Advanced before any `continue`, or a skipped child would be tried for ever. The
            // index is also the position, so skipped children leave gaps: two tabs around an
            // unknown id get 0 and 2.
            const std::size_t i = frame.next++;
            // Copied out with the index above, since `frame` must not be used after the push_back
            // below, which may reallocate the stack.
            const std::optional<UUID> parent = frame.parent;
            auto it = byID.find(frame.item->children[i]);
            if (it == byID.end()) continue;
            const SidebarItem& child = *it->second;
            SyncRecord record{.id = child.id, .kind = SyncRecord::Kind::folder, .spaceID = space.id,
                              .spaceTitle = space.title(), .parentID = parent, .position = static_cast<double>(i),
                              .title = "", .url = std::nullopt, .modifiedAt = stamp, .deleted = false};
            if (child.isFolder()) {
                if (!onPath.insert(child.id).second) continue;  // a folder inside itself is not recorded again
                record.title = child.title.value_or("");
                // Stored before the folder's children are walked, so on a first visit its record
                // stands ahead of those it leads to.
                out.store(std::move(record), static_cast<std::size_t>(&child - document.items.data()));
                stack.push_back({&child, child.id, 0});
            } else if (const TabData* tab = child.tab()) {
                record.kind = SyncRecord::Kind::tab;
                // A title set on the item wins, even an empty one, then the home title, then the
                // saved one.
                record.title = child.title ? *child.title : tab->homeTitle ? *tab->homeTitle : tab->savedTitle;
                record.url = tab->savedURL;
                out.store(std::move(record), static_cast<std::size_t>(&child - document.items.data()));
            }
        }
    }
    return out;
}

}  // namespace

std::unordered_map<UUID, SyncRecord> records(const SidebarDocument& document, Date at) {
    Flattened flat = flatten(document, at);
    std::unordered_map<UUID, SyncRecord> out;
    out.reserve(flat.list.size());
    for (auto& record : flat.list) out.emplace(record.id, std::move(record));
    return out;
}

std::vector<SyncRecord> recordList(const SidebarDocument& document, Date at) { return std::move(flatten(document, at).list); }

std::vector<SyncRecord> changes(const SidebarDocument& before, const SidebarDocument& after, Date at) {
    const Flattened old = flatten(before, at);
    const Flattened now = flatten(after, at);
    const auto oldAt = old.places();
    // Marks the old records that are still there. Those left unmarked become deletion markers that
    // keep their last title, parent and position.
    std::vector<bool> kept(old.list.size(), false);
    std::vector<SyncRecord> out;
    for (const auto& record : now.list) {
        auto it = oldAt.find(record.id);
        if (it != oldAt.end()) kept[it->second] = true;
        if (it == oldAt.end() || !old.list[it->second].sameContent(record)) out.push_back(record);
    }
    const Date stamp = SyncDate::rounded(at);
    for (std::size_t i = 0; i < old.list.size(); ++i) {
        if (kept[i]) continue;
        SyncRecord marker = old.list[i];
        marker.deleted = true;
        marker.modifiedAt = stamp;
        out.push_back(std::move(marker));
    }
    // Stable, so ties keep the order built above: when tab A is removed from A, B, then B, now at
    // 0, goes before A's marker, also at 0. Positions count within one parent, so records of
    // different folders are interleaved.
    std::stable_sort(out.begin(), out.end(), [](const SyncRecord& a, const SyncRecord& b) {
        if (a.kind != b.kind) return a.kind == SyncRecord::Kind::folder;
        return a.position < b.position;
    });
    return out;
}

// On equal times an arriving deletion wins and otherwise the held version stays, so receiving the
// same live record again changes nothing. The result refers to one of the arguments, so both must
// outlive its use.
const SyncRecord& winner(const std::optional<SyncRecord>& held, const SyncRecord& arriving) {
    if (!held) return arriving;
    if (held->modifiedAt == arriving.modifiedAt) return arriving.deleted ? arriving : *held;
    return arriving.modifiedAt > held->modifiedAt ? arriving : *held;
}

}  // namespace MobileSync

}  // namespace morvane
