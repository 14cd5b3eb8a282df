/*
 * Checks that a performance report survives being written as JSON and read back, and that
 * malformed documents and unwritable numbers are refused. Most tests start from one well-filled
 * report, turn it into text, and then alter either the struct or the parsed JSON so that a single
 * known change decides the outcome. Whole reports come back as a value or an error text, while the
 * smaller records at the end are decoded one by one and throw JsonDecodingError instead.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Perf/PerfReport.h"

using namespace morvane;

namespace {

// The result is dereferenced unchecked, so pass only literals that parse as a date.
Date at(const char* text) { return *ISO8601::date(text); }

// A report with every optional field filled, so a round trip covers them all.
PerfReport fullReport() {
    PerfReport r;
    r.generatedAt = at("2026-03-04T09:26:00Z");
    // Session, self cost and most records below are filled by position, so reordering fields of
    // the same type in those structs would silently change what this report holds.
    r.session = {"s-2", 7, at("2026-03-04T08:00:00Z"), 5000, 1200, "1.4.0", "131.0.6778.85", true, at("2025-01-01T00:00:00Z"),
                 PerfPreviousSession{"s-1", 6, at("2026-03-03T08:00:00Z"), "1.3.9", true, std::nullopt}, true};
    r.selfCost = {12.5, 0.02, 40, 3.5, 1, 2, 0.5, 4, 0, 2048, 3, 65536};
    r.mainThread.passes.record(4);
    r.mainThread.passes.record(2600);
    // The counters are set by hand and not derived from the recorded passes. They are kept in step
    // with the 2600 ms pass, which counts here as a freeze, a long freeze and a hang.
    r.mainThread.freezes = 1;
    r.mainThread.longFreezes = 1;
    r.mainThread.hangs = 1;
    r.mainThread.longestFreezeMs = 2600;
    r.mainThread.longestPassMs = 2600;
    r.mainThread.longestPassMode = "default";
    r.mainThread.recent = {{100, 2600, PerfStall::Kind::hang, "default", true, {"load a/b"}, "news.example", true, true}};
    // Names mail.example, whereas the stall above and the event below name news.example, so
    // sites() has to gather from several places and merge the repeated one.
    r.mainThread.slowPass = PerfHang{"s-2", 3, 100, 1800, 2600, "default", {"load a/b"}, "mail.example", {"frame 1", "frame 2"}, "sampled"};
    r.processes = {{PerfProcessKind::renderer, 3, 41.5, 300000000, 10, 20, 5, 1, 0, true}};
    r.system = PerfSystemSample{55.5, PerfSystemSample::Pressure::warning, "nominal", false, 1000000};
    r.tabs = {PerfTabCounts{10, 4, 1, 6, 0, 2}, 3, 420, 2, 180, 600, 3};
    r.timings[PerfMetric::tabSwitch].record(30);
    r.counters[PerfCounter::rendererTerminated]["crashed"] = 2;
    r.startup = {{"window", 310.5}};
    r.storage = {1 << 20, 2 << 20, 3 << 20};
    // The second event leaves its duration and site empty, which gives the search for "null" in
    // the written text something to catch.
    r.events = {{100, "hang", "after load a/b", 2600, "news.example"}, {101, "load", "error -105", std::nullopt, std::nullopt}};
    r.idle = {4, 1.25};
    r.insights = {{"hangs", PerfInsight::Severity::warning, "The browser froze", "It froze once."}};
    return r;
}

// Uses EXPECT because gtest's ASSERT macros work only in functions that return void. After a
// failure the caller carries on with empty text.
std::string encoded(const PerfReport& r, bool pretty = false) {
    auto text = encodePerfReport(r, pretty);
    EXPECT_TRUE(text) << text.error();
    return text.value_or("");
}

}  // namespace

TEST(PerfReport, RoundTripsSortedWithWholeSecondDatesAndPlainSlashes) {
    PerfReport r = fullReport();
    std::string compact = encoded(r);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    // Writing the same report twice has to give the same bytes.
    EXPECT_EQ(compact, encoded(r));
    EXPECT_NE(compact.find(R"("generatedAt":"2026-03-04T09:26:00Z")"), std::string::npos);
    EXPECT_NE(compact.find(R"("load a/b")"), std::string::npos);
    // Empty optionals must lose their key altogether. The previous session's end and two fields of
    // the second event are empty here, so writing them as null would show up.
    EXPECT_EQ(compact.find("null"), std::string::npos);
    // With position 0, rfind can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(compact.rfind(R"({"counters":)", 0), 0u);  // keys sorted from the top down

    auto back = readPerfReport(compact);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, r);
    EXPECT_EQ(back->sites(), (std::set<std::string>{"mail.example", "news.example"}));

    std::string pretty = encoded(r, true);
    // Pretty text is indented by two spaces and puts one space after the colon; the compact form
    // has neither.
    EXPECT_NE(pretty.find("\n  \"counters\": {"), std::string::npos);
    auto prettyBack = readPerfReport(pretty);
    ASSERT_TRUE(prettyBack);
    EXPECT_EQ(*prettyBack, r);

    // A fraction of a second is not written.
    r.generatedAt += std::chrono::milliseconds(700);
    // The time is cut and not rounded: 09:26:00.700 would round up to 09:26:01, yet 09:26:00 is
    // expected.
    EXPECT_NE(encoded(r).find(R"("generatedAt":"2026-03-04T09:26:00Z")"), std::string::npos);
}

TEST(PerfReport, EmptyOptionalsAreLeftOutAndStillRead) {
    PerfReport r;
    r.generatedAt = at("2026-03-04T09:26:00Z");
    r.session.startedAt = r.generatedAt;
    Json j = Json::parse(encoded(r));
    EXPECT_FALSE(j.contains("system"));
    // Storage is a plain struct of optionals, so it stays as an empty object. System is optional
    // as a whole, so its key disappears.
    EXPECT_EQ(j["storage"], Json::object());
    EXPECT_FALSE(j["tabs"].contains("latest"));
    EXPECT_FALSE(j["mainThread"].contains("longestPassMode"));
    EXPECT_FALSE(j["mainThread"].contains("slowPass"));
    EXPECT_FALSE(j["session"].contains("previous"));
    // The test never sets the schema, so this pins the default of a fresh report.
    EXPECT_EQ(j["schema"], 2);
    EXPECT_EQ(j["timings"], Json::object());
    EXPECT_EQ(j["startup"], Json::object());
    auto back = readPerfReport(j.dump());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, r);
}

TEST(PerfReport, StrictReadingFailsAsAWhole) {
    Json good = Json::parse(encoded(fullReport()));
    // Copies the valid document for each edit, so a refusal can come only from the one change
    // made. The round-trip test shows that the unedited report can be read.
    auto edited = [&](auto change) {
        Json j = good;
        change(j);
        return readPerfReport(j.dump());
    };
    EXPECT_FALSE(edited([](Json& j) { j.erase("insights"); }));
    EXPECT_FALSE(edited([](Json& j) { j["system"]["memoryPressure"] = "severe"; }));
    EXPECT_FALSE(edited([](Json& j) { j["processes"][0]["kind"] = "zygote"; }));
    // A fraction of a second is refused on reading, just as it is left out on writing.
    EXPECT_FALSE(edited([](Json& j) { j["generatedAt"] = "2026-03-04T09:26:00.5Z"; }));
    EXPECT_FALSE(edited([](Json& j) { j["generatedAt"] = 12345; }));
    // The launch number 7 as a string is not converted to a number.
    EXPECT_FALSE(edited([](Json& j) { j["session"]["launch"] = "7"; }));
    EXPECT_FALSE(edited([](Json& j) { j["session"]["previous"].erase("qorVersion"); }));
    // Null is refused for a required number, while the null in the optional cpuPct further down is
    // accepted.
    EXPECT_FALSE(edited([](Json& j) { j["tabs"]["longTasks"] = nullptr; }));
    EXPECT_FALSE(edited([](Json& j) { j["mainThread"]["recent"][0].erase("marks"); }));
    EXPECT_FALSE(edited([](Json& j) { j["insights"][0]["severity"] = "error"; }));
    // The value is a copy of a valid histogram, so the unknown metric name alone causes the
    // refusal. Keys of this map are checked against the known metrics, unlike extra keys in the
    // objects below.
    EXPECT_FALSE(edited([](Json& j) { j["timings"]["warpDrive"] = j["timings"]["tabSwitch"]; }));
    EXPECT_FALSE(edited([](Json& j) { j["storage"]["cacheBytes"] = "big"; }));
    // Valid JSON whose top level is an array and not an object.
    EXPECT_FALSE(readPerfReport("[]"));
    auto notJson = readPerfReport("{");
    ASSERT_FALSE(notJson);
    EXPECT_EQ(notJson.error(), "The performance report is not JSON.");
    auto missing = edited([](Json& j) { j.erase("idle"); });
    ASSERT_FALSE(missing);
    // The error has to name the missing key in quotes, so that a reader can tell what is wrong.
    EXPECT_NE(missing.error().find("\"idle\""), std::string::npos);

    // Unknown keys anywhere, nulls in optional places and any schema number are accepted.
    auto lenient = edited([](Json& j) {
        j["future"] = true;
        j["mainThread"]["recent"][0]["extra"] = 1;
        j["system"]["cpuPct"] = nullptr;
        j["schema"] = 3;
    });
    ASSERT_TRUE(lenient) << lenient.error();
    EXPECT_EQ(lenient->schema, 3);
    // The null reads as an empty optional, and the rest of the system sample is kept.
    EXPECT_FALSE(lenient->system->cpuPct);
}

TEST(PerfReport, WritingANonFiniteNumberFails) {
    // JSON has no form for NaN or infinity. The three cases put one in a plain field, in a list
    // element and in a map value, so the check has to reach nested values. Lambdas without
    // captures convert to function pointers, which lets them share one list type.
    for (auto poison : std::initializer_list<void (*)(PerfReport&)>{
             [](PerfReport& r) { r.idle.cpuPct = std::numeric_limits<double>::quiet_NaN(); },
             [](PerfReport& r) { r.mainThread.recent[0].ms = std::numeric_limits<double>::infinity(); },
             [](PerfReport& r) { r.startup["window"] = -std::numeric_limits<double>::infinity(); },
         }) {
        PerfReport r = fullReport();
        poison(r);
        auto text = encodePerfReport(r, false);
        ASSERT_FALSE(text);
        EXPECT_NE(text.error().find("not finite"), std::string::npos);
    }
    // An infinite pass counted in the histogram stays out of its totals, so it can be written.
    PerfReport r = fullReport();
    r.mainThread.passes.record(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(encodePerfReport(r, false));
}

TEST(PerfRecords, SessionRecordsAndSmallRecords) {
    PerfSessionMarker marker{"s-9", 9, at("2026-03-04T08:00:00Z"), 4242, "1.4.0"};
    EXPECT_EQ(decodePerfSessionMarker(perfJson(marker)), marker);
    Json noPid = perfJson(marker);
    noPid.erase("pid");
    EXPECT_THROW(decodePerfSessionMarker(noPid), JsonDecodingError);

    PerfPreviousSession previous{"s-8", 8, at("2026-03-03T08:00:00Z"), "1.3.9", false, std::nullopt};
    // Taken while endedAt is still empty. The same JSON is reused below, after the struct has
    // gained an end, to drop a required key.
    Json pj = perfJson(previous);
    EXPECT_FALSE(pj.contains("endedAt"));
    EXPECT_EQ(decodePerfPreviousSession(pj), previous);
    previous.endedAt = at("2026-03-03T09:00:00Z");
    EXPECT_EQ(decodePerfPreviousSession(perfJson(previous)), previous);
    pj.erase("qorVersion");
    EXPECT_THROW(decodePerfPreviousSession(pj), JsonDecodingError);

    // With both optionals empty only three keys remain: the time, the kind and the detail.
    EXPECT_EQ(perfJson(PerfEvent{1, "load", "error -105", std::nullopt, std::nullopt}).size(), 3u);
    EXPECT_EQ(perfJson(PerfSystemSample{std::nullopt, PerfSystemSample::Pressure::normal, "nominal", true, std::nullopt}).dump(),
              R"({"lowPowerMode":true,"memoryPressure":"normal","thermalState":"nominal"})");
    // A hang without an end. It shows the 1500 ms known so far, and has to come back from JSON
    // with the end still empty.
    PerfHang open{"s", 1, 2, 1500, std::nullopt, "default", {}, std::nullopt, {}, std::nullopt};
    EXPECT_FALSE(perfJson(open).contains("endedMs"));
    EXPECT_EQ(open.shownMs(), 1500);
    EXPECT_EQ(decodePerfHang(perfJson(open)), open);

    using Pr = PerfSystemSample::Pressure;
    // Levels are matched exactly and not as thresholds: 3 lies between warning and critical but is
    // unknown, as are 0, negative numbers, 5 and a missing level.
    std::vector<std::pair<std::optional<std::int32_t>, Pr>> levels{{1, Pr::normal}, {2, Pr::warning}, {3, Pr::unknown}, {4, Pr::critical},
                                                                    {0, Pr::unknown}, {-1, Pr::unknown}, {5, Pr::unknown}, {std::nullopt, Pr::unknown}};
    for (auto [level, pressure] : levels) EXPECT_EQ(PerfSystemSample::pressure(level), pressure);

    PerfSessionInfo info;
    info.uptimeSeconds = 100;
    info.asleepSeconds = 120;
    // Sleep longer than the uptime gives 0 and not -20; with 40 seconds asleep, 100 - 40 leaves
    // 60.
    EXPECT_EQ(info.awakeSeconds(), 0);
    info.asleepSeconds = 40;
    EXPECT_EQ(info.awakeSeconds(), 60);

    PerfInsight insight{"cpu", PerfInsight::Severity::warning, "Title", "Detail."};
    EXPECT_EQ(decodePerfInsight(perfJson(insight)), insight);
    Json noDetail = perfJson(insight);
    noDetail.erase("detail");
    EXPECT_THROW(decodePerfInsight(noDetail), JsonDecodingError);
}
