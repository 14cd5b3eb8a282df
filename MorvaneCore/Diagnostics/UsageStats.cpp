/*
 * Builds the daily statistics record in reduced form. The constructor turns exact counts into
 * range labels, memory into whole gigabytes and the system version into two parts, so the object
 * never stores the exact values. After that, `json` only writes out the fields. `scalars` is
 * separate from this path: it flattens the top level of a JSON record into texts and leaves out
 * what is nested, long or shaped like a host or path.
 */
#include "MorvaneCore/Diagnostics/UsageStats.h"

#include <cmath>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

// A new name needs the size raised here and in the header: one name too many does not compile,
// while one too few compiles and leaves an empty name at the end.
const std::array<std::string_view, 93> UsageStats::reportedSettings{
    "askOnPage", "autoArchive", "autoArchiveEnabled", "autoPictureInPicture", "backgroundTabsBelowCurrent", "adAwayEnabled",
    "tessivEnabled", "personalFiltersEnabled", "blockCookieBanners", "boostsEnabled", "calendarHoverPreview",
    "commandBarCurrentSpaceOnly", "calendarMeetingLink", "calendarTimeToNextMeeting", "chatGPTInCommandBar", "chromeEngine",
    "crashReports", "defaultLinkDestination", "edgeToEdgeContent", "editAddressInPlace", "favoriteLogoOutline",
    "favoritePreviews", "fingerprintingProtection", "fiveSecondPreviews", "folderPreviews", "hapticFeedbackOnReorder",
    "httpsOnly", "instantLinks", "keepInMenuBar", "littleWindowArchiveAfter", "littleWindowOnOptionCommandClick",
    "notionCalendarPreviews", "outlookCalendarPreviews", "outlookMailPreviews", "littleWindowShortcutEverywhere",
    "liveCalendar", "mediaLibraryEnabled", "newTabButtonAtTop", "newTabsAtTop", "openLinksInForeground", "pageTopWindowDrag",
    "peekExpandInSourceTab", "peekInEveryTab", "peekLinksToOtherSites", "peekOnShiftClick", "perfRecording", "powerSavingMode",
    "pullRequestPreviews", "recentPagesPreviews", "reopenClosedTabCurrentSpaceOnly", "restoreWindows", "searchEngine",
    "searchSuggestions", "shareThemeWithWebsites", "sharedFavorites", "showSpaceHeaderOnSingleSpace", "showStatusBar",
    "showToolbar", "soundEffects", "splitMiddleClickAddsPane", "splitMorePanes", "startOnNewTab", "tabSleepAfter",
    "tabSleepOnMemoryPressure", "tabSleepTimerEnabled", "tidyDownloads", "tidyTabTitles", "tidyTabs", "toolbarShowsFullURL",
    "warnBeforeQuitting", "websiteAppearance", "allowAppleEventsJavaScript", "perfHidesSiteNames", "autoHideToolbar",
    "autoHideLittleWindowToolbar", "autoHidePeekToolbar", "commandBarSiteColor", "sidebarSide", "edgeToEdgeRoundedCorners",
    "pageMargin", "translucentSidebar", "nowPlayingTint", "nowPlayingStyle", "sidebarDensity", "tabHeight", "tabTextSize",
    "showSpaceHeader", "folderCards", "groupCommandClickedLinks", "switchTabsFromBehind", "swipeBetweenSpaces",
    "autoPictureInPictureOnSpaceSwitch", "narrowSidebar"};

const std::array<std::string_view, 21> UsageStats::unreportedSettings{
    "developerHosts", "disabledDefaultDeveloperHosts", "ignoreCacheHosts", "autoPictureInPictureSites", "keepActiveSites",
    "linkRoutes", "mediaFolders", "mediaHidden", "downloadLocations", "newDocumentApps", "profileAutoArchive",
    "hasSeenImportPrompt", "toolbarDefaultMigrated", "newTabButtonDefaultMigrated", "commandBarScopeMigrated", "autoArchiveDays",
    "shareUsageStats", "askedToShare", "customBlocklists", "disabledCustomBlocklists", "strictListsVersion"};

