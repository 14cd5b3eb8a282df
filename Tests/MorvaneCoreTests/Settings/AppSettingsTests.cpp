#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Settings/SettingsFile.h"
#include "Tests/MorvaneCoreTests/Settings/PythonJson.h"

using namespace morvane;
using PythonJson::pythonReads;
using S = AppSettings;

namespace {

S read(const std::string& text) {
    auto s = S::decode(text);
    EXPECT_TRUE(s) << text << ": " << (s ? "" : s.error());
    return s.value_or(S());
}

// A record with every kind of option away from its default.
S busy() {
    S s;
    s.setAutoArchive(AutoArchiveThreshold::oneHundredEightyDays);
    s.searchEngine = SearchEngine::kagi;
    s.developerHosts = {"b.test", "a.test"};
    s.defaultLinkDestination = LinkDestination::inSpace(UUID::random());
    s.linkRoutes.push_back({UUID::random(), LinkMatchStyle::equals, "x.test", LinkDestination::littleWindow(UUID::random())});
    s.autoPictureInPictureSites = {{"v.test", false}};
    s.customBlocklists = {"https://lists.test/a.txt"};
    s.personalBlockFilters = "ads.test\n";
    s.pausedFilterHosts = std::set<std::string>{};
    s.keepActiveSites = {{UUID::random(), "mail.test", true}};
    s.websiteAppearance = WebsiteAppearance::dark;
    s.mediaFolders = {MediaLibrary::Folder::downloads};
    s.calendarMeetingLink = CalendarPreview::LinkTiming::onStart;
    s.pageMargin = 3.5;
    s.setTabHeight(30);
    s.sidebarSide = SidebarSide::right;
    s.downloadLocations["Default"] = {"/home/me/Downloads", true, std::nullopt};
    s.newDocumentApps["Default"] = NewDocumentApp::wordDoc;
    s.profileAutoArchive[UUID::random().string()] = "never";
    s.crashReports = CrashReportChoice::never;
    return s;
}

}  // namespace

TEST(AppSettings, DefaultsAndEquality) {
    const S s;
    ASSERT_EQ(s.linkRoutes.size(), 1u);
    EXPECT_EQ(s.linkRoutes[0], LinkRoute::googleMeet());
    EXPECT_EQ(s.linkRoutes[0].destination, LinkDestination::mostRecentSpace());
    EXPECT_EQ(s.defaultLinkDestination, LinkDestination::littleWindow());
    EXPECT_EQ(s.mediaFolders, (std::vector{MediaLibrary::Folder::documents, MediaLibrary::Folder::desktop,
                                           MediaLibrary::Folder::screenshots, MediaLibrary::Folder::downloads}));
    EXPECT_EQ(S(), S());
    S paused;
    paused.pausedFilterHosts = std::set<std::string>{};
    EXPECT_NE(paused, S());
    EXPECT_FALSE(websiteAppearanceFromChromiumMode(3));
    EXPECT_EQ(chromiumMode(WebsiteAppearance::dark), 2);
    EXPECT_EQ(forcesDark(WebsiteAppearance::light), false);
    EXPECT_FALSE(forcesDark(WebsiteAppearance::automatic));
}

TEST(AppSettings, WritesEveryOptionInDeclarationOrder) {
    const auto json = S().toJSON();
    EXPECT_EQ(json.size(), 113u);
    for (const char* left : {"autoArchiveDays", "personalBlockFilters", "pausedFilterHosts", "openExternalLinksInLittleWindow",
                             "blockAdsAndTrackers"})
        EXPECT_FALSE(json.contains(left)) << left;
    EXPECT_EQ(json.begin().key(), "autoArchive");
    EXPECT_EQ((--json.end()).key(), "askedToShare");
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    auto at = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
    EXPECT_LT(at("strictListsVersion"), at("personalFiltersEnabled"));
    EXPECT_LT(at("sidebarDensity"), at("tabHeight"));
    EXPECT_EQ(json["defaultLinkDestination"], OrderedJson::parse(R"({"littleWindow":{}})"));
    EXPECT_EQ(json["linkRoutes"][0]["destination"], OrderedJson::parse(R"({"mostRecentSpace":{}})"));
    EXPECT_EQ(json["linkRoutes"][0]["match"], "contains");
    EXPECT_EQ(busy().toJSON().size(), 116u);
    // The longest thresholds are written as thirty days, for older readers, beside their day count.
    EXPECT_EQ(busy().toJSON()["autoArchive"], "thirtyDays");
    EXPECT_EQ(busy().toJSON()["autoArchiveDays"], 180);
    S ninety;
    ninety.setAutoArchive(AutoArchiveThreshold::ninetyDays);
    EXPECT_EQ(ninety.toJSON()["autoArchive"], "thirtyDays");
    EXPECT_EQ(S::decode(ninety.encode())->autoArchive, AutoArchiveThreshold::ninetyDays);
    EXPECT_EQ(busy().toJSON()["pausedFilterHosts"], OrderedJson::array());
    S located;
    located.downloadLocations["Default"] = {"/data", true, "/home/me/Saved"};
    EXPECT_EQ(located.toJSON()["downloadLocations"].dump(),
              R"({"Default":{"folder":"/data","askWhereToSave":true,"lastSaveFolder":"/home/me/Saved"}})");
}

