/*
 * Checks when tabs are archived automatically, how the choice is stored globally and per profile,
 * how the notice adds up its count, and which rows a clear of today's tabs spares. In the settings
 * no value means never, and a profile without an entry of its own follows the global choice. The
 * due and clear functions work on plain lists and return tab ids, while AutoArchiveNotice keeps a
 * running total between calls.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Sidebar/AutoArchive.h"
#include "MorvaneCore/Sidebar/TodayClear.h"

using namespace morvane;

TEST(ArchiveLimit, Overflow) {
    // The limit is 10000, so 12345 is over by 2345. Negative counts give 0, not a negative
    // overflow.
    for (auto [count, over] : std::vector<std::pair<std::int64_t, std::int64_t>>{{-5, 0}, {0, 0}, {10000, 0}, {10001, 1}, {12345, 2345}})
        EXPECT_EQ(ArchiveLimit::overflow(count), over) << count;
}

TEST(AutoArchiveChoice, StoredTextAndProfiles) {
    using T = AutoArchiveThreshold;
    for (auto [text, choice] : std::vector<std::pair<std::string, AutoArchiveChoice>>{
             {"never", std::nullopt}, {"Never", T::oneHundredEightyDays}, {"", T::oneHundredEightyDays}, {"sevenDays", T::sevenDays}})
        EXPECT_EQ(autoArchiveChoiceFromStored(text), choice) << text;

    AppSettings s;
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random();
    s.profileAutoArchive[c.string()] = "fortnight";  // names no threshold
    EXPECT_EQ(s.autoArchiveChoice(c), T::oneHundredEightyDays);

    s.setAutoArchive(T::sevenDays);
    s.profileAutoArchive[a.string()] = "never";
    EXPECT_EQ(s.autoArchiveChoice(a), std::nullopt);  // even while the global one is on
    // No profile in the second argument means the global choice. Before it changes, b has no entry
    // and gets the old value sevenDays written down, so its behaviour stays the same; a already
    // has one and keeps it.
    s.setAutoArchiveChoice(std::nullopt, std::nullopt, {a, b});
    EXPECT_EQ(s.profileAutoArchive.at(a.string()), "never");
    EXPECT_EQ(s.profileAutoArchive.at(b.string()), "sevenDays");
    EXPECT_FALSE(s.autoArchiveEnabled);
    // Switching off leaves the last threshold in place, so the two fields must be read together.
    EXPECT_EQ(s.autoArchive, T::sevenDays);
    EXPECT_EQ(s.autoArchiveChoice(UUID::random()), std::nullopt);

    const UUID d = UUID::random();
    s.setAutoArchiveChoice(T::ninetyDays, std::nullopt, {d});
    EXPECT_EQ(s.profileAutoArchive.at(d.string()), "never");  // it followed the global choice, which was off
    EXPECT_TRUE(s.autoArchiveEnabled);
    EXPECT_EQ(s.autoArchiveDays, 90);
}

TEST(AutoArchive, DueIsStrictlyBeforeTheCutOffAndSparesTheSelected) {
    // Day 400 after the epoch makes the selected tab, dated Date{}, 400 days old, so only its
    // selection can spare it.
    const Date now = Date{} + std::chrono::hours(24 * 400);
    const Date cutOff = now - std::chrono::hours(12);
    const UUID atCutOff = UUID::random(), older = UUID::random(), selected = UUID::random(), fresh = UUID::random();
    const std::vector<AutoArchive::Tab> tabs{{atCutOff, cutOff},
                                             {older, cutOff - std::chrono::seconds(1)},
                                             {selected, Date{}},
                                             {fresh, now},
                                             {older, cutOff - std::chrono::seconds(1)}};
    // A tab exactly at the cut-off is not due, one second older is. Order is kept and duplicates
    // are not merged, so older appears twice.
    EXPECT_EQ(AutoArchive::due(tabs, {selected}, AutoArchiveThreshold::twelveHours, now), (std::vector<UUID>{older, older}));
    EXPECT_TRUE(AutoArchive::due(tabs, {}, std::nullopt, now).empty());
}

TEST(AutoArchiveNotice, AddsUpWhileAwayAndShowsOnce) {
    // A negative starting count is treated as 0, and with nothing pending there is no text to
    // show.
    AutoArchiveNotice notice(-4);
    EXPECT_EQ(notice.pending(), 0);
    EXPECT_EQ(notice.take(true), std::nullopt);
    notice.archived(2);
    // Negative counts are ignored, so the total is 2 + 1 = 3.
    notice.archived(-7);
    notice.archived(1);
    // While the user is away the count must stay; taking it with true returns the text and resets
    // it to 0.
    EXPECT_EQ(notice.take(false), std::nullopt);
    EXPECT_EQ(notice.pending(), 3);
    EXPECT_EQ(notice.take(true), "Auto archived 3 tabs");
    EXPECT_EQ(notice.pending(), 0);
    EXPECT_EQ(AutoArchiveNotice::text(1), "Auto archived 1 tab");
    EXPECT_EQ(AutoArchiveNotice::text(0), "Auto archived 0 tabs");
    EXPECT_TRUE(AutoArchiveNotice::userPresent(true, 59.9));
    // The limit is exclusive: 59.9 still counts as present, 60 does not.
    EXPECT_FALSE(AutoArchiveNotice::userPresent(true, 60));
    EXPECT_FALSE(AutoArchiveNotice::userPresent(false, 0));
}

TEST(TodayClear, SparesSelectedAndPlayingRowsWhole) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), d = UUID::random();
    const std::vector<TodayClear::Row> rows{{UUID::random(), {a}}, {UUID::random(), {b, c}}, {UUID::random(), {d}}, {UUID::random(), {}},
                                            {UUID::random(), {a}}};
    EXPECT_EQ(TodayClear::archived(rows, {d}, {}), (std::vector<UUID>{a, b, c, a}));
    // Tab c is playing, so its row is spared whole and b stays too. The empty row adds nothing,
    // and a is listed once for each row that holds it.
    EXPECT_EQ(TodayClear::archived(rows, {}, {c}), (std::vector<UUID>{a, d, a}));
    EXPECT_TRUE(TodayClear::archived({}, {}, {}).empty());
    EXPECT_FALSE(TodayClear::archivesAny({}, {}, {}));
    EXPECT_FALSE(TodayClear::archivesAny({{UUID::random(), {a}}, {UUID::random(), {}}}, {a}, {}));
    EXPECT_FALSE(TodayClear::archivesAny({{UUID::random(), {b, c}}}, {}, {c}));
    EXPECT_TRUE(TodayClear::archivesAny(rows, {a}, {}));
}
