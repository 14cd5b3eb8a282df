/*
 * Pins the two search scopes of the command bar, one over actions and one over tabs. Both rank
 * candidates in two ways: with typed text, by a score that also drops weak matches, and without
 * it, by use or recency alone. Ties keep the input order, so the sorting has to be stable.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/CommandBarScopes.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

TEST(ActionSearchScope, ListsAllButTheBarsOwnAndRanksByScoreAndUse) {
    EXPECT_FALSE(ActionSearchScope::lists("newTab"));
    EXPECT_FALSE(ActionSearchScope::lists("editURL"));
    EXPECT_TRUE(ActionSearchScope::lists(""));
    // The names left out are matched exactly, case included.
    EXPECT_TRUE(ActionSearchScope::lists("NewTab"));
    using C = ActionSearchScope::Candidate<std::string>;
    const std::vector<C> actions{{"zero", 0, 50}, {"neg", -1, 50}, {"thirty", 30, 0}, {"fifteen", 15, 8}, {"many", 10, 25}, {"ten", 10, 10}};
    // Scores of 0 and below drop out however often the action was used. Eight uses lift a 15 above
    // an unused 30, but 25 uses do not lift a 10 above it, so the gain does not grow in step with
    // the count.
    EXPECT_EQ(ActionSearchScope::rank(actions, true), (std::vector<std::string>{"fifteen", "thirty", "many", "ten"}));
    EXPECT_EQ(ActionSearchScope::rank(actions, false), (std::vector<std::string>{"zero", "neg", "many", "ten", "fifteen", "thirty"}));
    EXPECT_TRUE(ActionSearchScope::rank(std::vector<C>{{"a", 0, 3}}, true).empty());
    EXPECT_TRUE(ActionSearchScope::rank(std::vector<C>{}, false).empty());
}

TEST(TabSearchScope, OfferedByALonePercentSign) {
    for (const char* yes : {"%", "  %", "%\t"}) EXPECT_TRUE(TabSearchScope::isOffered(yes)) << yes;
    // Spaces and tabs around the sign are ignored, but a line break is not.
    for (const char* no : {"%\n", "%%", "% tab", ""}) EXPECT_FALSE(TabSearchScope::isOffered(no)) << no;
}

TEST(TabSearchScope, RanksByScoreThenRecencyThenInputOrder) {
    const Date today = dateFromReferenceSeconds(1e8);
    const Date yesterday = today - 24h;
    using C = TabSearchScope::Candidate<int>;
    const std::vector<C> tabs{{1, 60, std::nullopt}, {2, 60, yesterday}, {3, 60, today}, {4, 49.9, today}, {5, 50, std::nullopt},
                              {6, 60, std::nullopt}, {7, 90, std::nullopt}};
    // The 49.9 misses the floor of 50, which is itself let in. Among the 60s the newest comes
    // first and undated tabs come last.
    EXPECT_EQ(TabSearchScope::rank(tabs, true), (std::vector<int>{7, 3, 2, 1, 6, 5}));
    EXPECT_EQ(TabSearchScope::rank(tabs, false), (std::vector<int>{3, 4, 2, 1, 5, 6, 7}));
}

TEST(TabSearchScope, CurrentSpaceOnlyKeepsTheWindowSpacesTabs) {
    const UUID space = UUID::random();
    struct Tab {
        int id;
        std::optional<UUID> space;
    };
    const std::vector<Tab> tabs{{1, space}, {2, std::nullopt}, {3, UUID::random()}, {4, space}};
    const std::function<std::optional<UUID>(const Tab&)> spaceOf = [](const Tab& t) { return t.space; };
    auto ids = [&](const std::optional<UUID>& window, bool only) {
        std::vector<int> out;
        for (const auto& t : TabSearchScope::commandBarTabs(tabs, spaceOf, window, only)) out.push_back(t.id);
        return out;
    };
    EXPECT_EQ(ids(space, false), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ids(space, true), (std::vector<int>{1, 4}));
    // A window without a space matches the tabs without one, not every tab.
    EXPECT_EQ(ids(std::nullopt, true), (std::vector<int>{2}));
}

}  // namespace
