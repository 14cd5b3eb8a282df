/*
 * Reads, writes and edits the settings record. Reading starts from the defaults and overlays the
 * stored keys in a fixed order, because later steps use what earlier ones read and retired keys
 * are translated on the way; a strict key of the wrong kind rejects the whole record, a lenient
 * one keeps its fallback. Writing produces only current keys, so a saved record no longer depends
 * on the retired ones. The setters keep linked fields in step, and the two sync functions form a
 * pair that holds device-bound choices back on sending and restores them on arrival.
 */
#include "MorvaneCore/Settings/AppSettings.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

std::string_view title(WebsiteAppearance a) {
    constexpr std::string_view titles[] = {"Automatic", "Light", "Dark"};
    // The enum's value is the index, so the titles have to stand in the enum's order.
    return titles[int(a)];
}

// None means that the setting forces neither light nor dark.
std::optional<bool> forcesDark(WebsiteAppearance a) {
    if (a == WebsiteAppearance::automatic) return std::nullopt;
    return a == WebsiteAppearance::dark;
}

// The enum's number is handed out as the mode and turned back below, so renumbering the enum would
// change both directions.
int chromiumMode(WebsiteAppearance a) { return int(a); }

std::optional<WebsiteAppearance> websiteAppearanceFromChromiumMode(int mode) {
    // The range is checked before the cast, so a number outside 0 to 2 gives none instead of an
    // enum value without a name.
    if (mode < 0 || mode > 2) return std::nullopt;
    return WebsiteAppearance(mode);
}

namespace {

// Reads one key of the stored object by the rule the key follows.
class Reader {
public:
    // Keeps a reference to the object, which has to outlive the reader.
    explicit Reader(const Json& j) : j_(j) {}

    // A stored null counts as missing here, whereas `has` still reports it; the link routes depend
    // on that difference.
    const Json* present(std::string_view key) const {
        const Json* m = jsonMember(j_, key);
        return m && !m->is_null() ? m : nullptr;
    }
    bool has(std::string_view key) const { return jsonMember(j_, key) != nullptr; }

    // Strict: a value of the wrong kind fails the whole record.
    template <class T>
    std::optional<T> strict(std::string_view key) const {
        const Json* m = present(key);
        if (!m) return std::nullopt;
        auto v = jsonDecode<T>(*m);
        // The exception leaves `readAppSettings` at once and becomes an error text in `fromJSON`,
        // so one bad strict key discards the keys read before it as well.
        if (!v) throw JsonDecodingError("“" + std::string(key) + "” holds a value of the wrong type");
        return v;
    }
    void strict(std::string_view key, bool& field) const {
        if (auto v = strict<bool>(key)) field = *v;
    }
    void strictSet(std::string_view key, std::set<std::string>& field) const {
        // A stored list replaces the whole set, defaults included, and repeated entries collapse
        // into one. An empty list therefore empties the set.
        if (auto v = strict<std::vector<std::string>>(key)) field = {v->begin(), v->end()};
    }

