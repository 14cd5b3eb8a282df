/*
 * Checks two calculations on archive dates: which archived ids are still listed at a given time,
 * and which of them this device should bring back. Both work only on the values passed in, so the
 * cases sit directly on the day limits.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "MorvaneCore/Sync/SyncAutoArchive.h"
#include "SyncFixture.h"

using namespace morvane;
using SyncFixture::now;

// The limit is exclusive: b at exactly 30 days is dropped and c at 29 stays. The newest of the
// three dates for a wins although it is neither first nor last, and a date two days ahead is kept.
TEST(SyncAutoArchive, ListedKeepsTheLatestOfTheLastThirtyDays) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), d = UUID::random();
    auto daysAgo = [](double days) { return now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(days * 86400)); };
    const auto listed = SyncAutoArchive::listed(
        {{a, daysAgo(10)}, {a, daysAgo(3)}, {a, daysAgo(20)}, {b, daysAgo(30)}, {c, daysAgo(29)}, {d, daysAgo(-2)}}, now);
    EXPECT_EQ(listed, (std::map<UUID, Date>{{a, daysAgo(3)}, {c, daysAgo(29)}, {d, daysAgo(-2)}}));
}

TEST(SyncAutoArchive, UndoneWhereThisDeviceSawTheTabWithinItsOwnLimit) {
    const Date archivedAt = now;
    auto daysBefore = [&](int days) { return archivedAt - std::chrono::days(days); };
    const UUID six = UUID::random(), seven = UUID::random(), eight = UUID::random(), never = UUID::random(), unseen = UUID::random();
    const std::map<UUID, Date> archived{{six, archivedAt}, {seven, archivedAt}, {eight, archivedAt}, {never, archivedAt}, {unseen, archivedAt}};
    const std::unordered_map<UUID, Date> seen{{six, daysBefore(6)}, {seven, daysBefore(7)}, {eight, daysBefore(8)}, {never, daysBefore(400)}};
    const auto limit = [&](const UUID& id) -> AutoArchiveChoice {
        if (id == never || id == unseen) return std::nullopt;  // never, yet an unseen tab stays archived
        return AutoArchiveThreshold::sevenDays;
    };
    EXPECT_EQ(SyncAutoArchive::undone(archived, seen, limit), (std::unordered_set<UUID>{six, never}));
}
