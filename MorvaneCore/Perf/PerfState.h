/*
 * Holds the running measurements of one monitor session, fed by small calls and read out as
 * history samples or a report. The caller keeps the public fields current, and the methods read
 * them at the moment of the call: pass() stamps the visible site and app flags on a stall,
 * idleSample() obeys the idle flag, and historySample() and report() take the process, system and
 * tab figures as they stand. The private totals change just through the methods. There is no
 * locking here, so calls from several threads need outside ordering.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Perf/LogHistogram.h"
#include "MorvaneCore/Perf/PerfHistory.h"
#include "MorvaneCore/Perf/PerfProcessTable.h"
#include "MorvaneCore/Perf/PerfReport.h"
#include "MorvaneCore/Perf/PerfStall.h"

namespace morvane {

// Frame figures a page reports.
struct PerfPageFrames {
    // Serves both as one report and as the running total that add() builds up.
    std::int64_t longFrames = 0;
    double longestFrameMs = 0;
    std::int64_t videoFrames = 0;
    std::int64_t droppedVideoFrames = 0;

    // Counts are summed, while the longest frame is a maximum.
    void add(const PerfPageFrames& other);
    bool operator==(const PerfPageFrames&) const = default;
};

bool isShortOfMemory(PerfSystemSample::Pressure pressure);

// What the monitor measured in one run. Times `at`/`endedAt` are seconds on one caller clock.
class PerfState {
public:
    struct LongestStall {
        double ms = 0;
        std::string mode;
    };

    // Decides which passes are stalls. A change affects later passes; records already kept are not
    // judged again.
    PerfStallPolicy policy;
    // Set by the caller.
    std::optional<PerfHang> slowPass;
    // Summed for the history's total CPU and footprint and copied into the report; the largest and
    // busiest process come from `processUsage` instead.
    std::vector<PerfProcessGroup> processes;
    std::vector<PerfProcessUsage> processUsage;
    // Keyed by process id. A process without an entry gets an empty site list in the history.
    std::map<std::int32_t, std::vector<std::string>> processSites;
    std::optional<PerfSystemSample> system;
    std::optional<PerfTabCounts> tabs;
    // Set this before pass(), which copies it into the stall and its event; a later change does
    // not reach them.
    std::optional<std::string> visibleSite;
    std::optional<bool> appActive;
    std::optional<bool> appOnScreen;
    // While false, idleSample() ignores what it is given.
    bool userIdle = false;

    // `mode` is the loop's name: the caller reports drags and menus as "tracking" and dialogs' own
    // loops as "modal", since GLib has no modes of its own.
    std::optional<PerfStall> pass(double ms, double endedAt, std::string_view mode);
    void mark(std::string_view label, double at);
    void time(PerfMetric metric, double ms);
    void addPasses(const LogHistogram& histogram);
    // `key` is the sub-key counted under; `at` and `site` are used just for counters that also
    // leave an event.
    void count(PerfCounter counter, const std::string& key, double at, std::optional<std::string> site = std::nullopt);
    void pageLongTasks(std::int64_t count, double totalMs, const std::vector<double>& durations);
    void pageFrames(const PerfPageFrames& frames);
    void idleSample(double cpuPct);
    void phase(const std::string& name, double ms);

    // The history's sample since the previous call; moves the baseline.
    PerfHistorySample historySample();
    // Can be called at any time and repeatedly, since it does not touch the history baseline.
    PerfReport report(Date generatedAt, PerfSessionInfo session, PerfSelfCost selfCost, PerfReport::Storage storage) const;
    std::int64_t estimatedBytes() const;

    // The getters that return references point into this object, so later calls show through them
    // and they must not outlive it.
    const LogHistogram& passes() const { return passes_; }
    const std::map<PerfMetric, LogHistogram>& timings() const { return timings_; }
    const std::map<PerfCounter, std::map<std::string, std::int64_t>>& counters() const { return counters_; }
    const PerfRing<PerfStall>& stalls() const { return stalls_; }
    const PerfRing<PerfMark>& marks() const { return marks_; }
    const PerfRing<PerfEvent>& events() const { return events_; }
    std::int64_t freezeCount() const { return freezeCount_; }
    std::int64_t longFreezeCount() const { return longFreezeCount_; }
    std::int64_t hangCount() const { return hangCount_; }
    std::int64_t outsideFreezes() const { return outsideFreezes_; }
    double longestFreezeMs() const { return longestFreezeMs_; }
    const std::optional<LongestStall>& longestStall() const { return longestStall_; }
    std::int64_t longTasks() const { return longTasks_; }
    double longTaskMs() const { return longTaskMs_; }
    const PerfPageFrames& page() const { return page_; }
    const PerfReport::Idle& idle() const { return idle_; }
    const std::map<std::string, double>& startup() const { return startup_; }

private:
    // Totals as they stood at the last historySample(); all zero at first, so the first sample
    // covers everything so far.
    struct HistoryBase {
        std::int64_t stalls = 0, longStalls = 0, longTasks = 0, crashes = 0;
    };

    std::int64_t pageCrashes() const;

    LogHistogram passes_;
    std::map<PerfMetric, LogHistogram> timings_;
    std::map<PerfCounter, std::map<std::string, std::int64_t>> counters_;
    PerfRing<PerfStall> stalls_{40};
    // A hang is also a long freeze, and a long freeze is also a freeze, so freezeCount_ >=
    // longFreezeCount_ >= hangCount_.
    std::int64_t freezeCount_ = 0;
    std::int64_t longFreezeCount_ = 0;
    std::int64_t hangCount_ = 0;
    // Stalls in modes the policy does not treat as freezes; together with freezeCount_ they make
    // up all recorded stalls.
    std::int64_t outsideFreezes_ = 0;
    double longestFreezeMs_ = 0;
    // Empty until the first stall, of either sort.
    std::optional<LongestStall> longestStall_;
    PerfRing<PerfMark> marks_{64};
    PerfRing<PerfEvent> events_{150};
    std::int64_t longTasks_ = 0;
    double longTaskMs_ = 0;
    PerfPageFrames page_;
    PerfReport::Idle idle_;
    std::map<std::string, double> startup_;
    HistoryBase historyBase_;
};

}  // namespace morvane