    // Lenient: what cannot be read keeps the value a missing key gives.
    template <class T>
    std::optional<T> lenient(std::string_view key) const {
        const Json* m = present(key);
        return m ? jsonDecode<T>(*m) : std::nullopt;
    }
    template <class T>
    void lenient(std::string_view key, T& field) const {
        if (auto v = lenient<T>(key)) field = std::move(*v);
    }
    template <HasRawNames E>
    void lenientEnum(std::string_view key, E& field) const {
        // Two things can go wrong, a value that is not text and a name the enum does not know;
        // both leave the field as it was.
        if (auto text = lenient<std::string>(key))
            if (auto v = enumFromRaw<E>(*text)) field = *v;
    }

private:
    const Json& j_;
};

// Expects `s` to hold the defaults, since many keys simply leave their field alone when missing.
// It may throw halfway and leave `s` partly filled, so the caller must drop it then.
void readAppSettings(const Json& j, AppSettings& s) {
    if (!j.is_object()) throw JsonDecodingError("the settings are not a JSON object");
    const Reader r(j);

    // 1. The day count wins over the threshold's name.
    if (auto count = r.lenient<std::int64_t>("autoArchiveDays")) {
        s.autoArchive = autoArchiveThresholdForDays(*count);
    } else if (const Json* m = r.present("autoArchive")) {
        // Reached only without a readable day count. A threshold that is present but not
        // understood becomes twelve hours, while a missing one keeps the default.
        s.autoArchive = autoArchiveThresholdFromJSON(*m).value_or(AutoArchiveThreshold::twelveHours);
    }
    // Setting the threshold to its own value looks idle but brings `autoArchiveDays` in line with
    // it: filled for ninety or one hundred eighty days, cleared for the rest.
    s.setAutoArchive(s.autoArchive);

    // 2-4.
    if (auto text = r.lenient<std::string>("searchEngine"))
        if (auto engine = searchEngineFromRaw(*text)) s.searchEngine = *engine;
    r.strict("newTabsAtTop", s.newTabsAtTop);
    bool migrated = false;
    r.strict("newTabButtonDefaultMigrated", migrated);
    // A stored position without the flag is ignored and the default stays. The flag is then set,
    // so the next save records a position that will count.
    if (migrated) r.strict("newTabButtonAtTop", s.newTabButtonAtTop);
    s.newTabButtonDefaultMigrated = true;
    r.strict("showStatusBar", s.showStatusBar);

    // 5. A toolbar choice counts only once it has been settled.
    s.toolbarDefaultMigrated = false;
    r.strict("toolbarDefaultMigrated", s.toolbarDefaultMigrated);
    if (s.toolbarDefaultMigrated) r.strict("showToolbar", s.showToolbar);

    // 6.
    r.strict("toolbarShowsFullURL", s.toolbarShowsFullURL);
    r.strict("autoHideToolbar", s.autoHideToolbar);
    r.strict("autoHideLittleWindowToolbar", s.autoHideLittleWindowToolbar);
    r.strict("autoHidePeekToolbar", s.autoHidePeekToolbar);
    r.strict("hasSeenImportPrompt", s.hasSeenImportPrompt);
    r.strictSet("developerHosts", s.developerHosts);
    r.strictSet("disabledDefaultDeveloperHosts", s.disabledDefaultDeveloperHosts);
    r.strictSet("ignoreCacheHosts", s.ignoreCacheHosts);
    r.strict("chromeEngine", s.chromeEngine);
    r.strict("autoPictureInPicture", s.autoPictureInPicture);
    r.strict("autoPictureInPictureOnSpaceSwitch", s.autoPictureInPictureOnSpaceSwitch);
    r.lenient("autoPictureInPictureSites", s.autoPictureInPictureSites);

    // 7. The retired switch stands for both built-in lists where they are not stored.
    const std::optional<bool> retiredBlocking = r.strict<bool>("blockAdsAndTrackers");
    // Each list's own key wins over the retired switch. With the switch false, "adAwayEnabled"
    // true and "tessivEnabled" missing, the first list is on and the second off; with none of the
    // three stored, both are on.
    const bool both = retiredBlocking.value_or(true);
    const auto adAway = r.strict<bool>("adAwayEnabled");
    const auto tessiv = r.strict<bool>("tessivEnabled");
    s.adAwayEnabled = adAway.value_or(both);
    s.tessivEnabled = tessiv.value_or(both);

    // 8.
    r.lenient("disabledCustomBlocklists", s.disabledCustomBlocklists);
    s.personalBlockFilters = r.strict<std::string>("personalBlockFilters");
    r.lenient("customBlocklists", s.customBlocklists);
    if (auto hosts = r.strict<std::vector<std::string>>("pausedFilterHosts"))
        s.pausedFilterHosts = std::set<std::string>(hosts->begin(), hosts->end());

    // 9. A text that turned blocking off with the retired switch alone.
    const bool blockingOff = retiredBlocking == false && !adAway && !tessiv;
    s.personalFiltersEnabled = r.strict<bool>("personalFiltersEnabled").value_or(!blockingOff);

    // 10-11.
    s.strictListsVersion = r.strict<std::int64_t>("strictListsVersion").value_or(0);
    s.upgradeStrictLists();
    if (blockingOff) {
        // The loop runs over a copy because `setFilterList` erases from `customBlocklists`. Coming
        // after the upgrade, it also turns off the addresses the upgrade has just added.
        const auto lists = s.customBlocklists;
        for (const auto& address : lists) s.setFilterList(address, false);
    }

    // 12. The retired little-window switch, where no destination is stored.
    if (auto destination = r.lenient<LinkDestination>("defaultLinkDestination")) {
        s.defaultLinkDestination = *destination;
    } else {
        // With neither key stored the switch counts as on, so external links go to a little
        // window.
        s.setOpenExternalLinksInLittleWindow(r.strict<bool>("openExternalLinksInLittleWindow").value_or(true));
    }

    // 13. Missing gives the built-in route; present but unreadable (null too) gives none.
    if (r.has("linkRoutes")) s.linkRoutes = r.lenient<std::vector<LinkRoute>>("linkRoutes").value_or(std::vector<LinkRoute>{});

    // 14.
    for (auto [key, field] : std::initializer_list<std::pair<std::string_view, bool*>>{
             {"peekLinksToOtherSites", &s.peekLinksToOtherSites},
             {"peekInEveryTab", &s.peekInEveryTab},
             {"peekExpandInSourceTab", &s.peekExpandInSourceTab},
             {"peekOnShiftClick", &s.peekOnShiftClick},
             {"littleWindowShortcutEverywhere", &s.littleWindowShortcutEverywhere},
             {"littleWindowOnOptionCommandClick", &s.littleWindowOnOptionCommandClick},
             {"openLinksInForeground", &s.openLinksInForeground},
             {"splitMorePanes", &s.splitMorePanes},
             {"splitMiddleClickAddsPane", &s.splitMiddleClickAddsPane},
             {"groupCommandClickedLinks", &s.groupCommandClickedLinks},
             {"folderCards", &s.folderCards},
             {"switchTabsFromBehind", &s.switchTabsFromBehind},
             {"backgroundTabsBelowCurrent", &s.backgroundTabsBelowCurrent},
             {"folderPreviews", &s.folderPreviews},
             {"hapticFeedbackOnReorder", &s.hapticFeedbackOnReorder},
             {"swipeBetweenSpaces", &s.swipeBetweenSpaces},
             {"warnBeforeQuitting", &s.warnBeforeQuitting},
             {"powerSavingMode", &s.powerSavingMode},
             {"keepInMenuBar", &s.keepInMenuBar},
             {"autoArchiveEnabled", &s.autoArchiveEnabled},
             {"tabSleepTimerEnabled", &s.tabSleepTimerEnabled},
         })
        r.strict(key, *field);
    r.lenientEnum("tabSleepAfter", s.tabSleepAfter);
    r.strict("tabSleepOnMemoryPressure", s.tabSleepOnMemoryPressure);
    r.lenient("keepActiveSites", s.keepActiveSites);
    r.strict("httpsOnly", s.httpsOnly);
    r.strict("fingerprintingProtection", s.fingerprintingProtection);
    r.lenientEnum("websiteAppearance", s.websiteAppearance);
    r.strict("soundEffects", s.soundEffects);
    r.strict("mediaLibraryEnabled", s.mediaLibraryEnabled);
    if (auto names = r.lenient<std::vector<std::string>>("mediaFolders")) {
        std::vector<MediaLibrary::Folder> folders;
        for (const auto& name : *names)
            if (auto folder = MediaLibrary::folderFromRaw(name)) folders.push_back(*folder);
        // All or nothing: one unknown folder name leaves the default folders in place, because a
        // shortened list would pass for the user's choice. A stored empty list is accepted and
        // means no folders.
        if (folders.size() == names->size()) s.mediaFolders = std::move(folders);
    }
    r.lenient("mediaHidden", s.mediaHidden);
    r.lenientEnum("littleWindowArchiveAfter", s.littleWindowArchiveAfter);
    for (auto [key, field] : std::initializer_list<std::pair<std::string_view, bool*>>{
             {"restoreWindows", &s.restoreWindows},
             {"startOnNewTab", &s.startOnNewTab},
             {"shareThemeWithWebsites", &s.shareThemeWithWebsites},
             {"blockCookieBanners", &s.blockCookieBanners},
             {"allowAppleEventsJavaScript", &s.allowAppleEventsJavaScript},
             {"pageTopWindowDrag", &s.pageTopWindowDrag},
             {"boostsEnabled", &s.boostsEnabled},
             {"favoritePreviews", &s.favoritePreviews},
             {"recentPagesPreviews", &s.recentPagesPreviews},
             {"outlookMailPreviews", &s.outlookMailPreviews},
             {"outlookCalendarPreviews", &s.outlookCalendarPreviews},
             {"notionCalendarPreviews", &s.notionCalendarPreviews},
             {"pullRequestPreviews", &s.pullRequestPreviews},
             {"favoriteLogoOutline", &s.favoriteLogoOutline},
             {"liveCalendar", &s.liveCalendar},
             {"calendarHoverPreview", &s.calendarHoverPreview},
             {"calendarTimeToNextMeeting", &s.calendarTimeToNextMeeting},
         })
        r.strict(key, *field);
    r.lenientEnum("calendarMeetingLink", s.calendarMeetingLink);
    r.strict("searchSuggestions", s.searchSuggestions);

    // 15. The scope choice counts only under the current default.
    bool scopeMigrated = false;
    r.strict("commandBarScopeMigrated", scopeMigrated);
    if (scopeMigrated) r.strict("commandBarCurrentSpaceOnly", s.commandBarCurrentSpaceOnly);
    s.commandBarScopeMigrated = true;

    // 16.
    r.strict("reopenClosedTabCurrentSpaceOnly", s.reopenClosedTabCurrentSpaceOnly);
    r.strict("commandBarSiteColor", s.commandBarSiteColor);
    r.strict("editAddressInPlace", s.editAddressInPlace);
    r.strict("showSpaceHeaderOnSingleSpace", s.showSpaceHeaderOnSingleSpace);
    r.lenient("showSpaceHeader", s.showSpaceHeader);
    r.strict("sharedFavorites", s.sharedFavorites);
    r.strict("edgeToEdgeContent", s.edgeToEdgeContent);
    r.strict("edgeToEdgeRoundedCorners", s.edgeToEdgeRoundedCorners);
    r.lenient("pageMargin", s.pageMargin);
    r.strict("translucentSidebar", s.translucentSidebar);
    r.lenientEnum("nowPlayingTint", s.nowPlayingTint);
    r.lenientEnum("nowPlayingStyle", s.nowPlayingStyle);
    r.lenientEnum("sidebarDensity", s.sidebarDensity);

    // 17. Both read as stored; a missing height follows the density.
    s.tabHeight = r.lenient<double>("tabHeight").value_or(tabHeight(s.sidebarDensity));
    r.lenient("tabTextSize", s.tabTextSize);

    // 18.
    r.strict("narrowSidebar", s.narrowSidebar);
    r.lenientEnum("sidebarSide", s.sidebarSide);
    for (auto [key, field] : std::initializer_list<std::pair<std::string_view, bool*>>{
             {"perfRecording", &s.perfRecording},
             {"perfHidesSiteNames", &s.perfHidesSiteNames},
             {"tidyTabs", &s.tidyTabs},
             {"tidyTabTitles", &s.tidyTabTitles},
             {"tidyDownloads", &s.tidyDownloads},
             {"fiveSecondPreviews", &s.fiveSecondPreviews},
             {"askOnPage", &s.askOnPage},
             {"instantLinks", &s.instantLinks},
             {"chatGPTInCommandBar", &s.chatGPTInCommandBar},
         })
        r.strict(key, *field);
    r.lenient("downloadLocations", s.downloadLocations);

    // 19. Entries naming no app are dropped, the rest kept.
    if (auto apps = r.lenient<std::map<std::string, std::string>>("newDocumentApps"))
        for (const auto& [profile, name] : *apps)
            if (auto app = enumFromRaw<NewDocumentApp>(name)) s.newDocumentApps[profile] = *app;

    // 20.
    r.lenient("profileAutoArchive", s.profileAutoArchive);
    r.strict("shareUsageStats", s.shareUsageStats);
    r.lenientEnum("crashReports", s.crashReports);
    r.strict("askedToShare", s.askedToShare);
}

// The view points into the exception's own text, so it must be copied before the catch block ends,
// as the caller does.
std::string_view trimmedError(const std::exception& e) { return e.what(); }

}  // namespace

