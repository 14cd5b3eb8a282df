#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

// The one date coding of record sync's stored values: whole milliseconds since the Unix epoch
// as a JSON integer. Records, engine state and manifests compare dates for equality across
// launches, so every date is rounded to the millisecond before it is kept in memory.
namespace SyncDate {
Date rounded(Date date);
Json json(Date date);
Date require(const Json& j, std::string_view key);  // throws JsonDecodingError
}  // namespace SyncDate

// One pinned tab or folder as sent to the other devices.
struct SyncRecord {
    enum class Kind { folder, tab };

    UUID id;
    Kind kind = Kind::tab;
    UUID spaceID;
    std::string spaceTitle;
    std::optional<UUID> parentID;
    double position = 0;
    std::string title;
    std::optional<std::string> url;
    Date modifiedAt{};
    bool deleted = false;

    // Whether anything worth sending differs; the id, space title and time are not looked at.
    bool sameContent(const SyncRecord& other) const;
    bool operator==(const SyncRecord&) const = default;
};

template <> struct RawNames<SyncRecord::Kind> { static constexpr std::array<std::string_view, 2> names{"folder", "tab"}; };

// Strict: a missing required key, a wrong type or an unknown kind throws JsonDecodingError.
void to_json(Json& j, const SyncRecord& record);
void from_json(const Json& j, SyncRecord& record);

namespace MobileSync {

// The records of everything under the spaces' pinned containers, stamped with `at` (rounded).
std::unordered_map<UUID, SyncRecord> records(const SidebarDocument& document, Date at);
// The same as a list, each id once, in the order of a depth-first walk of the spaces.
std::vector<SyncRecord> recordList(const SidebarDocument& document, Date at);
// What to send after `before` became `after`: folders first, then by position.
std::vector<SyncRecord> changes(const SidebarDocument& before, const SidebarDocument& after, Date at);
// Between the version held and the one that arrives.
const SyncRecord& winner(const std::optional<SyncRecord>& held, const SyncRecord& arriving);

// Applies other devices' records to the document; new items are stamped `now`. A tab record
// whose address is not a web address is left out.
void apply(const std::vector<SyncRecord>& records, SidebarDocument& document, Date now);

}  // namespace MobileSync

}  // namespace morvane
