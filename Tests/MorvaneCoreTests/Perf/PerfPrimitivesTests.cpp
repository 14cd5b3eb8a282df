/*
 * Checks the small building blocks of the performance code. PerfStallPolicy sorts a main-thread
 * pass by length and run loop mode and attaches the marks that led up to it. LogHistogram keeps
 * durations in 17 buckets that double in width and estimates percentiles from them, and PerfRing
 * keeps the newest elements up to a capacity. The tests pin edges and odd input such as NaN, and
 * the JSON forms, where absent optionals are left out and a missing required key throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Perf/LogHistogram.h"
#include "MorvaneCore/Perf/PerfStall.h"
#include "MorvaneCore/Perf/PerfVocabulary.h"

using namespace morvane;

namespace {
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(PerfStallPolicy, KindsModesAndFreezes) {
    PerfStallPolicy policy;
    using K = PerfStall::Kind;
    // A limit belongs to the kind it opens: exactly 250 is a stall, 1000 is long and 2000 is a
    // hang. Anything shorter has no kind.
    std::vector<std::pair<double, std::optional<K>>> kinds{{249.99, std::nullopt}, {250, K::stall}, {999.99, K::stall},
                                                           {1000, K::long_},       {1999.99, K::long_}, {2000, K::hang}};
    for (auto [ms, kind] : kinds) EXPECT_EQ(policy.kind(ms), kind) << ms;

    EXPECT_EQ(PerfStallPolicy::shortMode("kCFRunLoopCommonModes"), "common");
    EXPECT_EQ(PerfStallPolicy::shortMode("kCFRunLoopDefaultMode"), "default");
    EXPECT_EQ(PerfStallPolicy::shortMode("tracking"), "tracking");
    // Names are matched with their exact case, and a name that isn't known passes through
    // unchanged.
    EXPECT_EQ(PerfStallPolicy::shortMode("kcfrunloopdefaultmode"), "kcfrunloopdefaultmode");
    // Everything but the three short names below counts as a freeze, even a full run loop mode
    // name. The mode therefore has to go through shortMode first, as stall() does.
    for (auto mode : {"default", "common", "NSModalPanelRunLoopMode", "anything"}) EXPECT_TRUE(PerfStallPolicy::isFreeze(mode)) << mode;
    for (auto mode : {"tracking", "modal", "launch"}) EXPECT_FALSE(PerfStallPolicy::isFreeze(mode)) << mode;

    // Kind and freeze are independent: 2.5 s in a tracking loop is a hang by length but not a
    // freeze.
    auto tracked = policy.stall(10, 2500, "NSEventTrackingRunLoopMode", {});
    ASSERT_TRUE(tracked);
    EXPECT_EQ(tracked->mode, "tracking");
    EXPECT_FALSE(tracked->freeze);
    EXPECT_EQ(tracked->kind, K::hang);
    auto felt = policy.stall(10, 300, "kCFRunLoopCommonModes", {}, "example.com", true);
    ASSERT_TRUE(felt);
    EXPECT_TRUE(felt->freeze);
    EXPECT_EQ(felt->site, "example.com");
    EXPECT_EQ(felt->active, true);
    EXPECT_FALSE(felt->onScreen);
    EXPECT_FALSE(policy.stall(10, 100, "default", {}));

    // Out-of-order thresholds still give the first kind that matches.
    PerfStallPolicy odd;
    // A pass of 300 ms now meets both the stall and the hang limit, so the result shows that the
    // hang limit is tried first.
    odd.hangMs = 100;
    EXPECT_EQ(odd.kind(300), K::hang);
}

TEST(PerfStallPolicy, BreadcrumbWindowIsInclusiveAndKeepsTheNewest) {
    PerfStallPolicy policy;
    // A 1.5 s stall ending at 100: the window is [93.5, 100].
    std::vector<PerfMark> marks{{93.4, "too early"}, {93.5, "window start"}, {100, "at the end"}, {100.001, "after"}};
    auto stall = policy.stall(100, 1500, "default", marks);
    ASSERT_TRUE(stall);
    EXPECT_EQ(stall->marks, (std::vector<std::string>{"window start", "at the end"}));

    std::vector<PerfMark> twelve;
    // All twelve marks, from 95 to 96.1, lie inside the window, so it is the limit of eight that
    // drops m0 to m3.
    for (int i = 0; i < 12; ++i) twelve.emplace_back(95 + i * 0.1, "m" + std::to_string(i));
    EXPECT_EQ(policy.breadcrumbs(100, 1500, twelve),
              (std::vector<std::string>{"m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11"}));
}

TEST(PerfMark, CleanCutsQueriesLinesAndLength) {
    std::string long200(200, 'a');
    std::string accents;
    for (int i = 0; i < 130; ++i) accents += "e\xCC\x81";  // e + combining acute: one character each
    std::vector<std::pair<std::string, std::string>> cases{
        {"load https://a.example/p?q=secret", "load https://a.example/p"},
        {"first line\nsecond", "first line"},
        {"", ""},
        {long200, std::string(120, 'a')},
        {"caf\xC3\xA9?x", "caf\xC3\xA9"},
        {"a\r\nb", "a\r\nb"},  // CR LF is one character, not a line feed
    };
    for (const auto& [label, expected] : cases) EXPECT_EQ(PerfMark::clean(label), expected) << label;
    std::string cut = PerfMark::clean(accents);
    // The limit of 120 counts characters as a reader sees them, not bytes. Each one here is three
    // bytes long, so the result has 360, and no accent is cut from its letter.
    EXPECT_EQ(cut.size(), 120u * 3);
}

TEST(PerfStall, JsonKeepsOptionalsOutAndRejectsUnknownKinds) {
    // The optional active is set to false and must still be written, while the two that are empty
    // leave no key. Keys come out in alphabetical order, so the dump can be compared as text.
    PerfStall stall{12.5, 1200, PerfStall::Kind::long_, "default", true, {"a", "b"}, std::nullopt, false, std::nullopt};
    Json j = perfJson(stall);
    EXPECT_EQ(j.dump(), R"({"active":false,"at":12.5,"freeze":true,"kind":"long","marks":["a","b"],"mode":"default","ms":1200.0})");
    EXPECT_EQ(decodePerfStall(j), stall);

    Json withoutOptionals = j;
    withoutOptionals.erase("active");
    // Unknown keys are ignored.
    withoutOptionals["extra"] = 1;
    auto read = decodePerfStall(withoutOptionals);
    EXPECT_FALSE(read.site);
    EXPECT_FALSE(read.active);
    EXPECT_FALSE(read.onScreen);

    // The three texts lack the marks, name a kind that doesn't exist and give freeze as a number.
    for (auto broken : {R"({"at":1,"ms":300,"kind":"stall","mode":"default","freeze":true})",
                        R"({"at":1,"ms":300,"kind":"freeze","mode":"default","freeze":true,"marks":[]})",
                        R"({"at":1,"ms":300,"kind":"stall","mode":"default","freeze":1,"marks":[]})"})
        EXPECT_THROW(decodePerfStall(Json::parse(broken)), JsonDecodingError) << broken;

    // A stored label is taken as it is.
    auto mark = decodePerfMark(Json::parse(R"({"at":3,"label":"a?b"})"));
    EXPECT_EQ(mark.label, "a?b");
    EXPECT_THROW(decodePerfMark(Json::parse(R"({"at":3})")), JsonDecodingError);
}

TEST(LogHistogram, BucketsAndBounds) {
    // Bucket 0 holds what is below 1 ms, and bucket n starts at 2^(n-1): 1000 lies between 512 and
    // 1024, so it is in bucket 10. From 32768 up everything shares bucket 16, as do NaN and both
    // infinities.
    std::vector<std::pair<double, int>> cases{{0.5, 0},   {1, 1},        {1.99, 1},     {2, 2},     {1000, 10},  {16383.9, 14},
                                              {16384, 15}, {32767, 15},  {32768, 16},   {1e15, 16}, {-3, 0},     {infinity, 16},
                                              {-infinity, 16},  {notANumber, 16}};
    for (auto [ms, bucket] : cases) EXPECT_EQ(LogHistogram::bucket(ms), bucket) << ms;
    EXPECT_EQ(LogHistogram::lowerBound(0), 0);
    EXPECT_EQ(LogHistogram::lowerBound(1), 1);
    EXPECT_EQ(LogHistogram::lowerBound(17), 65536);
    // An index too large for a 64-bit power of two gives 0.
    EXPECT_EQ(LogHistogram::lowerBound(65), 0);
}

TEST(LogHistogram, RecordPercentilesAndMerge) {
    LogHistogram empty;
    EXPECT_EQ(empty.percentile(0.5), 0);
    EXPECT_EQ(empty.meanMs(), 0);

    LogHistogram h;
    for (double ms : {10.0, 20.0, 300.0}) h.record(ms);
    // The values fall in buckets 4, 5 and 9, and a percentile is the upper edge of the bucket it
    // lands in. The middle value, 20, gives 32. At 1 the edge would be 512, but the largest value
    // seen, 300, caps it. A fraction above 1 counts as 1.
    EXPECT_EQ(h.percentile(0.5), 32);
    EXPECT_EQ(h.percentile(1), 300);
    EXPECT_EQ(h.percentile(0), 16);
    EXPECT_EQ(h.percentile(7), 300);
    EXPECT_EQ(h.meanMs(), 110);

    LogHistogram odd;
    odd.record(-5);
    odd.record(notANumber);
    odd.record(infinity);
    // Recording takes the negative number and NaN as 0, unlike bucket(), which puts NaN last.
    // Infinity is counted in the last bucket but kept out of the total and the maximum, so the
    // mean stays finite.
    EXPECT_EQ(odd.buckets[0], 2);
    EXPECT_EQ(odd.buckets[16], 1);
    EXPECT_EQ(odd.count, 3);
    EXPECT_EQ(odd.totalMs, 0);
    EXPECT_EQ(odd.maxMs, 0);

    LogHistogram tail;
    tail.record(100000);
    EXPECT_EQ(tail.percentile(1), 65536);  // the last bucket's edge caps the estimate

    // Merging adds counts and totals, 330 + 100000, and takes the larger maximum.
    h.add(tail);
    EXPECT_EQ(h.count, 4);
    EXPECT_EQ(h.totalMs, 100330);
    EXPECT_EQ(h.maxMs, 100000);
    EXPECT_EQ(h.buckets[16], 1);
}

TEST(LogHistogram, JsonBringsBucketsToSeventeen) {
    LogHistogram h;
    h.record(3);
    EXPECT_EQ(decodeLogHistogram(perfJson(h)), h);

    // A short list is filled up with zeros and a long one is cut after index 16, so stored data
    // with another number of buckets can still be read.
    auto shortList = decodeLogHistogram(Json::parse(R"({"buckets":[1,2],"count":3,"totalMs":4.5,"maxMs":2})"));
    EXPECT_EQ(shortList.buckets[0], 1);
    EXPECT_EQ(shortList.buckets[1], 2);
    EXPECT_EQ(shortList.buckets[16], 0);
    Json twenty = Json::array();
    for (int i = 0; i < 20; ++i) twenty.push_back(i);
    auto longList = decodeLogHistogram(Json{{"buckets", twenty}, {"count", 0}, {"totalMs", 0}, {"maxMs", 0}});
    EXPECT_EQ(longList.buckets[16], 16);
    EXPECT_THROW(decodeLogHistogram(Json::parse(R"({"buckets":[],"count":3,"totalMs":1})")), JsonDecodingError);
}

TEST(PerfRing, KeepsTheNewestOldestFirst) {
    PerfRing<std::string> ring(3);
    for (auto s : {"a", "b", "c", "d", "e"}) ring.append(s);
    EXPECT_EQ(ring.elements(), (std::vector<std::string>{"c", "d", "e"}));
    ASSERT_TRUE(ring.last());
    EXPECT_EQ(*ring.last(), "e");
    EXPECT_EQ(ring.count(), 3u);
    // This counts all appends, including the two elements that were pushed out.
    EXPECT_EQ(ring.appended(), 5);
    ring.updateLast([](std::string& s) { s += "!"; });
    EXPECT_EQ(ring.elements().back(), "e!");

    auto encode = [](const std::string& s) { return Json(s); };
    auto decode = [](const Json& j) { return j.get<std::string>(); };
    Json stored = perfRingJson(ring, encode);
    EXPECT_EQ(stored.dump(), R"({"capacity":3,"elements":["c","d","e!"]})");
    auto back = decodePerfRing<std::string>(stored, decode);
    // Equality ignores the append count: the stored form doesn't hold it, so the copy starts at 3
    // while the original has 5.
    EXPECT_EQ(back, ring);
    EXPECT_EQ(back.appended(), 3);
    auto trimmed = decodePerfRing<std::string>(Json::parse(R"({"capacity":2,"elements":["x","y","z"]})"), decode);
    EXPECT_EQ(trimmed.elements(), (std::vector<std::string>{"y", "z"}));
    EXPECT_THROW(decodePerfRing<std::string>(Json::parse(R"({"capacity":2})"), decode), JsonDecodingError);

    ring.removeAll();
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_FALSE(ring.last());
    EXPECT_EQ(ring.appended(), 5);
    // On an empty ring the callback must not run, as there is no element to hand it.
    ring.updateLast([](std::string&) { FAIL(); });
    ring.append("f");
    EXPECT_EQ(ring.elements(), (std::vector<std::string>{"f"}));

    // A capacity below 1 acts as 1, so the ring can hold its newest element.
    for (int capacity : {0, -4}) {
        PerfRing<int> tiny(capacity);
        tiny.append(1);
        tiny.append(2);
        EXPECT_EQ(tiny.elements(), (std::vector<int>{2}));
    }
    // A clock that goes back gives 0, where plain unsigned subtraction would wrap to a huge
    // number.
    EXPECT_EQ(PerfClock::elapsed(10, 4), 0u);
    EXPECT_EQ(PerfClock::elapsed(4, 10), 6u);
}

TEST(PerfVocabulary, NamesAndProcessKinds) {
    EXPECT_EQ(allCases<PerfMetric>().front(), PerfMetric::tabSwitch);
    EXPECT_EQ(allCases<PerfMetric>().back(), PerfMetric::extensionPopup);
    EXPECT_EQ(rawValue(PerfCounter::rendererTerminated), "rendererTerminated");
    // This is a reason recorded under a counter, not the name of a counter.
    EXPECT_FALSE(enumFromRaw<PerfCounter>("crashed"));
    EXPECT_TRUE(PerfCounters::isPageCrash("crashed"));
    EXPECT_FALSE(PerfCounters::isPageCrash("Crashed"));

    using P = PerfProcessKind;
    struct Case {
        const char* name;
        bool isSelf;
        std::optional<std::string_view> type;
        P kind;
    };
    // Being the program's own process decides first, then the type if there is one, and the name
    // last. Types other than renderer and GPU count as utility. A suffix in the name has meaning
    // for a helper alone, so the main program's name with one is still other.
    std::vector<Case> cases{
        {"chromium", true, "renderer", P::browser},
        {"anything", false, "gpu-process", P::gpu},
        {"Browser Helper (Renderer)", false, "utility", P::utility},
        {"x", false, "zygote", P::utility},
        {"x", false, "renderer", P::renderer},
        {"Browser Helper (Renderer)", false, std::nullopt, P::renderer},
        {"Browser Helper (GPU)", false, std::nullopt, P::gpu},
        {"Browser Helper (Plugin)", false, std::nullopt, P::utility},
        {"chromium (Renderer)", false, std::nullopt, P::other},
        {"chromium", false, std::nullopt, P::other},
    };
    for (const auto& c : cases) EXPECT_EQ(PerfProcessKinds::of(c.name, c.isSelf, c.type), c.kind) << c.name;
    // The type is needed when a helper's name doesn't settle its kind. The GPU helper's name does,
    // and a process that isn't a helper isn't looked up.
    EXPECT_TRUE(PerfProcessKinds::needsType("Browser Helper (Plugin)"));
    EXPECT_FALSE(PerfProcessKinds::needsType("Browser Helper (GPU)"));
    EXPECT_FALSE(PerfProcessKinds::needsType("chromium"));
}