std::expected<AppSettings, std::string> AppSettings::fromJSON(const nlohmann::json& json) {
    // Begins with the defaults; when reading fails this record is dropped and only the message is
    // returned.
    AppSettings s;
    try {
        readAppSettings(json, s);
    } catch (const std::exception& e) {
        return std::unexpected("The settings could not be read: " + std::string(trimmedError(e)) + ".");
    }
    return s;
}

std::expected<AppSettings, std::string> AppSettings::decode(std::string_view bytes) {
    auto json = parseJson(bytes);
    // Text that is not JSON is reported here, while JSON of the wrong shape gets its message from
    // `fromJSON`.
    if (!json) return std::unexpected(std::string("The settings could not be read: the text is not JSON."));
    return fromJSON(*json);
}

// A new setting needs a line here and one in `readAppSettings`, or it is lost on the next start.
// The retired keys "blockAdsAndTrackers" and "openExternalLinksInLittleWindow" are left out on
// purpose of the format: the fields that replaced them are written instead, so they no longer
// matter once a record has been saved.
OrderedJson AppSettings::toJSON() const {
    // A set iterates in sorted order, so equal sets give equal text however they were filled.
    auto sorted = [](const std::set<std::string>& set) { return OrderedJson(std::vector<std::string>(set.begin(), set.end())); };
    auto rawMap = [](const auto& map) {
        OrderedJson out = OrderedJson::object();
        for (const auto& [key, value] : map) out[key] = rawValue(value);
        return out;
    };
    OrderedJson j = OrderedJson::object();
    j["autoArchive"] = autoArchiveThresholdJSONText(autoArchive);
    // Written only when there is a count, because on reading a count wins over the threshold's
    // name.
    if (autoArchiveDays) j["autoArchiveDays"] = *autoArchiveDays;
    j["searchEngine"] = rawValue(searchEngine);
    j["newTabsAtTop"] = newTabsAtTop;
    j["newTabButtonAtTop"] = newTabButtonAtTop;
    j["newTabButtonDefaultMigrated"] = newTabButtonDefaultMigrated;
    j["showStatusBar"] = showStatusBar;
    j["showToolbar"] = showToolbar;
    j["toolbarDefaultMigrated"] = toolbarDefaultMigrated;
    j["toolbarShowsFullURL"] = toolbarShowsFullURL;
    j["autoHideToolbar"] = autoHideToolbar;
    j["autoHideLittleWindowToolbar"] = autoHideLittleWindowToolbar;
    j["autoHidePeekToolbar"] = autoHidePeekToolbar;
    j["hasSeenImportPrompt"] = hasSeenImportPrompt;
    j["developerHosts"] = sorted(developerHosts);
    j["disabledDefaultDeveloperHosts"] = sorted(disabledDefaultDeveloperHosts);
    j["ignoreCacheHosts"] = sorted(ignoreCacheHosts);
    j["chromeEngine"] = chromeEngine;
    j["defaultLinkDestination"] = OrderedJson(Json(defaultLinkDestination));
    j["linkRoutes"] = OrderedJson(Json(linkRoutes));
    j["peekLinksToOtherSites"] = peekLinksToOtherSites;
    j["peekInEveryTab"] = peekInEveryTab;
    j["peekExpandInSourceTab"] = peekExpandInSourceTab;
    j["peekOnShiftClick"] = peekOnShiftClick;
    j["littleWindowShortcutEverywhere"] = littleWindowShortcutEverywhere;
    j["littleWindowOnOptionCommandClick"] = littleWindowOnOptionCommandClick;
    j["openLinksInForeground"] = openLinksInForeground;
    j["splitMorePanes"] = splitMorePanes;
    j["splitMiddleClickAddsPane"] = splitMiddleClickAddsPane;
    j["groupCommandClickedLinks"] = groupCommandClickedLinks;
    j["folderCards"] = folderCards;
    j["switchTabsFromBehind"] = switchTabsFromBehind;
    j["backgroundTabsBelowCurrent"] = backgroundTabsBelowCurrent;
    j["folderPreviews"] = folderPreviews;
    j["autoPictureInPicture"] = autoPictureInPicture;
    j["autoPictureInPictureOnSpaceSwitch"] = autoPictureInPictureOnSpaceSwitch;
    j["autoPictureInPictureSites"] = autoPictureInPictureSites;
    j["adAwayEnabled"] = adAwayEnabled;
    j["tessivEnabled"] = tessivEnabled;
    j["customBlocklists"] = customBlocklists;
    j["disabledCustomBlocklists"] = disabledCustomBlocklists;
    j["strictListsVersion"] = strictListsVersion;
    // Left out when unset, which keeps "no filters stored" distinct from an empty filter text.
    if (personalBlockFilters) j["personalBlockFilters"] = *personalBlockFilters;
    if (pausedFilterHosts) j["pausedFilterHosts"] = sorted(*pausedFilterHosts);
    j["personalFiltersEnabled"] = personalFiltersEnabled;
    j["hapticFeedbackOnReorder"] = hapticFeedbackOnReorder;
    j["swipeBetweenSpaces"] = swipeBetweenSpaces;
    j["warnBeforeQuitting"] = warnBeforeQuitting;
    j["powerSavingMode"] = powerSavingMode;
    j["keepInMenuBar"] = keepInMenuBar;
    j["autoArchiveEnabled"] = autoArchiveEnabled;
    j["tabSleepTimerEnabled"] = tabSleepTimerEnabled;
    j["tabSleepAfter"] = rawValue(tabSleepAfter);
    j["tabSleepOnMemoryPressure"] = tabSleepOnMemoryPressure;
    j["keepActiveSites"] = OrderedJson(Json(keepActiveSites));
    j["httpsOnly"] = httpsOnly;
    j["fingerprintingProtection"] = fingerprintingProtection;
    j["websiteAppearance"] = rawValue(websiteAppearance);
    j["soundEffects"] = soundEffects;
    j["mediaLibraryEnabled"] = mediaLibraryEnabled;
    OrderedJson folders = OrderedJson::array();
    for (auto folder : mediaFolders) folders.push_back(MediaLibrary::rawValue(folder));
    j["mediaFolders"] = std::move(folders);
    j["mediaHidden"] = mediaHidden;
    j["littleWindowArchiveAfter"] = rawValue(littleWindowArchiveAfter);
    j["restoreWindows"] = restoreWindows;
    j["startOnNewTab"] = startOnNewTab;
    j["shareThemeWithWebsites"] = shareThemeWithWebsites;
    j["blockCookieBanners"] = blockCookieBanners;
    j["allowAppleEventsJavaScript"] = allowAppleEventsJavaScript;
    j["pageTopWindowDrag"] = pageTopWindowDrag;
    j["boostsEnabled"] = boostsEnabled;
    j["favoritePreviews"] = favoritePreviews;
    j["recentPagesPreviews"] = recentPagesPreviews;
    j["outlookMailPreviews"] = outlookMailPreviews;
    j["outlookCalendarPreviews"] = outlookCalendarPreviews;
    j["notionCalendarPreviews"] = notionCalendarPreviews;
    j["pullRequestPreviews"] = pullRequestPreviews;
    j["favoriteLogoOutline"] = favoriteLogoOutline;
    j["liveCalendar"] = liveCalendar;
    j["calendarHoverPreview"] = calendarHoverPreview;
    j["calendarTimeToNextMeeting"] = calendarTimeToNextMeeting;
    j["calendarMeetingLink"] = rawValue(calendarMeetingLink);
    j["searchSuggestions"] = searchSuggestions;
    j["commandBarCurrentSpaceOnly"] = commandBarCurrentSpaceOnly;
    j["commandBarScopeMigrated"] = commandBarScopeMigrated;
    j["reopenClosedTabCurrentSpaceOnly"] = reopenClosedTabCurrentSpaceOnly;
    j["commandBarSiteColor"] = commandBarSiteColor;
    j["editAddressInPlace"] = editAddressInPlace;
    j["showSpaceHeader"] = showSpaceHeader;
    j["showSpaceHeaderOnSingleSpace"] = showSpaceHeaderOnSingleSpace;
    j["sharedFavorites"] = sharedFavorites;
    j["edgeToEdgeContent"] = edgeToEdgeContent;
    j["edgeToEdgeRoundedCorners"] = edgeToEdgeRoundedCorners;
    j["pageMargin"] = OrderedJson(jsonNumber(pageMargin));
    j["translucentSidebar"] = translucentSidebar;
    j["nowPlayingTint"] = rawValue(nowPlayingTint);
    j["nowPlayingStyle"] = rawValue(nowPlayingStyle);
    j["sidebarDensity"] = rawValue(sidebarDensity);
    j["tabHeight"] = OrderedJson(jsonNumber(tabHeight));
    j["tabTextSize"] = OrderedJson(jsonNumber(tabTextSize));
    j["narrowSidebar"] = narrowSidebar;
    j["sidebarSide"] = rawValue(sidebarSide);
    j["perfRecording"] = perfRecording;
    j["perfHidesSiteNames"] = perfHidesSiteNames;
    j["tidyTabs"] = tidyTabs;
    j["tidyTabTitles"] = tidyTabTitles;
    j["tidyDownloads"] = tidyDownloads;
    j["fiveSecondPreviews"] = fiveSecondPreviews;
    j["askOnPage"] = askOnPage;
    j["instantLinks"] = instantLinks;
    j["chatGPTInCommandBar"] = chatGPTInCommandBar;
    j["downloadLocations"] = OrderedJson(downloadLocations);
    j["newDocumentApps"] = rawMap(newDocumentApps);
    j["profileAutoArchive"] = profileAutoArchive;
    j["shareUsageStats"] = shareUsageStats;
    j["crashReports"] = rawValue(crashReports);
    j["askedToShare"] = askedToShare;
    return j;
}

