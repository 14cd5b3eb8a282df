#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneCore/ContentBlocking/DesktopFilterList.h"
#include "MorvaneCore/Diagnostics/CrashReportChoice.h"
#include "MorvaneCore/Downloads/DownloadLocation.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Library/MediaLibrary.h"
#include "MorvaneCore/Links/LinkRoute.h"
#include "MorvaneCore/Media/NowPlayingStyle.h"
#include "MorvaneCore/Search/NewDocumentApp.h"
#include "MorvaneCore/Search/SearchEngine.h"
#include "MorvaneCore/Sidebar/AutoArchiveThreshold.h"
#include "MorvaneCore/Sidebar/SidebarDensity.h"
#include "MorvaneCore/Tabs/TabSleepThreshold.h"

namespace morvane {

// The light or dark look websites are told to use.
enum class WebsiteAppearance { automatic, light, dark };
template <> struct RawNames<WebsiteAppearance> { static constexpr std::array<std::string_view, 3> names{"automatic", "light", "dark"}; };
std::string_view title(WebsiteAppearance);
// Force dark (true), force light (false) or follow the system (none).
std::optional<bool> forcesDark(WebsiteAppearance);
int chromiumMode(WebsiteAppearance);
std::optional<WebsiteAppearance> websiteAppearanceFromChromiumMode(int mode);

// The desktop edition's settings record: every preference of that edition, 116 options,
// stored whole as one JSON object in declaration order.
struct AppSettings {
    // Tabs, archive and the new-tab button.
    AutoArchiveThreshold autoArchive = AutoArchiveThreshold::twelveHours;
    std::optional<std::int64_t> autoArchiveDays;  // 90 or 180 for the two longest thresholds
    SearchEngine searchEngine = SearchEngine::google;
    bool newTabsAtTop = true;
    bool newTabButtonAtTop = true;
    bool newTabButtonDefaultMigrated = true;
    // Toolbar, status bar and import.
    bool showStatusBar = true;
    bool showToolbar = false;
    bool toolbarDefaultMigrated = true;
    bool toolbarShowsFullURL = false;
    bool autoHideToolbar = false;
    bool autoHideLittleWindowToolbar = false;
    bool autoHidePeekToolbar = false;
    bool hasSeenImportPrompt = false;
    // Per-site lists of site keys.
    std::set<std::string> developerHosts;
    std::set<std::string> disabledDefaultDeveloperHosts;
    std::set<std::string> ignoreCacheHosts;
    // Engine.
    bool chromeEngine = true;
    // Links, peek, little window and split.
    LinkDestination defaultLinkDestination = LinkDestination::littleWindowInUse();
    std::vector<LinkRoute> linkRoutes{LinkRoute::googleMeet()};
    bool peekLinksToOtherSites = true;
    bool peekInEveryTab = false;
    bool peekExpandInSourceTab = false;
    bool peekOnShiftClick = true;
    bool littleWindowShortcutEverywhere = true;
    bool littleWindowOnOptionCommandClick = false;
    bool openLinksInForeground = false;
    bool splitMorePanes = false;
    bool splitMiddleClickAddsPane = false;
    bool groupCommandClickedLinks = false;
    bool folderCards = false;
    bool switchTabsFromBehind = false;
    bool backgroundTabsBelowCurrent = false;
    bool folderPreviews = true;
    // Picture in picture.
    bool autoPictureInPicture = true;
    bool autoPictureInPictureOnSpaceSwitch = false;
    std::map<std::string, bool> autoPictureInPictureSites;
    // Content blocking.
    bool adAwayEnabled = true;
    bool tessivEnabled = true;
    std::vector<std::string> customBlocklists;
    std::vector<std::string> disabledCustomBlocklists;
    std::int64_t strictListsVersion = 1;
    std::optional<std::string> personalBlockFilters;
    std::optional<std::set<std::string>> pausedFilterHosts;  // never empty when set by toggleFilters
    bool personalFiltersEnabled = true;
    // Sidebar behaviour and quitting.
    bool hapticFeedbackOnReorder = true;
    bool swipeBetweenSpaces = true;
    bool warnBeforeQuitting = false;
    bool powerSavingMode = false;
    bool keepInMenuBar = false;
    bool autoArchiveEnabled = true;
    // Tab sleep.
    bool tabSleepTimerEnabled = true;
    TabSleepThreshold tabSleepAfter = TabSleepThreshold::fourHours;
    bool tabSleepOnMemoryPressure = false;
    std::vector<KeepActiveSite> keepActiveSites;
    // Privacy and appearance of websites.
    bool httpsOnly = false;
    bool fingerprintingProtection = false;
    WebsiteAppearance websiteAppearance = WebsiteAppearance::automatic;
    // Sound and the media page.
    bool soundEffects = true;
    bool mediaLibraryEnabled = false;
    std::vector<MediaLibrary::Folder> mediaFolders{std::begin(MediaLibrary::allFolders), std::end(MediaLibrary::allFolders)};
    std::vector<std::string> mediaHidden;
    // Little window, start-up and pages.
    LittleWindowArchive littleWindowArchiveAfter = LittleWindowArchive::sixHours;
    bool restoreWindows = true;
    bool startOnNewTab = false;
    bool shareThemeWithWebsites = true;
    bool blockCookieBanners = false;
    bool allowAppleEventsJavaScript = false;
    bool pageTopWindowDrag = true;
    bool boostsEnabled = true;
    // Hover previews and the live calendar.
    bool favoritePreviews = true;
    bool recentPagesPreviews = true;
    bool outlookMailPreviews = true;
    bool outlookCalendarPreviews = true;
    bool notionCalendarPreviews = true;
    bool pullRequestPreviews = true;
    bool favoriteLogoOutline = false;
    bool liveCalendar = true;
    bool calendarHoverPreview = true;
    bool calendarTimeToNextMeeting = true;
    CalendarPreview::LinkTiming calendarMeetingLink = CalendarPreview::LinkTiming::twoMinutes;
    // Command bar and address.
    bool searchSuggestions = true;
    bool commandBarCurrentSpaceOnly = true;
    bool commandBarScopeMigrated = true;
    bool reopenClosedTabCurrentSpaceOnly = false;
    bool commandBarSiteColor = false;
    bool editAddressInPlace = false;
    // Sidebar and page look.
    bool showSpaceHeader = true;
    bool showSpaceHeaderOnSingleSpace = true;
    bool sharedFavorites = false;
    bool edgeToEdgeContent = false;
    bool edgeToEdgeRoundedCorners = false;
    double pageMargin = 10.0;
    bool translucentSidebar = false;
    NowPlayingTint nowPlayingTint = NowPlayingTint::zod;
    NowPlayingStyle nowPlayingStyle = NowPlayingStyle::zod;
    SidebarDensity sidebarDensity = SidebarDensity::zod;
    double tabHeight = 40.0;
    double tabTextSize = 14.0;
    bool narrowSidebar = false;
    SidebarSide sidebarSide = SidebarSide::left;
    // Performance monitor and features that use a model.
    bool perfRecording = true;
    bool perfHidesSiteNames = false;
    bool tidyTabs = true;
    bool tidyTabTitles = false;
    bool tidyDownloads = false;
    bool fiveSecondPreviews = false;
    bool askOnPage = false;
    bool instantLinks = false;
    bool chatGPTInCommandBar = false;
    // Per-profile choices, keyed by profileKey.
    std::map<std::string, DownloadLocation> downloadLocations;
    std::map<std::string, NewDocumentApp> newDocumentApps;
    std::map<std::string, std::string> profileAutoArchive;  // a threshold's raw value or "never"
    // Usage reports.
    bool shareUsageStats = false;
    CrashReportChoice crashReports = CrashReportChoice::ask;
    bool askedToShare = false;

