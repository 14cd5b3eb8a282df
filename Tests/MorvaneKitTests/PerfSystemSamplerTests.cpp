#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Perf/SystemSampler.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;

TEST(PerfSystemSampler, SamplesCPUBetweenReadingsDiskAndPressure) {
    auto folder = std::filesystem::temp_directory_path() / ("morvane-system-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto stat = folder / "stat";
    ASSERT_TRUE(writeFileAtomically(stat, "cpu  100 0 50 800 50 0 0 0 0 0\n"));
    SystemSampler sampler(folder, stat);
    auto first = sampler.sample();
    EXPECT_EQ(first.cpuPct, std::nullopt);
    EXPECT_EQ(first.memoryPressure, PerfSystemSample::Pressure::normal);
    EXPECT_EQ(first.thermalState, "nominal");
    ASSERT_TRUE(first.freeDiskBytes);
    EXPECT_GT(*first.freeDiskBytes, 0);

    ASSERT_TRUE(writeFileAtomically(stat, "cpu  400 0 50 1300 50 0 0 0 0 0\n"));
    EXPECT_EQ(sampler.sample().cpuPct, 37.5);
    g_signal_emit_by_name(sampler.pressure().monitor(), "low-memory-warning", G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL);
    EXPECT_EQ(sampler.sample().memoryPressure, PerfSystemSample::Pressure::critical);
    std::filesystem::remove_all(folder);

    // The machine's own counters, and a data folder that is gone.
    SystemSampler real(folder / "gone");
    EXPECT_FALSE(real.sample().freeDiskBytes);
    std::optional<double> cpu;
    ASSERT_TRUE(test::runUntil([&] {
        cpu = real.sample().cpuPct;
        return cpu.has_value();
    }));
    EXPECT_GE(*cpu, 0);
    EXPECT_LE(*cpu, 100);
}
