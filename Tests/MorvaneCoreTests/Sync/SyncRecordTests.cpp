/*
 * Follows pinned items from the sidebar document into flat sync records and on to the choice
 * between two versions of one record. MobileSync::records walks the pinned tree, changes compares
 * two documents and yields live records plus deletion markers, and winner settles which record
 * stays. The JSON case comes first because records travel in that form. Dates matter throughout,
 * as they decide which record wins and have to survive writing and reading unchanged.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "SyncFixture.h"

using namespace morvane;
using Kind = SyncRecord::Kind;

using namespace morvane::SyncFixture;

namespace {

// Clears the url so that a record starts without either optional field. Position is free for a
// case to use as a mark that tells records apart.
SyncRecord record(UUID id, Kind kind, UUID space, double position, Date at, bool deleted = false) {
    auto r = make(id, kind, space, std::nullopt, position, at);
    r.url = std::nullopt;
    r.deleted = deleted;
    return r;
}

}  // namespace

TEST(SyncRecord, JsonIsStrictAndWritesNoAbsentOptionals) {
    const auto space = UUID::random();
    SyncRecord folder = record(UUID::random(), Kind::folder, space, 2, now + std::chrono::nanoseconds(1'234'567));
    // The added 1.234567 ms is finer than the stored form keeps, so without this step the equality
    // check after reading would fail.
    folder.modifiedAt = SyncDate::rounded(folder.modifiedAt);
    const Json written = folder;
    EXPECT_FALSE(written.contains("url"));
    EXPECT_FALSE(written.contains("parentID"));
    EXPECT_EQ(written["id"], folder.id.string());  // upper case
    EXPECT_EQ(written.get<SyncRecord>(), folder);  // the date comes back exactly

    SyncRecord tab = folder;
    tab.kind = Kind::tab;
    tab.parentID = UUID::random();
    tab.url = "https://a.example/";
    EXPECT_EQ(Json(tab).get<SyncRecord>(), tab);

    Json withNulls = written;
    // Null reads as absent for these two optional keys, while the table below shows it refused for
    // required ones such as "spaceTitle".
    withNulls["url"] = nullptr;
    withNulls["parentID"] = nullptr;
    EXPECT_EQ(withNulls.get<SyncRecord>(), folder);

    const std::vector<std::pair<std::string, Json>> broken{
        {"kind", "window"},        {"kind", nullptr},  {"deleted", 0},       {"position", "1"},
        {"modifiedAt", "2025-01-01T00:00:00Z"},       {"modifiedAt", 1.5},  {"id", "not an id"},
        {"parentID", 3},           {"url", false},     {"spaceTitle", nullptr},
    };
    // The values are near misses: 0 is not taken for false, "1" not for a number, and neither a
    // date string nor 1.5 for a timestamp.
    for (const auto& [key, value] : broken) {
        Json j = written;
        j[key] = value;
        EXPECT_THROW(j.get<SyncRecord>(), JsonDecodingError) << key << " = " << value.dump();
    }
    for (const char* key : {"id", "kind", "spaceID", "spaceTitle", "position", "title", "modifiedAt", "deleted"}) {
        Json j = written;
        j.erase(key);
        EXPECT_THROW(j.get<SyncRecord>(), JsonDecodingError) << key;
    }
}

TEST(SyncRecord, RecordsCoverOnlyThePinnedTree) {
    Doc p;
    const UUID folder = p.folder(p.pinned(), "");
    const UUID inFolder = p.tab(folder, "https://b.example");
    p.item_(inFolder).title = "";  // an empty own title wins over the saved ones
    const UUID missing = UUID::random();
    p.item_(p.pinned()).children.push_back(missing);  // counts for positions, gives no record
    const UUID split = p.add(SidebarItem::split(p.pinned(), now), p.pinned());
    p.tab(split, "https://in-split.example");
    const UUID navigated = p.tab(p.pinned(), "https://home.example", "Home");
    p.item_(navigated).tab()->url = "https://elsewhere.example";
    p.item_(navigated).tab()->homeTitle = "Home page";
    p.tab(p.document.spaces[0].favoritesContainerID, "https://fav.example");
    p.tab(p.document.spaces[0].todayContainerID, "https://today.example");
    // The folder now lists itself as a child. The walk has to stop there and still give the folder
    // a single record.
    p.item_(folder).children.push_back(folder);  // a cycle ends the walk

    const auto records = MobileSync::records(p.document, now + std::chrono::microseconds(1500));
    // The folder, the tab in it and the navigated tab. The split, the tab inside it, the favorite
    // and the today tab give none.
    ASSERT_EQ(records.size(), 3u);
    const SyncRecord& f = records.at(folder);
    EXPECT_EQ(f.kind, Kind::folder);
    EXPECT_EQ(f.title, "");
    EXPECT_EQ(f.parentID, std::nullopt);
    EXPECT_EQ(f.position, 0);
    // 1500 microseconds come out as one millisecond; the rest is dropped.
    EXPECT_EQ(f.modifiedAt, now + std::chrono::milliseconds(1));
    EXPECT_EQ(records.at(inFolder).parentID, folder);
    EXPECT_EQ(records.at(inFolder).title, "");
    const SyncRecord& n = records.at(navigated);
    // Pinned children are the folder at 0, the missing id at 1, the split at 2 and this tab at 3.
    EXPECT_EQ(n.position, 3);  // the missing id and the split count
    // The record carries the tab's home page and home title, not the page it has wandered to.
    EXPECT_EQ(n.url, "https://home.example");
    EXPECT_EQ(n.title, "Home page");
    EXPECT_EQ(n.spaceID, p.space());

    EXPECT_TRUE(MobileSync::records(SidebarDocument{}, now).empty());
}

TEST(SyncRecord, ChangesSendWhatMovedAndMarkWhatWent) {
    Doc p;
    const UUID a = p.tab(p.pinned(), "https://a.example");
    const UUID folder = p.folder(p.pinned());
    const UUID inner = p.tab(folder, "https://c.example");
    const SidebarDocument before = p.document;

    EXPECT_TRUE(MobileSync::changes(before, before, later).empty());
    SidebarDocument renamed = before;
    renamed.spaces[0].setTitle("Work");
    // Records carry a space title, but a new title alone is no reason to send them again.
    EXPECT_TRUE(MobileSync::changes(before, renamed, later).empty());
    SidebarDocument navigated = before;
    for (auto& i : navigated.items)
        if (i.id == a) i.tab()->url = "https://away.example";
    // Browsing away leaves the home url as it was, so there is nothing to send.
    EXPECT_TRUE(MobileSync::changes(before, navigated, later).empty());

    // The folder goes with its tab; a new tab takes the first place.
    Doc after{before};
    // Items and child lists are separate, so the folder's id has to be taken out of the
    // container's children as well.
    std::erase_if(after.document.items, [&](const SidebarItem& i) { return i.id == folder || i.id == inner; });
    std::erase(after.item_(after.pinned()).children, folder);
    const UUID added = UUID::random();
    SidebarItem tab = SidebarItem::tab("https://new.example", "N", after.pinned(), now);
    tab.id = added;
    after.document.items.push_back(tab);
    auto& children = after.item_(after.pinned()).children;
    children.insert(children.begin(), added);

    const auto sent = MobileSync::changes(before, after.document, later);
    ASSERT_EQ(sent.size(), 4u);
    // The folder leads although it held position 1; the tabs follow by position.
    EXPECT_EQ(sent[0].id, folder);
    EXPECT_TRUE(sent[0].deleted);
    EXPECT_EQ(sent[0].modifiedAt, later);
    EXPECT_EQ(sent[1].id, added);  // position 0
    EXPECT_EQ(sent[2].id, inner);  // position 0, a marker after the live record
    EXPECT_TRUE(sent[2].deleted);
    // A marker keeps the fields of the record it ends and takes the time of the comparison.
    EXPECT_EQ(sent[2].url, "https://c.example");
    EXPECT_EQ(sent[3].id, a);  // shifted to 1
    // The tab itself is untouched, but the insertion in front moved it from 0 to 1, and that
    // counts as a change.
    EXPECT_EQ(sent[3].position, 1);
}

TEST(SyncRecord, WinnerRule) {
    // Positions 0, 1 and 2 differ so that the comparison shows which record was returned.
    const UUID id = UUID::random(), space = UUID::random();
    const auto liveNow = record(id, Kind::tab, space, 0, now), goneNow = record(id, Kind::tab, space, 1, now, true);
    const auto liveLater = record(id, Kind::tab, space, 2, later);
    struct Case {
        std::optional<SyncRecord> held;
        SyncRecord arriving;
        SyncRecord expected;
    };
    // The later date wins, whichever side holds it. On equal dates a marker beats a live record in
    // both directions, so the order of arrival cannot bring a deleted item back.
    const std::vector<Case> cases{
        {std::nullopt, liveNow, liveNow}, {liveNow, goneNow, goneNow},    {goneNow, liveNow, goneNow},
        {goneNow, goneNow, goneNow},      {liveNow, liveLater, liveLater}, {liveLater, goneNow, liveLater},
    };
    for (const auto& c : cases) EXPECT_EQ(MobileSync::winner(c.held, c.arriving), c.expected);
    // The table passes the same marker on both sides, which cannot show which one is returned; a
    // different position can.
    auto second = goneNow;
    second.position = 9;
    EXPECT_EQ(MobileSync::winner(goneNow, second).position, 9);  // both markers: the arriving one
}