    static constexpr bool perfRecordingDefault = true;

    // JSON form. Reading is strict for the Booleans (not showSpaceHeader), the host sets,
    // personalBlockFilters, strictListsVersion and the retired keys, lenient elsewhere, and
    // migrates older texts.
    static std::expected<AppSettings, std::string> fromJSON(const nlohmann::json& json);
    static std::expected<AppSettings, std::string> decode(std::string_view bytes);
    nlohmann::ordered_json toJSON() const;
    std::string encode() const;  // indented, keys in declaration order

    // Site rules. The desktop site key drops every "www." from the lower-cased host, so
    // different hosts may share one entry.
    static std::optional<std::string> siteKey(std::string_view address);
    static std::optional<std::string> filterHost(std::string_view address);
    static bool isDefaultDeveloperHost(std::string_view host);
    bool isDeveloperMode(std::string_view url) const;
    void toggleDeveloperMode(std::string_view url);
    bool showsBar(std::optional<std::string_view> above) const;
    bool hidesToolbar(std::optional<std::string_view> above) const;
    bool refreshesIgnoringCache(std::string_view url) const;
    void setRefreshIgnoresCache(bool ignores, std::string_view url);
    bool allowsAutoPictureInPicture(std::string_view url) const;
    void toggleAutoPictureInPicture(std::string_view url);
    void toggleFilters(std::string_view host);
    std::optional<std::string> activePersonalFilters() const;
    bool hasActiveBlockFilters() const;
    // The overall switch: turning it off also drops the strict level; turning it on keeps the level.
    bool blockAdsAndTrackers() const;
    void setBlockAdsAndTrackers(bool on);

