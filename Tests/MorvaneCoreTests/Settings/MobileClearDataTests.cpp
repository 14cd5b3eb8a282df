#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Settings/MobileClearData.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Sync/MobilePadExport.h"
#include "MorvaneCore/Settings/MobileSettings.h"
#include "MorvaneCore/Shortcuts/KeyBindingOverrides.h"
#include "Tests/MorvaneCoreTests/Settings/PythonJson.h"

using namespace morvane;

namespace {
Date at(const char* text) { return *ISO8601::date(text); }
}  // namespace

TEST(MobileClearData, RangesAndTexts) {
    MobileClearData d;
    EXPECT_EQ(d.range, MobileClearData::Range::today);
    EXPECT_TRUE(d.anything());
    const auto berlin = Calendar::inTimeZone("Europe/Berlin");
    EXPECT_EQ(d.since(at("2025-03-04T09:30:00Z"), berlin), at("2025-03-03T23:00:00Z"));
    d.range = MobileClearData::Range::lastHour;
    EXPECT_EQ(d.since(at("2025-03-04T10:30:00Z"), berlin), at("2025-03-04T09:30:00Z"));
    EXPECT_EQ(d.buttonTitle(), "Clear Last Hour…");
    EXPECT_EQ(d.alertTitle(), "Clear the last hour’s browsing data?");
    d.range = MobileClearData::Range::allTime;
    EXPECT_FALSE(d.since(at("2025-03-04T10:30:00Z"), berlin));
    EXPECT_EQ(MobileClearData::label(MobileClearData::Range::allTime), "All time");

    d.agentChats = true;
    EXPECT_EQ(d.alertMessage(12, std::nullopt, 2),
              "12 pages of history, cookies and site data, the cache and 2 agent chats. You may be signed out of sites you used in that time.");
    struct Case { bool history, site, cache, chats; std::int64_t pages; std::optional<std::int64_t> sites; std::int64_t chatCount; std::string text; };
    for (const auto& c : std::vector<Case>{
             {true, false, false, false, 1, 0, 0, "1 page of history."},
             {true, false, false, false, 0, 0, 0, "0 pages of history."},
             {false, true, false, false, 0, 3, 0, "Cookies for 3 sites. You will be signed out of those 3 sites."},
             {false, true, false, false, 0, 1, 0, "Cookies for 1 site. You will be signed out of that site."},
             {false, true, false, false, 0, 0, 0, "Cookies for 0 sites."},
             {false, false, false, true, 0, 0, 1, "1 agent chat."},
             {false, false, true, false, 0, 0, 0, "The cache."},
         }) {
        MobileClearData e{MobileClearData::Range::today, c.history, c.site, c.cache, c.chats};
        EXPECT_EQ(e.alertMessage(c.pages, c.sites, c.chatCount), c.text);
    }
    MobileClearData none{MobileClearData::Range::today, false, false, false, false};
    EXPECT_FALSE(none.anything());
    EXPECT_EQ(MobileClearData::list({"a"}), "a");
    EXPECT_EQ(MobileClearData::list({"a", "b"}), "a and b");
    EXPECT_EQ(MobileClearData::list({"a", "b", "c"}), "a, b and c");
    EXPECT_EQ(MobileClearData::list({}), "");
}

TEST(MobileClearData, HistoryCutoffStepsByCalendarMonths) {
    using K = MobilePadSettings::HistoryKeep;
    const auto utc = Calendar::inTimeZone("UTC");
    EXPECT_EQ(MobileHistoryRetention::cutoff(K::oneMonth, at("2025-03-31T12:00:00Z"), utc), at("2025-02-28T12:00:00Z"));
    EXPECT_EQ(MobileHistoryRetention::cutoff(K::oneMonth, at("2024-03-31T12:00:00Z"), utc), at("2024-02-29T12:00:00Z"));
    EXPECT_EQ(MobileHistoryRetention::cutoff(K::threeMonths, at("2025-05-31T08:00:00Z"), utc), at("2025-02-28T08:00:00Z"));
    EXPECT_EQ(MobileHistoryRetention::cutoff(K::oneYear, at("2024-02-29T00:00:00Z"), utc), at("2023-02-28T00:00:00Z"));
    EXPECT_FALSE(MobileHistoryRetention::cutoff(K::forever, at("2025-03-31T12:00:00Z"), utc));
    // Months are counted in the calendar's own zone: 1 April 00:30 in Berlin is still 31 March in UTC.
    const auto berlin = Calendar::inTimeZone("Europe/Berlin");
    EXPECT_EQ(berlin.addingMonths(-1, at("2025-03-31T22:30:00Z")), at("2025-02-28T23:30:00Z"));
    EXPECT_EQ(berlin.components(at("2025-03-31T22:30:00Z")), (Calendar::Components{2025, 4, 1}));
}

