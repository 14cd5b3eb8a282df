/*
 * Feeds process usage to the runaway watch one tick at a time and checks which memory marks and
 * CPU reports come out, then checks which reports lead to sleeping pages. The watch remembers
 * earlier ticks, so the order of the values matters, and the helpers start a new watch per call to
 * keep the cases apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "MorvaneCore/Perf/PerfRunaway.h"

using namespace morvane;

namespace {

constexpr std::int64_t GiB = 1LL << 30;

// The fixed default pid makes successive ticks count as the same process.
PerfProcessUsage usage(double cpuPct, std::int64_t footprint = 0, std::int32_t pid = 10, PerfProcessKind kind = PerfProcessKind::renderer) {
    return {pid, kind, cpuPct, footprint};
}

// The memory marks reported at each tick, 0 for none.
std::vector<std::int64_t> memoryMarks(const std::vector<std::int64_t>& footprints) {
    PerfRunawayWatch watch;
    std::vector<std::int64_t> out;
    for (auto footprint : footprints) {
        // A negative footprint stands for a tick in which the process is absent, so the watch gets
        // an empty list and never sees the negative number.
        auto reports = footprint < 0 ? watch.update({}) : watch.update({usage(0, footprint)});
        out.push_back(reports.empty() ? 0 : reports[0].gb);
    }
    return out;
}

// The ticks (from 1) at which a CPU report came.
std::vector<int> cpuReports(const std::vector<double>& ticks) {
    PerfRunawayWatch watch;
    std::vector<int> out;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        for (const auto& r : watch.update({usage(ticks[i])}))
            if (r.reason == PerfRunaway::Reason::cpu) out.push_back(static_cast<int>(i + 1));
    return out;
}

std::vector<double> repeat(std::vector<std::pair<int, double>> runs) {
    std::vector<double> out;
    // Expands runs into ticks: {5, 250}, {1, 150} becomes five ticks of 250 and one of 150.
    for (auto [n, pct] : runs) out.insert(out.end(), n, pct);
    return out;
}

}  // namespace

TEST(PerfRunawayWatch, MemoryMarksClimbOncePerEpisode) {
    // Falling back to 3 GiB does not rearm the 2 mark, so the next report comes only at 9 GiB,
    // with mark 8.
    EXPECT_EQ(memoryMarks({3 * GiB, 5 * GiB, 3 * GiB, 9 * GiB}), (std::vector<std::int64_t>{2, 4, 0, 8}));
    EXPECT_EQ(memoryMarks({GiB * 19 / 10, 2 * GiB}), (std::vector<std::int64_t>{0, 2}));
    // A jump past several marks reports just the highest one reached, 16, and not 2, 4 and 8.
    EXPECT_EQ(memoryMarks({GiB, 17 * GiB}), (std::vector<std::int64_t>{0, 16}));
    EXPECT_EQ(memoryMarks({3 * GiB, -1, 3 * GiB}), (std::vector<std::int64_t>{2, 0, 2}));  // gone for a tick: afresh
    EXPECT_EQ(memoryMarks({0, -5 * GiB}), (std::vector<std::int64_t>{0, 0}));
}

TEST(PerfRunawayWatch, CPURunsReportOnceUntilCalm) {
    EXPECT_EQ(cpuReports(repeat({{8, 250}})), std::vector<int>{6});
    // A dip to 150 before the report restarts the count of six: 5 + 1 + 6 = 12.
    EXPECT_EQ(cpuReports(repeat({{5, 250}, {1, 150}, {6, 250}})), std::vector<int>{12});
    // Once reported, 150 is not calm enough to allow a second report. A tick at 50 is, hence tick
    // 13 in the next case.
    EXPECT_EQ(cpuReports(repeat({{6, 250}, {1, 150}, {6, 250}})), std::vector<int>{6});
    EXPECT_EQ(cpuReports(repeat({{6, 250}, {1, 50}, {6, 250}})), (std::vector<int>{6, 13}));

    PerfRunawayWatch watch;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(watch.update({usage(300, GiB)}).empty());
    // The sixth busy tick is also the one that reaches 2 GiB, so both reports come together,
    // memory first.
    auto both = watch.update({usage(300, 2 * GiB)});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].reason, PerfRunaway::Reason::memory);
    EXPECT_EQ(both[1].reason, PerfRunaway::Reason::cpu);
}

TEST(PerfRunawaySleep, AppliesToBigRenderersAndPicksHiddenPages) {
    auto report = [](PerfProcessKind kind, PerfRunaway::Reason reason, std::int64_t gb) { return PerfRunaway{usage(0, 0, 1, kind), reason, gb}; };
    using K = PerfProcessKind;
    using R = PerfRunaway::Reason;
    // The footprint inside these reports is 0, so the mark of 8 decides, not the usage.
    EXPECT_TRUE(PerfRunawaySleep::applies(report(K::renderer, R::memory, 8), PerfRunawaySleep::bytes));
    EXPECT_FALSE(PerfRunawaySleep::applies(report(K::renderer, R::memory, 4), PerfRunawaySleep::bytes));
    EXPECT_FALSE(PerfRunawaySleep::applies(report(K::gpu, R::memory, 16), PerfRunawaySleep::bytes));
    EXPECT_FALSE(PerfRunawaySleep::applies(report(K::renderer, R::cpu, 0), PerfRunawaySleep::bytes));

    using Page = PerfRunawaySleep::Page<std::string>;
    std::vector<Page> pages{{"A", {10, 11}, false}, {"B", {10}, false}, {"C", {12}, true}};
    EXPECT_EQ(PerfRunawaySleep::pages(10, pages), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(PerfRunawaySleep::pages(99, pages).empty());
    // One shown page in process 10 spares all its pages, so the hidden A is not picked either.
    pages[1].shown = true;
    EXPECT_TRUE(PerfRunawaySleep::pages(10, pages).empty());
}
