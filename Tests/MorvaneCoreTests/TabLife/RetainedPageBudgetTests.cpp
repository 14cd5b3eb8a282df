#include <gtest/gtest.h>

#include <vector>

#include "MorvaneCore/TabLife/RetainedPageBudget.h"

using namespace morvane;
using namespace morvane::RetainedPageBudget;

namespace {
const auto t0 = std::chrono::system_clock::from_time_t(1'700'000'000);
// Page i was hidden i minutes ago.
std::vector<Page> retained(int count) {
    std::vector<Page> pages;
    for (int i = 0; i < count; ++i) pages.push_back({UUID::random(), true, t0 - std::chrono::minutes(i), false, false});
    return pages;
}
std::vector<UUID> ids(const std::vector<Page>& pages, std::vector<int> order) {
    std::vector<UUID> out;
    for (int i : order) out.push_back(pages[static_cast<std::size_t>(i)].id);
    return out;
}
}  // namespace

TEST(RetainedPageBudget, UnloadsTheOldestBeyondTheBudgetAFewAPass) {
    auto forty = retained(40);
    EXPECT_EQ(unloads(forty, perWindow, perPass), ids(forty, {39, 38, 37, 36, 35, 34, 33, 32}));
    auto fortyFive = retained(45);
    EXPECT_EQ(unloads(fortyFive, 32, 8), ids(fortyFive, {44, 43, 42, 41, 40, 39, 38, 37}));
    fortyFive.resize(37);
    EXPECT_EQ(unloads(fortyFive, 32, 8), ids(fortyFive, {36, 35, 34, 33, 32}));
    EXPECT_EQ(unloads(retained(32), 32, 8), std::vector<UUID>{});
    EXPECT_EQ(unloads(forty, 32, 0), std::vector<UUID>{});
    EXPECT_EQ(unloads(forty, 38, 100), ids(forty, {39, 38}));
    auto three = retained(3);
    EXPECT_EQ(unloads(three, 0, 2), ids(three, {2, 1}));
    EXPECT_EQ(unloads({}, 0, 8), std::vector<UUID>{});
}

TEST(RetainedPageBudget, OnlyDiscardedHiddenIdlePagesCount) {
    auto pages = retained(3);
    pages.push_back({UUID::random(), true, t0 - std::chrono::hours(9), true, false});   // visible
    pages.push_back({UUID::random(), true, t0 - std::chrono::hours(8), false, true});   // busy
    pages.push_back({UUID::random(), false, t0 - std::chrono::hours(7), false, false});  // awake
    pages.push_back({UUID::random(), true, std::nullopt, false, false});                 // never hidden
    EXPECT_EQ(unloads(pages, 2, 8), ids(pages, {2}));
    EXPECT_EQ(unloads(pages, 3, 8), std::vector<UUID>{});
}

TEST(RetainedPageBudget, OnTheBudgetsEdgeTheSmallerIdentifierStays) {
    UUID small = *UUID::fromString("00000000-0000-4000-8000-000000000001");
    UUID large = *UUID::fromString("F0000000-0000-4000-8000-000000000000");
    std::vector<Page> pages{{large, true, t0, false, false}, {small, true, t0, false, false}, {UUID::random(), true, t0 + std::chrono::seconds(1), false, false}};
    EXPECT_EQ(unloads(pages, 2, 8), std::vector<UUID>{large});
    EXPECT_EQ(unloads(pages, 1, 8), (std::vector<UUID>{large, small}));
}
