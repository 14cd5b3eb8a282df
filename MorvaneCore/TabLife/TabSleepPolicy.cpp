#include "MorvaneCore/TabLife/TabSleepPolicy.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

using Date = TabSleepPolicy::Date;

Date minus(Date now, double seconds) {
    return now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

double elapsedSeconds(Date from, Date to) { return std::chrono::duration<double>(to - from).count(); }

bool contains(const std::vector<UUID>& ids, const UUID& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Whole minutes, truncated; a non-finite or negative span shows as 0.
long long wholeMinutes(double seconds) { return std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds / 60) : 0; }

}  // namespace

double seconds(TabSleepThreshold threshold) {
    constexpr std::array<double, 6> values{900, 1800, 3600, 7200, 14400, 28800};
    return values[static_cast<std::size_t>(threshold)];
}

std::string_view label(TabSleepThreshold threshold) {
    constexpr std::array<std::string_view, 6> labels{"15 minutes", "30 minutes", "1 hour", "2 hours", "4 hours", "8 hours"};
    return labels[static_cast<std::size_t>(threshold)];
}

TabSleepPolicy TabSleepPolicy::timer(TabSleepThreshold threshold) {
    bool keeps = threshold == TabSleepThreshold::fourHours || threshold == TabSleepThreshold::eightHours;
    return {seconds(threshold), keeps, timerLimit, Reason::timer};
}

TabSleepPolicy TabSleepPolicy::memoryPressure(PerfSystemSample::Pressure level) {
    return {300, false, level == PerfSystemSample::Pressure::critical ? 9 : 3, Reason::memoryPressure};
}

bool TabSleepPolicy::passDue(std::optional<Date> lastPass, Date now) {
    return !lastPass || elapsedSeconds(*lastPass, now) >= 30;
}

bool TabSleepPolicy::sweepsForPressure(PerfSystemSample::Pressure level, bool enabled, std::optional<Date> lastSweep,
                                       Date now) {
    using P = PerfSystemSample::Pressure;
    if (!enabled || (level != P::warning && level != P::critical)) return false;
    if (!lastSweep) return true;
    return elapsedSeconds(*lastSweep, now) >= (level == P::critical ? 30 : 90);
}

std::vector<UUID> TabSleepPolicy::candidates(const std::vector<Page>& pages, const std::vector<UUID>& visible,
                                             int protectedRecent, Date now) const {
    Date cutoff = minus(now, hiddenFor);
    std::set<UUID> spared = keepsRecentTabs ? recentlyShown(pages, visible, protectedRecent) : std::set<UUID>{};
    std::vector<const Page*> kept;
    for (const Page& page : pages) {
        if (!page.hiddenAt || !(*page.hiddenAt < cutoff)) continue;
        if (contains(visible, page.id) || spared.contains(page.id)) continue;
        if (page.keptActive && leavesKeptActivePages()) continue;
        if (page.audibleAt && !(*page.audibleAt < cutoff)) continue;
        kept.push_back(&page);
    }
    bool awakeLast = reason == Reason::memoryPressure;
    std::vector<std::pair<const Page*, std::string>> sorted;
    sorted.reserve(kept.size());
    for (const Page* page : kept) sorted.emplace_back(page, page->id.string());
    std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        if (awakeLast && a.first->keptActive != b.first->keptActive) return !a.first->keptActive;
        if (*a.first->hiddenAt != *b.first->hiddenAt) return *a.first->hiddenAt < *b.first->hiddenAt;
        return a.second < b.second;
    });
    std::vector<UUID> out;
    out.reserve(sorted.size());
    for (const auto& entry : sorted) out.push_back(entry.first->id);
    return out;
}

std::set<UUID> TabSleepPolicy::recentlyShown(const std::vector<Page>& pages, const std::vector<UUID>& visible,
                                             int count) {
    std::set<UUID> keptAwake;
    std::vector<const Page*> hidden;
    for (const Page& page : pages) {
        if (page.keptActive)
            keptAwake.insert(page.id);
        else if (page.hiddenAt)
            hidden.push_back(&page);
    }
    std::stable_sort(hidden.begin(), hidden.end(), [](const Page* a, const Page* b) { return *a->hiddenAt > *b->hiddenAt; });
    std::set<UUID> out;
    // Counted by entries of the order, so a page listed twice still takes two places.
    int taken = 0;
    auto take = [&](const UUID& id) {
        if (taken >= count) return;
        ++taken;
        out.insert(id);
    };
    for (const UUID& id : visible)
        if (!keptAwake.contains(id)) take(id);
    for (const Page* page : hidden) take(page->id);
    return out;
}

std::optional<TabSleepPolicy::Hold> TabSleepPolicy::hold(const PageState& state, Date before) {
    if (state.discarded) return Hold::discarded;
    if (state.visible || !state.hiddenAt || !(*state.hiddenAt < before)) return Hold::shown;
    if (state.audibleAt && !(*state.audibleAt < before)) return Hold::sound;
    if (!state.created) return Hold::notCreated;
    if (state.closed) return Hold::closing;
    if (state.loading) return Hold::loading;
    if (state.pictureInPicture) return Hold::pictureInPicture;
    if (state.capturing) return Hold::capturing;
    if (state.audible) return Hold::audible;
    if (state.devTools) return Hold::devTools;
    return std::nullopt;
}

std::string TabSleepPolicy::refusal(const std::vector<std::string>& reasons) {
    auto any = [&](auto&& test) { return std::any_of(reasons.begin(), reasons.end(), test); };
    if (any([](const std::string& r) { return r == "has an active WebRTC connection"; })) return "call";
    if (any([](const std::string& r) { return r.starts_with("connected to "); })) return "device";
    if (any([](const std::string& r) { return r.starts_with("capturing ") || r == "being mirrored"; })) return "capturing";
    return "";
}

std::string TabSleepPolicy::nothingToClose(const std::vector<Page>& pages, const std::vector<UUID>& visible,
                                           const std::map<Hold, int>& held, int waiting, Date now) const {
    std::vector<std::string> parts;
    if (!held.empty()) {
        std::vector<std::pair<std::string_view, int>> entries;
        long long total = 0;
        for (const auto& [hold, count] : held) {
            entries.emplace_back(rawValue(hold), count);
            total += count;
        }
        std::sort(entries.begin(), entries.end());
        std::string list;
        for (const auto& [name, count] : entries) list += fmt::format("{}{} {}", list.empty() ? "" : ", ", name, count);
        parts.push_back(fmt::format("{} passed over ({})", Text::plural(total, "page"), list));
    }
    if (waiting > 0) {
        parts.push_back(Text::plural(waiting, "page") + " refused lately, asked again later");
    } else if (parts.empty()) {
        std::vector<Date> hidden;
        for (const Page& page : pages)
            if (page.hiddenAt && !contains(visible, page.id)) hidden.push_back(*page.hiddenAt);
        if (hidden.empty()) return "no page is out of sight";
        Date oldest = *std::min_element(hidden.begin(), hidden.end());
        return fmt::format("none of {} has been out of sight {} min (longest {} min)",
                           Text::plural(static_cast<long long>(hidden.size()), "hidden page"), wholeMinutes(hiddenFor),
                           wholeMinutes(elapsedSeconds(oldest, now)));
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

}  // namespace morvane