// Every option and both retired keys, each given a value of the wrong kind: the strict keys
// fail the whole reading, the lenient ones read as if the key were missing.
TEST(AppSettings, ReadsEachKeyByItsOwnRule) {
    const std::set<std::string> strictNotBool{"developerHosts", "disabledDefaultDeveloperHosts", "ignoreCacheHosts",
                                              "pausedFilterHosts", "personalBlockFilters", "strictListsVersion"};
    const Json base = Json::parse(R"({"newTabButtonDefaultMigrated":true,"toolbarDefaultMigrated":true,"commandBarScopeMigrated":true})");
    const S plain = read(base.dump());
    auto all = busy().toJSON();
    all["openExternalLinksInLittleWindow"] = true;
    all["blockAdsAndTrackers"] = true;
    ASSERT_EQ(all.size(), 118u);
    for (auto it = all.begin(); it != all.end(); ++it) {
        const std::string& key = it.key();
        const bool isBool = it.value().is_boolean();
        const bool strict = (isBool && key != "showSpaceHeader") || strictNotBool.contains(key);
        Json doc = base;
        doc[key] = isBool ? Json("yes") : Json(true);
        auto s = S::fromJSON(doc);
        if (strict) {
            ASSERT_FALSE(s) << key;
            EXPECT_NE(s.error().find(key), std::string::npos) << s.error();
            continue;
        }
        ASSERT_TRUE(s) << key << ": " << s.error();
        S expected = plain;
        if (key == "linkRoutes") expected.linkRoutes.clear();  // present but unreadable: no routes
        EXPECT_EQ(*s, expected) << key;
        // null always reads as missing.
        doc[key] = nullptr;
        auto nulled = S::fromJSON(doc);
        ASSERT_TRUE(nulled) << key;
        EXPECT_EQ(*nulled, expected) << key;
    }
    EXPECT_FALSE(S::decode("[]"));
    EXPECT_FALSE(S::decode("not json"));
}

