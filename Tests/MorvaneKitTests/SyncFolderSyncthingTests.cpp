#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <glib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Sync/SyncFolderState.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"
#include "Tests/Support/SyncthingPair.h"

using namespace morvane;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> dataFiles{"sidebar.json", "settings.json"};

std::string sha256(const std::string& bytes) {
    g_autofree char* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    return hex;
}

// What a writer puts in one file of its bundle: enough to tell whose bundle, and which, it is.
std::string content(const std::string& writer, int round, const std::string& file) {
    return encodeJson(Json{{"writer", writer}, {"round", round}, {"file", file}});
}

SyncManifest manifestOf(const std::string& writer, int round, Date writtenAt) {
    SyncManifest m;
    m.device = "Device " + writer;
    m.deviceID = writer;
    m.writtenAt = writtenAt;
    for (const auto& name : dataFiles) m.files[name] = sha256(content(writer, round, name));
    return m;
}

// A writer's bundle as it writes it: the data files first, the manifest that names them last.
void writeBundle(const fs::path& folder, const std::string& writer, int round, Date writtenAt) {
    for (const auto& name : dataFiles) ASSERT_TRUE(writeFileAtomically(folder / name, content(writer, round, name)));
    ASSERT_TRUE(writeFileAtomically(folder / "manifest.json", encodeJson(Json(manifestOf(writer, round, writtenAt)))));
}

// The facts the front end gathers from one folder: a name with Syncthing's temporary file beside
// it is still downloading.
struct Seen {
    SyncManifestState manifest;
    SyncFolderFiles files;
    SyncFolderHashes hashes;
    std::map<std::string, std::string> bytes;
};

bool downloading(const fs::path& folder, const std::string& name) { return fs::exists(folder / (".syncthing." + name + ".tmp")); }

Seen look(const fs::path& folder) {
    Seen seen;
    if (downloading(folder, "manifest.json")) seen.manifest = SyncManifestState::downloading();
    else if (auto text = readFile(folder / "manifest.json"); !text) seen.manifest = SyncManifestState::missing();
    else {
        try {
            seen.manifest = SyncManifestState::read(Json::parse(*text).get<SyncManifest>());
        } catch (const std::exception&) {
            seen.manifest = SyncManifestState::unreadable(SettingsSync::manifestVersion(*text));
        }
    }
    for (const auto& name : dataFiles) {
        if (downloading(folder, name)) {
            seen.files[name] = SyncFileState::downloading();
        } else if (auto text = readFile(folder / name)) {
            seen.files[name] = SyncFileState::present(sha256(*text));
            seen.hashes[name] = sha256(*text);
            seen.bytes[name] = *text;
        } else {
            seen.files[name] = SyncFileState::missing();
        }
    }
    return seen;
}

// Watches both folders while Syncthing works: whenever a folder reads as whole, every file in it
// is of the bundle its manifest names, so applying it could never mix two writers.
struct Watch {
    test::SyncthingPair& pair;
    std::set<SyncFolderState> states[2];
    std::string mixedApplied;

    // What the side shows, its verdict kept.
    Seen check(int side) {
        const Seen seen = look(pair.folder(side));
        const SyncFolderState state = SettingsSync::folderState(seen.manifest, seen.files, true);
        states[side].insert(state);
        if (state != SyncFolderState::whole) return seen;
        const SyncManifest& m = *seen.manifest.manifest;
        if (!SettingsSync::isComplete(m, seen.hashes)) mixedApplied += "\nwhole but not complete on side " + std::to_string(side);
        for (const auto& [name, text] : seen.bytes) {
            const Json file = Json::parse(text);
            if (file["writer"] != m.deviceID) mixedApplied += "\n" + name + " of " + file["writer"].get<std::string>() + " under " + m.deviceID;
        }
        return seen;
    }
    // Until `done` holds of what both folders show, checking them at every turn of the loop;
    // false once Syncthing says both sides have settled without it.
    bool until(const std::function<bool(const Seen&, const Seen&)>& done) {
        // Judged on the same look that is kept, so no verdict on the way goes unseen.
        return pair.waitUntil([&] {
            const Seen a = check(0), b = check(1);
            return done(a, b);
        });
    }
};

// What both folders hold, for a failure message: each file's writer and round.
std::string held(const fs::path& a, const fs::path& b) {
    std::string out;
    for (const auto& [side, folder] : {std::pair{"a", a}, std::pair{"b", b}}) {
        out += std::string("--- ") + side + " holds:";
        for (const auto& name : {std::string("manifest.json"), dataFiles[0], dataFiles[1]}) {
            const auto text = readFile(folder / name);
            out += " " + name + "=" + (text ? text->substr(0, 160) : std::string("(none)"));
            if (downloading(folder, name)) out += " (downloading)";
        }
        out += "\n";
    }
    return out;
}

