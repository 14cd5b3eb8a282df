/*
 * Checks how performance readings become a stored history. PerfProcessTable compares each tick of
 * cumulative per-process figures with the tick before and sums the result by kind, so a test feeds
 * its ticks to one table in order. PerfHistory folds samples into five-minute buckets in a ring of
 * 288 and is read back from JSON that may be partly damaged. PerfSessionRules decides whether to
 * record, and takes the previous session from a leftover marker or from that history.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Perf/PerfHistory.h"
#include "MorvaneCore/Perf/PerfProcessTable.h"
#include "MorvaneCore/Perf/PerfSessionRules.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// The result is dereferenced unchecked, so each literal passed in has to be a valid ISO 8601 date.
Date at(const char* text) { return *ISO8601::date(text); }

PerfHistorySample sample(double cpuPct, std::int64_t footprintBytes = 0) { return {cpuPct, footprintBytes, 1, 0, 2, 0, 3}; }

constexpr std::uint64_t second = 1'000'000'000;
using P = PerfProcessKind;

PerfProcessReading reading(std::int32_t pid, P kind, std::optional<std::uint64_t> cpuNs, std::optional<std::int64_t> footprint = std::nullopt) {
    return {pid, kind, cpuNs, footprint, std::nullopt, std::nullopt, std::nullopt};
}

// Gives nullptr when no group has the kind, which is how a test shows that a group is absent. The
// pointer aims into the vector, so callers keep that vector in a variable.
const PerfProcessGroup* group(const std::vector<PerfProcessGroup>& groups, P kind) {
    for (const auto& g : groups)
        if (g.kind == kind) return &g;
    return nullptr;
}

}  // namespace

// CPU time is cumulative, so a first reading has nothing to be compared with: it gives 0 %, and
// processes already running on the first tick don't count as started.
TEST(PerfProcessTable, FirstTickSetsBaselinesThenCPUIsPerInterval) {
    PerfProcessTable table;
    auto first = table.update({reading(1, P::browser, 5 * second), reading(2, P::renderer, second), reading(3, P::renderer, second),
                               reading(4, P::renderer, second)},
                              10 * second);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].kind, P::browser);
    EXPECT_EQ(first[1].kind, P::renderer);
    EXPECT_EQ(first[1].count, 3);
    EXPECT_EQ(first[1].cpuPct, 0);
    EXPECT_EQ(first[1].started, 0);
    EXPECT_EQ(table.usage().size(), 4u);

    // One second has passed since the first tick. The browser used half a second more, which is 50
    // %, and pid 2 used two seconds more, which is 200 % because the figure is per core.
    auto second_ = table.update({reading(1, P::browser, 5 * second + second / 2), reading(2, P::renderer, 3 * second),
                                 reading(3, P::renderer, second / 2), reading(4, P::renderer, second)},
                                11 * second);
    EXPECT_DOUBLE_EQ(group(second_, P::browser)->cpuPct, 50);
    EXPECT_DOUBLE_EQ(group(second_, P::renderer)->cpuPct, 200);  // 200 + 0 (went back) + 0 (idle)
    // Usage keeps the order of the readings, so index 2 is pid 3, whose CPU time went back.
    EXPECT_EQ(table.usage()[2].cpuPct, 0);

    // The same time again gives 0 % and still takes the new baselines.
    auto same = table.update({reading(1, P::browser, 9 * second)}, 11 * second);
    EXPECT_EQ(group(same, P::browser)->cpuPct, 0);
    // The baseline is now 9 s at time 11, so one more second of CPU over one second gives 100 %.
    // Had the 5.5 s baseline stayed, this would be 450 %.
    auto after = table.update({reading(1, P::browser, 10 * second)}, 12 * second);
    EXPECT_DOUBLE_EQ(group(after, P::browser)->cpuPct, 100);
}

TEST(PerfProcessTable, StartedEndedAvailabilityAndSums) {
    PerfProcessTable table;
    table.update({reading(1, P::renderer, second), reading(2, P::gpu, std::nullopt, 4096)}, second);
    EXPECT_EQ(table.usage().size(), 2u);
    // Pid 1 exits and a GPU process takes its number: neither started nor ended. Pid 2 goes away.
    auto reused = table.update({reading(1, P::gpu, std::nullopt, 10), reading(3, P::utility, std::nullopt)}, 2 * second);
    const auto* gpu = group(reused, P::gpu);
    ASSERT_TRUE(gpu);
    // Starts and ends go by pid, not by kind. Pid 1 is in both ticks, so the one end is pid 2,
    // counted under the kind it had when last seen.
    EXPECT_EQ(gpu->count, 1);
    EXPECT_EQ(gpu->ended, 1);
    EXPECT_EQ(gpu->started, 0);
    // A footprint without CPU time is not enough to make the group available, though it is enough
    // to list the process in usage.
    EXPECT_FALSE(gpu->available);
    EXPECT_EQ(group(reused, P::utility)->started, 1);
    EXPECT_EQ(table.usage().size(), 1u);  // pid 3 had no figures at all
    EXPECT_FALSE(group(reused, P::renderer));

    auto none = table.update({}, 3 * second);
    ASSERT_EQ(none.size(), 2u);  // gpu ended 2, utility started 1 and ended 1
    for (const auto& g : none) {
        EXPECT_EQ(g.count, 0);
        EXPECT_TRUE(g.available);  // kept with no processes, as the report has always shown it
    }
    // Ends add up over ticks: pid 2 went on the second tick and pid 1 on this one, under its newer
    // kind.
    EXPECT_EQ(group(none, P::gpu)->ended, 2);
    EXPECT_EQ(group(none, P::utility)->ended, 1);

    PerfProcessTable sums;
    // The footprints would overflow when added, so the sum stops at INT64_MAX. The negative disk
    // read counts as 0, which leaves 3, and a missing disk write adds nothing.
    PerfProcessReading big{9, P::other, std::nullopt, INT64_MAX - 1, -5, 0, 7};
    PerfProcessReading more{10, P::other, std::nullopt, 10, 3, std::nullopt, 1};
    auto other = sums.update({big, more}, second);
    EXPECT_EQ(other[0].footprintBytes, INT64_MAX);
    EXPECT_EQ(other[0].diskReadBytes, 3);
    EXPECT_EQ(other[0].diskWriteBytes, 0);
    EXPECT_EQ(other[0].wakeups, 8);

    // The footprint is one byte short of 3 GiB and is cut down to 3071 MB, not rounded up to 3072.
    // CPU is rounded to one decimal, with the half in 12.25 going up.
    PerfHistoryProcess history(PerfProcessUsage{1, P::renderer, 12.25, 3'221'225'471}, {"a.example"});
    EXPECT_EQ(history.footprintMB, 3071);
    EXPECT_DOUBLE_EQ(history.cpuPct, 12.3);
    EXPECT_DOUBLE_EQ(PerfHistoryProcess(PerfProcessUsage{1, P::renderer, 12.24, 0}, {}).cpuPct, 12.2);
    EXPECT_EQ(decodePerfHistoryProcess(perfJson(history)), history);
    // The list of sites is required even when it would be empty.
    EXPECT_THROW(decodePerfHistoryProcess(Json::parse(R"({"kind":"renderer","footprintMB":1,"cpuPct":2})")), JsonDecodingError);
}

TEST(PerfHistory, FoldsSamplesIntoFiveMinuteSlots) {
    PerfHistory h;
    h.record(sample(10, 3 << 29), at("2026-03-04T12:00:00Z"));  // 1.5 GiB
    h.record(sample(20, 1 << 30), at("2026-03-04T12:04:59Z"));
    // This sample comes out of time order but falls in the newest bucket's slot, so it still joins
    // it. CPU is the mean, (10 + 20 + 60) / 3 = 30, while the footprint is the peak, 1536 MB.
    h.record(sample(60), at("2026-03-04T12:01:00Z"));
    h.record(sample(5), at("2026-03-04T12:05:00Z"));
    auto buckets = h.buckets.elements();
    ASSERT_EQ(buckets.size(), 2u);
    EXPECT_EQ(buckets[0].start, at("2026-03-04T12:00:00Z"));
    EXPECT_EQ(buckets[0].samples, 3);
    EXPECT_DOUBLE_EQ(buckets[0].cpuPct, 30);
    EXPECT_EQ(buckets[0].footprintMB, 1536);
    EXPECT_EQ(buckets[0].stalls, 3);
    EXPECT_EQ(buckets[0].liveTabs, 3);
    EXPECT_EQ(buckets[1].samples, 1);

    // An earlier slot after a later one opens a bucket of its own.
    h.record(sample(1), at("2026-03-04T12:00:30Z"));
    EXPECT_EQ(h.buckets.count(), 3u);
    EXPECT_EQ(h.buckets.last()->start, at("2026-03-04T12:00:00Z"));

    PerfHistoryBucket b{at("2026-03-04T12:00:00Z")};
    // The same number serves as megabytes for largest and as CPU for busiest, so one call tests
    // both rankings.
    auto withLargest = [](std::int64_t mb, const char* site) {
        auto s = sample(0);
        s.largest = PerfHistoryProcess(P::renderer, mb, 0, {site});
        s.busiest = PerfHistoryProcess(P::renderer, 0, static_cast<double>(mb), {site});
        return s;
    };
    b.add(withLargest(800, "first"));
    b.add(withLargest(800, "second"));
    // A tie keeps the process that came first, and a sample that names no process clears nothing.
    b.add(sample(0));
    EXPECT_EQ(b.largest->sites, std::vector<std::string>{"first"});
    EXPECT_EQ(b.busiest->sites, std::vector<std::string>{"first"});
    b.add(withLargest(801, "third"));
    EXPECT_EQ(b.largest->sites, std::vector<std::string>{"third"});
    EXPECT_EQ(b.busiest->sites, std::vector<std::string>{"third"});
}

TEST(PerfHistory, KeepsADayAndAnswersRecentWindows) {
    PerfHistory h;
    Date start = at("2026-03-04T00:00:00Z");
    // A day holds 288 slots of five minutes. The 289th sample pushes out the first, so the oldest
    // bucket left starts 300 s in.
    for (int i = 0; i < 289; ++i) h.record(sample(i), start + std::chrono::seconds(300 * i));
    EXPECT_EQ(h.buckets.count(), 288u);
    EXPECT_EQ(h.buckets.elements().front().start, start + 300s);

    PerfHistory two;
    Date now = at("2026-03-04T12:00:00Z");
    // Buckets run from two hours before now to ten minutes after it. The answer has those starting
    // from 60 minutes ago up to now, both ends included: 3600 / 300 + 1 = 13, with the two later
    // ones left out.
    for (int i = 24; i >= -2; --i) two.record(sample(i), now - std::chrono::seconds(300 * i) + 10s);
    auto recent = two.recent(3600, now);
    ASSERT_FALSE(recent.empty());
    EXPECT_GT(recent.front().start, now - 65min);
    EXPECT_EQ(recent.front().start, now - 60min);
    EXPECT_EQ(recent.back().start, now);
    EXPECT_EQ(recent.size(), 13u);
}

TEST(PerfHistory, ReadingIsLenientOnMissingKeysAndStrictOnTypes) {
    auto onlyLaunches = decodePerfHistory(Json::parse(R"({"launches":3})"));
    ASSERT_TRUE(onlyLaunches);
    EXPECT_EQ(onlyLaunches->launches, 3);
    EXPECT_FALSE(onlyLaunches->firstLaunchAt);
    EXPECT_TRUE(onlyLaunches->buckets.isEmpty());
    EXPECT_EQ(onlyLaunches->buckets.capacity(), 288);
    EXPECT_EQ(decodePerfHistory(Json::object()).value(), PerfHistory{});

    PerfHistory h;
    h.launches = 4;
    h.firstLaunchAt = at("2025-01-01T00:00:00Z");
    h.lastSession = PerfPreviousSession{"s", 3, at("2026-03-04T08:00:00Z"), "1.4.0", false, at("2026-03-04T09:00:00Z")};
    auto s = sample(12);
    s.busiest = PerfHistoryProcess(P::gpu, 10, 99.5, {});
    h.record(s, at("2026-03-04T08:30:00Z"));
    Json stored = perfJson(h);
    EXPECT_EQ(stored["buckets"]["elements"][0]["start"], "2026-03-04T08:30:00Z");
    EXPECT_FALSE(stored["buckets"]["elements"][0].contains("largest"));
    EXPECT_EQ(decodePerfHistory(stored).value(), h);

    // A wrong type, an incomplete session, a ring without elements or a top level that isn't an
    // object comes back as an error value, not as an exception.
    for (auto broken : {R"({"launches":"3"})", R"({"firstLaunchAt":12})", R"({"lastSession":{"id":"s"}})", R"({"buckets":[]})",
                        R"({"buckets":{"capacity":288}})", R"([1])"}) {
        auto read = decodePerfHistory(Json::parse(broken));
        ASSERT_FALSE(read) << broken;
        EXPECT_NE(read.error().find("The performance history cannot be read"), std::string::npos);
    }

    // A damaged bucket is dropped and the rest kept; a large stored ring keeps its newest 288.
    Json damaged = stored;
    Json good = damaged["buckets"]["elements"][0];
    // One bucket has a date that can't be parsed and another has no start at all, so the good one
    // between them is left.
    damaged["buckets"]["elements"] = Json::array({Json{{"start", "yesterday"}}, good, Json{{"samples", 1}}});
    EXPECT_EQ(decodePerfHistory(damaged)->buckets.count(), 1u);

    Json big = Json::array();
    for (int i = 0; i < 300; ++i) {
        Json b = good;
        b["samples"] = i;
        big.push_back(b);
    }
    // The stored capacity of 400 is not taken over. Of samples 0 to 299 the first 12 are dropped,
    // so the oldest kept is number 12.
    auto wide = decodePerfHistory(Json{{"buckets", Json{{"capacity", 400}, {"elements", big}}}});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->buckets.count(), 288u);
    EXPECT_EQ(wide->buckets.capacity(), 288);
    EXPECT_EQ(wide->buckets.elements().front().samples, 12);
}

TEST(PerfSessionRules, RecordingFilesAndThePreviousSession) {
    // Recording stops for the exact value 0 alone; other values, even an empty one, leave it on.
    // When the first argument is false, the variable can't turn it on.
    EXPECT_FALSE(PerfSessionRules::recording(true, {{"QOR_PERF", "0"}}));
    for (auto value : {"00", " 0", "1", ""}) EXPECT_TRUE(PerfSessionRules::recording(true, {{"QOR_PERF", value}})) << value;
    EXPECT_FALSE(PerfSessionRules::recording(false, {{"QOR_PERF", "1"}}));
    EXPECT_TRUE(PerfSessionRules::writesFiles(true, true));
    EXPECT_FALSE(PerfSessionRules::writesFiles(true, false));
    EXPECT_FALSE(PerfSessionRules::writesFiles(false, true));

    PerfHistory history;
    EXPECT_FALSE(PerfSessionRules::previous(std::nullopt, history));
    history.lastSession = PerfPreviousSession{"clean", 1, at("2026-03-04T08:00:00Z"), "1.3", false, at("2026-03-04T09:00:00Z")};
    EXPECT_EQ(PerfSessionRules::previous(std::nullopt, history), history.lastSession);
    // A marker left behind means that session never closed properly. It wins over the history's
    // last session and gives an abnormal session with no end time.
    PerfSessionMarker marker{"crashed", 2, at("2026-03-04T10:00:00Z"), 77, "1.4"};
    auto previous = PerfSessionRules::previous(marker, history);
    ASSERT_TRUE(previous);
    EXPECT_EQ(*previous, (PerfPreviousSession{"crashed", 2, at("2026-03-04T10:00:00Z"), "1.4", true, std::nullopt}));
}