TEST(AppSettings, MigratesOlderTexts) {
    struct Case { std::string json; std::function<bool(const S&)> holds; };
    for (const auto& c : std::vector<Case>{
             {R"({})", [](const S& s) { S d; d.toolbarDefaultMigrated = false; return s == d; }},
             {R"({"autoArchiveDays":45,"autoArchive":"sevenDays"})",
              [](const S& s) { return s.autoArchive == AutoArchiveThreshold::ninetyDays && s.autoArchiveDays == 90; }},
             {R"({"autoArchiveDays":3})", [](const S& s) { return s.autoArchive == AutoArchiveThreshold::sevenDays && !s.autoArchiveDays; }},
             {R"({"autoArchiveDays":400})", [](const S& s) { return s.autoArchiveDays == 180; }},
             {R"({"autoArchive":"sevenDays"})", [](const S& s) { return s.autoArchive == AutoArchiveThreshold::sevenDays && !s.autoArchiveDays; }},
             {R"({"autoArchive":"fortnight"})",
              [](const S& s) { return s.autoArchive == AutoArchiveThreshold::oneHundredEightyDays && s.autoArchiveDays == 180; }},
             {R"({"autoArchive":7})", [](const S& s) { return s.autoArchive == AutoArchiveThreshold::twelveHours; }},
             {R"({"newTabButtonAtTop":false})", [](const S& s) { return s.newTabButtonAtTop && s.newTabButtonDefaultMigrated; }},
             {R"({"newTabButtonAtTop":false,"newTabButtonDefaultMigrated":true})", [](const S& s) { return !s.newTabButtonAtTop; }},
             {R"({"showToolbar":true})", [](const S& s) { return !s.showToolbar && !s.toolbarDefaultMigrated; }},
             {R"({"showToolbar":true,"toolbarDefaultMigrated":true})", [](const S& s) { return s.showToolbar; }},
             {R"({"commandBarCurrentSpaceOnly":false})", [](const S& s) { return s.commandBarCurrentSpaceOnly && s.commandBarScopeMigrated; }},
             {R"({"commandBarCurrentSpaceOnly":false,"commandBarScopeMigrated":true})", [](const S& s) { return !s.commandBarCurrentSpaceOnly; }},
             {R"({"blockAdsAndTrackers":false,"customBlocklists":["https://easylist.to/easylist/easylist.txt","https://mine.test/l.txt"]})",
              [](const S& s) {
                  return !s.adAwayEnabled && !s.tessivEnabled && !s.personalFiltersEnabled && s.customBlocklists.empty() &&
                         s.disabledCustomBlocklists == std::vector<std::string>{"https://mine.test/l.txt"};
              }},
             {R"({"blockAdsAndTrackers":false,"adAwayEnabled":true,"customBlocklists":["https://mine.test/l.txt"]})",
              [](const S& s) {
                  return s.adAwayEnabled && !s.tessivEnabled && s.personalFiltersEnabled && s.customBlocklists.size() == 1;
              }},
             {R"({"customBlocklists":["https://easylist.to/easylist/easylist.txt","https://easylist.to/easylist/easyprivacy.txt"]})",
              [](const S& s) { return s.strictListsVersion == 1 && s.customBlocklists.size() == 5; }},
             {R"({"strictListsVersion":1,"customBlocklists":["https://easylist.to/easylist/easylist.txt","https://easylist.to/easylist/easyprivacy.txt"]})",
              [](const S& s) { return s.customBlocklists.size() == 2; }},
             {R"({"openExternalLinksInLittleWindow":false})", [](const S& s) { return s.defaultLinkDestination == LinkDestination::mostRecentSpace(); }},
             {R"({"openExternalLinksInLittleWindow":false,"defaultLinkDestination":{"mostRecentSpace":{},"space":{}}})",
              [](const S& s) { return s.defaultLinkDestination == LinkDestination::mostRecentSpace(); }},
             {R"({"defaultLinkDestination":{"space":{"_0":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}}})",
              [](const S& s) { return s.defaultLinkDestination.kind == LinkDestination::Kind::space; }},
             {R"({"linkRoutes":[]})", [](const S& s) { return s.linkRoutes.empty(); }},
             {R"({"linkRoutes":null})", [](const S& s) { return s.linkRoutes.empty(); }},
             {R"({"tabHeight":"tall","sidebarDensity":"compact"})", [](const S& s) { return s.tabHeight == 32.0; }},
             {R"({"tabHeight":36,"sidebarDensity":"zod"})", [](const S& s) { return s.tabHeight == 36 && s.sidebarDensity == SidebarDensity::zod; }},
             {R"({"showSpaceHeader":"yes"})", [](const S& s) { return s.showSpaceHeader; }},
             {R"({"newDocumentApps":{"Default":"wordDoc","x":"pages"}})",
              [](const S& s) { return s.newDocumentApps == std::map<std::string, NewDocumentApp>{{"Default", NewDocumentApp::wordDoc}}; }},
             {R"({"mediaFolders":["desktop","photos"]})", [](const S& s) { return s.mediaFolders.size() == 4; }},
             {R"({"downloadLocations":{"Default":{"folder":"relative/path","lastSaveFolder":"/tmp"}}})",
              [](const S& s) { return s.downloadLocations.at("Default") == DownloadLocation{std::nullopt, false, "/tmp"}; }},
         }) {
        EXPECT_TRUE(c.holds(read(c.json))) << c.json;
    }
    EXPECT_FALSE(S::decode(R"({"showStatusBar":"yes"})"));
}

TEST(AppSettings, DecodingThenEncodingKeepsTheValue) {
    for (const S& s : {S(), busy()}) {
        const auto again = S::decode(s.encode());
        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(*again, s);
        EXPECT_EQ(again->encode(), s.encode());
    }
}

TEST(AppSettings, ItsFileIsReadByPythonAndABadOneIsKept) {
    const auto folder = std::filesystem::temp_directory_path() / ("morvane-appsettings-" + UUID::random().string());
    const auto path = folder / "settings.json";
    SettingsFile file(path);
    ASSERT_TRUE(file.save(busy().encode()));
    EXPECT_EQ(pythonReads(path), "116 autoArchive askedToShare\n");
    ASSERT_TRUE(file.save(S().encode()));
    EXPECT_EQ(pythonReads(path), "113 autoArchive askedToShare\n");

    const std::string bad = R"({"showStatusBar":"yes","developerHosts":["mine.test"]})";
    ASSERT_TRUE(writeFileAtomically(path, bad));
    SettingsFile again(path);
    auto loaded = again.load<S>([](std::string_view bytes) { return S::decode(bytes); });
    ASSERT_TRUE(loaded.error);
    EXPECT_NE(loaded.error->find("showStatusBar"), std::string::npos);
    EXPECT_EQ(loaded.value, S());
    ASSERT_TRUE(loaded.setAside);
    EXPECT_EQ(readFile(*loaded.setAside).value_or(""), bad);
    ASSERT_TRUE(again.save(loaded.value.encode()));
    EXPECT_EQ(readFile(*loaded.setAside).value_or(""), bad);  // the defaults went beside it
    EXPECT_TRUE(S::decode(readFile(path).value_or("")));

    SettingsFile missing(folder / "none.json");
    auto fresh = missing.load<S>([](std::string_view bytes) { return S::decode(bytes); });
    EXPECT_FALSE(fresh.error);
    EXPECT_FALSE(fresh.setAside);
    std::filesystem::remove_all(folder);
}
