#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/TabLife/TabSleepPolicy.h"

using namespace morvane;
using namespace std::chrono_literals;
using Pressure = PerfSystemSample::Pressure;
using Page = TabSleepPolicy::Page;
using Hold = TabSleepPolicy::Hold;

namespace {
const TabSleepPolicy::Date now = std::chrono::system_clock::from_time_t(1'800'000'000);
UUID id(const char* text) { return *UUID::fromString(text); }
const UUID a = id("00000000-0000-4000-8000-00000000000A"), b = id("00000000-0000-4000-8000-00000000000B"),
           c = id("00000000-0000-4000-8000-00000000000C"), d = id("00000000-0000-4000-8000-00000000000D"),
           e = id("00000000-0000-4000-8000-00000000000E");
}  // namespace

TEST(TabSleepPolicy, PresetsAndWhenPassesRun) {
    EXPECT_EQ(TabSleepPolicy::timer(TabSleepThreshold::fourHours), (TabSleepPolicy{14400, true, 16, TabSleepPolicy::Reason::timer}));
    EXPECT_TRUE(TabSleepPolicy::timer(TabSleepThreshold::eightHours).keepsRecentTabs);
    EXPECT_FALSE(TabSleepPolicy::timer(TabSleepThreshold::twoHours).keepsRecentTabs);
    EXPECT_EQ(TabSleepPolicy::timer(TabSleepThreshold::fifteenMinutes).hiddenFor, 900);
    EXPECT_EQ(TabSleepPolicy::memoryPressure(Pressure::unknown).limit, 3);
    EXPECT_EQ(TabSleepPolicy::memoryPressure(Pressure::warning).limit, 3);
    EXPECT_EQ(TabSleepPolicy::memoryPressure(Pressure::critical), (TabSleepPolicy{300, false, 9, TabSleepPolicy::Reason::memoryPressure}));
    EXPECT_EQ(TabSleepPolicy::splitCopy().limit, 1);
    EXPECT_EQ(TabSleepPolicy::runaway().limit, std::nullopt);
    EXPECT_EQ(label(TabSleepThreshold::oneHour), "1 hour");
    EXPECT_EQ(enumFromRaw<TabSleepPolicy::Reason>("memoryPressure"), TabSleepPolicy::Reason::memoryPressure);
    EXPECT_EQ(enumFromRaw<TabSleepPolicy::Hold>("Shown"), std::nullopt);

    EXPECT_TRUE(TabSleepPolicy::passDue(std::nullopt, now));
    EXPECT_TRUE(TabSleepPolicy::passDue(now - 30s, now));
    EXPECT_FALSE(TabSleepPolicy::passDue(now - 29900ms, now));

    EXPECT_FALSE(TabSleepPolicy::sweepsForPressure(Pressure::warning, true, now - 89s, now));
    EXPECT_TRUE(TabSleepPolicy::sweepsForPressure(Pressure::warning, true, now - 90s, now));
    EXPECT_TRUE(TabSleepPolicy::sweepsForPressure(Pressure::critical, true, now - 30s, now));
    EXPECT_FALSE(TabSleepPolicy::sweepsForPressure(Pressure::critical, true, now - 29s, now));
    EXPECT_TRUE(TabSleepPolicy::sweepsForPressure(Pressure::warning, true, std::nullopt, now));
    EXPECT_FALSE(TabSleepPolicy::sweepsForPressure(Pressure::normal, true, std::nullopt, now));
    EXPECT_FALSE(TabSleepPolicy::sweepsForPressure(Pressure::unknown, true, std::nullopt, now));
    EXPECT_FALSE(TabSleepPolicy::sweepsForPressure(Pressure::critical, false, std::nullopt, now));

    EXPECT_TRUE(MemoryReclaim::runsNow(1));
    EXPECT_FALSE(MemoryReclaim::runsNow(0.99));
}

TEST(TabSleepPolicy, CandidatesAreHiddenStrictlyBeforeTheCutoff) {
    auto policy = TabSleepPolicy::timer(TabSleepThreshold::oneHour);
    std::vector<Page> pages{
        {a, now - 3600s, std::nullopt, false},             // exactly at the cutoff: held
        {b, now - 3601s, std::nullopt, false},
        {c, now - 7200s, now - 3600s, false},              // sounded at the cutoff: held
        {d, now - 7200s, now - 3601s, false},
        {e, std::nullopt, std::nullopt, false},            // shown
    };
    EXPECT_EQ(policy.candidates(pages, {}, 10, now), (std::vector<UUID>{d, b}));
    EXPECT_EQ(policy.candidates(pages, {d}, 10, now), (std::vector<UUID>{b}));
}

TEST(TabSleepPolicy, KeptActivePagesByReasonAndTieBreaks) {
    std::vector<Page> pages{
        {e, now - 1000s, std::nullopt, true},
        {c, now - 600s, std::nullopt, false},
        {b, now - 900s, std::nullopt, false},
        {a, now - 900s, std::nullopt, false},
        {d, now - 2000s, std::nullopt, true},
    };
    EXPECT_EQ(TabSleepPolicy::timer(TabSleepThreshold::fifteenMinutes).candidates(pages, {}, 10, now + 1s),
              (std::vector<UUID>{a, b}));
    EXPECT_EQ(TabSleepPolicy::memoryPressure(Pressure::critical).candidates(pages, {}, 10, now),
              (std::vector<UUID>{a, b, c, d, e}));
    EXPECT_EQ(TabSleepPolicy::runaway().candidates(pages, {}, 10, now), (std::vector<UUID>{d, e, a, b, c}));

    // Equal times are ordered by the identifiers, whatever order the pages come in.
    UUID lower = id("aaaaaaaa-0000-4000-8000-000000000000"), upper = id("0AAAAAAA-0000-4000-8000-000000000000");
    std::vector<Page> tied{{lower, now - 10s, std::nullopt, false}, {upper, now - 10s, std::nullopt, false}};
    EXPECT_EQ(TabSleepPolicy::splitCopy().candidates(tied, {}, 10, now), (std::vector<UUID>{upper, lower}));
}

TEST(TabSleepPolicy, RecentlyShownSparesVisibleThenNewestHidden) {
    std::vector<Page> pages{
        {a, now - 100s, std::nullopt, false},
        {b, now - 50s, std::nullopt, false},
        {c, now - 50s, std::nullopt, false},
        {d, now - 10s, std::nullopt, true},
        {e, std::nullopt, std::nullopt, false},
    };
    EXPECT_EQ(TabSleepPolicy::recentlyShown(pages, {e, d}, 0), std::set<UUID>{});
    EXPECT_EQ(TabSleepPolicy::recentlyShown(pages, {e, d}, 2), (std::set<UUID>{e, b}));  // d is kept awake, b before c
    EXPECT_EQ(TabSleepPolicy::recentlyShown(pages, {e, a}, 2), (std::set<UUID>{e, a}));
    EXPECT_EQ(TabSleepPolicy::recentlyShown(pages, {}, 10), (std::set<UUID>{a, b, c}));

    // A four-hour timer spares the ten most recently shown, the visible ones counted.
    std::vector<Page> many;
    std::vector<UUID> ids;
    for (int i = 0; i < 14; ++i) {
        ids.push_back(UUID::random());
        many.push_back({ids.back(), now - std::chrono::hours(5) - std::chrono::minutes(i), std::nullopt, false});
    }
    auto chosen = TabSleepPolicy::timer(TabSleepThreshold::fourHours)
                      .candidates(many, {UUID::random()}, TabSleepPolicy::protectedRecentTabs, now);
    EXPECT_EQ(chosen, (std::vector<UUID>{ids[13], ids[12], ids[11], ids[10], ids[9]}));
}

TEST(TabSleepPolicy, HoldsInOrderOfPrecedence) {
    const auto cutoff = now - 300s;
    using S = TabSleepPolicy::PageState;
    S asleep;
    asleep.hiddenAt = now - 400s;
    EXPECT_EQ(TabSleepPolicy::hold(asleep, cutoff), std::nullopt);
    struct Case {
        void (*change)(S&);
        std::optional<Hold> expected;
    };
    for (const auto& c : std::vector<Case>{
             {[](S& s) { s.discarded = s.visible = true; }, Hold::discarded},
             {[](S& s) { s.visible = true; }, Hold::shown},
             {[](S& s) { s.hiddenAt = std::nullopt; }, Hold::shown},
             {[](S& s) { s.hiddenAt = now - 300s; }, Hold::shown},
             {[](S& s) { s.audibleAt = now - 300s; s.created = false; }, Hold::sound},
             {[](S& s) { s.audibleAt = now - 301s; }, std::nullopt},
             {[](S& s) { s.created = false; s.loading = true; }, Hold::notCreated},
             {[](S& s) { s.closed = s.loading = true; }, Hold::closing},
             {[](S& s) { s.loading = s.devTools = true; }, Hold::loading},
             {[](S& s) { s.pictureInPicture = s.capturing = true; }, Hold::pictureInPicture},
             {[](S& s) { s.capturing = s.audible = true; }, Hold::capturing},
             {[](S& s) { s.audible = s.devTools = true; }, Hold::audible},
             {[](S& s) { s.devTools = true; }, Hold::devTools},
         }) {
        S state = asleep;
        c.change(state);
        EXPECT_EQ(TabSleepPolicy::hold(state, cutoff), c.expected) << (c.expected ? rawValue(*c.expected) : "none");
    }
}

TEST(TabSleepPolicy, RefusalWords) {
    struct Case {
        std::vector<std::string> reasons;
        std::string word;
    };
    for (const auto& c : std::vector<Case>{
             {{"capturing screen", "connected to a USB device", "has an active WebRTC connection"}, "call"},
             {{"capturing video", "connected to a Bluetooth device"}, "device"},
             {{"being mirrored"}, "capturing"},
             {{"capturing audio"}, "capturing"},
             {{"capturing"}, ""},
             {{"has an active WebRTC connection "}, ""},
             {{}, ""},
         }) {
        EXPECT_EQ(TabSleepPolicy::refusal(c.reasons), c.word) << c.word;
    }
}

TEST(TabSleepPolicy, NothingToCloseLines) {
    auto policy = TabSleepPolicy::timer(TabSleepThreshold::fourHours);
    std::vector<Page> pages{
        {a, now - 37min - 12s, std::nullopt, false},
        {b, now - 5min, std::nullopt, false},
        {c, now - 1min, std::nullopt, true},
        {d, now - 2s, std::nullopt, false},
        {e, now - 90min, std::nullopt, false},  // on screen again, so not counted
    };
    EXPECT_EQ(policy.nothingToClose(pages, {e}, {}, 0, now),
              "none of 4 hidden pages has been out of sight 240 min (longest 37 min)");
    EXPECT_EQ(policy.nothingToClose({pages[1]}, {}, {}, -1, now),
              "none of 1 hidden page has been out of sight 240 min (longest 5 min)");
    EXPECT_EQ(policy.nothingToClose(pages, {a, b, c, d, e}, {}, 0, now), "no page is out of sight");
    EXPECT_EQ(policy.nothingToClose(pages, {}, {{Hold::shown, 2}, {Hold::audible, 1}}, 0, now),
              "3 pages passed over (audible 1, shown 2)");
    EXPECT_EQ(policy.nothingToClose(pages, {}, {{Hold::shown, 1}}, 1, now),
              "1 page passed over (shown 1); 1 page refused lately, asked again later");
    EXPECT_EQ(policy.nothingToClose(pages, {}, {{Hold::shown, 0}}, 0, now), "0 pages passed over (shown 0)");
    EXPECT_EQ(policy.nothingToClose(pages, {}, {}, 3, now), "3 pages refused lately, asked again later");
    EXPECT_EQ(policy.nothingToClose(pages, {},
                                    {{Hold::sound, 1}, {Hold::pictureInPicture, 1}, {Hold::notCreated, 1},
                                     {Hold::devTools, 1}, {Hold::discarded, 1}},
                                    0, now),
              "5 pages passed over (devTools 1, discarded 1, notCreated 1, pictureInPicture 1, sound 1)");
}
