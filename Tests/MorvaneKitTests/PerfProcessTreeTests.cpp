#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <unistd.h>

#include "MorvaneKit/Perf/MemoryPressureWatch.h"
#include "MorvaneKit/Perf/ProcessTree.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using morvane::test::runTask;
using morvane::test::runUntil;

namespace {

const PerfProcessReading* ofKind(const std::vector<PerfProcessReading>& readings, PerfProcessKind kind) {
    for (const auto& r : readings)
        if (r.kind == kind) return &r;
    return nullptr;
}

const PerfProcessGroup* group(const std::vector<PerfProcessGroup>& groups, PerfProcessKind kind) {
    for (const auto& g : groups)
        if (g.kind == kind) return &g;
    return nullptr;
}

}  // namespace

// A shell stands for the engine's browser process, with two children that carry the engine's
// --type= switch: a renderer that works a little, and a GPU process. Both wait on the root's
// standard input, so closing it ends the tree.
TEST(PerfProcessTree, ReadsARealProcessTreeByEngineType) {
    auto started = ChildProcess::start(ChildProcessSpec(
        {"sh", "-c",
         "exec 3<&0; "
         "sh -c 'i=0; while [ $i -lt 200000 ]; do i=$((i+1)); done; read x <&3' --type=renderer & "
         "sh -c 'read y <&3' --type=gpu-process & "
         "wait"}));
    ASSERT_TRUE(started) << started.error().message;
    auto& root = **started;
    ASSERT_TRUE(root.pid());
    const std::int32_t rootPid = *root.pid();

    std::vector<PerfProcessReading> first;
    ASSERT_TRUE(runUntil([&] {
        first = ProcessTree::read(rootPid);
        return first.size() == 3 && ofKind(first, PerfProcessKind::renderer) && ofKind(first, PerfProcessKind::gpu);
    })) << first.size();
    ASSERT_TRUE(ofKind(first, PerfProcessKind::browser));
    EXPECT_EQ(ofKind(first, PerfProcessKind::browser)->pid, rootPid);
    for (const auto& r : first) {
        EXPECT_TRUE(r.cpuNs) << r.pid;
        ASSERT_TRUE(r.footprintBytes) << r.pid;
        EXPECT_GT(*r.footprintBytes, 0);
        EXPECT_TRUE(r.diskReadBytes && r.diskWriteBytes) << r.pid;
    }

    // The renderer's CPU time grows while it works; the table turns it into a share of a core.
    PerfProcessTable table;
    const std::uint64_t t0 = g_get_monotonic_time() * 1000;
    table.update(first, t0);
    const std::uint64_t startCPU = *ofKind(first, PerfProcessKind::renderer)->cpuNs;
    std::vector<PerfProcessReading> later;
    ASSERT_TRUE(runUntil([&] {
        later = ProcessTree::read(rootPid);
        auto* renderer = ofKind(later, PerfProcessKind::renderer);
        return renderer && renderer->cpuNs && *renderer->cpuNs >= startCPU + 20'000'000;
    }));
    auto groups = table.update(later, g_get_monotonic_time() * 1000);
    ASSERT_TRUE(group(groups, PerfProcessKind::renderer));
    EXPECT_GT(group(groups, PerfProcessKind::renderer)->cpuPct, 0);
    EXPECT_EQ(group(groups, PerfProcessKind::gpu)->count, 1);

    // A killed GPU process leaves the tree and the table counts it as ended.
    ASSERT_EQ(kill(ofKind(later, PerfProcessKind::gpu)->pid, SIGKILL), 0);
    std::vector<PerfProcessReading> afterKill;
    ASSERT_TRUE(runUntil([&] {
        afterKill = ProcessTree::read(rootPid);
        return !ofKind(afterKill, PerfProcessKind::gpu);
    }));
    auto gone = table.update(afterKill, g_get_monotonic_time() * 1000);
    ASSERT_TRUE(group(gone, PerfProcessKind::gpu));
    EXPECT_EQ(group(gone, PerfProcessKind::gpu)->ended, 1);

    root.closeStandardInput();
    ASSERT_TRUE(runTask(root.wait()));
    EXPECT_TRUE(ProcessTree::read(rootPid).empty());
}

