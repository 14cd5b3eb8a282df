#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <unistd.h>

#include <glib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"

#include "MorvaneCore/Sync/SyncFolderState.h"
#include "SyncFixture.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using SyncFixture::now;
using State = SyncFolderState;
using File = SyncFileState;

namespace {

// The file name is a UUID, which a board path needs to count; compare "Easels/board.json" below.
// It must stay above wholeFiles, which uses it while being initialized.
const std::string board = "Easels/" + UUID::random().string() + ".json";

// A bundle naming the sidebar and settings files and one board.
SyncManifest bundle(std::int64_t version = 1) {
    SyncManifest m;
    m.version = version;
    m.deviceID = "other";
    m.writtenAt = now;
    m.files = {{"sidebar.json", "h1"}, {"settings.json", "h2"}};
    m.easels = std::map<std::string, std::string>{{board, "h3"}};
    return m;
}
// These hashes must match those in bundle(), as the cases start from a whole folder and change one
// thing at a time.
const SyncFolderFiles wholeFiles{{"sidebar.json", File::present("h1")}, {"settings.json", File::present("h2")}, {board, File::present("h3")}};

// Takes the map by value, so wholeFiles stays intact and calls can be nested. insert_or_assign is
// needed because the name is often there already, and a plain insert would keep the old state.
SyncFolderFiles with(SyncFolderFiles files, const std::string& name, File state) {
    files.insert_or_assign(name, std::move(state));
    return files;
}

}  // namespace

// A missing file and a wrong hash lead to different verdicts: a named file that is absent may
// still come, so the folder is arriving, while one present with another hash makes it mixed.
// Without a manifest, files that are present count for nothing and the folder is empty unless
// something is downloading.
TEST(SyncFolderState, Verdicts) {
    auto read = [](SyncManifest m) { return SyncManifestState::read(std::move(m)); };
    SyncManifest emptyFiles = bundle();
    emptyFiles.files.clear();
    emptyFiles.easels.reset();
    SyncManifest badPath = bundle();
    // The name is not a UUID. The case below supplies this very file with the right hash and still
    // expects arriving, so the path itself is what fails.
    badPath.easels = std::map<std::string, std::string>{{"Easels/board.json", "h3"}};
    struct Case {
        const char* what;
        SyncManifestState manifest;
        SyncFolderFiles files;
        // Passed as the last argument of folderState. When false, even a bundle whose hashes all
        // match is reported as newer.
        bool readable;
        State expected;
    };
    const std::vector<Case> cases{
        {"no manifest, a file downloading", SyncManifestState::missing(), {{"sidebar.json", File::downloading()}}, true, State::arriving},
        {"no manifest, files present", SyncManifestState::missing(), wholeFiles, true, State::empty},
        {"manifest downloading", SyncManifestState::downloading(), wholeFiles, true, State::arriving},
        {"whole", read(bundle()), wholeFiles, true, State::whole},
        {"whole but unreadable", read(bundle()), wholeFiles, false, State::newer},
        {"a newer format", read(bundle(2)), wholeFiles, true, State::newer},
        {"unreadable, version 2", SyncManifestState::unreadable(2), wholeFiles, true, State::newer},
        {"unreadable, version 1", SyncManifestState::unreadable(1), wholeFiles, true, State::mixed},
        {"unreadable, no version", SyncManifestState::unreadable(std::nullopt), wholeFiles, true, State::mixed},
        {"empty file list", read(emptyFiles), wholeFiles, true, State::mixed},
        {"another hash", read(bundle()), with(wholeFiles, "settings.json", File::present("other")), true, State::mixed},
        {"a file missing", read(bundle()), with(wholeFiles, "settings.json", File::missing()), true, State::arriving},
        {"a file not listed at all", read(bundle()), [] { auto f = wholeFiles; f.erase(board); return f; }(), true, State::arriving},
        {"a board downloading", read(bundle()), with(wholeFiles, board, File::downloading()), true, State::arriving},
        {"a board path that is none", read(badPath), with(wholeFiles, "Easels/board.json", File::present("h3")), true, State::arriving},
        {"unnamed files change nothing", read(bundle()), with(wholeFiles, "keybindings.json", File::present("zz")), true, State::whole},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsSync::folderState(c.manifest, c.files, c.readable), c.expected) << c.what;

    // Lacking: a readable manifest naming files that are not there, and nothing downloading.
    EXPECT_TRUE(SettingsSync::isLacking(read(bundle()), with(wholeFiles, "settings.json", File::missing())));
    EXPECT_TRUE(SettingsSync::isLacking(read(badPath), wholeFiles));  // however long one waits
    // One download is enough to answer no, even of a file the manifest does not name, since "x" is
    // not in the bundle.
    EXPECT_FALSE(SettingsSync::isLacking(read(bundle()), with(with(wholeFiles, "settings.json", File::missing()), "x", File::downloading())));
    // No files are there at all, yet a manifest of a newer version does not count as lacking.
    EXPECT_FALSE(SettingsSync::isLacking(read(bundle(2)), {}));
    EXPECT_FALSE(SettingsSync::isLacking(SyncManifestState::unreadable(1), {}));
    EXPECT_FALSE(SettingsSync::isLacking(read(bundle()), wholeFiles));
}

