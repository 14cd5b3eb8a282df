/*
 * Checks how a history record gathers the profiles that visited an address, and how it travels to
 * and from JSON. The two optional members, profiles and typedCount, run through the whole suite:
 * an absent value and an empty or zero one must stay apart in memory, in comparison and in the
 * text written. Reading is strict, so a record with a required member absent or of the wrong type
 * is refused as a whole.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/History/HistoryEntry.h"

using namespace morvane;

namespace {

const UUID work = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const UUID home = *UUID::fromString("0B5E2A86-1F1B-4D1C-9B7E-2A3C4D5E6F70");

// Recording a visit notes the profile and leaves the counters alone: after five calls visitCount
// is still the 3 given at the start and typedCount is still unset. No profile id is stored as
// "default".
TEST(HistoryEntry, VisitsRecordEachProfileOnceInFirstOrder) {
    HistoryEntry entry("https://a.example/", "A", dateFromReferenceSeconds(10), 3);
    entry.visited(std::nullopt);
    EXPECT_EQ(entry.profiles, std::vector<std::string>{"default"});
    entry.visited(work);
    entry.visited(std::nullopt);
    entry.visited(work);
    entry.visited(home);
    EXPECT_EQ(entry.profiles, (std::vector<std::string>{"default", work.string(), home.string()}));
    EXPECT_EQ(entry.visitCount, 3);
    EXPECT_EQ(entry.typedCount, std::nullopt);
    // The key is the upper-case text; a lower-case spelling is another key.
    EXPECT_EQ(HistoryEntry::profileKey(work), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_NE(HistoryEntry::profileKey(work), work.lowercaseString());
}

TEST(HistoryEntry, JsonLeavesOutWhatWasNeverRecorded) {
    const auto old = parseJson(R"({"url":"https://a.example/","title":"","lastVisit":100.5,"visitCount":2})");
    auto read = jsonDecode<HistoryEntry>(*old);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastVisit, dateFromReferenceSeconds(100.5));
    EXPECT_EQ(read->profiles, std::nullopt);
    EXPECT_EQ(read->typedCount, std::nullopt);
    // Writing the record back must not add profiles or typedCount, or records stored without them
    // would change just by being read.
    EXPECT_EQ(Json(*read), *old);

    auto nulls = decodeJson<HistoryEntry>(R"({"url":"u","title":"t","lastVisit":0,"visitCount":1,"profiles":null,"typedCount":null})");
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->profiles, std::nullopt);

    auto empty = decodeJson<HistoryEntry>(R"({"url":"u","title":"t","lastVisit":0,"visitCount":1,"profiles":[],"typedCount":0})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->profiles, std::vector<std::string>{});
    // Null reads as never recorded, while [] and 0 are recorded values, so the two records differ
    // and the empty one writes both members out.
    EXPECT_NE(*empty, *nulls);
    EXPECT_EQ(Json(*empty).dump(), R"({"lastVisit":0.0,"profiles":[],"title":"t","typedCount":0,"url":"u","visitCount":1})");
    auto typedNone = *empty;
    typedNone.typedCount.reset();
    EXPECT_NE(typedNone, *empty);
}

TEST(HistoryEntry, JsonRefusesMissingOrMistypedMembers) {
    for (const char* text : {
             R"({"url":"u","title":"t","lastVisit":0})",
             R"({"url":"u","title":"t","lastVisit":0,"visitCount":"2"})",
             R"({"url":"u","title":"t","lastVisit":"2026-01-01","visitCount":2})",
             R"({"title":"t","lastVisit":0,"visitCount":2})",
             R"({"url":"u","title":"t","lastVisit":0,"visitCount":2,"profiles":"default"})",
             R"({"url":"u","title":"t","lastVisit":0,"visitCount":2.5})",
             R"(["u","t",0,2])",
         })
        EXPECT_FALSE(decodeJson<HistoryEntry>(text)) << text;
}

}  // namespace