    // Content-blocking lists.
    AdBlockingLevel adBlockingLevel() const;
    // Standard switches all five strict lists off, also one the user chose by itself.
    void setAdBlockingLevel(AdBlockingLevel level);
    void setFilterList(std::string_view address, bool enabled);
    void forgetFilterList(std::string_view address);
    void upgradeStrictLists();
    bool removesAdblockWarnings() const;
    // The user's own list addresses, on and off, in code point order.
    std::vector<std::string> customFilterAddresses() const;

    // Options kept in step with another.
    void setAutoArchive(AutoArchiveThreshold threshold);  // also sets autoArchiveDays
    void setTabHeight(double height);                     // also sets sidebarDensity
    TabSize tabSize() const;
    bool openExternalLinksInLittleWindow() const { return defaultLinkDestination.isLittleWindow(); }
    void setOpenExternalLinksInLittleWindow(bool on);

    // Per-profile choices: a profile is named by its id's canonical text, the default one "Default".
    static std::string profileKey(const std::optional<UUID>& profile);
    DownloadLocation downloadLocation(const std::optional<UUID>& profile) const;
    void setDownloadLocation(const DownloadLocation& location, const std::optional<UUID>& profile);
    void rememberSave(std::string_view fileAddress, const std::optional<UUID>& profile);
    std::optional<NewDocumentApp> newDocumentApp(const std::optional<UUID>& profile) const;
    void setNewDocumentApp(std::optional<NewDocumentApp> app, const std::optional<UUID>& profile);
    AutoArchiveChoice autoArchiveChoice(const std::optional<UUID>& profile) const;
    void setAutoArchiveChoice(AutoArchiveChoice choice, const std::optional<UUID>& profile, const std::vector<UUID>& otherProfiles);

    // Settles showToolbar once from Zod's toolbar setting; the answer may be none.
    void migrateToolbarDefault(const std::function<std::optional<bool>()>& zodShowsToolbar);

    // The copy other devices get (per-device options neutralised), and an arriving copy with
    // this device's own options put back.
    AppSettings forSync() const;
    AppSettings applyingSynced(const AppSettings& arriving) const;

    bool sharesToImproveQor() const { return shareUsageStats && crashReports == CrashReportChoice::send; }
    void setSharesToImproveQor(bool share);
    void answerSharingPrompt(bool share);

    bool operator==(const AppSettings&) const = default;
};

}  // namespace morvane