bool sameBundle(const Seen& a, const Seen& b) {
    return a.manifest.kind == SyncManifestState::Kind::read && a.manifest == b.manifest && a.files == b.files &&
           std::all_of(a.files.begin(), a.files.end(), [](const auto& f) { return f.second.kind == SyncFileState::Kind::present; });
}

}  // namespace

// Two devices write their bundles at once. Syncthing settles each file on its own, by its time, so
// the folders come to hold one writer's manifest beside the other's files: a mixed folder, which
// neither applies. After its wait the manifest's writer writes its bundle whole over it; the other
// side applies that only once all of it has arrived.
TEST(SyncFolderSyncthing, TwoWritersNeverHaveAMixedBundleApplied) {
    test::ScratchFolder scratch("sync-writers");
    const fs::path a = scratch.folder / "shared-a", b = scratch.folder / "shared-b";
    fs::create_directories(a);
    fs::create_directories(b);
    const Date t0 = std::chrono::system_clock::now() - 1h;
    writeBundle(a, "A", 1, t0 + 10s);
    writeBundle(b, "B", 1, t0);
    // A's manifest is the newer file, B's data files are: each file goes its own way.
    const auto old = fs::file_time_type::clock::now() - 1h;
    fs::last_write_time(a / "manifest.json", old + 10s);
    fs::last_write_time(b / "manifest.json", old);
    for (const auto& name : dataFiles) {
        fs::last_write_time(a / name, old);
        fs::last_write_time(b / name, old + 10s);
    }

    auto started = test::SyncthingPair::start(scratch.folder);
    if (!started) MORVANE_PEER_MISSING("Syncthing could not be started here: " + started.error());
    test::SyncthingPair& pair = **started;
    ASSERT_EQ(pair.folder(0), a);
    Watch watch{pair};

    ASSERT_TRUE(watch.until([](const Seen& x, const Seen& y) {
        return sameBundle(x, y) && x.manifest.manifest->deviceID == "A" && x.bytes.at("sidebar.json") == content("B", 1, "sidebar.json");
    })) << held(a, b) << pair.logs();
    for (int side : {0, 1}) {
        const Seen seen = look(pair.folder(side));
        EXPECT_EQ(SettingsSync::folderState(seen.manifest, seen.files, true), SyncFolderState::mixed) << side;
        EXPECT_FALSE(SettingsSync::isComplete(*seen.manifest.manifest, seen.hashes)) << side;
        EXPECT_FALSE(SettingsSync::isLacking(seen.manifest, seen.files)) << side;
    }

    // The manifest's writer rewrites after 60 s of the same mixed contents, the other side only
    // after 120 s; a change of contents starts the watch anew.
    const Seen mixed = look(a);
    const Date now = std::chrono::system_clock::now();
    SyncMixWait writer, other;
    EXPECT_FALSE(writer.shouldRewrite(mixed.hashes, now, true, false, true));
    EXPECT_FALSE(writer.shouldRewrite(mixed.hashes, now + 59s, true, false, true));
    EXPECT_TRUE(writer.shouldRewrite(mixed.hashes, now + 60s, true, false, true));
    EXPECT_FALSE(other.shouldRewrite(mixed.hashes, now, false, false, true));
    EXPECT_FALSE(other.shouldRewrite(mixed.hashes, now + 119s, false, false, true));
    EXPECT_TRUE(other.shouldRewrite(mixed.hashes, now + 120s, false, false, true));
    SyncFolderHashes changed = mixed.hashes;
    changed["sidebar.json"] = "other";
    EXPECT_FALSE(other.shouldRewrite(changed, now + 121s, false, false, true));

    writeBundle(a, "A", 2, t0 + 20s);
    const SyncManifest rewritten = manifestOf("A", 2, t0 + 20s);
    ASSERT_TRUE(watch.until([&](const Seen& x, const Seen& y) {
        return sameBundle(x, y) && x.manifest.manifest->deviceID == "A" && x.manifest.manifest->files == rewritten.files;
    })) << held(a, b) << pair.logs();
    const Seen arrived = look(b);
    EXPECT_EQ(SettingsSync::folderState(arrived.manifest, arrived.files, true), SyncFolderState::whole);
    EXPECT_TRUE(SettingsSync::shouldApply(*arrived.manifest.manifest, nullptr, "B"));
    EXPECT_FALSE(SettingsSync::shouldApply(*arrived.manifest.manifest, nullptr, "A"));
    // Both verdicts were met along the way, and no whole folder held another writer's file.
    EXPECT_TRUE(watch.states[1].contains(SyncFolderState::mixed) && watch.states[1].contains(SyncFolderState::whole));
    EXPECT_TRUE(watch.mixedApplied.empty()) << watch.mixedApplied;
}
