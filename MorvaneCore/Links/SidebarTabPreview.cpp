#include "MorvaneCore/Links/SidebarTabPreview.h"

#include "MorvaneCore/Links/GmailPreview.h"
#include "MorvaneCore/Links/PullRequestPreview.h"
#include "MorvaneCore/Settings/AppSettings.h"

namespace morvane {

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

std::optional<std::string_view> SidebarTabPreview::turnOffTitle() const {
    switch (kind) {
        case Kind::calendar: return "Disable Live Calendar";
        case Kind::outlookCalendar: return "Turn Off Outlook Calendar Preview";
        case Kind::notionCalendar: return "Turn Off Notion Calendar Preview";
        default: return std::nullopt;
    }
}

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

}  // namespace morvane
