/*
 * Checks the parsers for Linux /proc texts, first on literal samples and then on the files of the
 * running test process. The parsers take text and not a path, so broken input can be given
 * directly. The last test computes the machine's load from two successive readings of its
 * counters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "MorvaneCore/Perf/PerfVocabulary.h"
#include "MorvaneCore/Perf/ProcFiles.h"
#include "Tests/Support/FixtureFile.h"

using namespace morvane;


TEST(ProcFiles, ParsesStatCmdlineMemoryAndDisk) {
    // The name holds spaces and brackets itself, so it has to end at the last closing bracket. The
    // 250 user and 50 system ticks at 100 per second make 3 seconds, given in nanoseconds.
    auto stat = ProcFiles::stat("4242 (Web Content (x)) S 100 4242 4242 0 -1 4194560 500 0 0 0 250 50 0 0 20 0 30 0 1000 0 0\n", 100);
    ASSERT_TRUE(stat) << stat.error();
    EXPECT_EQ(*stat, (ProcFiles::Stat{4242, "Web Content (x)", 100, 3'000'000'000}));
    for (auto broken : {"", "4242 chromium S 1", "x (a) S 1 2 3 4 5 6 7 8 9 10 11 12", "42 (a) S 1 2 3", "42 (a) S 1 2 3 4 5 6 7 8 9 10 ten 12"})
        EXPECT_FALSE(ProcFiles::stat(broken, 100)) << broken;
    // The text is well formed; the rate of 0 ticks per second is refused, as ticks could not be
    // turned into time.
    EXPECT_FALSE(ProcFiles::stat("1 (a) S 0 1 1 0 -1 0 0 0 0 0 1 1 0 0", 0));

    using namespace std::string_literals;
    // The s suffix keeps the embedded zero bytes, where a plain literal would end at the first
    // one.
    EXPECT_EQ(ProcFiles::engineType("/usr/lib/chromium/chromium\0--type=renderer\0--lang=en\0"s), "renderer");
    EXPECT_EQ(ProcFiles::engineType("/usr/lib/chromium/chromium\0--headless\0"s), std::nullopt);
    // Forked helpers show their arguments rewritten into one text.
    EXPECT_EQ(ProcFiles::engineType("/usr/lib/chromium/chromium --type=renderer --crashpad-handler-pid=0\0\0\0"s), "renderer");
    EXPECT_EQ(ProcFiles::engineType("/usr/lib/chromium/chromium --type=utility"s), "utility");
    // The option counts only at the start of an argument, so neither "--not--type=" nor "x--type="
    // matches.
    EXPECT_EQ(ProcFiles::engineType("/usr/bin/tool\0--not--type=renderer\0x--type=gpu-process\0"s), std::nullopt);
    auto renderer = ProcFiles::engineType("chromium\0--type=gpu-process\0"s);
    EXPECT_EQ(PerfProcessKinds::of("chromium", false, renderer), PerfProcessKind::gpu);

    // Only the exact Pss line is taken, not Rss or Pss_Anon, and 1500 kB becomes 1,536,000 bytes.
    EXPECT_EQ(ProcFiles::footprintBytes("55d0-7ffe ---p 00000000 00:00 0  [rollup]\nRss:  2048 kB\nPss:   1500 kB\nPss_Anon: 10 kB\n").value(), 1500 * 1024);
    for (auto broken : {"Rss: 2048 kB\n", "Pss: 12 MB\n", "Pss: -4 kB\n", "Pss: lots kB\n"}) EXPECT_FALSE(ProcFiles::footprintBytes(broken)) << broken;

    // The cancelled_write_bytes line must not be mistaken for write_bytes.
    EXPECT_EQ(ProcFiles::disk("rchar: 1\nwchar: 2\nread_bytes: 4096\nwrite_bytes: 8192\ncancelled_write_bytes: 0\n").value(), (ProcFiles::DiskBytes{4096, 8192}));
    EXPECT_FALSE(ProcFiles::disk("read_bytes: 4096\n"));
}

TEST(ProcFiles, ReadsThisProcess) {
    // The real files of the test process parse, so the format assumed is the kernel's.
    std::string self = "/proc/" + std::to_string(::getpid());
    // The tick rate is asked of the system, since it is not written in the stat file.
    auto stat = ProcFiles::stat(test::fileText(self + "/stat"), ::sysconf(_SC_CLK_TCK));
    ASSERT_TRUE(stat) << stat.error();
    EXPECT_EQ(stat->pid, ::getpid());
    EXPECT_EQ(ProcFiles::engineType(test::fileText(self + "/cmdline")), std::nullopt);
    auto footprint = ProcFiles::footprintBytes(test::fileText(self + "/smaps_rollup"));
    ASSERT_TRUE(footprint) << footprint.error();
    EXPECT_GT(*footprint, 0);
}

TEST(ProcFiles, MachineCPUCountsIdleAndWaitAsNotBusy) {
    auto before = ProcFiles::machineCPU("cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 1 2 3 4 5\nintr 1\n");
    ASSERT_TRUE(before) << before.error();
    // Busy is 100 + 0 + 50 = 150; the idle 800 and the wait of 50 count only towards the total of
    // 1000. The cpu0 line is left out.
    EXPECT_EQ(*before, (ProcFiles::MachineCPU{150, 1000}));
    auto after = ProcFiles::machineCPU("cpu  400 0 50 1300 50 0 0 0 0 0\n");
    ASSERT_TRUE(after);
    EXPECT_EQ(ProcFiles::cpuPercent(*before, *after), 37.5);  // 300 busy of 800
    // Two equal readings have no time between them, so there is no percentage rather than a
    // division by zero.
    EXPECT_EQ(ProcFiles::cpuPercent(*after, *after), std::nullopt);
    EXPECT_EQ(ProcFiles::cpuPercent(*after, *before), std::nullopt);  // counters never go back
    for (auto broken : {"", "intr 1 2 3\n", "cpu 1 2 x 4 5\n", "cpu 1 2\n"}) EXPECT_FALSE(ProcFiles::machineCPU(broken)) << broken;
}