// The version is read on its own, so a manifest whose other fields do not decode can still be told
// to be of a newer format. A whole number written as 3.0 counts, while 1.5, true and the string
// "1" do not.
TEST(SyncFolderState, ManifestVersionReadsOnlyAnIntegerVersion) {
    EXPECT_EQ(SettingsSync::manifestVersion(R"({"version":2,"files":"broken"})"), 2);
    EXPECT_EQ(SettingsSync::manifestVersion(R"({"version":3.0})"), 3);
    for (const char* text : {"", "not json", "[1]", R"({"v":1})", R"({"version":"1"})", R"({"version":1.5})", R"({"version":true})"})
        EXPECT_EQ(SettingsSync::manifestVersion(text), std::nullopt) << text;
}

// A manifest under the current device id is own without further proof. One under the former id is
// own only if the last manifest is given and agrees in device id, date and id, so each mismatch is
// tried separately.
TEST(SyncFolderState, OwnAndApplied) {
    SyncManifest m = bundle();
    m.deviceID = "legacy";
    m.id = UUID::random();
    SyncManifest last = m;
    EXPECT_TRUE(SettingsSync::isOwn(m, "legacy", std::nullopt, nullptr));  // the current id, whatever the dates
    EXPECT_TRUE(SettingsSync::isOwn(m, "new", "legacy", &last));
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", "legacy", nullptr));
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", std::nullopt, &last));
    // A single millisecond of difference is enough to break the match.
    last.writtenAt = now + std::chrono::milliseconds(1);
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", "legacy", &last));
    last = m;
    last.id.reset();
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", "legacy", &last));  // last lacks an id, m has one
    m.id.reset();
    EXPECT_TRUE(SettingsSync::isOwn(m, "new", "legacy", &last));  // both lack one
    last.deviceID = "someone";
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", "legacy", &last));

    // From here on the question is whether to apply a manifest: it must be later than the one last
    // applied, come from another device and have a version that can be handled.
    const SyncManifest remote = bundle();
    SyncManifest applied = remote;
    EXPECT_TRUE(SettingsSync::shouldApply(remote, nullptr, "me"));
    EXPECT_FALSE(SettingsSync::shouldApply(remote, &applied, "me"));  // the same date
    applied.writtenAt = now - std::chrono::milliseconds(1);
    EXPECT_TRUE(SettingsSync::shouldApply(remote, &applied, "me"));
    EXPECT_FALSE(SettingsSync::shouldApply(remote, &applied, "other"));  // its own
    // A newer version is turned down even though nothing was applied before.
    EXPECT_FALSE(SettingsSync::shouldApply(bundle(2), nullptr, "me"));
}

TEST(SyncFolderState, EaselChoices) {
    using C = SyncEaselChoice;
    // Each flag is set alone to show the choice it leads to; with none set the board is left out.
    EXPECT_EQ(SettingsSync::easelChoice(true, false, false), C::send);
    EXPECT_EQ(SettingsSync::easelChoice(false, true, false), C::carry);
    EXPECT_EQ(SettingsSync::easelChoice(false, false, true), C::hold);
    EXPECT_EQ(SettingsSync::easelChoice(false, false, false), C::leaveOut);
    EXPECT_EQ(SettingsSync::unlistedEaselsChoice(true), C::leaveOut);
    EXPECT_EQ(SettingsSync::unlistedEaselsChoice(false), C::hold);
}

// The wait counts from the first look at a given set of hashes, and every change of contents
// starts it again. With the third argument true the delay is 60 seconds: 59.9 is too early, 60 is
// enough, and the answer stays yes at 61.
TEST(SyncFolderState, MixWaitLetsTheFolderSettle) {
    auto after = [](double seconds) { return now + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds)); };
    const SyncFolderHashes a{{"sidebar.json", "h1"}}, b{{"sidebar.json", "h2"}};
    SyncMixWait wait;
    EXPECT_FALSE(wait.shouldRewrite(a, now, true, false, false));  // the first look
    EXPECT_FALSE(wait.shouldRewrite(a, after(59.9), true, false, false));
    EXPECT_TRUE(wait.shouldRewrite(a, after(60), true, false, false));
    EXPECT_TRUE(wait.shouldRewrite(a, after(61), true, false, false));
    EXPECT_FALSE(wait.shouldRewrite(b, after(62), true, false, false));  // changed contents start again
    EXPECT_EQ(wait.since, after(62));
    // The watch on b began at 62, so a time of 10 lies before it, as after the clock is set back.
    // The wait restarts from 10 instead of running on from a moment still ahead.
    EXPECT_FALSE(wait.shouldRewrite(b, after(10), true, false, false));  // a time before the watch began
    EXPECT_EQ(wait.since, after(10));

    struct Case {
        bool lacking, synced;
        std::optional<double> delay;  // none: never
    };
    // With the third argument false the delay depends on the other two: 120 seconds when synced,
    // 600 when synced but lacking files, and no rewrite when not synced.
    for (const Case c : {Case{false, true, 120.0}, Case{true, true, 600.0}, Case{false, false, std::nullopt}, Case{true, false, std::nullopt}}) {
        SyncMixWait w;
        // Called only to start the watch at now, so the result is dropped.
        w.shouldRewrite(a, now, false, c.lacking, c.synced);
        // Where no rewrite should come, 100,000 seconds stands in for a long wait, far past the
        // 600 of the longest delay.
        const double d = c.delay.value_or(100'000);
        EXPECT_FALSE(w.shouldRewrite(a, after(d - 0.1), false, c.lacking, c.synced)) << d;
        EXPECT_EQ(w.shouldRewrite(a, after(d), false, c.lacking, c.synced), c.delay.has_value()) << d;
    }
    // A reset must clear the remembered hashes as well as the time, so the whole object is
    // compared with a new one.
    wait.reset();
    EXPECT_EQ(wait, SyncMixWait{});
}