std::string AppSettings::encode() const { return encodeJsonPretty(toJSON()); }

// Site rules.

std::optional<std::string> AppSettings::siteKey(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->scheme()) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    // One pass from the left, as a plain replace-all does: "wwwww.w." gives "www.".
    const std::string lower = Text::lowercased(*host);
    std::string key;
    for (std::size_t at = 0; at < lower.size();) {
        if (lower.compare(at, 4, "www.") == 0) {
            at += 4;
        } else {
            key += lower[at++];
        }
    }
    return key;
}

std::optional<std::string> AppSettings::filterHost(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    return Text::lowercased(*host);
}

bool AppSettings::isDefaultDeveloperHost(std::string_view host) {
    return host == "localhost" || host == "127.0.0.1" || host.ends_with(".localhost");
}

bool AppSettings::isDeveloperMode(std::string_view url) const {
    auto key = siteKey(url);
    if (!key) return false;
    // An explicit entry wins even over the set of disabled defaults; that set matters only for
    // hosts that are on by default.
    if (developerHosts.contains(*key)) return true;
    return isDefaultDeveloperHost(*key) && !disabledDefaultDeveloperHosts.contains(*key);
}

void AppSettings::toggleDeveloperMode(std::string_view url) {
    auto key = siteKey(url);
    if (!key) return;
    // Read before either set changes, since the edits below alter the answer.
    const bool was = isDeveloperMode(url);
    if (isDefaultDeveloperHost(*key)) {
        // A default host is on without any entry, so turning it off needs a record in the disabled
        // set. The explicit entry is erased too, as it would override that record. For "localhost"
        // the first toggle adds it to the disabled set and the second removes it.
        developerHosts.erase(*key);
        if (was) disabledDefaultDeveloperHosts.insert(*key);
        else disabledDefaultDeveloperHosts.erase(*key);
    } else if (was) {
        developerHosts.erase(*key);
    } else {
        developerHosts.insert(*key);
    }
}

