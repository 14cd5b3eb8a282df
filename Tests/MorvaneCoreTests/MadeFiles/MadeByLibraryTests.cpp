/*
 * Builds small indexes of made files, one per chat, and checks how the library gathers them into
 * groups with a heading, an order and a line per item. Items run newest first inside a group, and
 * groups are ordered by their newest item that passed the filter. The time and the calendar are
 * passed in, so day names such as today don't depend on the machine running the tests.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/MadeFiles/MadeByLibrary.h"

using namespace morvane;
using namespace std::chrono;

namespace {
const Calendar london = Calendar::inTimeZone("Europe/London");
const Date now = sys_days{2026y / 1 / 1} + 10h;

// Makes one file and returns its id. With done set to false the write fails, which leaves a file
// without a usable version.
UUID made(MobileMadeFiles& index, const std::string& name, Date at, bool done = true) {
    auto w = index.beginWrite(name, {}, std::nullopt, std::nullopt, true, at);
    EXPECT_TRUE(w) << name;
    if (done) index.finishWrite(*w, 5);
    else index.failWrite(*w, "No.");
    return w->fileID;
}

std::vector<std::string> names(const MadeByGroup& group) {
    std::vector<std::string> out;
    for (const auto& item : group.items) out.push_back(item.name);
    return out;
}
}  // namespace

TEST(MadeByLibrary, GroupsByChatNewestFirstAndFiltersByKind) {
    MobileMadeFiles trip(UUID::random()), kept(UUID::random()), downloads(UUID::random()), failed(UUID::random()),
        same(UUID::random());
    made(trip, "notes.txt", now - 5h);
    made(trip, "plan.md", now - 2h);
    // Thirty days before 1 January 2026 is 2 December 2025, the date the decks heading shows
    // further down.
    made(trip, "slides.deck.md", now - 30 * 24h);
    made(kept, "kept.csv", now - 1h);
    auto d = downloads.beginDownload("paper.pdf", "https://www.example.org/p.pdf", {}, std::nullopt, now);
    downloads.finishWrite(*d, 100);
    made(failed, "broken.md", now, false);
    made(same, "other.md", now - 2h);

    // The titles cover the fallbacks: outer spaces are trimmed, a blank title reads as a new chat,
    // and a missing one marks files kept in Pinned. The kept chat comes last here but has the
    // newest item, so its place in the result shows real sorting.
    const std::vector<MadeByLibrary::Chat> chats{{trip.sessionID, "  Trip ideas \n", trip},
                                                 {downloads.sessionID, "Downloads", downloads},
                                                 {failed.sessionID, "Failed", failed},
                                                 {same.sessionID, std::string(" "), same},
                                                 {kept.sessionID, std::nullopt, kept}};
    auto all = MadeByLibrary::groups(chats, MadeByFilter::all, now, london);
    // Five chats give three groups: the downloaded paper isn't a made file, and the failed write
    // has nothing to show.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].heading, "KEPT IN PINNED \u00B7 TODAY");
    // Equal dates keep the order the chats came in.
    EXPECT_EQ(all[1].heading, "TRIP IDEAS \u00B7 TODAY");
    EXPECT_EQ(all[2].heading, "NEW CHAT \u00B7 TODAY");
    EXPECT_EQ(names(all[1]), (std::vector<std::string>{"plan.md", "notes.txt", "slides.deck.md"}));
    const auto& plan = all[1].items[0];
    EXPECT_EQ(plan.title, "plan");
    EXPECT_EQ(plan.artifact, ArtifactKind::doc);
    EXPECT_EQ(plan.line, "Doc \u00B7 v1");
    EXPECT_EQ(plan.relativePath, plan.id.string() + "/v1/plan.md");
    EXPECT_EQ(all[1].items[1].line, "Text \u00B7 v1");

    auto files = MadeByLibrary::groups(chats, MadeByFilter::files, now, london);
    // A file with no artifact kind falls under this filter, so of the made files just the text
    // file passes.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(names(files[0]), std::vector<std::string>{"notes.txt"});
    // The heading dates from the newest item that passed the filter.
    auto decks = MadeByLibrary::groups(chats, MadeByFilter::decks, now, london);
    ASSERT_EQ(decks.size(), 1u);
    EXPECT_EQ(decks[0].heading, "TRIP IDEAS \u00B7 2 DEC 2025");
    EXPECT_EQ(MadeByLibrary::count(chats, MadeByFilter::all), 5u);
    EXPECT_EQ(MadeByLibrary::count(chats, MadeByFilter::sheets), 1u);

    EXPECT_EQ(madeByFilterFromRaw("docs"), MadeByFilter::docs);
    // The raw value must match in letter case too.
    EXPECT_EQ(madeByFilterFromRaw("Docs"), std::nullopt);
}

TEST(MadeByLibrary, HeadingDaysInTheCalendarsZone) {
    struct Case { Date date, now; std::string expected; };
    const Date newYear = sys_days{2026y / 1 / 1} + 10h;
    // The year is left out when the date falls in the same year as now, so 3 September stands
    // alone while a March date seen a year later carries 2026. Yesterday works across the turn of
    // the year.
    for (const auto& c : std::vector<Case>{
             {sys_days{2025y / 12 / 31} + 23h, newYear, "T \u00B7 YESTERDAY"},
             {sys_days{2025y / 12 / 30} + 12h, newYear, "T \u00B7 30 DEC 2025"},
             {sys_days{2026y / 9 / 3} + 12h, sys_days{2026y / 10 / 1}, "T \u00B7 3 SEPT"},
             {sys_days{2026y / 3 / 3} + 12h, sys_days{2027y / 6 / 1}, "T \u00B7 3 MAR 2026"},
             // 23:30 UTC on 1 July is already 2 July in London.
             {sys_days{2026y / 7 / 1} + 23h + 30min, sys_days{2026y / 7 / 2} + 12h, "T \u00B7 TODAY"},
         })
        EXPECT_EQ(MadeByLibrary::heading("T", c.date, c.now, london), c.expected);

    MobileMadeFiles index(UUID::random());
    auto w = index.beginWrite("budget.csv", {}, std::nullopt, std::nullopt, false, now);
    EXPECT_EQ(MadeByLibrary::line(*index.file(w->fileID)), "Sheet \u00B7 v1");  // no usable version yet
    index.finishWrite(*w, 3);
    // Version 1 isn't the user's own, so editing adds version 2 instead of changing 1 in place.
    auto edit = index.beginEdit(w->fileID, now);
    ASSERT_TRUE(edit);
    index.finishEdit(*edit, 4, now);
    EXPECT_EQ(MadeByLibrary::line(*index.file(w->fileID)), "Sheet \u00B7 v2");
}