namespace {

std::string sha256(std::string_view bytes) {
    // GLib returns a newly allocated hex string, which is copied into out and then has to be freed
    // with g_free.
    gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string out(hex);
    g_free(hex);
    return out;
}

// What a reader of a real folder gathers: each named file's hash, the manifest as read.
SyncManifestState manifestIn(const std::filesystem::path& folder) {
    auto bytes = readFile(folder / "manifest.json");
    if (!bytes) return SyncManifestState::missing();
    auto json = parseJson(*bytes);
    // Valid JSON that does not decode as a manifest throws and falls through to the return below,
    // as does text that is not JSON. Both then report just the version, if one can be read.
    try {
        if (json) return SyncManifestState::read(json->get<SyncManifest>());
    } catch (const JsonDecodingError&) {
    }
    return SyncManifestState::unreadable(SettingsSync::manifestVersion(*bytes));
}
SyncFolderFiles filesIn(const std::filesystem::path& folder, const SyncManifestState& manifest) {
    SyncFolderFiles out;
    // Without a decoded manifest there are no names to look up, so the map stays empty.
    if (!manifest.manifest) return out;
    // Only the files list is followed. That suffices here, as the bundles written below have no
    // boards.
    for (const auto& [name, hash] : manifest.manifest->files) {
        auto bytes = readFile(folder / name);
        out.emplace(name, bytes ? File::present(sha256(*bytes)) : File::missing());
    }
    return out;
}

}  // namespace

// Two writers' bundles reaching one plain folder a file at a time, in every order: whenever the
// folder reads as whole, every file is the manifest writer's own.
TEST(SyncFolderState, AFolderReadWholeNeverHoldsTwoWrites) {
    const test::ScratchFolder scratch("syncfolder");
    const std::filesystem::path& folder = scratch.folder;
    const std::array<std::string, 2> names{"sidebar.json", "settings.json"};
    auto bundle = [&](const std::string& writer) {
        std::map<std::string, std::string> files;
        SyncManifest m;
        m.deviceID = writer;
        m.writtenAt = now;
        for (const auto& name : names) {
            // The writer's name is part of the contents, so the same file from A and B has
            // different hashes. With equal contents a mix could not be noticed.
            files[name] = writer + " " + name;
            m.files[name] = sha256(files[name]);
        }
        files["manifest.json"] = Json(m).dump();
        return files;
    };
    const auto a = bundle("A"), b = bundle("B");
    // next_permutation stops once it wraps round to sorted order, so starting anywhere else would
    // skip some of the six orders.
    std::vector<std::string> order{"manifest.json", "settings.json", "sidebar.json"};  // sorted, for every permutation
    int wholeSeen = 0;
    do {
        // Each order starts again from a complete bundle of A, with nothing left over from the
        // round before.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : a) ASSERT_TRUE(writeFileAtomically(folder / name, bytes));
        for (const auto& arriving : order) {
            // After one or two arrivals the manifest disagrees with at least one file. If B's
            // manifest comes first, for example, it names B's hashes while both files are still
            // A's.
            ASSERT_TRUE(writeFileAtomically(folder / arriving, b.at(arriving)));
            const auto manifest = manifestIn(folder);
            if (SettingsSync::folderState(manifest, filesIn(folder, manifest), true) != State::whole) continue;
            ++wholeSeen;
            // The manifest in the folder decides whose contents to expect, so a whole folder is
            // checked against the writer it claims.
            const auto& writer = manifest.manifest->deviceID == "A" ? a : b;
            for (const auto& name : names) EXPECT_EQ(readFile(folder / name).value(), writer.at(name)) << arriving;
        }
        // With all three files of B in place the folder must read as whole, whichever came last.
        const auto manifest = manifestIn(folder);
        EXPECT_EQ(SettingsSync::folderState(manifest, filesIn(folder, manifest), true), State::whole);
        EXPECT_EQ(manifest.manifest->deviceID, "B");
    } while (std::next_permutation(order.begin(), order.end()));
    // Six orders with one whole reading each, after the third arrival. A higher count would mean
    // that some partial state had passed as whole.
    EXPECT_EQ(wholeSeen, 6);  // only once all of B is there
}