// A page in developer mode shows the bar even when the toolbar setting is off.
bool AppSettings::showsBar(std::optional<std::string_view> above) const {
    if (showToolbar) return true;
    return above && isDeveloperMode(*above);
}

// Hiding applies only to a toolbar that is shown at all, and a developer page keeps it in view.
// Without an address the toolbar hides.
bool AppSettings::hidesToolbar(std::optional<std::string_view> above) const {
    if (!autoHideToolbar || !showToolbar) return false;
    return !above || !isDeveloperMode(*above);
}

bool AppSettings::refreshesIgnoringCache(std::string_view url) const {
    auto key = siteKey(url);
    return key && ignoreCacheHosts.contains(*key);
}

void AppSettings::setRefreshIgnoresCache(bool ignores, std::string_view url) {
    auto key = siteKey(url);
    if (!key) return;
    if (ignores) ignoreCacheHosts.insert(*key);
    else ignoreCacheHosts.erase(*key);
}

bool AppSettings::allowsAutoPictureInPicture(std::string_view url) const {
    if (auto key = siteKey(url))
        if (auto it = autoPictureInPictureSites.find(*key); it != autoPictureInPictureSites.end()) return it->second;
    return autoPictureInPicture;
}

void AppSettings::toggleAutoPictureInPicture(std::string_view url) {
    auto key = siteKey(url);
    if (!key) return;
    const bool now = allowsAutoPictureInPicture(url);
    // Where the site already differs from the general switch, erasing its entry flips it back;
    // otherwise the opposite is stored. With the switch on, the first toggle stores false and the
    // second removes the entry, after which the site follows the switch again.
    if (now != autoPictureInPicture) autoPictureInPictureSites.erase(*key);
    else autoPictureInPictureSites[*key] = !now;
}

