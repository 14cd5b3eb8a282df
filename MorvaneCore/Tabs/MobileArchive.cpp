#include "MorvaneCore/Tabs/MobileArchive.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/DateSkeleton.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileArchive {

namespace {

std::string_view trimmedHorizontally(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whole calendar days from the day of `date` to the day of `now`; a day of 23 or 25 hours
// still counts as one.
std::optional<long long> daysBetween(Date date, Date now, const Calendar& calendar) {
    const double seconds = secondsBetween(calendar.day(date).start, calendar.day(now).start);
    if (!std::isfinite(seconds)) return std::nullopt;
    return std::llround(seconds / 86400);
}

}  // namespace

std::vector<Section> sections(const std::vector<MobileTab>& archived, std::string_view matching, Date now, const Calendar& calendar,
                              std::string_view localeID) {
    const std::string query = Text::lowercased(trimmedHorizontally(matching));
    std::vector<MobileTab> kept;
    for (const auto& tab : archived)
        if (query.empty() || Text::lowercased(tab.title).find(query) != std::string::npos || Text::lowercased(tab.url).find(query) != std::string::npos)
            kept.push_back(tab);
    std::stable_sort(kept.begin(), kept.end(), [](const MobileTab& a, const MobileTab& b) { return a.lastActive > b.lastActive; });

    std::vector<Section> out;
    const SkeletonFormat dayFormat("EEEEMMMMd", localeID, calendar.timeZone());
    for (auto& tab : kept) {
        const auto days = daysBetween(tab.lastActive, now, calendar);
        std::string label;
        if (!days || *days <= 0) label = "TODAY";
        else if (*days == 1) label = "YESTERDAY";
        else label = uppercasedIn(dayFormat(tab.lastActive), localeID);
        if (!out.empty() && out.back().title == label) out.back().tabs.push_back(std::move(tab));
        else out.push_back({std::move(label), {std::move(tab)}});
    }
    return out;
}

std::string subtitle(const MobileTab& tab) {
    std::string_view s = tab.url;
    if (s.starts_with("https://")) s.remove_prefix(8);
    if (s.starts_with("http://")) s.remove_prefix(7);
    s = withoutLeadingWWW(s);
    if (s.ends_with('/')) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace morvane::MobileArchive
