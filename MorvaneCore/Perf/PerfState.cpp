/*
 * Collects stall, timing, counter, page and idle figures as they arrive and turns them into
 * history samples and a full report. Main-loop passes come in by two routes: addPasses() merges a
 * histogram of them, while pass() looks at a single one and records it just when the policy calls
 * it a stall. A mark must be in before the pass it is to explain, since pass() reads the marks at
 * once. historySample() moves a baseline, whereas report() leaves the state unchanged.
 */
#include "MorvaneCore/Perf/PerfState.h"

#include <cmath>
#include <limits>

#include "MorvaneCore/Perf/PerfInsights.h"

namespace morvane {

namespace {
// Caps how many durations of one page report go into the longTask histogram, which bounds the work
// per report; the task count and total time are not cut.
constexpr std::size_t longTaskDurationsPerReport = 100;
}

// Folds one page report into the running totals. Negative counts add 0 and a longest frame that is
// not finite is ignored, so one bad report cannot spoil the sums.
void PerfPageFrames::add(const PerfPageFrames& other) {
    longFrames += std::max<std::int64_t>(other.longFrames, 0);
    if (std::isfinite(other.longestFrameMs)) longestFrameMs = std::max(longestFrameMs, other.longestFrameMs);
    auto video = std::max<std::int64_t>(other.videoFrames, 0);
    videoFrames += video;
    // The upper bound keeps the dropped total from passing the video total: a report of 100 video
    // frames and 130 dropped adds 100 to both. `video` is already at least 0, as std::clamp needs
    // a low bound no greater than the high one.
    droppedVideoFrames += std::clamp<std::int64_t>(other.droppedVideoFrames, 0, video);
}

bool isShortOfMemory(PerfSystemSample::Pressure pressure) {
    return pressure == PerfSystemSample::Pressure::warning || pressure == PerfSystemSample::Pressure::critical;
}

std::optional<PerfStall> PerfState::pass(double ms, double endedAt, std::string_view mode) {
    if (!policy.kind(ms)) return std::nullopt;
    // Built without marks, which the next line reads straight from the ring. The dereferences
    // below rely on stall() giving a record whenever kind() does.
    auto stall = policy.stall(endedAt, ms, mode, {}, visibleSite, appActive, appOnScreen);
    // With the default 5 s window, a 2000 ms pass that ended at 100 takes marks from 93 to 100.
    stall->marks = policy.breadcrumbs(endedAt, ms, marks_);
    stalls_.append(*stall);
    // Passes that are not freezes count here too, so this can exceed longestFreezeMs_. On a tie
    // the earlier one stays.
    if (ms > (longestStall_ ? longestStall_->ms : 0)) longestStall_ = LongestStall{ms, stall->mode};
    if (stall->freeze) {
        ++freezeCount_;
        longestFreezeMs_ = std::max(longestFreezeMs_, ms);
        // A plain stall raises just the freeze count; longer ones also leave an event naming the
        // last breadcrumb, if there is one.
        if (stall->kind != PerfStall::Kind::stall) {
            ++longFreezeCount_;
            bool hang = stall->kind == PerfStall::Kind::hang;
            if (hang) ++hangCount_;
            events_.append({endedAt, hang ? "hang" : "freeze", stall->marks.empty() ? "" : "after " + stall->marks.back(), ms, visibleSite});
        }
    } else {
        ++outsideFreezes_;
    }
    return stall;
}

void PerfState::mark(std::string_view label, double at) { marks_.append(PerfMark(at, label)); }

void PerfState::time(PerfMetric metric, double ms) { timings_[metric].record(ms); }

void PerfState::addPasses(const LogHistogram& histogram) { passes_.add(histogram); }

void PerfState::count(PerfCounter counter, const std::string& key, double at, std::optional<std::string> site) {
    // Other terminations are dropped before counting, which lets pageCrashes() add up all keys
    // without checking them again.
    if (counter == PerfCounter::rendererTerminated && !PerfCounters::isPageCrash(key)) return;
    ++counters_[counter][key];
    std::optional<std::pair<const char*, std::string>> event;
    switch (counter) {
    case PerfCounter::loadError: event.emplace("load", "error " + key); break;
    case PerfCounter::rendererTerminated: event.emplace("renderer", key); break;
    case PerfCounter::rendererUnresponsive: event.emplace("renderer", "unresponsive"); break;
    case PerfCounter::rendererResponsive: event.emplace("renderer", "responsive again"); break;
    case PerfCounter::runawaySlept: event.emplace("runaway", key); break;
    default: break;
    }
    if (event) events_.append({at, event->first, std::move(event->second), std::nullopt, std::move(site)});
}

void PerfState::pageLongTasks(std::int64_t count, double totalMs, const std::vector<double>& durations) {
    if (count <= 0) return;
    longTasks_ += count;
    if (totalMs >= 0) longTaskMs_ += totalMs;
    auto& histogram = timings_[PerfMetric::longTask];
    for (std::size_t i = 0; i < durations.size() && i < longTaskDurationsPerReport; ++i) histogram.record(durations[i]);
}

void PerfState::pageFrames(const PerfPageFrames& frames) { page_.add(frames); }

void PerfState::idleSample(double cpuPct) {
    if (!userIdle) return;
    // Running mean, so no samples are stored: a mean of 10 over 3 samples and a new 30 give (30 +
    // 10 * 3) / 4 = 15. The sample count must go up after this line, not before.
    idle_.cpuPct = (cpuPct + idle_.cpuPct * static_cast<double>(idle_.samples)) / static_cast<double>(idle_.samples + 1);
    ++idle_.samples;
}

// The first time given for a name stands; try_emplace ignores a repeat.
void PerfState::phase(const std::string& name, double ms) { startup_.try_emplace(name, ms); }

std::int64_t PerfState::pageCrashes() const {
    std::int64_t crashes = 0;
    if (auto it = counters_.find(PerfCounter::rendererTerminated); it != counters_.end())
        for (const auto& [key, n] : it->second) crashes += n;
    return crashes;
}

PerfHistorySample PerfState::historySample() {
    std::int64_t crashes = pageCrashes();
    PerfHistorySample s;
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    for (const auto& p : processes) {
        s.cpuPct += p.cpuPct;
        // The sum stops at the largest int64. The test subtracts instead of adding so that it
        // cannot overflow itself.
        if (p.footprintBytes > 0) s.footprintBytes = p.footprintBytes > most - s.footprintBytes ? most : s.footprintBytes + p.footprintBytes;
    }
    // The counters run from the start of the state, so a sample holds their growth: 7 freezes
    // against a base of 5 give 2.
    s.stalls = freezeCount_ - historyBase_.stalls;
    s.longStalls = longFreezeCount_ - historyBase_.longStalls;
    s.longTasks = longTasks_ - historyBase_.longTasks;
    s.rendererCrashes = crashes - historyBase_.crashes;
    s.liveTabs = tabs ? tabs->live : 0;
    const PerfProcessUsage* largest = nullptr;
    const PerfProcessUsage* busiest = nullptr;
    for (const auto& u : processUsage) {
        // The strict comparison keeps the first process on a tie; with no usage rows both pointers
        // stay null and the sample gets neither process.
        if (!largest || u.footprintBytes > largest->footprintBytes) largest = &u;
        if (!busiest || u.cpuPct > busiest->cpuPct) busiest = &u;
    }
    auto sitesOf = [&](std::int32_t pid) {
        auto it = processSites.find(pid);
        return it == processSites.end() ? std::vector<std::string>{} : it->second;
    };
    if (largest) s.largest = PerfHistoryProcess(*largest, sitesOf(largest->pid));
    if (busiest) s.busiest = PerfHistoryProcess(*busiest, sitesOf(busiest->pid));
    // Must follow the subtractions above, or the differences would all be 0.
    historyBase_ = {freezeCount_, longFreezeCount_, longTasks_, crashes};
    return s;
}

PerfReport PerfState::report(Date generatedAt, PerfSessionInfo session, PerfSelfCost selfCost, PerfReport::Storage storage) const {
    PerfReport r;
    r.generatedAt = generatedAt;
    r.session = std::move(session);
    r.selfCost = selfCost;
    auto& m = r.mainThread;
    m.passes = passes_;
    m.freezes = freezeCount_;
    m.longFreezes = longFreezeCount_;
    m.hangs = hangCount_;
    m.outsideFreezes = outsideFreezes_;
    m.longestFreezeMs = longestFreezeMs_;
    // The histogram and the longest stall are fed by separate calls, so either may hold the longer
    // pass.
    m.longestPassMs = std::max(passes_.maxMs, longestStall_ ? longestStall_->ms : 0);
    if (longestStall_) m.longestPassMode = longestStall_->mode;
    m.recent = stalls_.elements();
    m.slowPass = slowPass;
    r.processes = processes;
    r.system = system;
    r.tabs = {tabs, longTasks_, longTaskMs_, page_.longFrames, page_.longestFrameMs, page_.videoFrames, page_.droppedVideoFrames};
    r.timings = timings_;
    r.counters = counters_;
    r.startup = startup_;
    r.storage = storage;
    // A figure from the caller wins; the system sample just fills a gap.
    if (!r.storage.freeDiskBytes && system) r.storage.freeDiskBytes = system->freeDiskBytes;
    r.events = events_.elements();
    r.idle = idle_;
    // Comes last because evaluate() is handed the report itself and needs its fields filled in.
    r.insights = PerfInsights::evaluate(r);
    return r;
}

// An approximation from fixed weights per entry plus text lengths, not a measured size.
std::int64_t PerfState::estimatedBytes() const {
    auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
    std::int64_t total = 1024 + 160 * (static_cast<std::int64_t>(timings_.size()) + 1);
    for (const auto& m : marks_.elements()) total += 32 + size(m.label);
    for (const auto& s : stalls_.elements()) {
        total += 96;
        for (const auto& label : s.marks) total += 16 + size(label);
    }
    for (const auto& e : events_.elements()) total += 80 + size(e.detail) + (e.site ? size(*e.site) : 0);
    if (slowPass) {
        total += 128;
        for (const auto& line : slowPass->stack) total += 16 + size(line);
    }
    return total + 96 * static_cast<std::int64_t>(processes.size());
}

}  // namespace morvane
