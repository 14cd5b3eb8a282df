#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/TabLife/TabSleepPassLog.h"

using namespace morvane;
using Log = TabSleepPolicy::PassLog;
using Reason = TabSleepPolicy::Reason;
using Lines = std::vector<std::string>;

TEST(TabSleepPassLog, ClosedPagesGroupByHostAndKind) {
    Log pressure(Reason::memoryPressure);
    pressure.closed("B", 25 * 60 + 59, false, true);
    pressure.closed("A", 12 * 60, false, false);
    pressure.closed("A", 40 * 60 + 30, false, false);
    pressure.refused("call");
    EXPECT_EQ(pressure.lines(),
              Lines{"tab sleep unloads A \u00D72, B (3 pages hidden 12\u201340 min, 1 renderer ended, the computer is short of memory)"});

    Log timer(Reason::timer);
    timer.closed("x.org", 119, false, true);
    timer.closed("y.org", 600, true, true);
    timer.closed("z.org", 720, true, true);
    EXPECT_EQ(timer.lines(), (Lines{"tab sleep discards y.org, z.org (2 pages hidden 10\u201312 min, 2 renderers ended)",
                                    "tab sleep unloads x.org (hidden 1 min, its renderer ended)"}));

    Log split(Reason::splitCopy);
    split.closed("s.net", -5, true, false);
    EXPECT_EQ(split.lines(), Lines{"tab sleep discards s.net (hidden 0 min, a split shows its copy)"});
    Log runaway(Reason::runaway);
    runaway.closed("r.net", 720, false, false);
    runaway.closed("q.net", 750, false, false);
    EXPECT_EQ(runaway.lines(), Lines{"tab sleep unloads r.net, q.net (2 pages hidden 12 min, its process ran away)"});
}

TEST(TabSleepPassLog, RefusalsShowOnlyForAPressurePassThatClosedNothing) {
    Log timer(Reason::timer);
    timer.refused("call");
    EXPECT_EQ(timer.lines(), Lines{});
    EXPECT_EQ(Log(Reason::memoryPressure).lines(), Lines{});

    Log pressure(Reason::memoryPressure);
    for (const char* word : {"device", "call", "call", "capturing"}) pressure.refused(word);
    EXPECT_EQ(pressure.lines(),
              Lines{"tab sleep for memory pressure closes nothing: 4 pages refused (call 2, device 1, capturing 1)"});
    Log one(Reason::memoryPressure);
    one.refused("");
    EXPECT_EQ(one.lines(), Lines{"tab sleep for memory pressure closes nothing: 1 page refused ( 1)"});
}

TEST(TabSleepPassLog, LogsThatReadTheSameAreEqual) {
    Log first(Reason::timer), second(Reason::timer);
    first.closed("a", 60, true, false);
    first.closed("b", 120, true, false);
    second.closed("a", 119, true, false);
    second.closed("b", 179, true, false);
    second.refused("call");
    EXPECT_EQ(first, second);
    second.reason = Reason::runaway;
    EXPECT_NE(first, second);
}