void AppSettings::toggleFilters(std::string_view host) {
    auto hosts = pausedFilterHosts.value_or(std::set<std::string>{});
    const std::string h(host);
    // `erase` returns how many entries it removed, so a host that was not paused is the one that
    // gets added. The host is used as given and should have the form `filterHost` produces.
    if (!hosts.erase(h)) hosts.insert(h);
    // An empty set is stored as none, which also drops the key from the saved record.
    if (hosts.empty()) pausedFilterHosts.reset();
    else pausedFilterHosts = std::move(hosts);
}

std::optional<std::string> AppSettings::activePersonalFilters() const {
    // Switching the filters off hides the text without deleting it, so switching them on brings it
    // back.
    return personalFiltersEnabled ? personalBlockFilters : std::nullopt;
}

bool AppSettings::hasActiveBlockFilters() const {
    // Lists the user has turned off do not count, nor does an empty filter text.
    return adAwayEnabled || tessivEnabled || !customBlocklists.empty() ||
           (personalFiltersEnabled && personalBlockFilters && !personalBlockFilters->empty());
}

// Content-blocking lists.

AdBlockingLevel AppSettings::adBlockingLevel() const {
    auto holds = [&](std::string_view a) { return std::find(customBlocklists.begin(), customBlocklists.end(), a) != customBlocklists.end(); };
    // Strict means that all the strict addresses are present; removing a single one makes the
    // level standard. The page addresses play no part in this test.
    return std::all_of(DesktopFilterList::strictAddresses.begin(), DesktopFilterList::strictAddresses.end(), holds)
               ? AdBlockingLevel::strict
               : AdBlockingLevel::standard;
}

