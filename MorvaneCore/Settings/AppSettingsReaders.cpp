#include "MorvaneCore/Settings/AppSettings.h"

#include "MorvaneCore/Diagnostics/Sharing.h"
#include "MorvaneCore/Diagnostics/UsageStats.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Links/GmailPreview.h"
#include "MorvaneCore/Links/LinkRouting.h"
#include "MorvaneCore/Links/PullRequestPreview.h"
#include "MorvaneCore/Links/SidebarTabPreview.h"
#include "MorvaneCore/Search/NewDocumentCommand.h"
#include "MorvaneCore/Spaces/SpaceHeaderVisibility.h"

// The forms of other subjects' rules that take the whole settings record: they sit beside the
// record, so those subjects include no settings header and Settings stays above them.

namespace morvane {

LinkDestination LinkRouting::destination(const AppSettings& settings, std::string_view externalAddress) {
    if (const auto* route = firstMatch(settings.linkRoutes, externalAddress)) return route->destination;
    return settings.defaultLinkDestination;
}

std::optional<UUID> LinkRouting::space(const AppSettings& settings, std::string_view typedAddress) {
    const auto* route = firstMatch(settings.linkRoutes, typedAddress);
    if (!route || route->destination.kind != LinkDestination::Kind::space) return std::nullopt;
    return route->destination.space;
}

std::optional<UUID> LinkRouting::space(const AppSettings& settings, std::string_view linkAddress, std::optional<UUID> currentSpace,
                                       bool isStandalone, const SpaceAvailable& spaceAvailable) {
    return LinkRedirectRouting::targetSpace(linkAddress, currentSpace, isStandalone, settings.linkRoutes, spaceAvailable);
}

std::optional<SidebarTabPreview> SidebarTabPreview::of(std::string_view address, const AppSettings& s) {
    const auto when = [](bool on, Kind kind, std::optional<RecentPagesPreview::Site> site = std::nullopt) {
        return on ? std::optional<SidebarTabPreview>(SidebarTabPreview{kind, site}) : std::nullopt;
    };
    if (GmailPreview::feedURL(address)) return when(s.favoritePreviews, Kind::gmail);
    if (CalendarPreview::isCalendar(address)) return when(s.liveCalendar && s.calendarHoverPreview, Kind::calendar);
    if (auto site = RecentPagesPreview::site(address)) return when(s.recentPagesPreviews, Kind::recentPages, site);
    if (auto outlook = OutlookPreview::kind(address))
        return *outlook == OutlookPreview::Kind::calendar ? when(s.outlookCalendarPreviews, Kind::outlookCalendar)
                                                          : when(s.outlookMailPreviews, Kind::outlookMail);
    if (NotionCalendarPreview::isNotionCalendar(address)) return when(s.notionCalendarPreviews, Kind::notionCalendar);
    if (PullRequestPreview::identity(address)) return when(s.pullRequestPreviews, Kind::pullRequest);
    return std::nullopt;
}

std::optional<SidebarTabPreview> SidebarTabPreview::card(std::string_view address) { return of(address, AppSettings{}); }

void SidebarTabPreview::turnOff(AppSettings& s) const {
    switch (kind) {
        case Kind::recentPages: s.recentPagesPreviews = false; return;
        case Kind::gmail: s.favoritePreviews = false; return;
        case Kind::calendar: s.liveCalendar = false; return;
        case Kind::outlookMail: s.outlookMailPreviews = false; return;
        case Kind::outlookCalendar: s.outlookCalendarPreviews = false; return;
        case Kind::notionCalendar: s.notionCalendarPreviews = false; return;
        case Kind::pullRequest: s.pullRequestPreviews = false; return;
    }
}

SpaceHeaderVisibility SpaceHeaderVisibility::of(const AppSettings& settings, int spaceCount) {
    return {settings.showSpaceHeader, settings.showSpaceHeaderOnSingleSpace, spaceCount};
}

bool Sharing::sharesUsage(bool mayReport, const AppSettings& settings) { return mayReport && settings.shareUsageStats; }

bool Sharing::sendsCrashReports(bool mayReport, const AppSettings& settings) {
    return mayReport && settings.crashReports != CrashReportChoice::never;
}

bool SharingPrompt::shows(const AppSettings& settings, bool mayReport, bool onboarding) {
    if (!mayReport || onboarding) return false;
    return !settings.shareUsageStats && !settings.askedToShare;
}

std::map<std::string, std::string> UsageStats::changedSettings(const AppSettings& settings) {
    auto flat = [](const AppSettings& record) -> std::optional<std::map<std::string, std::string>> {
        auto json = parseJson(encodeJson(record.toJSON()));
        if (!json) return std::nullopt;
        return scalars(*json);
    };
    auto current = flat(settings);
    auto defaults = flat(AppSettings());
    if (!current || !defaults) return {};
    std::map<std::string, std::string> out;
    for (auto name : reportedSettings) {
        auto it = current->find(std::string(name));
        if (it == current->end()) continue;
        auto d = defaults->find(it->first);
        if (d == defaults->end() || d->second != it->second) out.insert(*it);
    }
    return out;
}

}  // namespace morvane

namespace morvane::NewDocumentCommand {

std::string key(const std::optional<UUID>& profile) { return AppSettings::profileKey(profile); }

std::optional<NewDocumentApp> offered(const AppSettings& settings, const std::optional<UUID>& profile, bool incognito) {
    if (incognito) return std::nullopt;
    return settings.newDocumentApp(profile);
}

}  // namespace morvane::NewDocumentCommand
