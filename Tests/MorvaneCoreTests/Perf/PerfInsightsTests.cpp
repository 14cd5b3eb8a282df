/*
 * Checks the text made from a performance report: the insights with their thresholds and wording,
 * and the plain-text summary. Tests start from quiet(), a report that sets off no rule, and change
 * the fields under test, so that an insight can be traced to the change. PerfInsights::evaluate
 * returns insights in a fixed order, which find() searches by id. PerfSummary::text doesn't
 * evaluate any rule; it prints the insights already stored in the report, next to figures whose
 * lines drop out when there is nothing to show.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Perf/PerfInsights.h"

using namespace morvane;

namespace {

// The recording cost sits exactly at its 0.1 % budget, which must not fire, and two hours of
// uptime give the stall rate a known base. A new rule has to stay silent on these values, or the
// tests that expect no insights fail.
PerfReport quiet() {
    PerfReport r;
    r.generatedAt = *ISO8601::date("2026-03-04T09:26:00Z");
    r.session.uptimeSeconds = 7200;
    r.session.qorVersion = "1.4.0";
    r.session.chromiumVersion = "131.0";
    r.session.launch = 3;
    r.selfCost.cpuPct = 0.1;
    return r;
}

// Gives nullptr when the rule did not fire. The pointer aims into the vector, so a temporary
// vector may be passed only if the result is used within the same full expression, as the calls
// below do.
const PerfInsight* find(const std::vector<PerfInsight>& insights, std::string_view id) {
    for (const auto& i : insights)
        if (i.id == id) return &i;
    return nullptr;
}

// Splits at line feeds and drops them. Text after the last feed would not be returned, so the
// check below makes a missing final feed fail instead of losing a line unseen.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(text.substr(start, nl - start));
    EXPECT_EQ(start, text.size()) << "the text ends in a line feed";
    return out;
}

}  // namespace

TEST(PerfInsights, Formatters) {
    // The unit is chosen before rounding: 999.6 is below 1000, so it stays in milliseconds and
    // prints as 1000 ms, while 1000 itself prints as 1.0 s.
    std::vector<std::pair<double, std::string>> durations{{249.5, "250 ms"}, {999.5, "1000 ms"}, {999.6, "1000 ms"},
                                                          {1000, "1.0 s"},   {2449, "2.4 s"},    {0, "0 ms"}};
    for (const auto& [ms, text] : durations) EXPECT_EQ(PerfInsights::duration(ms), text) << ms;
    // Megabytes are cut down, so one byte under 1 GiB is 1023 MB. Gigabytes are rounded to one
    // decimal, so one byte under 5 GiB reads 5.0 GB.
    std::vector<std::pair<std::int64_t, std::string>> sizes{
        {0, "0 MB"}, {1073741823, "1023 MB"}, {1073741824, "1.0 GB"}, {5368709119, "5.0 GB"}};
    for (const auto& [n, text] : sizes) EXPECT_EQ(PerfInsights::bytes(n), text) << n;
}

TEST(PerfInsights, AQuietReportHasNoneAndEveryRuleFiresInOrder) {
    EXPECT_TRUE(PerfInsights::evaluate(quiet()).empty());

    PerfReport r = quiet();
    r.session.previous = PerfPreviousSession{"p", 2, r.generatedAt, "1.3.9", true, std::nullopt};
    r.mainThread.longFreezes = 1;
    r.mainThread.longestFreezeMs = 1200;
    // Sixty stalls in the two hours of quiet() make 30 an hour, enough for the stalls rule.
    r.mainThread.freezes = 60;
    r.mainThread.outsideFreezes = 1;
    // This pass is longer than the longest freeze of 1200 ms, which is what brings the sentence
    // with its length and mode into the detail.
    r.mainThread.longestPassMs = 3000;
    r.mainThread.longestPassMode = "tracking";
    r.selfCost.cpuPct = 0.1234;
    // Twelve idle samples are the fewest that fire the rule, and they read as one minute, so a
    // sample stands for five seconds.
    r.idle = {12, 10.0};
    // Counts are summed over the reasons: 2 crashed and 1 killed give 3 pages in the title.
    r.counters[PerfCounter::rendererTerminated] = {{"crashed", 2}, {"killed", 1}};
    r.counters[PerfCounter::rendererUnresponsive] = {{"", 1}};
    // Three of the four events are runaways, and the load error is passed over. The detail names
    // the repeated site once, leaves out the event without a site, takes its limit from the first
    // event and lists the three sizes in event order.
    r.events = {{1, "runaway", "8 GB", std::nullopt, "big.example"},
                {2, "load", "error -105", std::nullopt, "other.example"},
                {3, "runaway", "16 GB", std::nullopt, "big.example"},
                {4, "runaway", "8 GB", std::nullopt, std::nullopt}};
    r.system = PerfSystemSample{std::nullopt, PerfSystemSample::Pressure::critical, "serious", true, 4831838208};  // 4.5 GiB
    r.processes = {{PerfProcessKind::renderer, 1, 0, 4294967296, 0, 0, 0, 0, 0, true}};
    auto insights = PerfInsights::evaluate(r);

    std::vector<std::string> ids;
    for (const auto& i : insights) ids.push_back(i.id);
    // Comparing the whole list catches a missing, extra or moved rule. The order is that of the
    // rules, not of severity, so info and warning entries mix.
    EXPECT_EQ(ids, (std::vector<std::string>{"previous-abnormal", "freezes", "stalls", "outside-freezes", "profiler-overhead", "idle-cpu",
                                             "renderer-crashes", "runaway-slept", "unresponsive", "memory-pressure", "thermal",
                                             "low-power", "low-disk", "footprint"}));
    struct Text {
        const char* id;
        PerfInsight::Severity severity;
        const char* title;
        const char* detail;
    };
    using S = PerfInsight::Severity;
    // Rows are matched to insights by position, so a new rule needs its row at the same place here
    // as in the list of ids.
    std::vector<Text> texts{
        {"previous-abnormal", S::warning, "The last session ended without quitting",
         "Qor 1.3.9 crashed, was forced to quit or the computer lost power. Its last minute is in the export."},
        {"freezes", S::warning, "Qor froze 1 time for a second or more", "The longest lasted 1.2 s."},
        {"stalls", S::info, "Frequent short stalls", "60 pauses of a quarter second or more since launch."},
        {"outside-freezes", S::info, "1 long pass in menus, drags, alerts or start-up",
         "Not counted as freezes: Qor was in a loop of its own on purpose. The longest lasted 3.0 s (tracking)."},
        {"profiler-overhead", S::info, "Recording costs 0.123 % of a core",
         "Over its 0.1 % budget. The numbers still hold; selfCost in perf.json says which part costs it."},
        {"idle-cpu", S::info, "Qor kept working while the computer was idle",
         "10 % of a core on average over 1 min without keyboard or mouse input. A playing video counts too."},
        {"renderer-crashes", S::warning, "3 pages stopped (\u201CAw, Snap!\u201D)", "A page's process crashed, ran out of memory or was ended."},
        {"runaway-slept", S::warning, "Qor put 3 tabs to sleep that used too much memory",
         "big.example grew past 8 GB while out of sight (8 GB, 16 GB, 8 GB). It loads again when you open it. Exporting diagnostics and "
         "sending them helps find out why."},
        {"unresponsive", S::warning, "1 page stopped responding", "Chromium asked whether to wait or close the page."},
        {"memory-pressure", S::warning, "The computer is short of memory",
         "The system reports critical memory pressure; pages may reload and everything slows down."},
        {"thermal", S::info, "The computer is running hot", "The system slows the processor down until it cools."},
        {"low-power", S::info, "Power saver is on", "Video and scrolling may be less smooth."},
        {"low-disk", S::warning, "The disk is almost full", "4.5 GB free. Chromium's caches and swap need room."},
        {"footprint", S::info, "Qor uses 4.0 GB of memory",
         "Pages you haven't looked at in a while (4 hours unless you change it) close, and reload when you open them. Settings \u25B8 Tabs "
         "\u25B8 Tab Cleanup can close them sooner, or when the computer is short of memory."},
    };
    // This has to be an ASSERT, because the loop indexes insights by the length of the table.
    ASSERT_EQ(insights.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(insights[i].severity, texts[i].severity) << texts[i].id;
        EXPECT_EQ(insights[i].title, texts[i].title) << texts[i].id;
        EXPECT_EQ(insights[i].detail, texts[i].detail) << texts[i].id;
    }
}

TEST(PerfInsights, ThresholdsAndClauses) {
    // Applies one change to a fresh quiet report and evaluates it, so cases can't affect each
    // other.
    auto with = [](auto change) {
        PerfReport r = quiet();
        change(r);
        return PerfInsights::evaluate(r);
    };
    auto hangs = with([](PerfReport& r) {
        r.mainThread.longFreezes = 3;
        r.mainThread.hangs = 2;
        r.mainThread.longestFreezeMs = 2449;
    });
    EXPECT_EQ(find(hangs, "freezes")->title, "Qor froze 3 times for a second or more");
    // The part after the semicolon appears because hangs is set; the single freeze in the test
    // above has none and ends after its length.
    EXPECT_EQ(find(hangs, "freezes")->detail, "The longest lasted 2.4 s; 2 went past 2 s.");

    // Stalls per awake hour, with at least five minutes awake.
    struct StallCase {
        std::int64_t freezes;
        double uptime, asleep;
        bool fires;
    };
    // A minute of uptime counts as five, so 5 stalls make 60 an hour. Four would make 48 and still
    // don't fire, so the rate alone doesn't decide. Thirty in two hours is 15 an hour, too few,
    // while 10 in twenty minutes is 30 and fires. More sleep than uptime must not upset the sum.
    for (auto c : std::vector<StallCase>{{5, 60, 0, true}, {4, 60, 0, false}, {30, 7200, 0, false}, {5, 100, 500, true}, {10, 1200, 0, true}})
        EXPECT_EQ(find(with([&](PerfReport& r) {
                           r.mainThread.freezes = c.freezes;
                           r.session.uptimeSeconds = c.uptime;
                           r.session.asleepSeconds = c.asleep;
                       }),
                       "stalls") != nullptr,
                  c.fires)
            << c.freezes << " in " << c.uptime;

    // The longest pass is no longer than the longest freeze here, so the detail ends without a
    // length or a mode.
    auto outside = with([](PerfReport& r) {
        r.mainThread.outsideFreezes = 2;
        r.mainThread.longestFreezeMs = 500;
        r.mainThread.longestPassMs = 500;
    });
    EXPECT_EQ(find(outside, "outside-freezes")->title, "2 long passes in menus, drags, alerts or start-up");
    EXPECT_EQ(find(outside, "outside-freezes")->detail, "Not counted as freezes: Qor was in a loop of its own on purpose.");

    // Eleven samples are one too few, however high the CPU figure is.
    EXPECT_FALSE(find(with([](PerfReport& r) { r.idle = {11, 50}; }), "idle-cpu"));
    EXPECT_NE(find(with([](PerfReport& r) { r.idle = {24, 10}; }), "idle-cpu")->detail.find("over 2 min"), std::string::npos);
    // Minutes are cut down, not rounded: 23 samples are 115 seconds, which reads as 1 min.
    EXPECT_NE(find(with([](PerfReport& r) { r.idle = {23, 10}; }), "idle-cpu")->detail.find("over 1 min"), std::string::npos);
    EXPECT_EQ(find(with([](PerfReport& r) { r.counters[PerfCounter::rendererTerminated] = {{"crashed", 1}}; }), "renderer-crashes")->title,
              "1 page stopped (\u201CAw, Snap!\u201D)");
    // A counter that is present but has no reasons counts as zero, not as one page.
    EXPECT_TRUE(with([](PerfReport& r) { r.counters[PerfCounter::rendererTerminated] = {}; }).empty());

    auto siteless = with([](PerfReport& r) { r.events = {{1, "runaway", "8 GB", std::nullopt, std::nullopt}}; });
    EXPECT_EQ(find(siteless, "runaway-slept")->title, "Qor put 1 tab to sleep that used too much memory");
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // detail begins. Without a site it speaks of a page instead.
    EXPECT_EQ(find(siteless, "runaway-slept")->detail.rfind("A page grew past 8 GB while out of sight (8 GB).", 0), 0u);

    // Unknown pressure is treated like normal, and a fair thermal state isn't hot enough for an
    // insight.
    for (auto pressure : {PerfSystemSample::Pressure::normal, PerfSystemSample::Pressure::unknown})
        EXPECT_TRUE(with([&](PerfReport& r) { r.system = PerfSystemSample{std::nullopt, pressure, "fair", false, std::nullopt}; }).empty());

    // Tells whether the low-disk rule fires for the two places a report can hold free space.
    auto disk = [&](std::optional<std::int64_t> storage, std::optional<std::int64_t> system) {
        return find(with([&](PerfReport& r) {
                        r.storage.freeDiskBytes = storage;
                        r.system = PerfSystemSample{std::nullopt, PerfSystemSample::Pressure::normal, "nominal", false, system};
                    }),
                    "low-disk") != nullptr;
    };
    // The storage figure wins when both are there: 6 GiB is enough although the system sample says
    // 1 GiB. The system figure is used when storage has none.
    EXPECT_FALSE(disk(6LL << 30, 1LL << 30));
    EXPECT_TRUE(disk(std::nullopt, 1LL << 30));
    // The limit is 5 GiB, and the free space must be below it: exactly 5368709120 bytes is enough,
    // one byte less is not.
    EXPECT_FALSE(disk(5368709120, std::nullopt));
    EXPECT_TRUE(disk(5368709119, std::nullopt));

    auto asleep = with([](PerfReport& r) {
        // Neither process group reaches the limit alone; the rule adds them up, and 2 + 2 GiB
        // fires it. With tabs asleep, their number replaces the advice on settings.
        r.processes = {{PerfProcessKind::browser, 1, 0, 2LL << 30, 0, 0, 0, 0, 0, true}, {PerfProcessKind::gpu, 1, 0, 2LL << 30, 0, 0, 0, 0, 0, true}};
        r.tabs.latest = PerfTabCounts{9, 4, 1, 5, 0, 1};
    });
    EXPECT_EQ(find(asleep, "footprint")->detail, "Tab sleeping has 5 tabs asleep.");
}

TEST(PerfSummary, ShortestAndFullTexts) {
    PerfReport r = quiet();
    // Uptime is cut to whole minutes, so 119.9 seconds is 1 min.
    r.session.uptimeSeconds = 119.9;
    r.selfCost.cpuPct = 0.0123;
    auto shortest = lines(PerfSummary::text(r));
    // The version line, the main thread line and the recording cost are printed even when the
    // report has nothing else to tell.
    ASSERT_EQ(shortest.size(), 3u);
    EXPECT_EQ(shortest[0], "Qor 1.4.0, Chromium 131.0, launch 3, up 1 min");
    EXPECT_EQ(shortest[1],
              "Main thread: 0 freezes \u2265250 ms (0 \u22651 s, 0 \u22652 s), longest freeze 0 ms; longest pass 0 ms, 0 outside freezes "
              "(menus, drags, alerts, start-up); p99 pass 0 ms");
    EXPECT_EQ(shortest[2], "Recording: 0.012 % of a core");

    r.mainThread.passes.record(3);
    r.mainThread.longestPassMs = 1500;
    r.mainThread.longestPassMode = "modal";
    // The stack's first frame is trimmed of spaces before it is printed as the top.
    r.mainThread.slowPass = PerfHang{"s", 1, 2, 1800, std::nullopt, "default", {}, std::nullopt, {"   frame 0  ", "frame 1"}, std::nullopt};
    r.session.previous = PerfPreviousSession{"p", 2, r.generatedAt, "1.3.9", false, std::nullopt};
    // The GPU group has no running process, just one that ended, so the summary gives it no line.
    r.processes = {{PerfProcessKind::gpu, 0, 0, 0, 0, 0, 0, 0, 1, true},
                   {PerfProcessKind::renderer, 12, 45.3, 3435973837, 0, 0, 0, 0, 0, true}};
    r.system = PerfSystemSample{std::nullopt, PerfSystemSample::Pressure::normal, "nominal", false, std::nullopt};
    r.tabs.latest = PerfTabCounts{5, 3, 2, 0, 0, 1};
    // Page load is recorded before tab switch but printed after it, as lines follow the order of
    // the metrics. A lone sample of 700 gives 700 for both percentiles, since the histogram's
    // estimate stops at the largest value seen.
    r.timings[PerfMetric::pageLoad].record(700);
    r.timings[PerfMetric::pageCreate];  // count 0: no line
    r.timings[PerfMetric::tabSwitch].record(20);
    r.tabs.longTasks = 2;
    r.tabs.longTaskMs = 180;
    r.tabs.longFrames = 1;
    r.tabs.longestFrameMs = 90;
    r.tabs.videoFrames = 600;
    r.tabs.droppedVideoFrames = 3;
    // The tie in 3.25 goes to the even digit and prints as 3.2.
    r.idle = {24, 3.25};
    r.counters[PerfCounter::tabSlept] = {{"idle", 2}};
    r.counters[PerfCounter::loadError] = {{"timeout", 1}, {"dns", 4}};
    // A counter without reasons gives no line. Those that have some come out in a fixed order, so
    // loadError precedes tabSlept although it was set later.
    r.counters[PerfCounter::sleepRetry] = {};
    r.insights = {{"a", PerfInsight::Severity::info, "First", "x"}, {"b", PerfInsight::Severity::warning, "Second", "y"}};

    EXPECT_EQ(lines(PerfSummary::text(r)), (std::vector<std::string>{
                                               "Qor 1.4.0, Chromium 131.0, launch 3, up 1 min",
                                               "Main thread: 0 freezes \u2265250 ms (0 \u22651 s, 0 \u22652 s), longest freeze 0 ms; longest "
                                               "pass 1.5 s (modal), 0 outside freezes (menus, drags, alerts, start-up); p99 pass 3 ms",
                                               "Slow pass sampled: 1.8 s (default), top: frame 0",
                                               "Previous session: quit normally (Qor 1.3.9)",
                                               "renderer \u00D712: 45.3 % CPU, 3.2 GB",
                                               "System: CPU n/a, memory normal, thermal nominal",
                                               "Tabs: 5, 3 loaded, 0 asleep, 1 window",
                                               "tab switch: median 20 ms, p95 20 ms (1)",
                                               "page load: median 700 ms, p95 700 ms (1)",
                                               "Page long tasks: 2, 180 ms in all",
                                               "Page long frames: 1, longest 90 ms",
                                               "Video: 3 of 600 frames dropped",
                                               "Idle: 3.2 % CPU over 2 min",
                                               "Recording: 0.012 % of a core",
                                               "loadError: dns \u00D74, timeout \u00D71",
                                               "tabSlept: idle \u00D72",
                                               "\u2022 First",
                                               "\u2022 Second",
                                           }));

    r.mainThread.slowPass->stack.clear();
    // Once the pass has an end, its final length of 2.6 s replaces the 1.8 s known when it was
    // sampled.
    r.mainThread.slowPass->endedMs = 2600;
    r.tabs.latest->windows = 2;
    r.system->cpuPct = 41.6;
    r.system->lowPowerMode = true;
    std::string text = PerfSummary::text(r);
    EXPECT_NE(text.find("Slow pass sampled: 2.6 s (default), top: no stack\n"), std::string::npos);
    EXPECT_NE(text.find("2 windows\n"), std::string::npos);
    EXPECT_NE(text.find("System: 42 % CPU, memory normal, thermal nominal, power saver\n"), std::string::npos);
}
