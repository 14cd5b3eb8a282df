#pragma once
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Perf/PerfRecords.h"
#include "MorvaneCore/Tabs/TabSleepThreshold.h"

namespace morvane {

double seconds(TabSleepThreshold threshold);
std::string_view label(TabSleepThreshold threshold);  // "15 minutes" … "8 hours"

// Which hidden tabs a pass puts to sleep, most eligible first, and why the others are held.
struct TabSleepPolicy {
    using Date = std::chrono::system_clock::time_point;

    enum class Reason { timer, memoryPressure, splitCopy, runaway };
    enum class Hold { discarded, shown, sound, notCreated, closing, loading, pictureInPicture, capturing, audible, devTools };

    struct Page {
        UUID id;
        std::optional<Date> hiddenAt;  // absent while shown
        std::optional<Date> audibleAt;
        bool keptActive = false;
        bool operator==(const Page&) const = default;
    };

    struct PageState {
        bool discarded = false;
        std::optional<Date> hiddenAt;
        std::optional<Date> audibleAt;
        bool visible = false;
        bool created = true;
        bool closed = false;
        bool loading = false;
        bool pictureInPicture = false;
        bool capturing = false;
        bool audible = false;
        bool devTools = false;
        bool operator==(const PageState&) const = default;
    };

    class PassLog;  // TabSleepPassLog.h

    static constexpr int protectedRecentTabs = 10;
    static constexpr int timerLimit = 16;
    static constexpr double passInterval = 60;

    double hiddenFor = 0;  // seconds out of sight before a page may sleep
    bool keepsRecentTabs = false;
    std::optional<int> limit;  // applied by the caller to `candidates`
    Reason reason = Reason::timer;

    bool operator==(const TabSleepPolicy&) const = default;
    bool leavesKeptActivePages() const { return reason == Reason::timer; }

    static TabSleepPolicy timer(TabSleepThreshold threshold);
    static TabSleepPolicy memoryPressure(PerfSystemSample::Pressure level);
    static TabSleepPolicy splitCopy() { return {0, false, 1, Reason::splitCopy}; }
    static TabSleepPolicy runaway() { return {0, false, std::nullopt, Reason::runaway}; }

    static bool passDue(std::optional<Date> lastPass, Date now);
    static bool sweepsForPressure(PerfSystemSample::Pressure level, bool enabled, std::optional<Date> lastSweep, Date now);

    std::vector<UUID> candidates(const std::vector<Page>& pages, const std::vector<UUID>& visible, int protectedRecent,
                                 Date now) const;
    // The visible pages, then the hidden ones newest first; kept-active pages take no place.
    static std::set<UUID> recentlyShown(const std::vector<Page>& pages, const std::vector<UUID>& visible, int count);
    static std::optional<Hold> hold(const PageState& state, Date before);
    // "call", "device", "capturing" or "" for the engine's reasons against freezing a page.
    static std::string refusal(const std::vector<std::string>& freezingReasons);
    // The log line of a pass that put nothing to sleep.
    std::string nothingToClose(const std::vector<Page>& pages, const std::vector<UUID>& visible,
                               const std::map<Hold, int>& held, int waiting, Date now) const;
};

template <> struct RawNames<TabSleepPolicy::Reason> {
    static constexpr std::array<std::string_view, 4> names{"timer", "memoryPressure", "splitCopy", "runaway"};
};
template <> struct RawNames<TabSleepPolicy::Hold> {
    static constexpr std::array<std::string_view, 10> names{"discarded", "shown",   "sound",           "notCreated",
                                                            "closing",   "loading", "pictureInPicture", "capturing",
                                                            "audible",   "devTools"};
};

// When the front end gives memory back: after settling, once the user has paused typing.
namespace MemoryReclaim {
inline constexpr double settle = 5;
inline constexpr double quietInput = 1;
inline constexpr double retry = 2;
inline bool runsNow(double secondsSinceInput) { return secondsSinceInput >= quietInput; }
}  // namespace MemoryReclaim

}  // namespace morvane