TEST(MobileSpaceDelete, Texts) {
    EXPECT_EQ(MobileSpaceDelete::title(""), "Delete this space?");
    EXPECT_EQ(MobileSpaceDelete::title(" Work "), "Delete “ Work ”?");
    EXPECT_EQ(MobileSpaceDelete::message(0, 1), "It has no tabs. Its folder is removed from every device.");
    EXPECT_EQ(MobileSpaceDelete::message(3, 2), "Its 3 tabs go to the Library’s archive. Its 2 folders are removed from every device.");
    EXPECT_EQ(MobileSpaceDelete::message(1, 0), "Its tab goes to the Library’s archive.");
    EXPECT_EQ(MobileSpaceDelete::counts(1, 1), "1 tab · 1 folder");
    EXPECT_EQ(MobileSpaceDelete::counts(3, 2), "3 tabs · 2 folders");
    EXPECT_EQ(MobileSpaceDelete::counts(0, 0), "0 tabs");
}

TEST(MobilePadExport, BundlesTheCarriedFilesWithSortedKeys) {
    const Date when = at("2025-03-04T23:30:00Z");
    auto empty = MobilePadExport::bundle({}, "1.2", when);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty,
              "{\n  \"app\": \"1.2\",\n  \"exportedAt\": \"2025-03-04T23:30:00Z\",\n  \"files\": {},\n"
              "  \"format\": \"morvane-export\",\n  \"formatVersion\": 1\n}");
    auto full = MobilePadExport::bundle({{"pad-settings.json", R"({"z":1,"a":{"y":2,"b":3}})"},
                                         {"settings.json", "not json"},
                                         {"site-permissions.json", "[1,2]"},
                                         {"keybindings.json", "true"},
                                         {"sidebar.json", "{}"},
                                         {"notes.json", "{}"}},
                                        "1.2", when);
    ASSERT_TRUE(full);
    const Json j = Json::parse(*full);
    EXPECT_EQ(j["files"].size(), 3u);
    EXPECT_TRUE(j["files"].contains("pad-settings.json") && j["files"].contains("site-permissions.json") && j["files"].contains("sidebar.json"));
    EXPECT_LT(full->find("\"a\""), full->find("\"z\""));
    EXPECT_LT(full->find("\"b\""), full->find("\"y\""));

    EXPECT_EQ(MobilePadExport::fileName(when, Calendar::inTimeZone("Europe/Berlin")), "Morvane Settings 2025-03-05.json");
    EXPECT_EQ(MobilePadExport::fileName(when, Calendar::inTimeZone("UTC")), "Morvane Settings 2025-03-04.json");
}

TEST(MobilePadExport, LeavesOutAFileNestedTooDeeplyToCarry) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Many deep arrays side by side: within the parser's bound, but indented they would be
    // hundreds of times their size.
    std::string wide = "[";
    for (int i = 0; i < 100; ++i) wide += (i ? "," : "") + nested(500);
    wide += "]";
    const std::string kept = R"({"theme":"dark"})";
    for (const std::string& broken : {nested(10000), wide}) {
        auto bundled = MobilePadExport::bundle({{"pad-settings.json", kept}, {"sidebar.json", broken}, {"keybindings.json", broken}}, "1.2",
                                               at("2025-03-04T23:30:00Z"));
        ASSERT_TRUE(bundled) << bundled.error();
        EXPECT_LT(bundled->size(), 1000u);
        const Json j = Json::parse(*bundled);
        EXPECT_EQ(j["files"], (Json{{"pad-settings.json", {{"theme", "dark"}}}}));
    }
    // A file nested a few levels, as settings are, is carried.
    auto shallow = MobilePadExport::bundle({{"sidebar.json", nested(20)}}, "1.2", at("2025-03-04T23:30:00Z"));
    ASSERT_TRUE(shallow);
    EXPECT_TRUE(Json::parse(*shallow)["files"].contains("sidebar.json"));
}

TEST(SettingsForms, EveryOneIsReadByPython) {
    const auto folder = std::filesystem::temp_directory_path() / ("morvane-settingsforms-" + UUID::random().string());
    MobileSettings phone;
    phone.setOptions({false, true, true, true, true, MobileSwipeToNavigate::fromEdges}, "a.test");
    KeyBindingOverrides keys;
    keys.shortcuts["newTab"] = {{"t", KeyChord::Modifiers::command}};
    keys.priorities["newTab"] = ShortcutPriority::useBoth;
    auto exported = MobilePadExport::bundle({{"settings.json", AppSettings().encode()}, {"keybindings.json", keys.toJSON().dump()}}, "1.0",
                                            std::chrono::system_clock::now());
    ASSERT_TRUE(exported);
    struct Case { std::string name, bytes, read; };
    for (const auto& c : std::vector<Case>{
             {"phone.json", phone.toJSON().dump(), "15 searchEngine appleIntelligence\n"},
             {"keybindings.json", keys.toJSON().dump(), "1 newTab newTab\n"},
             {"export.json", *exported, "5 app formatVersion\n"},
         }) {
        ASSERT_TRUE(writeFileAtomically(folder / c.name, c.bytes));
        EXPECT_EQ(PythonJson::pythonReads(folder / c.name), c.read) << c.name;
    }
    std::filesystem::remove_all(folder);
}
