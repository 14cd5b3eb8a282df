/*
 * Judges the state of the sync folder from facts the caller has gathered, without touching the
 * disk. `folderState` combines the manifest, the file states and the hashes into one verdict,
 * using the same checks that `isLacking` and `isComplete` offer separately. Further functions
 * decide whose manifest it is, whether to apply it and what to do with each board. Only
 * `SyncMixWait` carries state from call to call: the contents it last saw and since when.
 */
#include "MorvaneCore/Sync/SyncFolderState.h"

#include <algorithm>
#include <chrono>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Sync/SettingsSync.h"

namespace morvane {

bool SyncMixWait::shouldRewrite(const SyncFolderHashes& hashes, Date now, bool wroteManifest, bool lacking, bool synced) {
    // A call that starts the watch anew measures zero seconds and so returns false.
    if (!seen || *seen != hashes || !since || now < *since) {
        seen = hashes;
        since = now;
    }
    double delay = writerDelay;
    // For contents unchanged since second 100, the device that wrote the manifest may rewrite at
    // 160. Another one may at 220, or at 700 if files are lacking, and not before it has synced.
    // The watch runs on even while `synced` is false.
    if (!wroteManifest) {
        if (!synced) return false;
        delay = lacking ? otherLackingDelay : otherDelay;
    }
    return std::chrono::duration<double>(now - *since).count() >= delay;
}

namespace SettingsSync {

namespace {

bool isThere(const SyncFolderFiles& files, const std::string& name) {
    auto it = files.find(name);
    // A file still downloading counts as there; callers that care check `anyDownloading` first.
    return it != files.end() && it->second.kind != SyncFileState::Kind::missing;
}

bool lacksFile(const SyncManifest& manifest, const SyncFolderFiles& files) {
    for (const auto& [name, hash] : manifest.files)
        if (!isThere(files, name)) return true;
    // A board key that `easelPath` refuses counts as lacking whatever the folder holds, since such
    // a path must not be joined to the folder's path.
    if (manifest.easels)
        for (const auto& [path, hash] : *manifest.easels)
            if (!easelPath(path) || !isThere(files, path)) return true;
    return false;
}

bool anyDownloading(const SyncFolderFiles& files) {
    return std::any_of(files.begin(), files.end(), [](const auto& f) { return f.second.kind == SyncFileState::Kind::downloading; });
}

bool holds(const SyncFolderHashes& hashes, const std::string& name, const std::string& hash) {
    auto it = hashes.find(name);
    return it != hashes.end() && it->second == hash;
}

}  // namespace

std::optional<std::int64_t> manifestVersion(std::string_view bytes) {
    const auto json = parseJson(bytes);
    if (!json || !json->is_object()) return std::nullopt;
    const auto it = json->find("version");
    if (it == json->end()) return std::nullopt;
    return jsonDecode<std::int64_t>(*it);
}

bool isComplete(const SyncManifest& manifest, const SyncFolderHashes& hashes) {
    if (manifest.files.empty()) return false;
    // Only what the manifest names is checked; extra files in the folder do not matter.
    for (const auto& [name, hash] : manifest.files)
        if (!holds(hashes, name, hash)) return false;
    if (manifest.easels)
        for (const auto& [path, hash] : *manifest.easels)
            if (!easelPath(path) || !holds(hashes, path, hash)) return false;
    return true;
}

bool isLacking(const SyncManifestState& manifest, const SyncFolderFiles& files) {
    if (manifest.kind != SyncManifestState::Kind::read || !manifest.manifest || manifest.manifest->version > SyncManifest::currentVersion) return false;
    if (anyDownloading(files)) return false;
    return lacksFile(*manifest.manifest, files);
}

SyncFolderState folderState(const SyncManifestState& manifest, const SyncFolderFiles& files, bool readable) {
    using Kind = SyncManifestState::Kind;
    // Comes first because a download under way makes any other verdict premature, even when the
    // manifest is missing or unreadable.
    if (manifest.kind == Kind::downloading || anyDownloading(files)) return SyncFolderState::arriving;
    if (manifest.kind == Kind::missing) return SyncFolderState::empty;
    // An unreadable manifest can still show a version above the current one, which tells a newer
    // format from a damaged or half-written file.
    if (manifest.kind == Kind::unreadable || !manifest.manifest)
        return manifest.version && *manifest.version > SyncManifest::currentVersion ? SyncFolderState::newer : SyncFolderState::mixed;
    const SyncManifest& m = *manifest.manifest;
    // Checked before the file list, so a newer manifest is not judged by this version's rules.
    if (m.version > SyncManifest::currentVersion) return SyncFolderState::newer;
    // Absent files mean the rest is still on its way. Files that are all there but differ in hash
    // make the folder mixed instead.
    if (lacksFile(m, files)) return SyncFolderState::arriving;
    SyncFolderHashes hashes;
    for (const auto& [name, state] : files)
        if (state.kind == SyncFileState::Kind::present) hashes.emplace(name, state.hash);
    if (!isComplete(m, hashes)) return SyncFolderState::mixed;
    return readable ? SyncFolderState::whole : SyncFolderState::newer;
}

bool isOwn(const SyncManifest& manifest, std::string_view deviceID, const std::optional<std::string>& legacyDeviceID,
           const SyncManifest* lastWritten) {
    if (manifest.deviceID == deviceID) return true;
    // The legacy seed takes no user, so several users of one machine can share that id. Matching
    // it alone is not enough; the id and the time of the last written manifest must agree too.
    if (!legacyDeviceID || manifest.deviceID != *legacyDeviceID) return false;
    if (!lastWritten || lastWritten->deviceID != *legacyDeviceID) return false;
    if (lastWritten->id != manifest.id) return false;  // both absent pass
    return lastWritten->writtenAt == manifest.writtenAt;
}

bool shouldApply(const SyncManifest& remote, const SyncManifest* lastApplied, std::string_view deviceID) {
    if (remote.deviceID == deviceID) return false;
    if (remote.version > SyncManifest::currentVersion) return false;
    // The comparison is strict, so a manifest with the same time as the last applied one is not
    // applied again.
    return !lastApplied || lastApplied->writtenAt < remote.writtenAt;
}

SyncEaselChoice easelChoice(bool readable, bool lastCopy, bool remembered) {
    // The order sets the priority: a readable board is sent even if an earlier copy exists, and
    // `remembered` matters only when there is neither.
    if (readable) return SyncEaselChoice::send;
    if (lastCopy) return SyncEaselChoice::carry;
    return remembered ? SyncEaselChoice::hold : SyncEaselChoice::leaveOut;
}

SyncEaselChoice unlistedEaselsChoice(bool missing) { return missing ? SyncEaselChoice::leaveOut : SyncEaselChoice::hold; }

}  // namespace SettingsSync

}  // namespace morvane
