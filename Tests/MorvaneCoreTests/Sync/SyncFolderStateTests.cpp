#include <gtest/gtest.h>

#include <chrono>

#include "MorvaneCore/Sync/SyncFolderState.h"
#include "SyncFixture.h"

using namespace morvane;
using SyncFixture::now;
using State = SyncFolderState;
using File = SyncFileState;

namespace {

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
const SyncFolderFiles wholeFiles{{"sidebar.json", File::present("h1")}, {"settings.json", File::present("h2")}, {board, File::present("h3")}};

SyncFolderFiles with(SyncFolderFiles files, const std::string& name, File state) {
    files.insert_or_assign(name, std::move(state));
    return files;
}

}  // namespace

TEST(SyncFolderState, Verdicts) {
    auto read = [](SyncManifest m) { return SyncManifestState::read(std::move(m)); };
    SyncManifest emptyFiles = bundle();
    emptyFiles.files.clear();
    emptyFiles.easels.reset();
    SyncManifest badPath = bundle();
    badPath.easels = std::map<std::string, std::string>{{"Easels/board.json", "h3"}};
    struct Case {
        const char* what;
        SyncManifestState manifest;
        SyncFolderFiles files;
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
    EXPECT_FALSE(SettingsSync::isLacking(read(bundle()), with(with(wholeFiles, "settings.json", File::missing()), "x", File::downloading())));
    EXPECT_FALSE(SettingsSync::isLacking(read(bundle(2)), {}));
    EXPECT_FALSE(SettingsSync::isLacking(SyncManifestState::unreadable(1), {}));
    EXPECT_FALSE(SettingsSync::isLacking(read(bundle()), wholeFiles));
}

TEST(SyncFolderState, ManifestVersionReadsOnlyAnIntegerVersion) {
    EXPECT_EQ(SettingsSync::manifestVersion(R"({"version":2,"files":"broken"})"), 2);
    EXPECT_EQ(SettingsSync::manifestVersion(R"({"version":3.0})"), 3);
    for (const char* text : {"", "not json", "[1]", R"({"v":1})", R"({"version":"1"})", R"({"version":1.5})", R"({"version":true})"})
        EXPECT_EQ(SettingsSync::manifestVersion(text), std::nullopt) << text;
}

TEST(SyncFolderState, OwnAndApplied) {
    SyncManifest m = bundle();
    m.deviceID = "legacy";
    m.id = UUID::random();
    SyncManifest last = m;
    EXPECT_TRUE(SettingsSync::isOwn(m, "legacy", std::nullopt, nullptr));  // the current id, whatever the dates
    EXPECT_TRUE(SettingsSync::isOwn(m, "new", "legacy", &last));
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", "legacy", nullptr));
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", std::nullopt, &last));
    last.writtenAt = now + std::chrono::milliseconds(1);
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", "legacy", &last));
    last = m;
    last.id.reset();
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", "legacy", &last));  // last lacks an id, m has one
    m.id.reset();
    EXPECT_TRUE(SettingsSync::isOwn(m, "new", "legacy", &last));  // both lack one
    last.deviceID = "someone";
    EXPECT_FALSE(SettingsSync::isOwn(m, "new", "legacy", &last));

    const SyncManifest remote = bundle();
    SyncManifest applied = remote;
    EXPECT_TRUE(SettingsSync::shouldApply(remote, nullptr, "me"));
    EXPECT_FALSE(SettingsSync::shouldApply(remote, &applied, "me"));  // the same date
    applied.writtenAt = now - std::chrono::milliseconds(1);
    EXPECT_TRUE(SettingsSync::shouldApply(remote, &applied, "me"));
    EXPECT_FALSE(SettingsSync::shouldApply(remote, &applied, "other"));  // its own
    EXPECT_FALSE(SettingsSync::shouldApply(bundle(2), nullptr, "me"));
}

TEST(SyncFolderState, EaselChoices) {
    using C = SyncEaselChoice;
    EXPECT_EQ(SettingsSync::easelChoice(true, false, false), C::send);
    EXPECT_EQ(SettingsSync::easelChoice(false, true, false), C::carry);
    EXPECT_EQ(SettingsSync::easelChoice(false, false, true), C::hold);
    EXPECT_EQ(SettingsSync::easelChoice(false, false, false), C::leaveOut);
    EXPECT_EQ(SettingsSync::unlistedEaselsChoice(true), C::leaveOut);
    EXPECT_EQ(SettingsSync::unlistedEaselsChoice(false), C::hold);
}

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
    EXPECT_FALSE(wait.shouldRewrite(b, after(10), true, false, false));  // a time before the watch began
    EXPECT_EQ(wait.since, after(10));

    struct Case {
        bool lacking, synced;
        std::optional<double> delay;  // none: never
    };
    for (const Case c : {Case{false, true, 120.0}, Case{true, true, 600.0}, Case{false, false, std::nullopt}, Case{true, false, std::nullopt}}) {
        SyncMixWait w;
        w.shouldRewrite(a, now, false, c.lacking, c.synced);
        const double d = c.delay.value_or(100'000);
        EXPECT_FALSE(w.shouldRewrite(a, after(d - 0.1), false, c.lacking, c.synced)) << d;
        EXPECT_EQ(w.shouldRewrite(a, after(d), false, c.lacking, c.synced), c.delay.has_value()) << d;
    }
    wait.reset();
    EXPECT_EQ(wait, SyncMixWait{});
}
