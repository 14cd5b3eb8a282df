#include <gtest/gtest.h>

#include <set>

#include <filesystem>
#include <unistd.h>

#include "MorvaneCore/Diagnostics/CrashReports.h"
#include "MorvaneCore/Diagnostics/InstallCheckIn.h"
#include "MorvaneCore/Diagnostics/Sharing.h"
#include "MorvaneCore/Diagnostics/UsageStats.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Settings/AppSettings.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

Date at(const char* text) { return *ISO8601::date(text); }
const UUID someID = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");

}  // namespace

TEST(Sharing, MayReportOnlyFromTheReleaseIdentifierOrUnderAnOverride) {
    const std::string release(Sharing::releaseAppID());
    struct Case {
        bool feed, testFolder;
        std::optional<std::string_view> bundle;
        bool override_, expected;
    } cases[] = {
        {true, false, release, false, true},
        {false, true, std::nullopt, true, true},  // an override wins over every other fact
        {false, false, release, false, false},
        {true, true, release, false, false},
        {true, false, std::nullopt, false, false},
        {true, false, "app.morvane.Morvane.Dev", false, false},
        {true, false, "APP.MORVANE.MORVANE", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sharing::mayReport(c.feed, c.testFolder, c.bundle, c.override_), c.expected) << (c.bundle ? *c.bundle : "none");
}

TEST(Sharing, EndpointsJoinOneSlashAndTakeOnlyHttpsBases) {
    EXPECT_EQ(Sharing::statsURL("https://example.test"), "https://example.test/api/stats");
    EXPECT_EQ(Sharing::crashURL("https://example.test/"), "https://example.test/api/crash");
    EXPECT_EQ(Sharing::checkInURL("https://example.test/v2"), "https://example.test/v2/api/checkin");
    EXPECT_EQ(Sharing::checkInURL("https://127.0.0.1:8443/"), "https://127.0.0.1:8443/api/checkin");
    for (const char* bad : {"http://example.test", "example.test", "https://", "file:///tmp/x", "https://exa mple.test"}) {
        auto refused = Sharing::statsURL(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_NE(refused.error().find("https"), std::string::npos);
    }
    EXPECT_EQ(Sharing::statsURL("https://example.test/?from=app").error(),
              "The report address “https://example.test/?from=app” must not have a query or a fragment.");
    EXPECT_FALSE(Sharing::statsURL("https://example.test#top"));
    // This build names no web site, so without a base there is nowhere to send to.
    if (Sharing::base().empty()) EXPECT_EQ(Sharing::crashURL().error(), "This build has no address to send reports to.");
    else EXPECT_EQ(Sharing::crashURL(), Sharing::base() + "/api/crash");
}

TEST(Sharing, ReportsAreDueOncePerUTCDay) {
    struct Case {
        std::optional<const char*> last;
        const char* now;
        bool due;
    } cases[] = {
        {std::nullopt, "2026-03-04T09:00:00Z", true},
        {"2026-03-04T23:59:00Z", "2026-03-05T00:00:00Z", true},
        {"2026-03-04T00:01:00Z", "2026-03-04T23:59:00Z", false},
        {"2026-03-04T09:00:01Z", "2026-03-04T09:00:00Z", true},  // the clock was set back
        {"1969-12-31T23:00:00Z", "1969-12-31T23:30:00Z", false},   // days before 1970 floor too
        {"1969-12-31T23:00:00Z", "1970-01-01T00:00:00Z", true},
    };
    for (const auto& c : cases) {
        std::optional<Date> last = c.last ? std::optional(at(*c.last)) : std::nullopt;
        EXPECT_EQ(UsageStats::isDue(last, at(c.now)), c.due) << c.now;
        EXPECT_EQ(InstallCheckIn::isDue(last, at(c.now)), c.due) << c.now;
    }
}

TEST(Sharing, UsageAndTheCheckInWaitForTheOptInAndThePromptForAFirstLook) {
    AppSettings settings;
    EXPECT_FALSE(Sharing::sharesUsage(true, settings));
    EXPECT_TRUE(Sharing::sendsCrashReports(true, settings));  // "ask": the user is asked first
    EXPECT_TRUE(SharingPrompt::shows(settings, true, false));
    EXPECT_FALSE(SharingPrompt::shows(settings, true, true));
    EXPECT_FALSE(SharingPrompt::shows(settings, false, false));
    settings.askedToShare = true;
    EXPECT_FALSE(SharingPrompt::shows(settings, true, false));
    settings.shareUsageStats = true;
    EXPECT_TRUE(Sharing::sharesUsage(true, settings));
    EXPECT_FALSE(Sharing::sharesUsage(false, settings));
    settings.crashReports = CrashReportChoice::never;
    EXPECT_FALSE(Sharing::sendsCrashReports(true, settings));
}

TEST(SharingState, RoundTripsStrictlyAndIsWrittenWhole) {
    SharingState state;
    EXPECT_EQ(state.toJSON(), Json::object());
    state.statsSentAt = at("2026-03-04T09:00:00Z");
    state.installID = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    EXPECT_EQ(state.toJSON(), (Json{{"statsSentAt", "2026-03-04T09:00:00Z"}, {"installID", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}}));
    EXPECT_EQ(SharingState::fromJSON(state.toJSON()), state);
    EXPECT_EQ(SharingState::fromJSON(Json{{"checkInSentAt", nullptr}, {"later", 3}}), SharingState{});

    EXPECT_EQ(SharingState::fromJSON(Json{{"crashesSeenUntil", 12.0}}).error(), "The sharing record’s “crashesSeenUntil” is not a date.");
    EXPECT_FALSE(SharingState::fromJSON(Json{{"installID", 7}}));
    EXPECT_FALSE(SharingState::fromJSON(Json::array()));

    auto folder = std::filesystem::temp_directory_path() / ("morvane-sharing-" + std::to_string(getpid()));
    auto file = folder / "sharing.json";
    EXPECT_EQ(SharingState::read(file), SharingState{});
    ASSERT_TRUE(state.write(file));
    EXPECT_EQ(SharingState::read(file), state);
    std::filesystem::remove_all(folder);
}

TEST(InstallCheckIn, MakesTheIdentifierOnceAndWritesSortedJSON) {
    SharingState state;
    int made = 0;
    auto make = [&] {
        ++made;
        return someID;
    };
    EXPECT_EQ(InstallCheckIn::installID(state, make), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(state.installID, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    state.installID = "";
    EXPECT_EQ(InstallCheckIn::installID(state, make), "");
    EXPECT_EQ(made, 1);

    EXPECT_EQ((InstallCheckIn{"ID", "1.2/3", "x86_64"}.json()), "{\n  \"arch\": \"x86_64\",\n  \"id\": \"ID\",\n  \"version\": \"1.2/3\"\n}");
    EXPECT_EQ((InstallCheckIn{"ID", "bad \xff", "x86_64"}.json()), std::nullopt);
}

TEST(UsageStats, BucketsCounts) {
    std::pair<std::int64_t, const char*> cases[] = {{-3, "0"},      {0, "0"},         {1, "1"},          {2, "2–3"},        {3, "2–3"},
                                                    {5, "4–5"},     {10, "6–10"},     {11, "11–20"},     {50, "21–50"},     {100, "51–100"},
                                                    {101, "101+"}};
    for (auto [count, label] : cases) EXPECT_EQ(UsageStats::bucket(count), label) << count;
}

TEST(UsageStats, TheRecordHasItsFieldsAndItsJSONItsKeys) {
    AppSettings settings;
    settings.httpsOnly = true;
    UsageStats stats(someID, "1.4", "140", {14, 6, 1}, "arm64", (15ull << 29), {0, 1, 37, 4}, settings);
    EXPECT_EQ(stats.macOS, "14.6");
    EXPECT_EQ(stats.memoryGB, 8);  // 7.5 GiB, half away from zero
    EXPECT_EQ(UsageStats(someID, "", "", {}, "", 7ull * (1ull << 30) + (4ull << 30) / 10, {}, settings).memoryGB, 7);
    EXPECT_EQ(stats.tabs, "21–50");
    auto json = stats.json();
    ASSERT_TRUE(json);
    auto read = parseJson(*json);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (Json{{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
                           {"version", "1.4"},
                           {"build", "140"},
                           {"macOS", "14.6"},
                           {"arch", "arm64"},
                           {"memoryGB", 8},
                           {"spaces", "0"},
                           {"profiles", "1"},
                           {"tabs", "21–50"},
                           {"extensions", "4–5"},
                           {"settings", {{"httpsOnly", "true"}}}}));
    EXPECT_LT(json->find("\"arch\""), json->find("\"build\""));
}

TEST(UsageStats, ReportsOnlyChangedReportableSettings) {
    EXPECT_TRUE(UsageStats::changedSettings(AppSettings()).empty());
    AppSettings settings;
    settings.soundEffects = false;
    settings.tabHeight = 36;
    settings.pageMargin = 12.5;
    settings.searchEngine = SearchEngine::duckduckgo;
    settings.shareUsageStats = true;                    // never reported
    settings.developerHosts.insert("dev.example.test");  // a list: never reported
    settings.crashReports = CrashReportChoice::send;
    EXPECT_EQ(UsageStats::changedSettings(settings), (std::map<std::string, std::string>{{"soundEffects", "false"},
                                                                                         {"tabHeight", "36"},
                                                                                         {"pageMargin", "12.5"},
                                                                                         {"searchEngine", std::string(rawValue(SearchEngine::duckduckgo))},
                                                                                         {"crashReports", "send"}}));

    // Every reportable name is an option of the settings record.
    Json defaults = Json::parse(encodeJson(AppSettings().toJSON()));
    for (auto name : UsageStats::reportedSettings) EXPECT_TRUE(defaults.contains(name)) << name;

    // The never-reported options are options too, none of them reportable, and none is sent
    // however far it is from its default.
    std::set<std::string_view> reported(UsageStats::reportedSettings.begin(), UsageStats::reportedSettings.end());
    std::set<std::string_view> unreported(UsageStats::unreportedSettings.begin(), UsageStats::unreportedSettings.end());
    EXPECT_EQ(unreported.size(), UsageStats::unreportedSettings.size());
    settings.autoArchiveDays = 3;  // written only when set
    settings.hasSeenImportPrompt = true;
    settings.askedToShare = true;
    const Json written = Json::parse(encodeJson(settings.toJSON()));
    for (auto name : UsageStats::unreportedSettings) {
        EXPECT_TRUE(written.contains(name)) << name;
        EXPECT_FALSE(reported.contains(name)) << name;
    }
    for (const auto& [name, value] : UsageStats::changedSettings(settings)) EXPECT_FALSE(unreported.contains(name)) << name;
}

TEST(UsageStats, ScalarsKeepShortPlainTexts) {
    Json record{{"on", true},
                {"whole", 14.0},
                {"half", 0.5},
                {"count", 3},
                {"plain", "compact"},
                {"host", "example.test"},
                {"path", "a/b"},
                {"forty", std::string(40, 'x')},
                {"fortyOne", std::string(41, 'x')},
                {"wide", "é" + std::string(39, 'x')},  // 40 characters in 41 bytes
                {"list", Json::array({1})},
                {"object", Json::object()},
                {"none", nullptr}};
    EXPECT_EQ(UsageStats::scalars(record), (std::map<std::string, std::string>{{"on", "true"},
                                                                              {"whole", "14"},
                                                                              {"half", "0.5"},
                                                                              {"count", "3"},
                                                                              {"plain", "compact"},
                                                                              {"forty", std::string(40, 'x')},
                                                                              {"wide", "é" + std::string(39, 'x')}}));
    EXPECT_EQ(UsageStats::scalars(Json::array()), std::nullopt);
}

TEST(CrashReports, PendingOverTheStateMovesItsMark) {
    SharingState state;
    Date now = at("2026-03-04T10:00:00Z");
    std::vector<CrashReports::File> files{{"Qor-1.ips", now - 1h}};
    EXPECT_TRUE(CrashReports::pending(files, state, now).empty());
    EXPECT_EQ(state.crashesSeenUntil, now);
    files.push_back({"Qor-2.ips", now + 1min});
    EXPECT_EQ(CrashReports::pending(files, state, now + 2min), std::vector<std::string>{"Qor-2.ips"});
    EXPECT_EQ(state.crashesSeenUntil, now + 2min);
}
