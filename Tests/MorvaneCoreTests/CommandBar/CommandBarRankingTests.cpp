/*
 * Pins the parts that feed the ranking: a bonus for recent use, a capped count of recent tab
 * switches, a selection of the newest items and a match on space titles. The rest covers
 * RankingData, whose stored JSON must survive a round trip and is refused as a whole when a member
 * is bad. Times are built from fixed reference seconds, so no result depends on the clock.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/CommandBarRanking.h"
#include "MorvaneCore/Foundation/Json.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

TEST(CommandBarRanking, RecencyBoostSteps) {
    // Each step ends just before its limit: 599.9 seconds still earn 30 and 600 earn 22. An age
    // below zero, a moment in the future, counts as fresh, while a missing age earns nothing.
    const std::pair<std::optional<double>, double> cases[] = {
        {std::nullopt, 0}, {-5, 30}, {599.9, 30}, {600, 22}, {3599, 22}, {3600, 14},
        {86399, 14},       {86400, 7}, {604799.9, 7}, {604800, 0}, {1e9, 0},
    };
    for (const auto& [age, bonus] : cases) EXPECT_EQ(CommandBarRanking::recencyBoost(age), bonus) << age.value_or(-1);
}

TEST(CommandBarRanking, RecentSwitchesCountTheLastSevenDaysUpToTen) {
    const Date now = dateFromReferenceSeconds(1e8);
    std::vector<Date> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(now - std::chrono::minutes(i * 5));
    // All twelve switches fall within the last 55 minutes, so it is the cap that gives 10.
    EXPECT_EQ(CommandBarRanking::recentSwitches(&twelve, now), 10);
    const std::vector<Date> edge{now - 604800s, now - 604799s, now - 900000s, now + 10s};
    // A switch exactly seven days old is out and one a second younger is in. The one 10 seconds
    // ahead also counts, which makes two.
    EXPECT_EQ(CommandBarRanking::recentSwitches(&edge, now), 2);
    EXPECT_EQ(CommandBarRanking::recentSwitches(nullptr, now), 0);
}

TEST(CommandBarRanking, MostRecentKeepsTheNewestWithFirstMetWinningTies) {
    struct Item {
        char name;
        int at;
    };
    const std::vector<Item> items{{'a', 5}, {'b', 9}, {'c', 9}, {'d', 7}};
    auto names = [&](long count) {
        std::string out;
        for (const auto& item : CommandBarRanking::mostRecent(items, count, [](const Item& i) { return dateFromReferenceSeconds(i.at); }))
            out += item.name;
        return out;
    };
    // b and c tie at 9 and keep their input order.
    EXPECT_EQ(names(2), "bc");
    EXPECT_EQ(names(3), "bcd");
    EXPECT_EQ(names(10), "bcda");
    EXPECT_EQ(names(0), "");
    // The count is signed, and a negative one must give an empty list like zero does.
    EXPECT_EQ(names(-1), "");
    // Full at [9, 9]: a later 9 is not taken.
    const std::vector<Item> ties{{'a', 9}, {'b', 9}, {'c', 9}};
    auto kept = CommandBarRanking::mostRecent(ties, 2, [](const Item& i) { return dateFromReferenceSeconds(i.at); });
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].name, 'b');
}

TEST(CommandBarRanking, LeadingSpaceMatchesLowerCasedTitlesOfNonAddresses) {
    const std::vector<std::optional<std::string>> spaces{std::nullopt, "Personal", "Work", "Workshop"};
    auto find = [&](std::string_view q) { return CommandBarRanking::leadingSpace(q, spaces, [](const auto& t) { return t; }); };
    // Work is found before Workshop because it comes first. The untitled space still takes index
    // 0, so the answer is 2.
    EXPECT_EQ(find("wo"), 2u);
    // Titles are lower-cased but the typed text is not, so callers must pass it in lower case.
    EXPECT_EQ(find("Wo"), std::nullopt);
    // One letter is too short to pick a space.
    EXPECT_EQ(find("w"), std::nullopt);
    EXPECT_EQ(find("pe"), 1u);
    EXPECT_EQ(find("work.example.com"), std::nullopt);
    EXPECT_EQ(find("zz"), std::nullopt);
}

TEST(RankingData, StoredFormPairsIdentifiersWithInstants) {
    RankingData data;
    const auto tab = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    data.recentlySwitchedToTabs[tab] = {dateFromReferenceSeconds(10), dateFromReferenceSeconds(20.5)};
    data.queriesToSelected["gh"] = "hist:https://github.com/";
    data.commandUsage["newTab"] = 4;
    const Json j = data;
    // The tab map is stored as a flat array of identifier, instants, identifier, instants, while
    // the maps with text keys become objects. The identifier read in lower case above is written
    // in upper case.
    EXPECT_EQ(j.dump(), R"({"commandUsage":{"newTab":4},"queriesToSelected":{"gh":"hist:https://github.com/"},)"
                        R"("recentlySwitchedToTabs":["E621E1F8-C36C-495A-93FC-0C247A3E6E5F",[10.0,20.5]]})");
    EXPECT_EQ(jsonDecode<RankingData>(j), data);

    auto empty = decodeJson<RankingData>(R"({"recentlySwitchedToTabs":[],"queriesToSelected":{},"commandUsage":{}})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, RankingData{});
}

TEST(RankingData, ReadingFailsOnAnyMissingOrMalformedMember) {
    // Each text has a single fault, so none can be refused for another reason. The fourth has an
    // identifier without its instants, which leaves the flat array with an odd length.
    for (const char* text : {
             R"({"recentlySwitchedToTabs":[],"queriesToSelected":{}})",
             R"({"queriesToSelected":{},"commandUsage":{}})",
             R"({"recentlySwitchedToTabs":{},"queriesToSelected":{},"commandUsage":{}})",
             R"({"recentlySwitchedToTabs":["E621E1F8-C36C-495A-93FC-0C247A3E6E5F"],"queriesToSelected":{},"commandUsage":{}})",
             R"({"recentlySwitchedToTabs":["not-an-id",[1]],"queriesToSelected":{},"commandUsage":{}})",
             R"({"recentlySwitchedToTabs":["E621E1F8-C36C-495A-93FC-0C247A3E6E5F",["x"]],"queriesToSelected":{},"commandUsage":{}})",
             R"({"recentlySwitchedToTabs":[],"queriesToSelected":{"a":1},"commandUsage":{}})",
             R"({"recentlySwitchedToTabs":[],"queriesToSelected":{},"commandUsage":{"a":"1"}})",
             R"({"recentlySwitchedToTabs":[],"queriesToSelected":{},"commandUsage":null})",
         })
        EXPECT_FALSE(decodeJson<RankingData>(text)) << text;
}

}  // namespace
