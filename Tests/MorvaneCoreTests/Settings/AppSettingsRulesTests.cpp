/*
 * Exercises the rules that AppSettings applies on top of its stored fields. Per-site choices are
 * filed under a key derived from the page address, and the toggles keep those collections minimal
 * by removing an entry when it returns to the default. Per-profile choices are filed under the
 * profile id, with "Default" used for download locations when there is none. Several tests reuse
 * one settings object from step to step, so the order of their calls matters. forSync and
 * applyingSynced decide which fields travel between devices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Settings/AddressBarPlacement.h"
#include "MorvaneCore/Settings/AppSettings.h"

using namespace morvane;
using S = AppSettings;

TEST(AppSettingsSites, KeysAndFilterHosts) {
    struct Case { std::string address; std::optional<std::string> key, filter; };
    for (const auto& c : std::vector<Case>{
             {"https://WWW.Example.com/a", "example.com", "www.example.com"},
             {"https://awww.example.com", "aexample.com", "awww.example.com"},
             {"https://news.www.example.com", "news.example.com", "news.www.example.com"},
             {"https://wwwww.w.test", "www.test", "wwwww.w.test"},  // one pass: what is left is kept
             {"http://localhost:8080/", "localhost", "localhost"},
             {"file:///tmp/a.html", std::nullopt, std::nullopt},
             {"ftp://files.test/x", "files.test", std::nullopt},
             {"example.com/path", std::nullopt, std::nullopt},
             {"", std::nullopt, std::nullopt},
         }) {
        EXPECT_EQ(S::siteKey(c.address), c.key) << c.address;
        EXPECT_EQ(S::filterHost(c.address), c.filter) << c.address;
    }
    // The phone and Mac rule removes one leading "www." only; the two never mix.
    EXPECT_EQ(siteKey("news.www.example.com"), "news.www.example.com");
    EXPECT_EQ(S::siteKey("https://awww.example.com"), "aexample.com");
    EXPECT_EQ(siteKey("awww.example.com"), "awww.example.com");
}

// Local hosts are in developer mode from the start, so turning one off has to be recorded in a set
// of exceptions and turning it back on removes the exception. Other hosts work the opposite way,
// through developerHosts. The port plays no part in the key.
TEST(AppSettingsSites, DeveloperModeAndToolbars) {
    S s;
    for (const char* url : {"http://localhost:3000", "http://127.0.0.1/", "http://app.localhost/x"}) EXPECT_TRUE(s.isDeveloperMode(url)) << url;
    s.toggleDeveloperMode("http://localhost:3000");
    EXPECT_EQ(s.disabledDefaultDeveloperHosts, std::set<std::string>{"localhost"});
    EXPECT_FALSE(s.isDeveloperMode("http://localhost"));
    s.toggleDeveloperMode("http://localhost");
    EXPECT_TRUE(s.disabledDefaultDeveloperHosts.empty());
    EXPECT_TRUE(s.isDeveloperMode("http://localhost"));

    EXPECT_FALSE(s.isDeveloperMode("https://www.site.test"));
    s.toggleDeveloperMode("https://www.site.test");
    EXPECT_EQ(s.developerHosts, std::set<std::string>{"site.test"});
    EXPECT_TRUE(s.isDeveloperMode("https://site.test/other"));
    s.toggleDeveloperMode("https://site.test");
    EXPECT_TRUE(s.developerHosts.empty());

    // An address without a host has no key, so the calls must leave the settings untouched instead
    // of storing an empty key. Comparing the whole object catches a change in any compared field.
    const S before = s;
    s.toggleDeveloperMode("not an address");
    s.setRefreshIgnoresCache(true, "not an address");
    s.toggleAutoPictureInPicture("not an address");
    EXPECT_EQ(s, before);

    // Developer mode shows the bar even though the toolbar setting is still off, and it also
    // protects the toolbar from hiding itself. With no page address there is no developer mode, so
    // the general settings apply.
    EXPECT_TRUE(s.showsBar("http://localhost"));
    EXPECT_FALSE(s.showsBar(std::nullopt));
    s.showToolbar = s.autoHideToolbar = true;
    EXPECT_FALSE(s.hidesToolbar("http://localhost"));
    EXPECT_TRUE(s.hidesToolbar("https://site.test"));
    EXPECT_TRUE(s.hidesToolbar(std::nullopt));
    EXPECT_EQ(addressBarPlacement(s), AddressBarPlacement::toolbar);
    // The placement is not a field of its own but a view of showToolbar, so setting one changes
    // the other.
    setAddressBarPlacement(s, AddressBarPlacement::sidebar);
    EXPECT_FALSE(s.showToolbar);
}

TEST(AppSettingsSites, CachePictureInPictureAndBlocking) {
    S s;
    s.setRefreshIgnoresCache(true, "https://www.a.test/x");
    EXPECT_TRUE(s.refreshesIgnoringCache("https://a.test"));
    s.setRefreshIgnoresCache(false, "https://a.test");
    EXPECT_TRUE(s.ignoreCacheHosts.empty());

    // Picture in picture is allowed by default, so the first toggle stores false and the second
    // erases the entry instead of storing true.
    s.toggleAutoPictureInPicture("https://v.test");
    EXPECT_EQ(s.autoPictureInPictureSites, (std::map<std::string, bool>{{"v.test", false}}));
    EXPECT_FALSE(s.allowsAutoPictureInPicture("https://v.test"));
    s.toggleAutoPictureInPicture("https://v.test");
    EXPECT_TRUE(s.autoPictureInPictureSites.empty());

    s.toggleFilters("www.a.test");
    EXPECT_EQ(s.pausedFilterHosts, std::set<std::string>{"www.a.test"});
    s.toggleFilters("www.a.test");
    EXPECT_FALSE(s.pausedFilterHosts);

    EXPECT_TRUE(s.hasActiveBlockFilters());
    s.setBlockAdsAndTrackers(false);
    // Empty personal filters do not count as active, yet activePersonalFilters still returns the
    // empty text, because the feature is on. Nullopt is kept for the feature being switched off.
    s.personalBlockFilters = "";
    EXPECT_FALSE(s.hasActiveBlockFilters());
    EXPECT_EQ(s.activePersonalFilters(), "");
    s.personalFiltersEnabled = false;
    EXPECT_FALSE(s.activePersonalFilters());

    // The level shows up in the list of blocklists: strict leaves five entries there. Going back
    // to standard removes those and keeps the list the user added, so the lists belonging to the
    // level must stay distinguishable from the user's own.
    s.setAdBlockingLevel(AdBlockingLevel::strict);
    EXPECT_EQ(s.adBlockingLevel(), AdBlockingLevel::strict);
    EXPECT_EQ(s.customBlocklists.size(), 5u);
    s.setFilterList("https://mine.test/l.txt", true);
    s.setAdBlockingLevel(AdBlockingLevel::standard);
    EXPECT_EQ(s.customBlocklists, std::vector<std::string>{"https://mine.test/l.txt"});
    EXPECT_TRUE(s.disabledCustomBlocklists.empty());
    s.setFilterList("https://mine.test/l.txt", false);
    EXPECT_EQ(s.disabledCustomBlocklists, std::vector<std::string>{"https://mine.test/l.txt"});
}

TEST(AppSettingsDerived, ArchiveHeightsAndLinks) {
    S s;
    // Thirty days is the default and is stored as no value, while the longer periods are stored as
    // a number of days.
    s.setAutoArchive(AutoArchiveThreshold::ninetyDays);
    EXPECT_EQ(s.autoArchiveDays, 90);
    s.setAutoArchive(AutoArchiveThreshold::thirtyDays);
    EXPECT_FALSE(s.autoArchiveDays);
    s.setAutoArchive(AutoArchiveThreshold::oneHundredEightyDays);
    EXPECT_EQ(s.autoArchiveDays, 180);

    // The height is rounded first and then limited: 39.5 becomes 40 and counts as zod, 39.4
    // becomes 39 and is compact, and 12 is raised to 28. NaN and infinity go back to 40; NaN
    // compares false with every bound, so a plain clamp would not catch it.
    struct Case { double height; SidebarDensity density; double row; };
    for (const auto& c : std::vector<Case>{{39.5, SidebarDensity::zod, 40}, {39.4, SidebarDensity::compact, 39},
                                           {12, SidebarDensity::compact, 28}, {NAN, SidebarDensity::zod, 40},
                                           {INFINITY, SidebarDensity::zod, 40}}) {
        s.setTabHeight(c.height);
        EXPECT_EQ(s.sidebarDensity, c.density) << c.height;
        EXPECT_EQ(s.tabSize().rowHeight, c.row) << c.height;
    }
    // The text size is limited when it is read, not when it is stored: 20 is shown as 14, and 10.4
    // as the minimum of 11.
    s.tabTextSize = 20;
    EXPECT_EQ(s.tabSize().textSize, 14);
    s.tabTextSize = 10.4;
    EXPECT_EQ(s.tabSize().textSize, 11);

    // The switch is a simplified view of the link destination. Turning it on gives the little
    // window in use, and turning it off gives the most recent space, so a specific space chosen
    // before is not restored.
    s.defaultLinkDestination = LinkDestination::inSpace(UUID::random());
    EXPECT_FALSE(s.openExternalLinksInLittleWindow());
    s.setOpenExternalLinksInLittleWindow(true);
    EXPECT_EQ(s.defaultLinkDestination, LinkDestination::littleWindowInUse());
    s.defaultLinkDestination = LinkDestination::littleWindow(UUID::random());
    s.setOpenExternalLinksInLittleWindow(false);
    EXPECT_EQ(s.defaultLinkDestination, LinkDestination::mostRecentSpace());
}

TEST(AppSettingsDerived, ProfilesToolbarAndConsent) {
    S s;
    EXPECT_EQ(s.downloadLocation(std::nullopt), DownloadLocation{});
    const UUID profile = UUID::random();
    // The file address is reduced to its folder and filed under the profile id as the last used
    // place, leaving the fixed folder unset.
    s.rememberSave("file:///home/me/Documents/report.pdf", profile);
    EXPECT_EQ(s.downloadLocations.at(profile.string()), (DownloadLocation{std::nullopt, false, "/home/me/Documents"}));
    s.setDownloadLocation({"/data", false, std::nullopt}, std::nullopt);
    EXPECT_TRUE(s.downloadLocations.contains("Default"));
    // Storing a value equal to the default erases the entry, so the map holds real choices only.
    s.setDownloadLocation({}, std::nullopt);
    EXPECT_FALSE(s.downloadLocations.contains("Default"));

    s.setNewDocumentApp(NewDocumentApp::googleDoc, profile);
    EXPECT_EQ(s.newDocumentApp(profile), NewDocumentApp::googleDoc);
    EXPECT_FALSE(s.newDocumentApp(std::nullopt));

    const UUID other = UUID::random();
    // Clearing the general choice must not silently change the listed profiles, so the other one
    // gets its own "twelveHours" entry and still reads that. An id with no entry follows the
    // general setting, which is now off.
    s.setAutoArchiveChoice(std::nullopt, std::nullopt, {other, profile});
    EXPECT_FALSE(s.autoArchiveEnabled);
    EXPECT_EQ(s.profileAutoArchive.at(other.string()), "twelveHours");
    EXPECT_EQ(s.autoArchiveChoice(other), AutoArchiveThreshold::twelveHours);
    s.setAutoArchiveChoice(AutoArchiveThreshold::sevenDays, profile, {});
    EXPECT_EQ(s.autoArchiveChoice(profile), AutoArchiveThreshold::sevenDays);
    EXPECT_FALSE(s.autoArchiveChoice(UUID::random()));

    // The counter proves that the callback runs once: the first call sets the migrated flag, and
    // the second returns before asking again. A later choice by the user is therefore not
    // overwritten.
    s.toolbarDefaultMigrated = false;
    int calls = 0;
    auto zod = [&] { ++calls; return std::optional<bool>(true); };
    s.migrateToolbarDefault(zod);
    s.migrateToolbarDefault(zod);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.showToolbar && s.toolbarDefaultMigrated);

    // Declining to share leaves an earlier "never" for crash reports alone. Agreeing replaces it,
    // so a later withdrawal lands on "ask" and not on "never".
    s.crashReports = CrashReportChoice::never;
    s.setSharesToImproveQor(false);
    EXPECT_EQ(s.crashReports, CrashReportChoice::never);
    s.setSharesToImproveQor(true);
    EXPECT_TRUE(s.sharesToImproveQor());
    s.setSharesToImproveQor(false);
    EXPECT_EQ(s.crashReports, CrashReportChoice::ask);
    // Answering the prompt also records that it was shown, apart from the answer itself.
    s.answerSharingPrompt(true);
    EXPECT_TRUE(s.shareUsageStats && s.askedToShare);
}

TEST(AppSettingsDerived, DeviceCopies) {
    S local;
    local.perfHidesSiteNames = true;
    local.downloadLocations["Default"] = {"/data", false, std::nullopt};
    local.hasSeenImportPrompt = true;
    local.showStatusBar = false;
    // Fields that belong to one device, such as local folders and prompts already seen, are reset
    // to their defaults before sharing. Ordinary preferences such as the status bar stay in the
    // copy.
    const S shared = local.forSync();
    EXPECT_FALSE(shared.perfHidesSiteNames);
    EXPECT_TRUE(shared.downloadLocations.empty());
    EXPECT_FALSE(shared.hasSeenImportPrompt);
    EXPECT_FALSE(shared.showStatusBar);

    // The arriving copy differs in device fields, which must lose against the local ones, and in
    // the search engine, which must win. The status bar also comes from the arriving copy: its
    // default of true replaces the local false.
    S arriving;
    arriving.chromeEngine = false;
    arriving.toolbarDefaultMigrated = false;
    arriving.searchEngine = SearchEngine::bing;
    const S merged = local.applyingSynced(arriving);
    EXPECT_TRUE(merged.chromeEngine);
    EXPECT_TRUE(merged.toolbarDefaultMigrated);
    EXPECT_EQ(merged.searchEngine, SearchEngine::bing);
    EXPECT_TRUE(merged.showStatusBar);
    EXPECT_TRUE(merged.perfHidesSiteNames);
    EXPECT_EQ(merged.downloadLocations, local.downloadLocations);
}
