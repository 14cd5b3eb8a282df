/*
 * Exercises MobileTabsDocument, a value holding the open tabs in row order, an archive and the id
 * of the selected tab. The helpers build documents with numbered ids and equal dates, so an
 * expectation can name a tab by its number and a moved date shows up. Tests change a document in
 * place and then compare ids, dates or the whole value. They cover reading and writing JSON,
 * choosing a selection, the dates each action moves, the archive, and what is kept out of storage
 * for incognito tabs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Settings/SettingsFile.h"
#include "MorvaneCore/Tabs/MobileTabs.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

const Date t0 = dateFromReferenceSeconds(800000000);

// The number is padded to the twelve digits of the last group, so uuid(7) ends in 000000000007.
// The result is dereferenced unchecked, so n must not be negative.
UUID uuid(int n) { return *UUID::fromString(fmt::format("00000000-0000-4000-8000-{:012}", n)); }

MobileTab tab(int n, std::string url = "", Date active = t0, bool incognito = false) {
    // An empty address is replaced by one built from n, so tabs with different numbers are
    // different pages. A test that needs a tab without an address has to construct MobileTab
    // itself.
    if (url.empty()) url = "https://site" + std::to_string(n) + ".example/";
    return MobileTab(uuid(n), url, "", active, incognito);
}

// A row of tabs 1…n with `selected` picked.
MobileTabsDocument row(int n, std::optional<int> selected) {
    MobileTabsDocument document;
    // add leaves the selection alone, and selected is then assigned directly rather than through
    // select, so the dates stay at t0.
    for (int i = 1; i <= n; ++i) document.add(tab(i));
    if (selected) document.selected = uuid(*selected);
    return document;
}

std::vector<UUID> ids(const std::vector<MobileTab>& tabs) {
    std::vector<UUID> out;
    for (const auto& t : tabs) out.push_back(t.id);
    return out;
}

}  // namespace

TEST(MobileTabsDocument, ReadsDefaultsAndDropsASelectionOfNoOpenTab) {
    auto empty = MobileTabsDocument::decode("{}");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(*empty, MobileTabsDocument{});

    const std::string a = uuid(1).string(), b = uuid(2).string();
    // The tab leaves out lastPicked and isIncognito and has a null title. These read as the
    // lastActive date, false and an empty title. The selection is a well-formed id that belongs to
    // the archived tab, so it is dropped without failing the read.
    auto read = MobileTabsDocument::decode(R"({"tabs":[{"id":")" + a + R"(","url":"https://a.example","lastActive":10,"title":null}],
        "archived":[{"id":")" + b + R"(","url":"u","lastActive":5}],"selected":")" + b + R"("})");
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->tabs.size(), 1u);
    EXPECT_EQ(read->tabs[0].title, "");
    EXPECT_EQ(read->tabs[0].lastPicked, read->tabs[0].lastActive);
    EXPECT_FALSE(read->tabs[0].isIncognito);
    EXPECT_EQ(read->selected, std::nullopt);  // names an archived tab

    // Six tab keys always, "selected" only when set.
    auto document = row(2, 2);
    auto json = *parseJson(document.encode());
    EXPECT_EQ(json["tabs"][0].size(), 6u);
    for (const char* key : {"id", "url", "title", "lastActive", "lastPicked", "isIncognito"}) EXPECT_TRUE(json["tabs"][0].contains(key)) << key;
    EXPECT_EQ(json["selected"], uuid(2).string());
    // Dates are stored as plain numbers of seconds from the reference date, so t0 appears as the
    // value it was built from.
    EXPECT_EQ(json["tabs"][0]["lastActive"], 800000000);
    EXPECT_FALSE(parseJson(row(1, std::nullopt).encode())->contains("selected"));
    EXPECT_EQ(MobileTabsDocument::decode(document.encode()), document);
}

TEST(MobileTabsDocument, OneMalformedTabFailsTheWholeRead) {
    const std::string a = uuid(1).string();
    // Each text has one fault, so a failure can be traced to it: a missing id, url or lastActive,
    // a value of the wrong type, or broken JSON. In the archived case the valid entry before the 3
    // does not rescue the read. A selected value that is no UUID fails too, unlike a valid id that
    // names no open tab.
    for (const std::string& text : std::vector<std::string>{
             R"({"tabs":[{"url":"u","lastActive":1}]})",
             R"({"tabs":[{"id":")" + a + R"(","lastActive":1}]})",
             R"({"tabs":[{"id":")" + a + R"(","url":"u"}]})",
             R"({"tabs":[{"id":"not-a-uuid","url":"u","lastActive":1}]})",
             R"({"tabs":[{"id":")" + a + R"(","url":"u","lastActive":1,"isIncognito":"yes"}]})",
             R"({"tabs":[{"id":")" + a + R"(","url":"u","lastActive":"2024-01-01"}]})",
             R"({"tabs":{}})",
             R"({"archived":[{"id":")" + a + R"(","url":"u","lastActive":1}, 3]})",
             R"({"selected":"nope"})",
             R"([])",
             R"({"tabs":[)",
         })
        EXPECT_FALSE(MobileTabsDocument::decode(text)) << text;
}

// A file that fails its read gives its reason and is moved aside before anything is written.
TEST(MobileTabsDocument, AnUnreadableStoredDocumentIsKeptAside) {
    // The process id keeps runs at the same time apart. The folder is cleared first because a
    // failed ASSERT returns before the removal at the end and can leave files behind.
    auto folder = std::filesystem::temp_directory_path() / ("morvane-mobile-tabs-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "tabs.json";
    // Valid JSON whose only fault is the missing lastActive, the key that the error text is
    // expected to name.
    const std::string broken = R"({"tabs":[{"id":"00000000-0000-4000-8000-000000000001","url":"https://kept.example"}]})";
    ASSERT_TRUE(writeFileAtomically(path, broken));
    SettingsFile file(path);
    auto loaded = file.load<MobileTabsDocument>([](std::string_view bytes) { return MobileTabsDocument::decode(bytes); });
    ASSERT_TRUE(loaded.error);
    EXPECT_NE(loaded.error->find("lastActive"), std::string::npos) << *loaded.error;
    ASSERT_TRUE(loaded.setAside);
    EXPECT_EQ(*readFile(*loaded.setAside), broken);
    // Saving writes a fresh document to the original path. The copy set aside is read again
    // afterwards to show that the save left it alone.
    ASSERT_TRUE(file.save(row(1, 1).forDisk().encode()));
    EXPECT_EQ(*readFile(*loaded.setAside), broken);
    EXPECT_TRUE(MobileTabsDocument::decode(*readFile(path)));
    std::filesystem::remove_all(folder);
}

TEST(MobileTabsDocument, ClosingChoosesTheNextSelection) {
    struct Case {
        const char* what;
        int count;
        std::optional<int> selected;
        int closing;
        std::optional<int> returningTo;
        bool showingLeft;
        std::optional<int> expected;
    };
    // returningTo wins if it is open and is not the tab being closed. Otherwise showingLeft
    // prefers the left neighbour and its absence the right one, and either falls back to the other
    // side at the end of the row. Closing 2 of 1, 2, 3 with returningTo 9 and showingLeft set thus
    // gives 1. Closing a tab that isn't selected leaves the selection as it was.
    for (const auto& c : std::vector<Case>{
             {"not the selected one", 3, 1, 2, std::nullopt, false, 1},
             {"selected last, plain", 3, 3, 3, std::nullopt, false, 2},
             {"selected last, showing left", 3, 3, 3, std::nullopt, true, 2},
             {"selected first, showing left", 3, 1, 1, std::nullopt, true, 2},
             {"selected middle, the one after", 3, 2, 2, std::nullopt, false, 3},
             {"selected middle, showing left", 3, 2, 2, std::nullopt, true, 1},
             {"returning to an open tab", 3, 1, 1, 3, true, 3},
             {"returning to a closed tab falls back", 3, 2, 2, 9, true, 1},
             {"returning to itself falls back", 3, 2, 2, 2, false, 3},
             {"the only tab", 1, 1, 1, std::nullopt, false, std::nullopt},
             {"nothing selected", 2, std::nullopt, 1, std::nullopt, false, std::nullopt},
         }) {
        auto document = row(c.count, c.selected);
        // Whole tabs are copied, dates included, so the search below fails if close stamps the tab
        // it newly selects.
        auto before = document.tabs;
        document.close(uuid(c.closing), c.returningTo ? std::optional(uuid(*c.returningTo)) : std::nullopt, c.showingLeft);
        EXPECT_EQ(document.selected, c.expected ? std::optional(uuid(*c.expected)) : std::nullopt) << c.what;
        EXPECT_EQ(document.tabs.size(), std::size_t(c.count - 1)) << c.what;
        for (const auto& t : document.tabs) EXPECT_NE(std::find(before.begin(), before.end(), t), before.end()) << c.what;  // no date moved
    }
    auto unknown = row(2, 1);
    // An id that is not in the row changes nothing, not even the selection.
    unknown.close(uuid(7));
    EXPECT_EQ(unknown, row(2, 1));
}

TEST(MobileTabsDocument, SelectingWalkingAndFlickingMoveTheirDates) {
    const Date now = t0 + 100s;
    auto document = row(3, 1);  // A, B, C with A selected
    // The tab being left moves as well: A goes next to last and B last, giving C, A, B. Moving B
    // alone would give A, C, B. B gets both dates, while A gets only lastPicked, since it was in
    // use until now but not newly activated.
    document.flick(uuid(2), now);
    EXPECT_EQ(ids(document.tabs), (std::vector<UUID>{uuid(3), uuid(1), uuid(2)}));
    EXPECT_EQ(document.selected, uuid(2));
    EXPECT_EQ(document.tabs[2].lastActive, now);
    EXPECT_EQ(document.tabs[2].lastPicked, now);
    EXPECT_EQ(document.tabs[1].lastPicked, now);
    EXPECT_EQ(document.tabs[1].lastActive, t0);

    // Flicking to the selected tab, or with nothing selected, only brings it forward.
    auto same = row(3, 1);
    same.flick(uuid(1), now);
    EXPECT_EQ(ids(same.tabs), (std::vector<UUID>{uuid(2), uuid(3), uuid(1)}));
    auto unselected = row(3, std::nullopt);
    unselected.flick(uuid(1), now);
    EXPECT_EQ(ids(unselected.tabs), (std::vector<UUID>{uuid(2), uuid(3), uuid(1)}));
    EXPECT_EQ(unselected.selected, uuid(1));

    // Walking moves only lastActive; an unknown id leaves even the selected tab alone.
    auto walked = row(2, 1);
    // Neither the tab walked to nor the one left gets a new lastPicked, so walking along the row
    // does not disturb the order of picks.
    walked.walk(uuid(2), now);
    EXPECT_EQ(walked.tabs[1].lastActive, now);
    EXPECT_EQ(walked.tabs[1].lastPicked, t0);
    EXPECT_EQ(walked.tabs[0].lastPicked, t0);
    auto unknown = row(2, 1);
    unknown.select(uuid(9), now);
    EXPECT_EQ(unknown, row(2, 1));

    // Opening leaves the selected tab at the new tab's lastPicked, never earlier than it was.
    auto opened = row(1, 1);
    // The new tab's date is now + 5s, and the tab being left takes it as its lastPicked.
    opened.open(tab(5, "", now + 5s));
    EXPECT_EQ(opened.tabs[0].lastPicked, now + 5s);
    EXPECT_EQ(opened.selected, uuid(5));
    // Tab 6 is dated before t0. Tab 5 keeps now + 5s, because the later of the two dates is kept.
    opened.open(tab(6, "", t0 - 50s));
    EXPECT_EQ(opened.tabs[1].lastPicked, now + 5s);
    opened.addInBackground(tab(7));
    EXPECT_EQ(opened.selected, uuid(6));
    EXPECT_EQ(opened.tabs.back().id, uuid(7));
}

TEST(MobileTabsDocument, RowViewsAroundTheSelection) {
    // The argument is an offset from the selected tab, so with tab 1 selected, -1 and 3 fall
    // outside the row. With no selection even 0 finds nothing.
    EXPECT_EQ(row(3, 1).rowTab(-1), std::nullopt);
    EXPECT_EQ(row(3, 1).rowTab(0)->id, uuid(1));
    EXPECT_EQ(row(3, 1).rowTab(2)->id, uuid(3));
    EXPECT_EQ(row(3, 1).rowTab(3), std::nullopt);
    EXPECT_EQ(row(3, std::nullopt).rowTab(0), std::nullopt);
    EXPECT_TRUE(row(3, 1).buttonPreview().empty());
    // The preview holds up to two tabs from the left of the selection, nearest first: 4 selected
    // gives 3 and 2. Without a selection it takes the end of the row, so 4 and 3.
    EXPECT_EQ(ids(row(3, 2).buttonPreview()), std::vector<UUID>{uuid(1)});
    EXPECT_EQ(ids(row(4, 4).buttonPreview()), (std::vector<UUID>{uuid(3), uuid(2)}));
    EXPECT_EQ(ids(row(4, std::nullopt).buttonPreview()), (std::vector<UUID>{uuid(4), uuid(3)}));
    EXPECT_EQ(row(4, 4).previousTab()->id, uuid(3));
    EXPECT_EQ(row(1, 1).previousTab(), std::nullopt);
    EXPECT_EQ(row(1, 1).switcherFocus()->id, uuid(1));
    // When the last tab is selected, focus goes to its left neighbour. A lone tab has none and
    // keeps the focus, and a selection further left, such as 2 of 4, is focused itself. With no
    // selection the last tab is taken.
    EXPECT_EQ(row(4, 4).switcherFocus()->id, uuid(3));
    EXPECT_EQ(row(4, 2).switcherFocus()->id, uuid(2));
    EXPECT_EQ(row(4, std::nullopt).switcherFocus()->id, uuid(4));
    EXPECT_EQ(row(0, std::nullopt).switcherFocus(), std::nullopt);
    auto stray = row(2, std::nullopt);
    // selected is a plain field that can hold an id of no open tab, so selectedTab has to look it
    // up and may come back empty.
    stray.selected = uuid(9);
    EXPECT_EQ(stray.selectedTab(), std::nullopt);
}

TEST(MobileTabsDocument, IncognitoTabsAreNeverStoredSuggestedOrExported) {
    MobileTabsDocument document;
    document.add(MobileTab(uuid(1), "https://www.one.example/a", "", t0));
    document.add(MobileTab(uuid(2), "https://two.example", "Two", t0 + 5s));
    document.add(MobileTab(uuid(3), "https://secret.example", "Secret", t0 + 9s, true));
    document.selected = uuid(3);
    document.archived.push_back(MobileTab(uuid(4), "https://old.example", "Old", t0 + 5s));

    auto disk = document.forDisk();
    EXPECT_EQ(ids(disk.tabs), (std::vector<UUID>{uuid(1), uuid(2)}));
    // The selected tab is incognito and is left out, so the selection moves to a stored tab. Tab 2
    // is both the last one left and the most recently active, so this case does not tell those two
    // rules apart.
    EXPECT_EQ(disk.selected, uuid(2));
    EXPECT_EQ(disk.encode().find("secret"), std::string::npos);
    MobileTabsDocument onlySecret;
    onlySecret.add(tab(3, "", t0, true));
    onlySecret.selected = uuid(3);
    EXPECT_EQ(onlySecret.forDisk().selected, std::nullopt);
    EXPECT_EQ(onlySecret.exportText(), "");
    // The replacement is made only for a selection that was left out; a document with nothing
    // selected stays that way on disk.
    EXPECT_EQ(row(2, std::nullopt).forDisk().selected, std::nullopt);

    // Each open tab gives a title line and an address line, with an empty line between tabs and
    // none at the end. An empty title becomes the host, www included. The archived tab does not
    // appear.
    EXPECT_EQ(document.exportText(), "www.one.example\nhttps://www.one.example/a\n\nTwo\nhttps://two.example");
    // Equal dates: the open tab before the archived one.
    EXPECT_EQ(ids(document.suggestedTabs()), (std::vector<UUID>{uuid(2), uuid(4), uuid(1)}));
}

TEST(MobileTabsDocument, ArchivingStaleTabs) {
    const Date now = t0 + 1000000s;
    // The selected tab idle for a year stays; exactly the interval is stale, a second less is not.
    MobileTabsDocument document;
    document.add(tab(1, "", now - 365 * 24h));
    // Twelve hours are 43200 seconds, so tab 2 sits exactly on the limit and tab 3 one second
    // inside it.
    document.add(tab(2, "", now - 43200s));
    document.add(tab(3, "", now - 43199s));
    document.add(tab(4, "", now - 50000s, true));
    document.selected = uuid(1);
    document.archived = {tab(7, "", now - 40000s), tab(8, "", now - 60000s), tab(9, "", now - 90000s)};
    // The count of 2 is tabs 2 and 4. Merged by lastActive the archive is 7, 2, 8, 9, which just
    // fits the limit of four. Had tab 4 been archived at now - 50000s, tab 9 would have been cut.
    EXPECT_EQ(document.archiveStale(MobileArchiveAfter::twelveHours, now, 4), 2u);
    EXPECT_EQ(ids(document.tabs), (std::vector<UUID>{uuid(1), uuid(3)}));
    EXPECT_EQ(document.selected, uuid(1));
    // Tab 4 was incognito: counted, gone, not archived. The four most recently active remain.
    EXPECT_EQ(ids(document.archived), (std::vector<UUID>{uuid(7), uuid(2), uuid(8), uuid(9)}));

    // No stale tab: nothing is sorted or cut.
    auto over = document.archived;
    // The limit of 1 is below the four archived tabs, yet they stay, since trimming happens only
    // when a tab goes stale. Tab 1 is older than thirty days but is exempt as the selected tab.
    EXPECT_EQ(document.archiveStale(MobileArchiveAfter::thirtyDays, now, 1), 0u);
    EXPECT_EQ(document.archived, over);

    // Equal dates: newly archived first, then the old archive in its order.
    MobileTabsDocument ties;
    ties.add(tab(1, "", t0));
    ties.archived = {tab(5, "", t0), tab(6, "", t0)};
    EXPECT_EQ(ties.archiveStale(MobileArchiveAfter::oneDay, t0 + 24h, 10), 1u);
    EXPECT_EQ(ids(ties.archived), (std::vector<UUID>{uuid(1), uuid(5), uuid(6)}));
    // No open tab is left to go stale, so the limit of 0 does not touch the archive. Once tab 2 is
    // added and goes stale, it is counted, and then the limit empties the archive, tab 2 included.
    EXPECT_EQ(ties.archiveStale(MobileArchiveAfter::oneDay, t0 + 24h, 0), 0u);
    ties.add(tab(2, "", t0));
    EXPECT_EQ(ties.archiveStale(MobileArchiveAfter::oneDay, t0 + 24h, 0), 1u);
    EXPECT_TRUE(ties.archived.empty());
}

TEST(MobileTabsDocument, ArchiveRestoreAndRemove) {
    const Date now = t0 + 500s;
    auto document = row(3, 2);
    // Archiving an incognito tab closes it without keeping a copy, so the archive must still be
    // empty afterwards.
    document.tabs[0].isIncognito = true;
    document.archive(uuid(1));
    EXPECT_TRUE(document.archived.empty());
    EXPECT_EQ(document.tabs.size(), 2u);
    document.archive(uuid(2), std::nullopt, true);  // closes as close does: no left neighbour now
    EXPECT_EQ(ids(document.archived), std::vector<UUID>{uuid(2)});
    EXPECT_EQ(document.selected, uuid(3));
    // A newly archived tab goes to the front. This was the last open tab, so no selection remains.
    document.archive(uuid(3));
    EXPECT_EQ(ids(document.archived), (std::vector<UUID>{uuid(3), uuid(2)}));
    EXPECT_EQ(document.selected, std::nullopt);

    document.add(tab(5));
    document.selected = uuid(5);
    // Restoring takes the tab out of the archive, appends it to the row, gives it both dates and
    // selects it. Tab 5, which was selected, has its lastPicked moved as when another tab is
    // opened.
    document.restore(uuid(2), now);
    EXPECT_EQ(document.tabs.back().id, uuid(2));
    EXPECT_EQ(document.tabs.back().lastActive, now);
    EXPECT_EQ(document.tabs.back().lastPicked, now);
    EXPECT_EQ(document.selected, uuid(2));
    EXPECT_EQ(document.tabs[0].lastPicked, now);
    EXPECT_EQ(ids(document.archived), std::vector<UUID>{uuid(3)});

    // Copied while tab 3 is still archived, so that clearArchive below has something to remove.
    auto kept = document;
    document.removeArchived({});
    EXPECT_EQ(document, kept);
    // An id that is not archived is passed over, and the other ids in the list are still removed.
    document.removeArchived({uuid(3), uuid(9)});
    EXPECT_TRUE(document.archived.empty());
    kept.clearArchive();
    EXPECT_TRUE(kept.archived.empty());
    EXPECT_EQ(settingValue(MobileArchiveAfter::sevenDays), "After 7 days");
}

TEST(MobileTabsDocument, SwitchesToAnOpenTabOfAPinnedPage) {
    MobileTabsDocument document;
    // Both are the same page: scheme, host case, www, a trailing slash and the fragment are
    // ignored. They differ in lastPicked, which decides between them.
    MobileTab a(uuid(1), "http://Example.com/page/", "", t0), b(uuid(2), "https://www.example.com/page#top", "", t0);
    b.lastPicked = t0 + 10s;
    MobileTab secret(uuid(3), "https://example.com/page", "", t0 + 20s, true);
    document.tabs = {a, b, secret, MobileTab(uuid(4), "not a url", "", t0)};
    document.archived = {MobileTab(uuid(5), "https://archived.example", "", t0)};

    EXPECT_EQ(document.tabToSwitchTo("https://EXAMPLE.com/page", false)->id, uuid(2));  // picked last
    // The flag restricts the search to tabs of the same kind, so the incognito tab is found only
    // when true is passed.
    EXPECT_EQ(document.tabToSwitchTo("https://example.com/page", true)->id, uuid(3));
    // Case is ignored in the host but not in the path. Text that does not parse as an address must
    // match exactly, so the extra space two checks below finds no tab.
    EXPECT_EQ(document.tabToSwitchTo("https://example.com/Page", false), std::nullopt);
    EXPECT_EQ(document.tabToSwitchTo("not a url", false)->id, uuid(4));
    EXPECT_EQ(document.tabToSwitchTo("not  a url", false), std::nullopt);
    EXPECT_EQ(document.tabToSwitchTo("https://archived.example", false), std::nullopt);
    document.selected = uuid(1);  // a matching tab is selected: nothing else is chosen
    EXPECT_EQ(document.tabToSwitchTo("https://example.com/page", false), std::nullopt);
    // The selected tab is not incognito, so it does not stop a search among the incognito ones.
    EXPECT_EQ(document.tabToSwitchTo("https://example.com/page", true)->id, uuid(3));
}
