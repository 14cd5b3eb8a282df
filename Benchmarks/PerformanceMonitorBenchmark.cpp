// The monitor's hot paths: a main-loop pass, a stall with breadcrumbs, one histogram record, a
// process tick of 100 processes, perf.json written and read, a second of typical monitoring, and
// reading a real process tree from /proc.
#include <benchmark/benchmark.h>

#include "CountedAllocations.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Perf/PerfProcessTable.h"
#include "MorvaneCore/Perf/PerfState.h"
#include "MorvaneKit/Perf/ProcessTree.h"
#include "MorvaneKit/Platform/ChildProcess.h"

using namespace morvane;

namespace {

void fillMarks(PerfState& state, double until) {
    for (int i = 0; i < 64; ++i) state.mark("load https://news.example/article/" + std::to_string(i) + "?ref=x", until - 6 + i * 0.09);
}

std::vector<PerfProcessReading> readings(int count, std::uint64_t tick) {
    std::vector<PerfProcessReading> out;
    for (int i = 0; i < count; ++i)
        out.push_back({1000 + i, i == 0 ? PerfProcessKind::browser : (i % 5 == 0 ? PerfProcessKind::utility : PerfProcessKind::renderer),
                       tick * 10'000'000ull * static_cast<std::uint64_t>(i + 1), 200ll << 20, 4096, 8192, 10});
    return out;
}

// A state as a long run leaves it: full rings, a slow pass, every metric timed.
PerfState busyState() {
    PerfState state;
    state.visibleSite = "news.example";
    for (int i = 0; i < 200; ++i) {
        state.mark("tab switch " + std::to_string(i), i);
        state.pass(i % 3 == 0 ? 2500 : 400, i + 0.5, i % 4 == 0 ? "tracking" : "default");
        state.count(PerfCounter::loadError, "-" + std::to_string(100 + i % 7), i, "site" + std::to_string(i % 9) + ".example");
    }
    for (auto metric : allCases<PerfMetric>())
        for (int i = 0; i < 50; ++i) state.time(metric, i * 7.5);
    PerfProcessTable table;
    table.update(readings(100, 1), 1'000'000'000);
    state.processes = table.update(readings(100, 2), 2'000'000'000);
    state.processUsage = table.usage();
    state.system = PerfSystemSample{35, PerfSystemSample::Pressure::normal, "nominal", false, 50ll << 30};
    state.tabs = PerfTabCounts{40, 12, 2, 28, 0, 3};
    state.slowPass = PerfHang{"s", 4, 100, 1800, 2600, "default", {"a", "b"}, "news.example", std::vector<std::string>(30, "  frame in libsomething + 123"), std::nullopt};
    return state;
}

PerfReport busyReport() {
    PerfSessionInfo session{"s", 9, *ISO8601::date("2026-03-04T08:00:00Z"), 3600, 0, "1.4.0", "131.0", false, std::nullopt, std::nullopt, true};
    return busyState().report(*ISO8601::date("2026-03-04T09:00:00Z"), session, PerfSelfCost{}, {});
}

void BM_PerfStatePassBelowAStall(benchmark::State& st) {
    PerfState state;
    fillMarks(state, 100);
    double at = 100;
    bench::peak = 0;
    bench::live = 0;
    bench::counting = true;
    for (auto _ : st) benchmark::DoNotOptimize(state.pass(16.0, at += 0.016, "default"));
    bench::counting = false;
    st.counters["peakBytes"] = static_cast<double>(bench::peak.load());
}
BENCHMARK(BM_PerfStatePassBelowAStall);

void BM_PerfStateStallWithBreadcrumbs(benchmark::State& st) {
    PerfState state;
    state.visibleSite = "news.example";
    fillMarks(state, 100);
    for (auto _ : st) benchmark::DoNotOptimize(state.pass(1500, 100, "kCFRunLoopDefaultMode"));
}
BENCHMARK(BM_PerfStateStallWithBreadcrumbs);

void BM_LogHistogramRecord(benchmark::State& st) {
    LogHistogram h;
    double ms = 0.5;
    for (auto _ : st) {
        h.record(ms);
        ms = ms > 40000 ? 0.5 : ms * 1.7;
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_LogHistogramRecord);

void BM_ProcessTableTick100(benchmark::State& st) {
    PerfProcessTable table;
    std::vector<std::vector<PerfProcessReading>> ticks{readings(100, 1), readings(100, 2)};
    std::uint64_t at = 1'000'000'000;
    std::size_t n = 0;
    for (auto _ : st) benchmark::DoNotOptimize(table.update(ticks[n++ % 2], at += 1'000'000'000));
}
BENCHMARK(BM_ProcessTableTick100);

void BM_PerfJsonWrite(benchmark::State& st) {
    PerfReport report = busyReport();
    for (auto _ : st) benchmark::DoNotOptimize(encodePerfReport(report, true));
    st.counters["bytes"] = static_cast<double>(encodePerfReport(report, true)->size());
}
BENCHMARK(BM_PerfJsonWrite)->Unit(benchmark::kMillisecond);

void BM_PerfJsonRead(benchmark::State& st) {
    std::string text = *encodePerfReport(busyReport(), true);
    for (auto _ : st) benchmark::DoNotOptimize(readPerfReport(text));
}
BENCHMARK(BM_PerfJsonRead)->Unit(benchmark::kMillisecond);

// One second of monitoring at 60 passes, a few marks and timings, with a process tick and a
// history sample every five seconds and a report every minute; coreShare is the part of one core.
void BM_MonitorSecond(benchmark::State& st) {
    PerfState state = busyState();
    PerfProcessTable table;
    auto tick = readings(100, 3);
    double at = 1000;
    std::uint64_t ns = 5'000'000'000;
    int second = 0;
    for (auto _ : st) {
        for (int i = 0; i < 60; ++i) state.pass(i == 30 ? 300 : 12, at += 1.0 / 60, "default");
        state.mark("tab switch", at);
        state.time(PerfMetric::tabSwitch, 30);
        if (++second % 5 == 0) {
            state.processes = table.update(tick, ns += 5'000'000'000);
            benchmark::DoNotOptimize(state.historySample());
        }
        if (second % 60 == 0) benchmark::DoNotOptimize(state.report({}, {}, {}, {}));
    }
    st.counters["coreShare"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MonitorSecond);

// One tick's reading of a tree of a root and `range(0)` children; the monitor reads one every
// five seconds, so a tenth of a core per mille is 5 ms a tick.
void BM_ProcessTreeRead(benchmark::State& st) {
    std::string script = "exec 3<&0; ";
    for (int i = 0; i < st.range(0); ++i) script += "sh -c 'read x <&3' --type=renderer & ";
    script += "wait";
    auto root = ChildProcess::start(ChildProcessSpec({"sh", "-c", script}));
    if (!root || !(*root)->pid()) {
        st.SkipWithError("the process tree could not be started");
        return;
    }
    const int pid = *(*root)->pid();
    while (ProcessTree::read(pid).size() < static_cast<std::size_t>(st.range(0) + 1)) {}
    for (auto _ : st) benchmark::DoNotOptimize(ProcessTree::read(pid));
    (*root)->closeStandardInput();
}
BENCHMARK(BM_ProcessTreeRead)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
