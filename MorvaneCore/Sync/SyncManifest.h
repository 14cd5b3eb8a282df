#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sync/SyncRecord.h"

namespace morvane {

// Names the writer of the bundle in the sync folder and the hash of each of its files. Dates
// use the sync date coding, so a device knows its own `writtenAt` again after reading it back.
struct SyncManifest {
    static constexpr std::int64_t currentVersion = 1;

    std::int64_t version = currentVersion;
    std::string device;
    std::string deviceID;  // derived one way from the device seed, never the seed
    Date writtenAt{};
    std::map<std::string, std::string> files;  // data file name -> content hash
    std::optional<UUID> id;
    std::optional<std::vector<UUID>> parentIDs;
    std::optional<std::map<std::string, Date>> autoArchived;  // keyed by upper-case tab id
    std::optional<std::map<std::string, std::string>> easels;  // easel path -> content hash
    std::optional<std::vector<UUID>> easelParentIDs;
    std::optional<std::map<std::string, Date>> phonePins;  // keyed by upper-case request id

    // The upper-case keys from ids; an absent map stays absent.
    static std::optional<std::map<std::string, Date>> keyed(const std::optional<std::map<UUID, Date>>& byID);
    // The ids read back; a key that is no id is left out.
    std::map<UUID, Date> autoArchivedTabs() const;
    // The phone pin requests handled, each with when it was first handled.
    std::map<UUID, Date> phonePinsHandled() const;

    bool operator==(const SyncManifest&) const = default;
};

// Strict: a missing or mistyped required key, or a mistyped optional one, throws JsonDecodingError.
void to_json(Json& j, const SyncManifest& manifest);
void from_json(const Json& j, SyncManifest& manifest);

// Who wrote a bundle, when, and how much its sidebar holds.
struct SyncBundleSummary {
    std::string device;
    Date writtenAt{};
    std::int64_t spaces = 0;
    std::int64_t tabs = 0;  // every tab item, wherever it sits

    static SyncBundleSummary of(const SyncManifest& manifest, const SidebarDocument& document);
    bool operator==(const SyncBundleSummary&) const = default;
};

}  // namespace morvane