TEST(PerfProcessTree, SkipsWhatCannotBeReadInAProcFolder) {
    auto proc = std::filesystem::temp_directory_path() / ("morvane-proc-" + std::to_string(getpid()));
    auto put = [&](const std::string& pid, const std::string& file, const std::string& text) {
        std::filesystem::create_directories(proc / pid);
        std::ofstream(proc / pid / file) << text;
    };
    put("10", "stat", "10 (chromium) S 1 10 10 0 -1 0 0 0 0 0 100 0 0 0 20 0 1 0 1 0 0\n");
    put("10", "cmdline", std::string("chromium\0--no-sandbox\0", 22));
    put("11", "stat", "11 (chromium) S 10 10 10 0 -1 0 0 0 0 0 5 5 0 0 20 0 1 0 1 0 0\n");
    put("11", "cmdline", std::string("chromium\0--type=utility\0", 24));
    put("11", "smaps_rollup", "Rss: 10 kB\n");  // no Pss: the footprint is unknown, the rest stays
    put("12", "stat", "12 (chromium) S 10 broken");
    put("13", "stat", "13 (chromium) S 10 10 10 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 1 0 0\n");  // ended before its cmdline was read
    put("self", "stat", "not a process");

    auto readings = ProcessTree::read(10, proc);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].kind, PerfProcessKind::browser);
    EXPECT_EQ(readings[1].kind, PerfProcessKind::utility);
    EXPECT_EQ(readings[1].cpuNs, 10'000'000'000ull / static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK)));
    EXPECT_FALSE(readings[1].footprintBytes);
    EXPECT_TRUE(ProcessTree::read(99, proc).empty());

    // With the kernel's per-thread child lists the walk reads only the tree: a child of another
    // thread counts, a listed pid that now belongs to another parent does not.
    auto stat = [](int pid, int parent) {
        return std::to_string(pid) + " (chromium) S " + std::to_string(parent) + " 1 1 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 1 0 0\n";
    };
    put("20", "stat", stat(20, 1));
    put("20", "cmdline", std::string("chromium\0", 9));
    put("20/task/20", "children", "21 22 ");
    put("20/task/25", "children", "23");
    for (auto [pid, parent] : {std::pair{21, 20}, {22, 99}, {23, 20}}) {
        put(std::to_string(pid), "stat", stat(pid, parent));
        put(std::to_string(pid), "cmdline", std::string("chromium\0--type=renderer\0", 25));
    }
    std::vector<std::int32_t> pids;
    for (const auto& r : ProcessTree::read(20, proc)) pids.push_back(r.pid);
    EXPECT_EQ(pids, (std::vector<std::int32_t>{20, 21, 23}));
    std::filesystem::remove_all(proc);
}

TEST(PerfMemoryPressure, WarningsFromTheMemoryMonitorHoldForAWhile) {
    MemoryPressureWatch watch(std::chrono::seconds(60));
    ASSERT_TRUE(watch.monitor());
    const std::int64_t minute = 60'000'000;
    EXPECT_EQ(watch.pressure(), PerfSystemSample::Pressure::normal);

    g_signal_emit_by_name(watch.monitor(), "low-memory-warning", G_MEMORY_MONITOR_WARNING_LEVEL_LOW);
    std::int64_t warned = g_get_monotonic_time();
    EXPECT_EQ(watch.pressure(), PerfSystemSample::Pressure::warning);
    g_signal_emit_by_name(watch.monitor(), "low-memory-warning", G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL);
    g_signal_emit_by_name(watch.monitor(), "low-memory-warning", G_MEMORY_MONITOR_WARNING_LEVEL_MEDIUM);
    EXPECT_EQ(watch.pressure(), PerfSystemSample::Pressure::critical);  // a lower warning does not hide it
    EXPECT_EQ(watch.pressure(warned + 2 * minute), PerfSystemSample::Pressure::normal);

    struct Case {
        GMemoryMonitorWarningLevel level;
        std::optional<std::int32_t> system;
    } cases[] = {{G_MEMORY_MONITOR_WARNING_LEVEL_LOW, 2},
                 {G_MEMORY_MONITOR_WARNING_LEVEL_MEDIUM, 2},
                 {G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL, 4},
                 {static_cast<GMemoryMonitorWarningLevel>(20), std::nullopt}};
    for (auto c : cases) EXPECT_EQ(MemoryPressureWatch::systemLevel(c.level), c.system) << c.level;
}