void AppSettings::setAdBlockingLevel(AdBlockingLevel level) {
    const bool on = level == AdBlockingLevel::strict;
    // Both groups are switched together, so going to standard also removes addresses from them
    // that were turned on one by one.
    for (auto address : DesktopFilterList::strictAddresses) setFilterList(address, on);
    for (auto address : DesktopFilterList::strictPageAddresses) setFilterList(address, on);
}

// Leaves the address in at most one of the two lists. `address` must not point into either list,
// because erasing moves the strings it would refer to.
void AppSettings::setFilterList(std::string_view address, bool enabled) {
    // Done for both directions: it lets an enabled address leave the disabled list and keeps
    // repeated disabling from adding duplicates.
    std::erase(disabledCustomBlocklists, address);
    if (enabled) {
        if (std::find(customBlocklists.begin(), customBlocklists.end(), address) == customBlocklists.end())
            customBlocklists.emplace_back(address);
        return;
    }
    std::erase(customBlocklists, address);
    // An address outside the catalog is remembered as disabled so that it can still be listed and
    // turned on again. One from the catalog needs no record, as the catalog still names it.
    if (!DesktopFilterList::inCatalog(address)) disabledCustomBlocklists.emplace_back(address);
}

// Unlike turning a list off, this leaves no trace of it, so an address outside the catalog
// disappears from `customFilterAddresses`.
void AppSettings::forgetFilterList(std::string_view address) {
    std::erase(customBlocklists, address);
    std::erase(disabledCustomBlocklists, address);
}

bool AppSettings::blockAdsAndTrackers() const {
    return adAwayEnabled || tessivEnabled || adBlockingLevel() == AdBlockingLevel::strict;
}

void AppSettings::setBlockAdsAndTrackers(bool on) {
    adAwayEnabled = on;
    tessivEnabled = on;
    // The strict level alone would make `blockAdsAndTrackers` answer true, so turning off has to
    // lower it. Turning on leaves the level as it is.
    if (!on) setAdBlockingLevel(AdBlockingLevel::standard);
}

bool AppSettings::removesAdblockWarnings() const {
    auto in = [](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), DesktopFilterList::warningListAddress) != list.end();
    };
    // Both lists are loaded as stored and could name the same address; being disabled wins then.
    return in(customBlocklists) && !in(disabledCustomBlocklists);
}

std::vector<std::string> AppSettings::customFilterAddresses() const {
    // The set removes an address found in both lists and gives the result a sorted order.
    std::set<std::string> addresses;
    for (const auto* list : {&customBlocklists, &disabledCustomBlocklists})
        for (const auto& address : *list)
            if (!DesktopFilterList::inCatalog(address)) addresses.insert(address);
    return {addresses.begin(), addresses.end()};
}

void AppSettings::upgradeStrictLists() {
    if (strictListsVersion > 0) return;
    // Marked as done before the level is checked, so the upgrade runs once even for a record at
    // the standard level. Such a record gets the page addresses later, when `setAdBlockingLevel`
    // turns strict on.
    strictListsVersion = 1;
    if (adBlockingLevel() != AdBlockingLevel::strict) return;
    for (auto address : DesktopFilterList::strictPageAddresses)
        if (std::find(customBlocklists.begin(), customBlocklists.end(), address) == customBlocklists.end())
            customBlocklists.emplace_back(address);
}

// Options kept in step.

void AppSettings::setAutoArchive(AutoArchiveThreshold threshold) {
    autoArchive = threshold;
    // Only these two thresholds carry a day count. For the others it must be cleared, as a stale
    // count would win over the new threshold when the settings are next read.
    if (threshold == AutoArchiveThreshold::ninetyDays || threshold == AutoArchiveThreshold::oneHundredEightyDays)
        autoArchiveDays = days(threshold);
    else
        autoArchiveDays.reset();
}

void AppSettings::setTabHeight(double height) {
    tabHeight = height;
    // The density follows the rounded height: 39.4 rounds to 39 and is compact, 39.5 rounds to 40
    // and is not. A height that is not finite also takes the second branch.
    sidebarDensity = std::isfinite(height) && std::round(height) < 40 ? SidebarDensity::compact : SidebarDensity::zod;
}

TabSize AppSettings::tabSize() const { return TabSize::make(tabHeight, tabTextSize, narrowSidebar); }

void AppSettings::setOpenExternalLinksInLittleWindow(bool on) {
    // The destination changes only when it is on the wrong side of the switch, so a more specific
    // choice already made on the right side survives.
    if (on && !defaultLinkDestination.isLittleWindow()) defaultLinkDestination = LinkDestination::littleWindowInUse();
    if (!on && defaultLinkDestination.isLittleWindow()) defaultLinkDestination = LinkDestination::mostRecentSpace();
}

// Per-profile choices.

std::string AppSettings::profileKey(const std::optional<UUID>& profile) { return profile ? profile->string() : "Default"; }

DownloadLocation AppSettings::downloadLocation(const std::optional<UUID>& profile) const {
    auto it = downloadLocations.find(profileKey(profile));
    // A profile without an entry gets an empty location, and the setter erases empty ones, so
    // absent and empty mean the same.
    return it == downloadLocations.end() ? DownloadLocation{} : it->second;
}

