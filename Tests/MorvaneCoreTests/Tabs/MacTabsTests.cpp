/*
 * Exercises the tab list of a window: favourites and today's tabs in two lists that share one
 * selection and one previous entry. Opening, moving, closing and clearing change the lists and
 * must leave the selection on an entry that still exists, or on none. Tabs for tasks and files are
 * ordinary entries recognised by their addresses, so opening the same one again reuses its tab.
 * The list is also written to JSON, read back leniently, and summarised as text for a model.
 * Numbered ids built by the helpers let a test state the expected order as plain integers.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/FileTabs/MacFileTabs.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

using namespace morvane;

namespace {

// Puts the number in the first eight hex digits, where order reads it back: 10 becomes
// 0000000A-0000-4000-8000-000000000000. The buffer holds the 36 characters of a UUID and the
// closing null.
UUID idOf(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", n);
    return *UUID::fromString(text);
}
// An empty address is replaced by one made from the number, so a test that needs a tab with no
// address has to build the MacTab itself.
MacTab tabN(int n, std::string url = "", std::string title = "") {
    if (url.empty()) url = "https://site" + std::to_string(n) + ".test/";
    return MacTab{idOf(n), url, title, std::nullopt};
}
// The home address is what a favourite returns to when it is closed, so here it starts equal to
// the current address.
MacTab favN(int n) {
    auto t = tabN(n);
    t.home = t.url;
    return t;
}
// Reads the number back from the id, in base 16. Only today's tabs are listed; favourites are
// checked separately.
std::vector<int> order(const MacTabs& tabs) {
    std::vector<int> out;
    for (auto& t : tabs.tabs()) out.push_back(std::stoi(t.id.string().substr(0, 8), nullptr, 16));
    return out;
}
// These two stand in for the question close asks about a tab: whether it has a page.
auto always = [](UUID) { return true; };
auto never = [](UUID) { return false; };

}  // namespace

TEST(MacTabDisplayTitle, FollowsTheTitleThenTheHost) {
    struct Case { std::string url, title, expected; };
    for (const auto& c : std::vector<Case>{
             {"https://www.example.com/a", "", "example.com"},
             {"https://wwwx.example.com/", "", "wwwx.example.com"},
             {"https://WWW.example.com/", "", "WWW.example.com"},
             {"about:blank", "", "New Tab"},
             {"", "", "New Tab"},
             {"https://example.com", "Hello", "Hello"},
             {"not a url", "", "not a url"},
             {"mailto:a@b.test", "", "mailto:a@b.test"},
         }) {
        MacTab tab{UUID::random(), c.url, c.title, std::nullopt};
        EXPECT_EQ(tab.displayTitle(), c.expected) << c.url;
    }
}

TEST(MacTabsSelection, SelectKeepsThePreviousEntry) {
    MacTabs tabs({favN(1)}, {tabN(2), tabN(3)}, idOf(2));
    tabs.select(idOf(3));
    EXPECT_EQ(tabs.selected(), idOf(3));
    EXPECT_EQ(tabs.previous(), idOf(2));
    tabs.select(idOf(3));  // the current one: previous stays
    EXPECT_EQ(tabs.previous(), idOf(2));
    tabs.select(idOf(99));  // names nothing
    EXPECT_EQ(tabs.selected(), idOf(3));
    // Favourites and today's tabs share the selection, so moving from a tab to a favourite records
    // the tab as previous.
    tabs.select(idOf(1));
    EXPECT_EQ(tabs.selected(), idOf(1));
    EXPECT_EQ(tabs.previous(), idOf(3));
}

TEST(MacTabsOpen, PlacesAfterTheOpenerOrAtTheTop) {
    MacTabs tabs({favN(1)}, {tabN(2), tabN(3)}, idOf(2));
    tabs.open("https://a.test", "", idOf(2), false, idOf(10));
    // Each new tab goes directly below its opener, so the later one sits above the earlier: 2, 10,
    // 3 becomes 2, 11, 10, 3. Neither asked to be selected, so 2 stays selected.
    tabs.open("https://b.test", "", idOf(2), false, idOf(11));
    EXPECT_EQ(order(tabs), (std::vector<int>{2, 11, 10, 3}));
    EXPECT_EQ(tabs.selected(), idOf(2));
    tabs.open("https://c.test", "", idOf(1), true, idOf(12));  // a favourite opener: the top
    tabs.open("https://d.test", "", idOf(77), false, idOf(13));  // an unknown opener: the top
    EXPECT_EQ(order(tabs), (std::vector<int>{13, 12, 2, 11, 10, 3}));
    EXPECT_EQ(tabs.selected(), idOf(12));
    // Only 12 was opened with selection, so the previous entry is 2, which was selected until
    // then.
    EXPECT_EQ(tabs.previous(), idOf(2));
}

TEST(MacTabsMove, CountsPositionsBeforeTheMove) {
    // The target is a gap counted while the tab is still in place. Moving 0 to 2 takes the tab out
    // and drops it before the old index 2, giving 2, 1, 3, while 1 to 2 is the gap just after the
    // tab itself and changes nothing. The target may equal the list size, but the source may not,
    // and values outside these ranges are ignored.
    struct Case { long from, to; std::vector<int> expected; };
    for (const auto& c : std::vector<Case>{
             {0, 3, {2, 3, 1}}, {0, 2, {2, 1, 3}}, {2, 0, {3, 1, 2}}, {1, 1, {1, 2, 3}}, {1, 2, {1, 2, 3}},
             {3, 0, {1, 2, 3}}, {-1, 0, {1, 2, 3}}, {0, 4, {1, 2, 3}}, {0, -1, {1, 2, 3}}}) {
        MacTabs tabs({}, {tabN(1), tabN(2), tabN(3)}, std::nullopt);
        tabs.move(c.from, c.to);
        EXPECT_EQ(order(tabs), c.expected) << c.from << "->" << c.to;
    }
}

TEST(MacTabsPlace, MovesOnlyBetweenTodayTabs) {
    MacTabs tabs({favN(9)}, {tabN(1), tabN(2), tabN(3)}, std::nullopt);
    // Placing a tab on itself, or with a favourite on either side, must leave the order untouched.
    tabs.place(idOf(1), idOf(1));
    tabs.place(idOf(9), idOf(1));
    tabs.place(idOf(1), idOf(9));
    EXPECT_EQ(order(tabs), (std::vector<int>{1, 2, 3}));
    // The moved tab lands directly after the target whichever way it travels: after 3 when going
    // down, and after 2 when going back up.
    tabs.place(idOf(1), idOf(3));
    EXPECT_EQ(order(tabs), (std::vector<int>{2, 3, 1}));
    tabs.place(idOf(1), idOf(2));
    EXPECT_EQ(order(tabs), (std::vector<int>{2, 1, 3}));
}

TEST(MacTabsFavorites, MoveBetweenTheLists) {
    MacTabs tabs({favN(1)}, {tabN(2, "https://two.test/"), tabN(3)}, idOf(2));
    tabs.addToFavorites(idOf(1));  // already a favourite
    EXPECT_EQ(tabs.favorites().size(), 1u);
    tabs.addToFavorites(idOf(2));
    ASSERT_EQ(tabs.favorites().size(), 2u);
    // Becoming a favourite fixes the home to the address the tab had at that moment. Later
    // navigation changes the address alone.
    EXPECT_EQ(tabs.favorites()[1].home, "https://two.test/");
    EXPECT_EQ(tabs.selected(), idOf(2));
    tabs.update(idOf(2), "https://elsewhere.test/", "Else");
    // Leaving the favourites puts the tab at the top of today's list with the page it shows now,
    // not its home, and clears the home.
    tabs.removeFromFavorites(idOf(2));
    ASSERT_EQ(tabs.tabs().front().id, idOf(2));
    EXPECT_EQ(tabs.tabs().front().url, "https://elsewhere.test/");
    EXPECT_EQ(tabs.tabs().front().home, std::nullopt);
}

TEST(MacTabsClose, ChoosesTheNextSelection) {
    // When the selected entry closes, the previous entry takes over if it has a page; otherwise
    // the tab above does, or the one below if the closed tab was at the top. A closed favourite
    // stays in its list and hands the selection to the top tab. Closing an entry that is not
    // selected leaves the selection alone and clears the previous entry only if that was the one
    // closed.
    struct Case {
        const char* name;
        std::optional<int> selected, previous;
        int close;
        std::function<bool(UUID)> hasPage;
        std::optional<int> wantSelected, wantPrevious;
        std::vector<int> wantTabs;
    };
    // Favourite 9 without selection changes; tabs 1, 2, 3.
    std::vector<Case> cases{
        {"back to the previous tab with a page", 2, 3, 2, always, 3, std::nullopt, {1, 3}},
        {"previous without a page: the tab above", 2, 3, 2, never, 1, std::nullopt, {1, 3}},
        {"top tab: the one below", 1, std::nullopt, 1, always, 2, std::nullopt, {2, 3}},
        {"last tab: the one above", 3, std::nullopt, 3, always, 2, std::nullopt, {1, 2}},
        {"the previous entry only clears previous", 1, 3, 3, always, 1, std::nullopt, {1, 2}},
        {"another entry changes no selection", 1, 3, 2, always, 1, 3, {1, 3}},
        {"selected favourite: the top tab", 9, std::nullopt, 9, always, 1, std::nullopt, {1, 2, 3}},
        {"unknown id changes nothing", 1, 3, 42, always, 1, 3, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        MacTabs tabs({favN(9)}, {tabN(1), tabN(2), tabN(3)}, std::nullopt);
        // Selecting the previous entry first and the current one second fills both fields through
        // select itself: for 3 then 2, the selection is 2 and previous is 3.
        if (c.previous) tabs.select(idOf(*c.previous));
        if (c.selected) tabs.select(idOf(*c.selected));
        if (!c.previous) {  // drop the previous the selects above left
            MacTabs fresh({favN(9)}, {tabN(1), tabN(2), tabN(3)}, c.selected ? std::optional(idOf(*c.selected)) : std::nullopt);
            tabs = fresh;
        }
        int calls = 0;
        // Counting the calls pins down that close asks about a page at most once, so it does not
        // search the whole list for a tab that has one.
        tabs.close(idOf(c.close), [&](UUID id) { ++calls; return c.hasPage(id); });
        EXPECT_LE(calls, 1) << c.name;
        EXPECT_EQ(tabs.selected(), c.wantSelected ? std::optional(idOf(*c.wantSelected)) : std::nullopt) << c.name;
        EXPECT_EQ(tabs.previous(), c.wantPrevious ? std::optional(idOf(*c.wantPrevious)) : std::nullopt) << c.name;
        EXPECT_EQ(order(tabs), c.wantTabs) << c.name;
        EXPECT_EQ(tabs.favorites().size(), 1u) << c.name;
    }
}

TEST(MacTabsClose, TheOnlyTabLeavesNoSelectionAndAFavouriteGoesHome) {
    MacTabs one({}, {tabN(1)}, idOf(1));
    one.close(idOf(1), always);
    EXPECT_EQ(one.selected(), std::nullopt);
    EXPECT_TRUE(one.tabs().empty());

    MacTabs tabs({favN(9)}, {}, idOf(9));
    tabs.update(idOf(9), "https://away.test/", "Away");
    // Closing a favourite resets its address to home but keeps the last title. With no tabs today
    // there is nothing to select next.
    tabs.close(idOf(9), always);
    EXPECT_EQ(tabs.favorites()[0].url, favN(9).url);
    EXPECT_EQ(tabs.favorites()[0].title, "Away");
    EXPECT_EQ(tabs.selected(), std::nullopt);

    // A favourite with no home has nowhere to return to, so closing it while another tab is
    // selected must change nothing at all.
    MacTab homeless = tabN(8);
    MacTabs plain({homeless}, {tabN(1)}, idOf(1));
    auto before = plain;
    plain.close(idOf(8), always);
    EXPECT_EQ(plain, before);
}

TEST(MacTabsClearToday, KeepsTaskTabsAndFavourites) {
    // The task address is what marks this tab as one to keep; the title plays no part.
    auto task = MacTab{idOf(5), TaskAddress{idOf(100)}.url(), "Task", std::nullopt};
    MacTabs tabs({favN(9)}, {tabN(1), task, tabN(2)}, idOf(2));
    EXPECT_EQ(tabs.clearable().size(), 2u);
    // The selected tab 2 is cleared, and the selection becomes empty instead of moving to the task
    // tab that remains.
    tabs.clearToday();
    EXPECT_EQ(order(tabs), (std::vector<int>{5}));
    EXPECT_EQ(tabs.selected(), std::nullopt);

    MacTabs keepSel({favN(9)}, {tabN(1), task}, idOf(5));
    keepSel.clearToday();
    EXPECT_EQ(keepSel.selected(), idOf(5));

    MacTabs onlyTasks({}, {task}, idOf(5));
    // With nothing to clear, the whole state must compare equal afterwards, selection included.
    EXPECT_TRUE(onlyTasks.clearable().empty());
    auto before = onlyTasks;
    onlyTasks.clearToday();
    EXPECT_EQ(onlyTasks, before);
}

TEST(MacTabsFile, ReadsTheSelectionRulesAndSkipsBrokenEntries) {
    const std::string a = idOf(1).string(), b = idOf(2).string(), f = idOf(9).string();
    // A selection that is missing or invalid falls back to the first of today's tabs, or to none
    // when there are no tabs, even if favourites exist. dropped reports entries or lists left out;
    // a bad selection does not count, nor does a list that is null or missing.
    struct Case { const char* name; std::string json; size_t favorites, tabs; std::optional<UUID> selected; bool dropped; };
    std::vector<Case> cases{
        {"one tab lacks a title: the good one stays",
         R"({"favorites":[{"id":")" + f + R"(","url":"https://f.test","title":""}],"tabs":[{"id":")" + a +
             R"(","url":"u","title":"t"},{"id":")" + b + R"(","url":"u"}]})",
         1, 1, idOf(1), true},
        {"a favourite stays selected", R"({"favorites":[{"id":")" + f + R"(","url":"x","title":""}],"selected":")" + f + R"("})", 1, 0, idOf(9), false},
        {"a selection naming nothing with no tabs", R"({"favorites":[{"id":")" + f + R"(","url":"x","title":""}],"selected":")" + a + R"("})", 1, 0, std::nullopt, false},
        {"a selection that is no UUID falls to the first tab",
         R"({"tabs":[{"id":")" + a + R"(","url":"u","title":"t"}],"selected":"nope"})", 0, 1, idOf(1), false},
        {"previous is ignored, null lists are empty",
         R"({"favorites":null,"tabs":[{"id":")" + a + R"(","url":"u","title":"t","home":null}],"previous":")" + a + R"("})", 0, 1, idOf(1), false},
        {"an id that is no UUID and a number title are skipped",
         R"({"tabs":[{"id":"x","url":"u","title":"t"},{"id":")" + a + R"(","url":"u","title":5},{"id":")" + b + R"(","url":"u","title":"t"}]})",
         0, 1, idOf(2), true},
        {"a list that is not a list is left out", R"({"tabs":{"id":")" + a + R"("}})", 0, 0, std::nullopt, true},
        {"the lists may be missing", R"({})", 0, 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // The flag starts out wrong on purpose, so a decode that never writes it fails the check.
        bool dropped = !c.dropped;
        auto tabs = MacTabs::decode(c.json, &dropped);
        ASSERT_TRUE(tabs) << c.name;
        EXPECT_EQ(dropped, c.dropped) << c.name;
        EXPECT_EQ(tabs->favorites().size(), c.favorites) << c.name;
        EXPECT_EQ(tabs->tabs().size(), c.tabs) << c.name;
        EXPECT_EQ(tabs->selected(), c.selected) << c.name;
        // The previous entry is not restored, even when the file names one.
        EXPECT_EQ(tabs->previous(), std::nullopt) << c.name;
    }
    // Only an object at the top level gives a tab list. Anything else gives no value, which a
    // caller can tell apart from an empty list.
    for (auto bad : {"not json", "[1,2]", "\"text\"", ""}) EXPECT_FALSE(MacTabs::decode(bad)) << bad;
}

TEST(MacTabsFile, WritesSortedPrettyUpperCaseAndReadsBack) {
    MacTabs tabs({favN(9)}, {tabN(1, "https://a.test/x?y=1", "A \"quoted\" / title")}, idOf(1));
    std::string text = tabs.encoded();
    // Comparing positions checks that keys come out in alphabetical order, both at the top level
    // and inside an entry.
    EXPECT_LT(text.find("\"favorites\""), text.find("\"selected\""));
    EXPECT_LT(text.find("\"selected\""), text.find("\"tabs\""));
    EXPECT_LT(text.find("\"home\""), text.find("\"id\""));
    EXPECT_LT(text.find("\"title\""), text.find("\"url\""));
    EXPECT_NE(text.find("\n  \""), std::string::npos);
    EXPECT_NE(text.find(idOf(9).string()), std::string::npos);
    auto back = MacTabs::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, tabs);

    MacTabs none({}, {}, std::nullopt);
    // No selection means that the key is left out, rather than written as null.
    EXPECT_EQ(none.encoded().find("selected"), std::string::npos);

    // A tab showing a sent form's answer says so; the others write nothing of it, and a value
    // that is not true reads as not sent.
    EXPECT_EQ(text.find("posted"), std::string::npos);
    MacTab sentTab = tabN(2, "https://a.test/sent", "Thanks");
    sentTab.posted = true;
    MacTabs sent({}, {sentTab}, idOf(2));
    EXPECT_NE(sent.encoded().find("\"posted\": true"), std::string::npos);
    EXPECT_EQ(MacTabs::decode(sent.encoded())->tabs()[0], sentTab);
    for (const char* value : {"false", "\"yes\"", "1", "null"}) {
        auto odd = MacTabs::decode(R"({"tabs":[{"id":")" + idOf(2).string() + R"(","url":"u","title":"","posted":)" + value + "}]}");
        // An odd posted value costs only the mark. The entry survives, unlike one whose title has
        // the wrong type.
        ASSERT_TRUE(odd && odd->tabs().size() == 1u) << value;
        EXPECT_FALSE(odd->tabs()[0].posted) << value;
    }

    // A favourite read without a home gets its address as home and writes it.
    auto read = MacTabs::decode(R"({"favorites":[{"id":")" + idOf(9).string() + R"(","url":"https://h.test/","title":""}]})");
    EXPECT_EQ(read->favorites()[0].home, "https://h.test/");
    EXPECT_NE(read->encoded().find("\"home\": \"https://h.test/\""), std::string::npos);
    // Escaped slashes read as any JSON escaping.
    auto slashes = MacTabs::decode(R"({"tabs":[{"id":")" + idOf(1).string() + R"(","url":"https:\/\/e.test\/","title":""}]})");
    EXPECT_EQ(slashes->tabs()[0].url, "https://e.test/");
    // Bytes that are not UTF-8 never stop the list from being written.
    MacTabs broken({}, {tabN(1, "https://a.test/\xff", "\xc3")}, idOf(1));
    auto written = MacTabs::decode(broken.encoded());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->tabs()[0].url, "https://a.test/\ufffd");
}

TEST(MacTabsFirstRun, FourFavouritesWithNewIds) {
    // Two separate calls are compared to show that the ids are made anew each time, not fixed in
    // the code.
    auto a = MacTabs::firstRun(), b = MacTabs::firstRun();
    ASSERT_EQ(a.favorites().size(), 4u);
    EXPECT_TRUE(a.tabs().empty());
    EXPECT_EQ(a.selected(), std::nullopt);
    EXPECT_NE(a.favorites()[0].id, b.favorites()[0].id);
    std::vector<std::string> titles;
    for (auto& f : a.favorites()) {
        EXPECT_EQ(f.home, f.url);
        titles.push_back(f.displayTitle());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"google.com", "youtube.com", "en.wikipedia.org", "github.com"}));
}

TEST(MacTabsHandles, FindFavouritesFirstAndIgnoreCase) {
    // Both ids begin with the same four hex digits, and a handle is "t" plus those digits in lower
    // case, so the two tabs share t3f2a and the search order decides which is found.
    auto id = *UUID::fromString("3F2A0000-0000-4000-8000-000000000001");
    auto twin = *UUID::fromString("3F2A0000-0000-4000-8000-000000000002");
    MacTabs tabs({}, {MacTab{id, "u", "", std::nullopt}, MacTab{twin, "v", "", std::nullopt}}, std::nullopt);
    EXPECT_EQ(tabs.tabs()[0].handle(), "t3f2a");
    EXPECT_EQ(tabs.tab(std::string_view("T3F2A"))->id, id);
    // Case is ignored but spaces are not trimmed, so a handle with a leading space finds nothing.
    EXPECT_FALSE(tabs.tab(std::string_view(" t3f2a")));
    // The favourite wins although the tab has the same handle, because favourites are searched
    // first.
    MacTabs withFav({MacTab{twin, "f", "", "f"}}, {MacTab{id, "u", "", std::nullopt}}, std::nullopt);
    EXPECT_EQ(withFav.tab(std::string_view("t3f2a"))->id, twin);
}

TEST(MacTabsAgentSummary, ListsTodayTabsThenFavourites) {
    MacTabs empty;
    EXPECT_EQ(empty.agentSummary(std::nullopt, {}), "Active tab: none\nTabs in this window:");

    auto task = MacTab{idOf(5), TaskAddress{idOf(100)}.url(), "Task", std::nullopt};
    std::string longTitle(70, 'x');
    std::string longURL = "https://l.test/" + std::string(200, 'p');
    MacTabs tabs({favN(9)}, {tabN(1, longURL, longTitle), task, tabN(2, "about:blank")}, std::nullopt);
    // The active tab comes from the argument, as this list has no selection. The task tab appears
    // on the active line but not in the list below it, even though it is among the agent's tabs.
    // Titles are cut at 60 characters and addresses at 120.
    std::string summary = tabs.agentSummary(idOf(5), {idOf(9), idOf(5)});
    std::string h1 = tabN(1).handle(), h2 = tabN(2).handle(), h5 = task.handle(), h9 = favN(9).handle();
    std::string expected = "Active tab: " + h5 + " \"Task\" " + task.url + "\nTabs in this window:\n- " + h1 + " \"" +
                           std::string(60, 'x') + "\" " + longURL.substr(0, 120) + "\n- " + h2 + " \"New Tab\" about:blank" +
                           "\nFavorites:\n- " + h9 + " \"site9.test\" https://site9.test/ [agent tab]";
    EXPECT_EQ(summary, expected);
    // Characters, not bytes, are counted.
    MacTabs accents({}, {tabN(3, "u", std::string(30, 'a') + "\u00e9\u00e9\u00e9\u00e9\u00e9" + std::string(40, 'b'))}, std::nullopt);
    auto line = accents.agentSummary(std::nullopt, {});
    EXPECT_NE(line.find(std::string(30, 'a') + "\u00e9\u00e9\u00e9\u00e9\u00e9" + std::string(25, 'b') + "\" u"), std::string::npos);
}

// The model is told a card number in a tab's title or address as dots, though the list cuts either
// short in the middle of one; ids in addresses, which the card check passes one time in ten, stay.
TEST(MacTabsAgentSummary, CardNumbersInTitlesAndAddressesReadAsDots) {
    const std::string dots = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    struct Case { std::string title, url, expected; };
    // Numbers have to be masked before the text is cut. In the second case the title limit of 60
    // falls inside the number, and a cut piece would no longer look like a card. In the last, 113
    // characters come before the number, so 7 of the 8 dots fit within 120, at 3 bytes each.
    for (const auto& c : std::vector<Case>{
             {"Paid with 4000056655665556", "https://pay.test/done", "\"Paid with " + dots + "\" https://pay.test/done"},
             {std::string(50, 't') + " 4000 0566 5566 5556", "https://pay.test/",
              "\"" + std::string(50, 't') + " " + dots + "\" https://pay.test/"},
             {"Feed", "https://social.example/feed?post=1873456789012345670",
              "\"Feed\" https://social.example/feed?post=1873456789012345670"},
             {"Pay", "https://pay.test/" + std::string(90, 'p') + "?card=4111+1111+1111+1111",
              "\"Pay\" https://pay.test/" + std::string(90, 'p') + "?card=" + dots.substr(0, 3 * 7)},
         }) {
        MacTabs tabs({}, {tabN(1, c.url, c.title)}, std::nullopt);
        const std::string summary = tabs.agentSummary(std::nullopt, {});
        EXPECT_NE(summary.find(tabN(1).handle() + " " + c.expected), std::string::npos) << summary;
    }
}

TEST(MacTabsFileTabs, ReuseRepointAndRename) {
    FileTabAddress latest{FileTabAddress::Source::made, idOf(100), idOf(200), std::nullopt};
    MacTabs tabs({}, {tabN(1)}, idOf(1));
    UUID opened = tabs.openFileTab(latest, "report.pdf", idOf(7));
    EXPECT_EQ(opened, idOf(7));
    EXPECT_EQ(tabs.tabs()[0].url, "morvane://made-file/" + idOf(100).string() + "/" + idOf(200).string());
    auto v3 = latest;
    v3.version = 3;
    // The same file at another version reuses the open tab: its address moves to version 3, while
    // the first title stays and the id offered here goes unused.
    EXPECT_EQ(tabs.openFileTab(v3, "other", idOf(8)), idOf(7));
    EXPECT_EQ(tabs.tabs().size(), 2u);
    EXPECT_EQ(tabs.tabs()[0].url, v3.url());
    EXPECT_EQ(tabs.tabs()[0].title, "report.pdf");
    auto attached = latest;
    attached.source = FileTabAddress::Source::attached;
    // An attached file is a different source from a made one, so it gets its own tab even with the
    // same chat and file ids. The search by file id below finds both.
    EXPECT_EQ(tabs.openFileTab(attached, "att", idOf(9)), idOf(9));
    EXPECT_EQ(tabs.fileTabs(idOf(200)), (std::vector<UUID>{idOf(9), idOf(7)}));
    tabs.renameFileTabs(idOf(200), "renamed");
    EXPECT_EQ(tabs.tab(idOf(7))->title, "renamed");

    auto otherFile = latest;
    otherFile.file = idOf(300);
    auto before = tabs;
    // A tab can be repointed only to the file it already shows. Another file, or a tab holding a
    // web page, leaves everything as it was.
    tabs.showFileTab(idOf(7), otherFile);
    tabs.showFileTab(idOf(1), latest);
    EXPECT_EQ(tabs, before);
    tabs.showFileTab(idOf(7), latest);
    EXPECT_EQ(tabs.tab(idOf(7))->url, latest.url());

    EXPECT_EQ(tabs.chat(idOf(7), {}), idOf(100));
    // An entry in the map takes precedence over the chat named in the file address.
    EXPECT_EQ(tabs.chat(idOf(7), {{idOf(7), idOf(555)}}), idOf(555));
    EXPECT_EQ(tabs.chat(idOf(1), {}), std::nullopt);
    EXPECT_EQ(tabs.chat(std::nullopt, {}), std::nullopt);
}

TEST(MacFileTabsAddress, DropsOnlyTheLatestVersion) {
    // The flag in each version, not the highest number, decides which is the latest. Version 4 is
    // dropped from the address when flagged and kept when no version is flagged.
    FileTabContent content{.versions = {{3, {}, false}, {4, {}, true}}};
    FileTabContent unmarked{.versions = {{3, {}, false}, {4, {}, false}}};
    struct Case { std::optional<std::int64_t> version; const FileTabContent* content; std::optional<std::int64_t> expected; };
    for (const auto& c : std::vector<Case>{
             {4, &content, std::nullopt},
             {3, &content, 3},
             {std::nullopt, &content, std::nullopt},
             {4, &unmarked, 4},
         }) {
        auto address = MacFileTabs::address(idOf(100), idOf(200), c.version, *c.content);
        EXPECT_EQ(address, (FileTabAddress{FileTabAddress::Source::made, idOf(100), idOf(200), c.expected}))
            << c.version.value_or(-1);
    }
}

TEST(MacTabsTasks, OpenOnceAndRenameTrimmed) {
    MacTabs tabs({}, {tabN(1)}, idOf(1));
    UUID t = tabs.openTask(idOf(100), "Plan", false, idOf(5));
    EXPECT_EQ(tabs.tabs()[0].url, "morvane://task/" + idOf(100).string());
    EXPECT_EQ(tabs.selected(), idOf(1));
    // The tab already open for this chat is selected and returned; the new title and id are
    // ignored.
    EXPECT_EQ(tabs.openTask(idOf(100), "Other", true, idOf(6)), t);
    EXPECT_EQ(tabs.selected(), t);
    EXPECT_EQ(tabs.tab(t)->title, "Plan");
    // A name that is blank once trimmed must not wipe the existing title.
    tabs.renameTask(idOf(100), "  \n ");
    EXPECT_EQ(tabs.tab(t)->title, "Plan");
    tabs.renameTask(idOf(100), "  Trip\n");
    EXPECT_EQ(tabs.tab(t)->title, "Trip");
    UUID s = tabs.openSettings(idOf(20));
    EXPECT_EQ(tabs.openSettings(idOf(21)), s);
    EXPECT_EQ(tabs.tab(s)->title, "Settings");
}

TEST(MacTabsTasks, FoundByTheChatTheAddressNamesFavouritesFirst) {
    UUID chat = idOf(100);
    // The address holds the chat id in lower case, so finding it shows that ids are compared as
    // values, not as text.
    auto lower = MacTab{idOf(7), "morvane://task/" + chat.lowercaseString(), "Fav", std::nullopt};
    auto upper = MacTab{idOf(8), TaskAddress{chat}.url(), "Later", std::nullopt};
    MacTabs tabs({lower}, {tabN(1), upper}, idOf(1));
    EXPECT_EQ(tabs.taskTab(chat), idOf(7));
    EXPECT_EQ(tabs.openTask(chat, "New", false, idOf(9)), idOf(7));
    EXPECT_EQ(tabs.tabs().size(), 2u);
    EXPECT_EQ(tabs.task(idOf(8)), TaskAddress{chat});
    EXPECT_EQ(tabs.task(idOf(1)), std::nullopt);
    EXPECT_EQ(tabs.task(idOf(55)), std::nullopt);
    EXPECT_EQ(tabs.task(std::nullopt), std::nullopt);
    EXPECT_EQ(tabs.selectedTask(), std::nullopt);
    tabs.select(idOf(7));
    EXPECT_EQ(tabs.selectedTask(), TaskAddress{chat});

    auto before = tabs;
    tabs.renameTask(idOf(101), "Nothing to rename");
    // The favourite is already called Fav once the spaces are trimmed. The second tab for the same
    // chat must keep its title Later, so the rename reaches only the tab that is found first.
    tabs.renameTask(chat, " Fav ");
    EXPECT_EQ(tabs, before);
    UUID other = tabs.openTask(idOf(101), "Second", false, idOf(10));
    EXPECT_EQ(tabs.tabs()[0].id, other);  // new task tabs go first among the tabs, never among favourites
    EXPECT_EQ(tabs.favorites().size(), 1u);
}
