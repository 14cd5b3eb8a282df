#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Sync/SyncManifest.h"

// What a device sees in the sync folder and what it decides there. The front end gathers the
// facts (which files are there with their hashes, which are still downloading, the manifests
// it last wrote and applied, the time); these only decide.
namespace morvane {

// One file of the folder; equal when of one kind and, when present, of one hash.
struct SyncFileState {
    enum class Kind { present, missing, downloading };
    Kind kind = Kind::missing;
    std::string hash;  // present only

    static SyncFileState present(std::string hash) { return {Kind::present, std::move(hash)}; }
    static SyncFileState missing() { return {Kind::missing, {}}; }
    static SyncFileState downloading() { return {Kind::downloading, {}}; }  // only its placeholder is there
    bool operator==(const SyncFileState&) const = default;
};

// The folder's manifest file.
struct SyncManifestState {
    enum class Kind { unreadable, read, missing, downloading };
    Kind kind = Kind::missing;
    std::optional<std::int64_t> version;  // unreadable: the version still legible in it
    std::optional<SyncManifest> manifest;  // read

    static SyncManifestState unreadable(std::optional<std::int64_t> version) { return {Kind::unreadable, version, {}}; }
    static SyncManifestState read(SyncManifest manifest) { return {Kind::read, {}, std::move(manifest)}; }
    static SyncManifestState missing() { return {Kind::missing, {}, {}}; }
    static SyncManifestState downloading() { return {Kind::downloading, {}, {}}; }
    bool operator==(const SyncManifestState&) const = default;
};

// The verdict on the whole folder.
enum class SyncFolderState { empty, arriving, whole, mixed, newer };

// What the writer of a bundle does with one easel board.
enum class SyncEaselChoice { send, carry, hold, leaveOut };

// File name or easel path (the manifest's keys) to the state of that file in the folder.
using SyncFolderFiles = std::map<std::string, SyncFileState>;
// File name or easel path to the hash of each file that is present.
using SyncFolderHashes = std::map<std::string, std::string>;

// One wait while the folder does not settle, before this device writes its own bundle over it.
struct SyncMixWait {
    static constexpr double writerDelay = 60;  // seconds
    static constexpr double otherDelay = 120;
    static constexpr double otherLackingDelay = 600;

    std::optional<SyncFolderHashes> seen;
    std::optional<Date> since;

    // Watches anew when the contents changed or `now` lies before the watch began; true once
    // the same contents have stood for the delay that fits.
    bool shouldRewrite(const SyncFolderHashes& hashes, Date now, bool wroteManifest, bool lacking, bool synced);
    void reset() { *this = {}; }
    bool operator==(const SyncMixWait&) const = default;
};

namespace SettingsSync {

// The integer under "version" of a JSON object, whatever else the text holds; none otherwise.
std::optional<std::int64_t> manifestVersion(std::string_view bytes);

SyncFolderState folderState(const SyncManifestState& manifest, const SyncFolderFiles& files, bool readable);
// Every file and board the manifest names is present with its hash; an empty `files` never is.
bool isComplete(const SyncManifest& manifest, const SyncFolderHashes& hashes);
// A readable manifest names files that are not there, while nothing is downloading.
bool isLacking(const SyncManifestState& manifest, const SyncFolderFiles& files);
// Under the legacy id, only the very manifest this device last wrote is its own.
bool isOwn(const SyncManifest& manifest, std::string_view deviceID, const std::optional<std::string>& legacyDeviceID,
           const SyncManifest* lastWritten);
bool shouldApply(const SyncManifest& remote, const SyncManifest* lastApplied, std::string_view deviceID);
SyncEaselChoice easelChoice(bool readable, bool lastCopy, bool remembered);
SyncEaselChoice unlistedEaselsChoice(bool missing);

}  // namespace SettingsSync

}  // namespace morvane