void AppSettings::setDownloadLocation(const DownloadLocation& location, const std::optional<UUID>& profile) {
    if (location.isEmpty()) downloadLocations.erase(profileKey(profile));
    else downloadLocations[profileKey(profile)] = location;
}

void AppSettings::rememberSave(std::string_view fileAddress, const std::optional<UUID>& profile) {
    auto url = URL::parse(fileAddress);
    if (!url) return;
    // Starts from the stored location so that its other choices survive; only the last folder is
    // replaced. An address that does not parse leaves everything as it was.
    DownloadLocation location = downloadLocation(profile);
    location.lastSaveFolder = url->deletingLastPathComponent().path();
    setDownloadLocation(location, profile);
}

std::optional<NewDocumentApp> AppSettings::newDocumentApp(const std::optional<UUID>& profile) const {
    auto it = newDocumentApps.find(profileKey(profile));
    if (it == newDocumentApps.end()) return std::nullopt;
    return it->second;
}

void AppSettings::setNewDocumentApp(std::optional<NewDocumentApp> app, const std::optional<UUID>& profile) {
    if (app) newDocumentApps[profileKey(profile)] = *app;
    else newDocumentApps.erase(profileKey(profile));
}

AutoArchiveChoice AppSettings::autoArchiveChoice(const std::optional<UUID>& profile) const {
    // A profile's own entry wins, even when it turns archiving off; a profile without one follows
    // the default profile. For the default profile itself, none means archiving is off.
    if (profile)
        if (auto it = profileAutoArchive.find(profile->string()); it != profileAutoArchive.end())
            return autoArchiveChoiceFromStored(it->second);
    return autoArchiveEnabled ? AutoArchiveChoice(autoArchive) : std::nullopt;
}

void AppSettings::setAutoArchiveChoice(AutoArchiveChoice choice, const std::optional<UUID>& profile,
                                       const std::vector<UUID>& otherProfiles) {
    if (profile) {
        profileAutoArchive[profile->string()] = storedText(choice);
        return;
    }
    // Other profiles keep what they had while they followed the default one.
    const std::string current = storedText(autoArchiveChoice(std::nullopt));
    for (const auto& other : otherProfiles) profileAutoArchive.try_emplace(other.string(), current);
    autoArchiveEnabled = choice.has_value();
    // Turning archiving off keeps the old threshold in `autoArchive` and clears only the switch.
    if (choice) setAutoArchive(*choice);
}

void AppSettings::migrateToolbarDefault(const std::function<std::optional<bool>()>& zodShowsToolbar) {
    // The callback is asked only while the default is unsettled. An answer of none counts as
    // hidden, and the flag keeps later calls from overwriting the user's choice.
    if (toolbarDefaultMigrated) return;
    showToolbar = zodShowsToolbar() == true;
    toolbarDefaultMigrated = true;
}

// Device copies.

AppSettings AppSettings::forSync() const {
    AppSettings copy = *this;
    // Fields that belong to one device are set to neutral values here and put back in
    // `applyingSynced`. A new field of that kind has to be added in both places, or the neutral
    // value would replace the receiving device's own.
    copy.shareUsageStats = false;
    copy.crashReports = CrashReportChoice::ask;
    copy.askedToShare = false;
    copy.downloadLocations.clear();
    copy.hasSeenImportPrompt = false;
    copy.chromeEngine = true;
    copy.perfRecording = perfRecordingDefault;
    copy.perfHidesSiteNames = false;
    // Marked as settled because a reader ignores the toolbar, button and scope choices of a record
    // without these flags.
    copy.toolbarDefaultMigrated = copy.newTabButtonDefaultMigrated = copy.commandBarScopeMigrated = true;
    return copy;
}

AppSettings AppSettings::applyingSynced(const AppSettings& arriving) const {
    // Everything follows the arriving record except what is restored below, so an unlisted field
    // is overwritten by the other device's value.
    AppSettings merged = arriving;
    merged.shareUsageStats = shareUsageStats;
    merged.crashReports = crashReports;
    merged.askedToShare = askedToShare;
    merged.downloadLocations = downloadLocations;
    merged.hasSeenImportPrompt = hasSeenImportPrompt;
    merged.chromeEngine = chromeEngine;
    merged.perfRecording = perfRecording;
    merged.perfHidesSiteNames = perfHidesSiteNames;
    // The arriving choices count as settled, so `migrateToolbarDefault` will not replace the
    // synced toolbar choice on this device.
    merged.toolbarDefaultMigrated = merged.newTabButtonDefaultMigrated = merged.commandBarScopeMigrated = true;
    return merged;
}

void AppSettings::setSharesToImproveQor(bool share) {
    shareUsageStats = share;
    // Turning sharing off takes back only automatic sending, to asking; another crash report
    // choice stays as it is.
    if (share) crashReports = CrashReportChoice::send;
    else if (crashReports == CrashReportChoice::send) crashReports = CrashReportChoice::ask;
}

void AppSettings::answerSharingPrompt(bool share) {
    // Declining leaves an earlier consent untouched and merely records that the question was
    // answered. The crash report choice does not change either way.
    if (share) shareUsageStats = true;
    askedToShare = true;
}

}  // namespace morvane
