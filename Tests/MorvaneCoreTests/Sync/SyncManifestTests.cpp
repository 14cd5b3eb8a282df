/*
 * Pins down the JSON form of a sync manifest, the names and paths used in the synced folder, and
 * the summary made from a manifest and its document. The manifest case grows one value from its
 * bare form to a full one, then damages copies of the bare JSON one key at a time. The path table
 * treats anything outside two exact shapes as no easel path.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sync/SettingsSync.h"
#include "MorvaneCore/Sync/SyncManifest.h"
#include "SyncFixture.h"

using namespace morvane;
using namespace morvane::SyncFixture;

TEST(SyncManifest, JsonKeepsOptionalsAbsentAndDatesExact) {
    // The date is rounded before it is stored because the test compares the manifest read back
    // with this one by equality.
    SyncManifest m{.version = 1, .device = "Desk", .deviceID = "abc", .writtenAt = SyncDate::rounded(now + std::chrono::microseconds(2500)),
                   .files = {{"sidebar.json", "h1"}}};
    const Json bare = m;
    // An unset optional is left out of the JSON, not written as null.
    for (const char* key : {"id", "parentIDs", "autoArchived", "easels", "easelParentIDs", "phonePins"}) EXPECT_FALSE(bare.contains(key)) << key;
    EXPECT_EQ(bare.get<SyncManifest>(), m);

    const UUID tab = UUID::random();
    m.id = UUID::random();
    m.parentIDs = std::vector<UUID>{UUID::random()};
    // keyed turns UUID keys into their strings, which JSON objects need; given nothing, it returns
    // nothing.
    m.autoArchived = SyncManifest::keyed(std::map<UUID, Date>{{tab, now}});
    m.easels = std::map<std::string, std::string>{{"Easels/x.json", "h2"}};
    m.phonePins = SyncManifest::keyed(std::nullopt);
    EXPECT_EQ(m.autoArchived->begin()->first, tab.string());
    EXPECT_FALSE(m.phonePins);
    Json full = m;
    EXPECT_EQ(full.get<SyncManifest>(), m);
    // A key that is no UUID does not fail the manifest; autoArchivedTabs drops it and keeps the
    // good one.
    full["autoArchived"]["not an id"] = SyncDate::json(now);
    full["easelParentIDs"] = nullptr;
    EXPECT_EQ(full.get<SyncManifest>().autoArchivedTabs(), (std::map<UUID, Date>{{tab, now}}));

    const std::vector<std::pair<std::string, Json>> broken{
        {"files", nullptr},          {"files", Json{{"a", 1}}}, {"version", "1"},        {"writtenAt", "2025-01-01"},
        {"id", "x"},                 {"parentIDs", {"x"}},      {"autoArchived", {1}},   {"easels", "h"},
        {"deviceID", nullptr},
    };
    for (const auto& [key, value] : broken) {
        // Starting again from the bare JSON keeps it to one fault per round. For a key that bare
        // lacks, such as "id", the assignment adds it.
        Json j = bare;
        j[key] = value;
        EXPECT_THROW(j.get<SyncManifest>(), JsonDecodingError) << key;
    }
}

TEST(SyncManifest, FolderNamesSeedsAndEaselPaths) {
    EXPECT_EQ(SettingsSync::placeholderName("keybindings.json"), ".keybindings.json.icloud");
    EXPECT_TRUE(SettingsSync::deviceSeed("HW", 0).ends_with(":user-0"));
    // The largest 32-bit unsigned value has to print as such and not as -1.
    EXPECT_TRUE(SettingsSync::deviceSeed("HW", 4294967295u).ends_with(":user-4294967295"));
    EXPECT_EQ(SettingsSync::deviceSeed("HW", 7), SettingsSync::legacyDeviceSeed("HW") + ":user-7");

    const UUID id = UUID::random();
    const std::string upper = id.string();
    struct Case {
        std::string path;
        std::optional<SettingsSync::EaselPath> expected;
    };
    // An id followed by .json gives the id alone, and one file name below the id's folder gives
    // both. Case matters in the folder, the id and the extension, and a hidden, empty, nested or
    // ".." name is refused.
    const std::vector<Case> cases{
        {"Easels/" + upper + ".json", SettingsSync::EaselPath{id, std::nullopt}},
        {"Easels/" + upper + "/pic.png", SettingsSync::EaselPath{id, "pic.png"}},
        {"Easels/" + id.lowercaseString() + ".json", std::nullopt},
        {"Easels/" + upper + ".JSON", std::nullopt},
        {"Easels/" + upper, std::nullopt},
        {"Easels/" + upper + "/.hidden", std::nullopt},
        {"Easels/" + upper + "/", std::nullopt},
        {"Easels/" + upper + "/a/b.png", std::nullopt},
        {"Easels/" + upper + "/..", std::nullopt},
        {"Easels/../" + upper + ".json", std::nullopt},
        {"easels/" + upper + ".json", std::nullopt},
        {"sidebar.json", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsSync::easelPath(c.path), c.expected) << c.path;
}

TEST(SyncManifest, SummaryCountsEveryTab) {
    Doc d;
    SidebarDocument second = SidebarDocument::fresh(now);
    d.document.spaces.push_back(second.spaces[0]);
    for (int i = 0; i < 3; ++i) d.tab(d.pinned(), "https://a.example");
    const UUID split = d.add(SidebarItem::split(d.pinned(), now), d.pinned());
    d.tab(split, "https://b.example");
    d.folder(d.pinned());
    const SyncManifest m{.version = 1, .device = "Desk", .deviceID = "x", .writtenAt = now, .files = {}};
    // Two spaces, and four tabs: three pinned and one inside the split. The split and the folder
    // are not counted as tabs themselves.
    EXPECT_EQ(SyncBundleSummary::of(m, d.document), (SyncBundleSummary{"Desk", now, 2, 4}));
}
