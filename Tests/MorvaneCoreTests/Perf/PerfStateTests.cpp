/*
 * Plays the measurements of a run into a PerfState and checks its counts, events, history samples
 * and final report. Fields such as visibleSite, appActive and userIdle are set directly and affect
 * the calls that follow. The state accumulates, so the expected numbers in a test depend on the
 * calls before them, and inserting a call shifts later results.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Perf/PerfState.h"

using namespace morvane;

namespace {

// The fixed date and the default session and self cost make reports of an unchanged state equal,
// which the round-trip check below relies on.
PerfReport reportOf(const PerfState& state, PerfReport::Storage storage = {}) {
    return state.report(*ISO8601::date("2026-03-04T09:26:00Z"), PerfSessionInfo{}, PerfSelfCost{}, storage);
}

}  // namespace

TEST(PerfState, PassesBecomeStallsFreezesAndEvents) {
    PerfState state;
    state.visibleSite = "news.example";
    state.appActive = true;
    // Just under the limit: 249.9 ms leaves no trace among the stalls, while exactly 250 ms
    // further down counts as a freeze.
    EXPECT_FALSE(state.pass(249.9, 1, "kCFRunLoopDefaultMode"));
    EXPECT_TRUE(state.stalls().isEmpty());
    EXPECT_FALSE(state.longestStall());

    // A pass in the tracking mode is a hang by length, but counts only as an outside freeze. It
    // adds nothing to the freeze and hang counts and makes no event, yet it is kept as a stall.
    auto tracked = state.pass(3000, 10, "NSEventTrackingRunLoopMode");
    ASSERT_TRUE(tracked);
    EXPECT_EQ(tracked->kind, PerfStall::Kind::hang);
    EXPECT_FALSE(tracked->freeze);
    EXPECT_EQ(state.outsideFreezes(), 1);
    EXPECT_EQ(state.hangCount(), 0);
    EXPECT_EQ(state.freezeCount(), 0);
    EXPECT_TRUE(state.events().isEmpty());
    EXPECT_EQ(state.longestStall()->mode, "tracking");

    state.mark("open menu", 18);
    // Text from the question mark on is dropped, so this is kept as "L". The stall lists both
    // marks, and the event names only the latest.
    state.mark("L?with=query", 19.5);
    auto freeze = state.pass(1200, 20, "kCFRunLoopDefaultMode");
    ASSERT_TRUE(freeze);
    EXPECT_EQ(freeze->marks, (std::vector<std::string>{"open menu", "L"}));
    EXPECT_EQ(freeze->site, "news.example");
    EXPECT_EQ(freeze->active, true);
    ASSERT_EQ(state.events().count(), 1u);
    EXPECT_EQ(*state.events().last(), (PerfEvent{20, "freeze", "after L", 1200, "news.example"}));

    auto hang = state.pass(2000, 100, "default");  // no breadcrumb in its window
    EXPECT_EQ(state.events().last()->kind, "hang");
    EXPECT_EQ(state.events().last()->detail, "");
    state.pass(250, 101, "default");  // a short freeze makes no event
    EXPECT_EQ(state.events().count(), 2u);
    // The 1200, 2000 and 250 ms passes are the three freezes. Two of them are long, and only the
    // 2000 ms one is a hang.
    EXPECT_EQ(state.freezeCount(), 3);
    EXPECT_EQ(state.longFreezeCount(), 2);
    EXPECT_EQ(state.hangCount(), 1);
    EXPECT_EQ(state.longestFreezeMs(), 2000);
    // The longest stall includes the outside one of 3000 ms, whereas the longest freeze above does
    // not.
    EXPECT_EQ(state.longestStall()->ms, 3000);
    state.pass(3000, 102, "default");
    EXPECT_EQ(state.longestStall()->mode, "tracking");  // a tie keeps the earlier one

    for (int i = 0; i < 45; ++i) state.pass(300, 200 + i, "default");
    auto report = reportOf(state);
    ASSERT_EQ(report.mainThread.recent.size(), 40u);
    // Only the latest 40 stalls are kept: 45 passes at 200 to 244 push out the earlier stalls and
    // the first five of their own.
    EXPECT_EQ(report.mainThread.recent.front().at, 205);
    EXPECT_EQ(report.mainThread.recent.back().at, 244);
}

TEST(PerfState, CountsLongTasksFramesIdleAndPhases) {
    PerfState state;
    // A normal end of a renderer is neither counted nor listed.
    state.count(PerfCounter::rendererTerminated, "normal termination", 1);
    EXPECT_TRUE(state.counters().empty());
    EXPECT_TRUE(state.events().isEmpty());
    state.count(PerfCounter::rendererTerminated, "crashed", 2, "a.example");
    // Counted but not an event, which is why the six counted calls from "crashed" on give five
    // events.
    state.count(PerfCounter::tabSlept, "idle", 3);
    state.count(PerfCounter::loadError, "-105", 4);
    state.count(PerfCounter::rendererUnresponsive, "x", 5);
    state.count(PerfCounter::rendererResponsive, "x", 6);
    state.count(PerfCounter::runawaySlept, "8 GB", 7, "big.example");
    EXPECT_EQ(state.counters().at(PerfCounter::rendererTerminated).at("crashed"), 1);
    EXPECT_EQ(state.counters().at(PerfCounter::tabSlept).at("idle"), 1);
    std::vector<std::pair<std::string, std::string>> events;
    state.events().forEach([&](const PerfEvent& e) { events.emplace_back(e.kind, e.detail); });
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{
                          {"renderer", "crashed"}, {"load", "error -105"}, {"renderer", "unresponsive"}, {"renderer", "responsive again"},
                          {"runaway", "8 GB"}}));
    EXPECT_EQ(state.events().elements().front().site, "a.example");

    // A count of zero discards the whole call, including its total and its durations.
    state.pageLongTasks(0, 500, {60, 70});
    EXPECT_EQ(state.longTasks(), 0);
    EXPECT_FALSE(state.timings().contains(PerfMetric::longTask));
    std::vector<double> durations(150, 60);
    // The negative total adds nothing. All 150 tasks are counted, but only 100 durations of the
    // call go into the timing.
    state.pageLongTasks(150, -1, durations);
    EXPECT_EQ(state.longTasks(), 150);
    EXPECT_EQ(state.longTaskMs(), 0);
    EXPECT_EQ(state.timings().at(PerfMetric::longTask).count, 100);

    state.pageFrames({2, 80, 10, 25});
    state.pageFrames({-3, std::numeric_limits<double>::infinity(), -5, 4});
    // The fourth number is held to the third, so 25 becomes 10. The second call's negative and
    // infinite values leave the sums as they were.
    EXPECT_EQ(state.page(), (PerfPageFrames{2, 80, 10, 10}));

    // Ignored because userIdle is still false. The two later samples average to (10 + 20) / 2 =
    // 15.
    state.idleSample(90);
    EXPECT_EQ(state.idle().samples, 0);
    state.userIdle = true;
    state.idleSample(10);
    state.idleSample(20);
    EXPECT_EQ(state.idle().samples, 2);
    EXPECT_DOUBLE_EQ(state.idle().cpuPct, 15);

    state.phase("window", 300);
    state.phase("window", 900);
    // The first time given for a phase stands; the later 900 does not replace it.
    EXPECT_EQ(state.startup().at("window"), 300);
}

TEST(PerfState, HistorySamplesAreDeltasOfTheRun) {
    PerfState state;
    state.pass(1500, 10, "default");
    state.pass(300, 11, "default");
    state.pageLongTasks(3, 200, {});
    state.count(PerfCounter::rendererTerminated, "killed", 12);
    // The footprints add up to more than 64 bits can hold, so the sum has to stop at INT64_MAX
    // instead of wrapping.
    state.processes = {{PerfProcessKind::renderer, 2, 30, 100, 0, 0, 0, 0, 0, true},
                       {PerfProcessKind::gpu, 1, 12.5, -4, 0, 0, 0, 0, 0, true},
                       {PerfProcessKind::browser, 1, 0, INT64_MAX, 0, 0, 0, 0, 0, true}};
    state.processUsage = {{7, PerfProcessKind::renderer, 10, 5 << 20}, {8, PerfProcessKind::renderer, 25.04, 5 << 20}, {9, PerfProcessKind::gpu, 25.04, 1}};
    state.processSites = {{7, {"a.example"}}};
    state.tabs = PerfTabCounts{8, 5, 1, 3, 0, 1};

    // Taking a sample also sets the starting point for the next one. Call it once per history
    // entry, since an extra call would swallow the counts gathered so far.
    auto first = state.historySample();
    EXPECT_EQ(first.stalls, 2);
    EXPECT_EQ(first.longStalls, 1);
    EXPECT_EQ(first.longTasks, 3);
    EXPECT_EQ(first.rendererCrashes, 1);
    EXPECT_DOUBLE_EQ(first.cpuPct, 42.5);
    EXPECT_EQ(first.footprintBytes, INT64_MAX);
    EXPECT_EQ(first.liveTabs, 5);
    // Processes 7 and 8 tie on footprint and the first one wins. Its site is looked up by pid.
    EXPECT_EQ(first.largest, PerfHistoryProcess(PerfProcessKind::renderer, 5, 10, {"a.example"}));
    // Processes 8 and 9 tie at 25.04 and again the first wins, with the load rounded to 25.0. No
    // sites are recorded for pid 8, so the list is empty.
    EXPECT_EQ(first.busiest, PerfHistoryProcess(PerfProcessKind::renderer, 5, 25.0, {}));

    auto second = state.historySample();
    EXPECT_EQ(second.stalls, 0);
    EXPECT_EQ(second.longStalls, 0);
    EXPECT_EQ(second.longTasks, 0);
    EXPECT_EQ(second.rendererCrashes, 0);
    // Load is the present value and not a difference, so it repeats while the counts fall to 0.
    EXPECT_DOUBLE_EQ(second.cpuPct, 42.5);

    state.processUsage.clear();
    EXPECT_FALSE(state.historySample().largest);
}

TEST(PerfState, ReportTakesTheStateAndItsInsights) {
    PerfState state;
    LogHistogram passes;
    passes.record(5000);
    state.addPasses(passes);
    state.pass(3000, 10, "NSModalPanelRunLoopMode");
    state.pass(1200, 20, "default");
    state.time(PerfMetric::tabSwitch, 40);
    auto report = reportOf(state);
    EXPECT_EQ(report.schema, 2);
    // The 5000 ms comes from the added histogram, which carries no mode. The mode is therefore
    // still that of the 3000 ms pass.
    EXPECT_EQ(report.mainThread.longestPassMs, 5000);
    EXPECT_EQ(report.mainThread.longestPassMode, "modal");
    EXPECT_EQ(report.timings.at(PerfMetric::tabSwitch).count, 1);
    EXPECT_FALSE(report.storage.freeDiskBytes);
    std::vector<std::string> ids;
    for (const auto& i : report.insights) ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"freezes", "outside-freezes"}));

    state.system = PerfSystemSample{std::nullopt, PerfSystemSample::Pressure::normal, "nominal", false, 1 << 30};
    // Free disk space falls back to the system sample when the storage passed in has none. In the
    // next check the 9 GiB passed in take precedence.
    EXPECT_EQ(reportOf(state).storage.freeDiskBytes, 1 << 30);
    EXPECT_EQ(reportOf(state, {std::nullopt, std::nullopt, 9LL << 30}).storage.freeDiskBytes, 9LL << 30);
    EXPECT_EQ(reportOf(state).insights.back().id, "low-disk");

    // The report round-trips through perf.json as built.
    auto text = encodePerfReport(reportOf(state), true);
    ASSERT_TRUE(text);
    EXPECT_EQ(readPerfReport(*text).value(), reportOf(state));

    EXPECT_TRUE(isShortOfMemory(PerfSystemSample::Pressure::warning));
    EXPECT_FALSE(isShortOfMemory(PerfSystemSample::Pressure::unknown));
}

TEST(PerfState, EstimatedBytesFollowsWhatItHolds) {
    PerfState state;
    // An empty state already counts 160 for one histogram, the one for passes, on top of the base
    // of 1024.
    EXPECT_EQ(state.estimatedBytes(), 1024 + 160);
    state.time(PerfMetric::pageLoad, 10);
    state.mark("abcd", 1);
    state.pass(300, 1.1, "default");  // one stall carrying "abcd"
    state.count(PerfCounter::loadError, "x", 2, "ab");  // detail "error x"
    state.slowPass = PerfHang{"s", 1, 1, 1, std::nullopt, "default", {}, std::nullopt, {"frame"}, std::nullopt};
    state.processes.resize(2);
    // In order: the base, two histograms, the mark "abcd", the stall with that mark, the event
    // with "error x" and "ab", the slow pass with "frame", and two processes. That makes 1926. The
    // 300 ms stall is too short to add an event of its own.
    EXPECT_EQ(state.estimatedBytes(), 1024 + 160 * 2 + (32 + 4) + (96 + 16 + 4) + (80 + 7 + 2) + (128 + 16 + 5) + 96 * 2);
}
