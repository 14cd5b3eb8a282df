#include <gtest/gtest.h>

#include "MorvaneCore/History/HistoryTitle.h"

using namespace morvane;

namespace {

Date at(double seconds) { return dateFromReferenceSeconds(seconds); }

TEST(HistoryTitle, TakesChangesWhileLoadingAndFiveSecondsAfterUpToTen) {
    HistoryTitle fresh;
    EXPECT_FALSE(fresh.takes(at(0)));
    EXPECT_EQ(fresh.changes, 0);

    HistoryTitle loading;
    loading.started();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(loading.takes(at(i))) << i;
    EXPECT_FALSE(loading.takes(at(11)));

    HistoryTitle after;
    after.started();
    after.finished(at(100), "https://a.example/");
    EXPECT_EQ(after.visit, "https://a.example/");
    EXPECT_TRUE(after.takes(at(104.9)));
    EXPECT_TRUE(after.takes(at(90)));  // before the end counts as within
    EXPECT_FALSE(after.takes(at(105)));
    // A stopped load keeps the window of the one before it.
    after.started();
    after.stopped();
    EXPECT_TRUE(after.takes(at(103)));
    // A new load opens a new window without resetting the count; leaving resets it.
    after.started();
    after.finished(at(200), "https://b.example/");
    EXPECT_EQ(after.changes, 3);
    after.leaves();
    EXPECT_EQ(after.changes, 0);
    EXPECT_EQ(after.visit, std::nullopt);
    EXPECT_TRUE(after.takes(at(201)));
}

TEST(HistoryTitle, RetitlesOnlyWithARealNewTitle) {
    const HistoryEntry record("https://a.example/", "Old", at(1), 2);
    auto retitled = HistoryTitle::retitled(record, "  New\n");
    ASSERT_TRUE(retitled);
    EXPECT_EQ(retitled->title, "New");
    EXPECT_EQ(retitled->visitCount, 2);
    for (const char* title : {"https://a.example/", " \n ", "Old", ""}) EXPECT_EQ(HistoryTitle::retitled(record, title), std::nullopt) << title;
    EXPECT_EQ(HistoryTitle::retitled(std::nullopt, "New"), std::nullopt);
}

}  // namespace
