/*
 * Checks the list of open desktop tabs that macSites makes from a sidebar document, and the
 * arithmetic that Scroll uses to move through suggestion rows. The first test fixes order, titles
 * and places. The second works with plain numbers: an offset is turned into a count of passed
 * rows, and that count decides the text in the field.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Tabs/OpenTabSites.h"
#include "Tests/MorvaneCoreTests/MobileSpaces/SidebarFixture.h"

using namespace morvane;
using namespace morvane::MobileSuggestions;

namespace {

TEST(OpenTabSites, NewestFirstWithTitlesAndPlaces) {
    EXPECT_TRUE(macSites(SidebarDocument{}).empty());
    test::SidebarFixture doc;
    Space& work = doc.space("Work");
    const UUID pinned = work.pinnedContainerID, today = work.todayContainerID;
    const UUID never1 = doc.tab(today, "https://never.example/1", "Never one");
    const UUID old = doc.tab(today, "https://old.example/", "");
    const UUID same1 = doc.tab(pinned, "https://same.example/1", "Same one");
    const UUID same2 = doc.tab(today, "https://same.example/2", "Same two");
    doc.tab(today, "", "No address");
    const UUID never2 = doc.tab(today, "not an address", "");
    const UUID titled = doc.tab(today, "https://titled.example/", "Saved");
    // An empty title set on the item is kept, whereas the tab at old.example, which has no title
    // of either kind, shows its host.
    doc.item(titled).title = "";
    const Date t = dateFromReferenceSeconds(5000);
    doc.item(old).tab()->timeLastActiveAt = t - std::chrono::hours(1);
    doc.item(same1).tab()->timeLastActiveAt = t;
    // The same date as same1, so the tie has to fall back on sidebar order, pinned before today.
    // The two undated tabs come last, also in sidebar order, and the tab without an address is
    // left out.
    doc.item(same2).tab()->timeLastActiveAt = t;
    doc.item(titled).tab()->timeLastActiveAt = t - std::chrono::hours(2);
    (void)never1;
    (void)never2;

    const auto sites = macSites(doc.d);
    std::vector<std::string> urls, titles;
    for (const auto& s : sites) {
        urls.push_back(s.url);
        titles.push_back(s.title);
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"https://same.example/1", "https://same.example/2", "https://old.example/",
                                              "https://titled.example/", "https://never.example/1", "not an address"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Same one", "Same two", "old.example", "", "Never one", "not an address"}));
    EXPECT_EQ(sites[0].place, (Place{"Pinned in ", "Work"}));
    EXPECT_EQ(sites[1].place, (Place{"Today in ", "Work"}));
}

TEST(OpenTabSites, ScrollPicksWholeRows) {
    // The offset is rounded to the nearest row: 21 / 44 is below one half and gives 0, while 22 /
    // 44 is exactly half and gives 1. The result is held between 0 and the row count, and a row
    // height of 0 gives 0 instead of a division.
    EXPECT_EQ(Scroll::passedRows(21, 44, 3), 0);
    EXPECT_EQ(Scroll::passedRows(22, 44, 3), 1);
    EXPECT_EQ(Scroll::passedRows(1000, 44, 3), 3);
    EXPECT_EQ(Scroll::passedRows(-30, 44, 3), 0);
    EXPECT_EQ(Scroll::passedRows(100, 0, 3), 0);
    EXPECT_EQ(Scroll::passedRows(100, 44, 0), 0);

    std::vector<Row> rows(3);
    rows[0].text = "first";
    rows[2].text = "third";
    EXPECT_EQ(Scroll::fieldText("typed", rows, 21, 44), "typed");
    // With n rows passed the field shows row n - 1, and with none passed it keeps the typed text.
    EXPECT_EQ(Scroll::fieldText("typed", rows, 22, 44), "first");
    EXPECT_EQ(Scroll::fieldText("typed", rows, 1000, 44), "third");
    EXPECT_EQ(Scroll::fieldText("typed", {}, 1000, 44), "typed");
    EXPECT_EQ(Scroll::fieldText("typed", rows, 100, -1), "typed");

    // 70 / 44 is about 1.6, which rounds to 2 rows, and 2 * 44 is 88.
    EXPECT_EQ(Scroll::restingOffset(70, 44, 5), 88);
    EXPECT_EQ(Scroll::restingOffset(70, 44, 0), 0);
    EXPECT_EQ(Scroll::restingOffset(-70, 44, 5), 0);
    EXPECT_EQ(Scroll::restingOffset(70, 0, 5), 0);
    EXPECT_EQ(Scroll::contentHeight(1, 44, 300), 44);
    // 300 + 3 * 44 is 432, which leaves 132 of travel, enough to pass all three rows. A single row
    // gets just its own height.
    EXPECT_EQ(Scroll::contentHeight(3, 44, 300), 432);
    EXPECT_EQ(Scroll::contentHeight(0, 44, 300), 0);
}

}  // namespace
