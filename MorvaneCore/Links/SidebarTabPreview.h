#pragma once
#include <optional>
#include <string_view>

#include "MorvaneCore/Links/CalendarPreview.h"
#include "MorvaneCore/Links/LinkRoute.h"
#include "MorvaneCore/Links/OutlookPreview.h"
#include "MorvaneCore/Links/RecentPagesPreview.h"

namespace morvane {

struct AppSettings;

// Which hover card a sidebar tab gets, by its address and the settings' switches.
struct SidebarTabPreview {
    enum class Kind { recentPages, gmail, calendar, outlookMail, outlookCalendar, notionCalendar, pullRequest };
    Kind kind;
    std::optional<RecentPagesPreview::Site> site;  // of `recentPages`

    SidebarTabPreview(Kind kind, std::optional<RecentPagesPreview::Site> site = std::nullopt) : kind(kind), site(site) {}

    // The first preview that recognises the address decides; off, it gives nothing.
    static std::optional<SidebarTabPreview> of(std::string_view address, const AppSettings& settings);
    // With every preview switched on.
    static std::optional<SidebarTabPreview> card(std::string_view address);
    // The card menu's item that switches this kind off, when it has one.
    std::optional<std::string_view> turnOffTitle() const;
    void turnOff(AppSettings& settings) const;
    bool operator==(const SidebarTabPreview&) const = default;
};

}  // namespace morvane