namespace {

// The patch number is left out: 14.5.1 becomes "14.5".
std::string majorMinor(UsageStats::OSVersion os) { return std::to_string(os.major) + "." + std::to_string(os.minor); }

}  // namespace

std::optional<std::map<std::string, std::string>> UsageStats::scalars(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    std::map<std::string, std::string> out;
    for (auto it = record.begin(); it != record.end(); ++it) {
        const Json& v = it.value();
        if (v.is_boolean()) {
            out[it.key()] = v.get<bool>() ? "true" : "false";
        } else if (v.is_number_float()) {
            // The 1e15 bound keeps the cast inside the 64-bit range, outside which it would be
            // undefined. Larger whole numbers and fractions such as 0.5 are written by `dump`
            // instead.
            double d = v.get<double>();
            // A whole number is written without a fraction, as a reader gives 14.0 back as 14.
            if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e15) out[it.key()] = std::to_string(static_cast<std::int64_t>(d));
            else out[it.key()] = v.dump();
        } else if (v.is_number()) {
            // `is_number` is also true for floats, so this test must come after the float one.
            // Only integers get here, and they are written as they are.
            out[it.key()] = v.dump();
        } else if (v.is_string()) {
            const auto& text = v.get_ref<const std::string&>();
            // The length counts characters as a reader sees them, so an emoji made of several code
            // points counts once, and exactly 40 still passes. One dot anywhere is enough to drop
            // a text, so "1.2" is left out too.
            if (Text::graphemeCount(text) <= 40 && text.find_first_of("/.") == std::string::npos) out[it.key()] = text;
        }
    }
    return out;
}

// The parameters share their names with members, so inside the initializers a name such as
// `version` means the parameter, which is moved from. Memory is rounded to the nearest 2^30 bytes:
// 8,500,000,000 bytes is about 7.9 and is stored as 8.
UsageStats::UsageStats(const UUID& id, std::string version, std::string build, OSVersion os, std::string arch,
                       std::uint64_t memoryBytes, Counts counts, const AppSettings& current)
    : id(id.string()), version(std::move(version)), build(std::move(build)), macOS(majorMinor(os)), arch(std::move(arch)),
      memoryGB(static_cast<std::int64_t>(std::round(static_cast<double>(memoryBytes) / double(1ull << 30)))),
      spaces(bucket(counts.spaces)), profiles(bucket(counts.profiles)), tabs(bucket(counts.tabs)),
      extensions(bucket(counts.extensions)), settings(changedSettings(current)) {}

// The tests run upward, so each needs only its upper bound: 4 fails `<= 3` and matches `<= 5`,
// giving "4–5". Negative counts fall into "0". The labels use an en dash, not a hyphen, so code
// comparing them must use the same character.
std::string UsageStats::bucket(std::int64_t count) {
    if (count <= 0) return "0";
    if (count == 1) return "1";
    if (count <= 3) return "2–3";
    if (count <= 5) return "4–5";
    if (count <= 10) return "6–10";
    if (count <= 20) return "11–20";
    if (count <= 50) return "21–50";
    if (count <= 100) return "51–100";
    return "101+";
}

std::optional<std::string> UsageStats::json() const {
    // The outer list becomes a JSON object because each inner pair starts with a text. `memoryGB`
    // goes out as a number while the counts are texts, and an empty `settings` map is still
    // written, as an empty object. A single text that is not UTF-8 makes the whole result absent,
    // never a partial one.
    return Sharing::payload(Json{{"id", id},
                                 {"version", version},
                                 {"build", build},
                                 {"macOS", macOS},
                                 {"arch", arch},
                                 {"memoryGB", memoryGB},
                                 {"spaces", spaces},
                                 {"profiles", profiles},
                                 {"tabs", tabs},
                                 {"extensions", extensions},
                                 {"settings", settings}});
}

}  // namespace morvane
