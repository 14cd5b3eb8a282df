/*
 * Checks how sidebar items are read from and written to JSON, and the rules for titles, home
 * pages, subtitles and split icons. Most JSON tests splice fragments into `itemText` and decode
 * them through `read`, which turns a decoding error into a message to search; one test calls
 * `SidebarCoding` on the text directly. The written form is checked by reading it back and by a
 * Python script, so an error shared by our reader and writer would still show. The later tests
 * work on values in memory.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Sidebar/SidebarCoding.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"
#include "Tests/MorvaneCoreTests/Sidebar/PythonPeer.h"

using namespace morvane;

namespace {

const std::string itemID = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// An item whose fields are spliced in; `data` is the item's "data" object.
std::string itemText(const std::string& data, const std::string& extra = "") {
    // `extra` goes in behind the data object, so it has to bring its own leading comma.
    return R"({"id":")" + itemID + R"(","children":[],"isUnread":false,"createdAt":"2024-01-02T03:04:05Z","data":)" + data +
           extra + "}";
}

// Text that is no JSON and JSON that is no item both come back as an error text. Only
// `JsonDecodingError` is caught; another exception would fail the test itself.
std::expected<SidebarItem, std::string> read(const std::string& text) {
    auto json = parseJson(text);
    if (!json) return std::unexpected("not JSON");
    try {
        return json->get<SidebarItem>();
    } catch (const JsonDecodingError& error) {
        return std::unexpected(error.what());
    }
}

TabData readTab(const std::string& tabObject) {
    auto item = read(itemText(R"({"tab":{"_0":)" + tabObject + "}}"));
    EXPECT_TRUE(item.has_value()) << (item ? "" : item.error());
    // A failed read has already been reported above without stopping the test, so an empty tab is
    // returned and the caller's checks can go on.
    return item && item->tab() ? *item->tab() : TabData{};
}

}  // namespace

TEST(SidebarItemJson, TabKeysAreAllOptionalWithDerivedDefaults) {
    TabData empty = readTab("{}");
    EXPECT_EQ(empty, TabData{});
    EXPECT_FALSE(empty.faviconKey);

    TabData derived = readTab(R"({"url":"https://Example.COM/a"})");
    // Without its own keys, a tab takes `savedURL` from `url` and `faviconKey` from the host. Keys
    // that are given win, as `kept` shows, and a `url` without a host yields no favicon key.
    EXPECT_EQ(derived.savedURL, "https://Example.COM/a");
    EXPECT_EQ(derived.faviconKey, "Example.COM");  // the host as read, not lower-cased

    TabData kept = readTab(R"({"url":"https://a.com","savedURL":"https://b.com","faviconKey":"k","muted":true})");
    EXPECT_EQ(kept.savedURL, "https://b.com");
    EXPECT_EQ(kept.faviconKey, "k");
    EXPECT_TRUE(kept.muted);
    EXPECT_FALSE(readTab(R"({"url":"not an address"})").faviconKey);
}

TEST(SidebarItemJson, StrictWhereTheFormSaysSo) {
    struct Case {
        // `error` is only a part to look for in the message, often the name of the key at fault.
        std::string text, error;  // an empty error: the read succeeds
    };
    const std::string pinned = R"({"container":{"_0":{"pinned":{"spaceID":")" + itemID + R"("}}}})";
    // Only known kinds count towards the one key allowed in "data": tab with folder is two and
    // "other" alone is none, so both fail, while "other" beside folder is ignored. Null stands for
    // absent in the optional `tabGroup` and `parentID`, but not in `children`, which is required.
    // Ids read in either case, and a tab's time may not carry a fraction of a second.
    for (const auto& c : std::vector<Case>{
             {itemText(R"({"tab":{"_0":{}},"folder":{}})"), "Invalid number of keys found, expected one."},
             {itemText(R"({"other":{}})"), "Invalid number of keys found, expected one."},
             {itemText(R"({"folder":{},"other":1})"), ""},
             {itemText(R"({"folder":[]})"), "must be an object"},
             {itemText(R"({"tab":{}})"), "_0"},
             {itemText(R"({"container":{"_0":{"other":{}}}})"), "No container kind"},
             {itemText(R"({"container":{"_0":{"pinned":{}}}})"), "spaceID"},
             {itemText(R"({"container":{"_0":{"today":{"spaceID":"nope"}}}})"), "spaceID"},
             {itemText(pinned), ""},
             {itemText(R"({"split":{"_0":{"orientation":"diagonal"}}})"), "diagonal"},
             {itemText(R"({"split":{"_0":{"widthFactors":{"nope":0.5}}}})"), "widthFactors"},
             {itemText(R"({"tab":{"_0":{"muted":"yes"}}})"), "muted"},
             {itemText(R"({"tab":{"_0":{"timeLastActiveAt":"2024-01-02T03:04:05.5Z"}}})"), "timeLastActiveAt"},
             {itemText(R"({"folder":{}})", R"(,"title":5)"), "title"},
             {itemText(R"({"folder":{}})", R"(,"folderSymbol":"sun")"), "sun"},
             {itemText(R"({"folder":{}})", R"(,"folderIcon":"White")"), "White"},
             {itemText(R"({"folder":{}})", R"(,"tabGroup":null,"parentID":null)"), ""},
             {itemText(R"({"folder":{}})", R"(,"pluginFolder":7)"), "live folder"},
             {R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","children":[],"isUnread":false,"createdAt":"2024-01-02T03:04:05Z","data":{"folder":{}}})", ""},
             {R"({"id":")" + itemID + R"(","children":[],"createdAt":"2024-01-02T03:04:05Z","data":{"folder":{}}})", "isUnread"},
             {R"({"id":")" + itemID + R"(","children":null,"isUnread":false,"createdAt":"2024-01-02T03:04:05Z","data":{"folder":{}}})", "children"},
             {R"({"id":")" + itemID + R"(","children":["x"],"isUnread":false,"createdAt":"2024-01-02T03:04:05Z","data":{"folder":{}}})", "children"},
         }) {
        auto item = read(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(item.has_value()) << c.text << ": " << (item ? "" : item.error());
        } else {
            // Has to stop the test: calling `error()` on a result that holds an item is undefined.
            ASSERT_FALSE(item.has_value()) << c.text;
            EXPECT_NE(item.error().find(c.error), std::string::npos) << c.text << ": " << item.error();
        }
    }
}

// Ids, dates and a tab's texts are read straight from the text when plain; written with escapes
// they read the same, and a text of an id's or a date's length that is not one still fails for
// its key. A key given again replaces the whole text, also with a shorter, escaped one.
TEST(SidebarItemJson, EscapedIdsDatesAndTextsReadAsPlainOnes) {
    const std::string id = R"("\u0036F9619FF-8B86-D011-B42D-00C04FC964\u0046F")";
    const std::string parent = "\"" + itemID + "\"";
    struct Case {
        std::string text, error;  // an empty error: the item reads with the plain values
    };
    const auto tabText = [](const std::string& tab) { return itemText(R"({"tab":{"_0":)" + tab + "}}"); };
    const std::string item = R"({"id":)" + id + R"(,"parentID":)" + parent + R"(,"children":[)" + id + "," + parent +
                             R"(],"isUnread":false,"createdAt":"2024-01-02T03:04:05\u005A","data":{"folder":{}}})";
    // The broken ids come close to passing: one has 36 characters but ends in G, one fills 36
    // places only if the backslash is counted, and one has é as its 36th character. The `parentID`
    // is one character short. The broken dates have the right length but end in Y or a quote, or
    // have a space where the T belongs.
    for (const auto& c : std::vector<Case>{
             {item, ""},
             {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FG","children":[],"isUnread":false,"createdAt":"2024-01-02T03:04:05Z","data":{"folder":{}}})", "\"id\""},
             {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC96\"F","children":[],"isUnread":false,"createdAt":"2024-01-02T03:04:05Z","data":{"folder":{}}})", "\"id\""},
             {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964F\u00e9","children":[],"isUnread":false,"createdAt":"2024-01-02T03:04:05Z","data":{"folder":{}}})", "\"id\""},
             {itemText(R"({"folder":{}})", R"(,"parentID":"6F9619FF-8B86-D011-B42D-00C04FC964F")"), "\"parentID\""},
             {itemText(R"({"folder":{}})", R"(,"parentID":6)"), "\"parentID\""},
             {R"({"id":")" + itemID + R"(","children":[],"isUnread":false,"createdAt":"2024-01-02T03:04:05Y","data":{"folder":{}}})", "unreadable date for key \"createdAt\""},
             {R"({"id":")" + itemID + R"(","children":[],"isUnread":false,"createdAt":"2024-01-02T03:04:05\"","data":{"folder":{}}})", "unreadable date for key \"createdAt\""},
             {tabText(R"({"timeLastActiveAt":"2024-01-02\u005403:04:05Z"})"), ""},
             {tabText(R"({"timeLastActiveAt":"2024-01-02 03:04:05Z"})"), "timeLastActiveAt"},
         }) {
        try {
            // This reader takes the text itself, without building a `Json` first as `read` does,
            // so the escapes are its own to handle.
            const SidebarItem read = SidebarCoding::readItem(c.text);
            EXPECT_TRUE(c.error.empty()) << c.text;
            EXPECT_EQ(read.id.string(), itemID) << c.text;
            EXPECT_EQ(read.createdAt, ISO8601::date("2024-01-02T03:04:05Z")) << c.text;
            if (read.tab()) {
                EXPECT_EQ(read.tab()->timeLastActiveAt, ISO8601::date("2024-01-02T03:04:05Z")) << c.text;
            }
            if (read.parentID) {
                EXPECT_EQ(read.children, (std::vector<UUID>{read.id, *read.parentID})) << c.text;
            }
        } catch (const JsonDecodingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.text << ": " << e.what();
            // Needed beside the search above, because an empty `error` is found in every message;
            // without it, a plain item that failed to read would pass.
            EXPECT_FALSE(c.error.empty()) << c.text << ": " << e.what();
        }
    }

    const TabData texts = SidebarCoding::readTab(R"({"url":"https://long.example/aaaaaaaaaaaaaaaaaaaaaaaa","url":"https:\/\/b.example\/a\u0062",)"
                                                 R"("savedTitle":"a\"b","homeTitle":"plain","homeTitle":"x\ny","faviconKey":"k","faviconKey":null,)"
                                                 R"("tileColor":null,"liveSubtitle":"\ud83c\udf31","savedURL":null})");
    EXPECT_EQ(texts.url, "https://b.example/ab");
    EXPECT_EQ(texts.savedURL, texts.url);  // null is absent: derived from the address
    EXPECT_EQ(texts.savedTitle, "a\"b");
    EXPECT_EQ(texts.homeTitle, "x\ny");
    EXPECT_EQ(texts.faviconKey, "b.example");
    EXPECT_EQ(texts.tileColor, std::nullopt);
    EXPECT_EQ(texts.liveSubtitle, "\xf0\x9f\x8c\xb1");
}

TEST(SidebarItemJson, FavoritesWithoutSpaceAreSharedAndWrittenSo) {
    auto item = read(itemText(R"({"container":{"_0":{"favorites":{}}}})"));
    ASSERT_TRUE(item) << item.error();
    ASSERT_TRUE(item->container());
    // The missing space is filled in while reading, so the item is written with a `spaceID` it did
    // not have before.
    EXPECT_EQ(item->container()->spaceID, ContainerKind::sharedFavoritesSpaceID);
    EXPECT_EQ(Json(*item)["data"]["container"]["_0"]["favorites"]["spaceID"], "00000000-0000-0000-0000-000000000000");
}

TEST(SidebarItemJson, LiveFolderReadsPluginFirstAndIsWrittenBySource) {
    auto both = read(itemText(R"({"folder":{}})", R"(,"pluginFolder":{"source":"plugin"},"liveFolder":{"source":"gitlab"})"));
    ASSERT_TRUE(both) << both.error();
    ASSERT_TRUE(both->liveFolder);
    // With both keys present, `pluginFolder` is the one used, whatever `liveFolder` says.
    EXPECT_EQ(both->liveFolder->source, LiveFolderSource::plugin);
    Json written = *both;
    EXPECT_TRUE(written.contains("pluginFolder"));
    EXPECT_FALSE(written.contains("liveFolder"));

    // The key is chosen from `source` at the time of writing. Changing that one field moves the
    // same data to the other key, and only one of the two is written.
    both->liveFolder->source = LiveFolderSource::gitlab;
    written = *both;
    EXPECT_TRUE(written.contains("liveFolder"));
    EXPECT_FALSE(written.contains("pluginFolder"));
}

// A live folder's fetch time and its plug-in items' times are in the document's date form, and
// the numbers written before still read.
TEST(SidebarItemJson, LiveFolderDatesAreTheDocumentsDates) {
    // The first item has dates as text, with an offset and a fraction; the second has a number and
    // a word that is no date.
    const std::string plugin =
        R"(,"pluginFolder":{"source":"plugin","lastFetch":"2025-03-04T09:26:00Z","plugin":{"id":"reviews","settings":{},"filters":[],)"
        R"("state":{},"sessionOrigins":[],"snapshot":{"preservedGroups":[],"items":[)"
        R"({"id":"1","url":"https://e.example/1","title":"One","createdAt":"2025-03-01T08:00:00.250+01:00","updatedAt":"2025-03-02T00:00:00Z"},)"
        R"({"id":"2","url":"https://e.example/2","title":"Two","createdAt":100,"updatedAt":"soon"}],"actions":[]}}})";
    auto read1 = read(itemText(R"({"folder":{}})", plugin));
    ASSERT_TRUE(read1) << read1.error();
    const LiveFolderData& live = *read1->liveFolder;
    EXPECT_EQ(live.lastFetch, ISO8601::date("2025-03-04T09:26:00Z"));
    ASSERT_TRUE(live.plugin && live.plugin->snapshot);
    const auto& items = live.plugin->snapshot->items;
    ASSERT_EQ(items.size(), 2u);
    // 08:00 at +01:00 is 07:00 UTC, and the quarter second is dropped.
    EXPECT_EQ(items[0].createdAt, ISO8601::date("2025-03-01T07:00:00Z"));  // whole seconds, as the document keeps them
    EXPECT_EQ(items[0].updatedAt, ISO8601::date("2025-03-02T00:00:00Z"));
    EXPECT_EQ(items[1].createdAt, dateFromReferenceSeconds(100));
    EXPECT_EQ(items[1].updatedAt, std::nullopt);  // a decoration it cannot read is dropped

    const Json written = *read1;
    EXPECT_EQ(written["pluginFolder"]["lastFetch"], "2025-03-04T09:26:00Z");
    EXPECT_EQ(written["pluginFolder"]["plugin"]["snapshot"]["items"][0]["createdAt"], "2025-03-01T07:00:00Z");
    // The 100 counted seconds from the start of 2001, so it comes out as 00:01:40 on that day.
    // Numbers are read but dates are written as text.
    EXPECT_EQ(written["pluginFolder"]["plugin"]["snapshot"]["items"][1]["createdAt"], "2001-01-01T00:01:40Z");
    auto again = read(encodeJson(written));
    ASSERT_TRUE(again) << again.error();
    // The dates are in the written form by now, so a second pass must change nothing.
    EXPECT_EQ(Json(*again), written);

    auto numbered = read(itemText(R"({"folder":{}})", R"(,"liveFolder":{"source":"gitlab","lastFetch":800000000})"));
    ASSERT_TRUE(numbered) << numbered.error();
    EXPECT_EQ(numbered->liveFolder->lastFetch, dateFromReferenceSeconds(800'000'000));
    // `lastFetch` is stricter than the items' times: a word, a boolean or a thirteenth month
    // refuses the whole item, where "soon" above was merely dropped.
    for (const char* broken : {R"("yesterday")", "true", R"("2025-13-01T00:00:00Z")"}) {
        auto refused = read(itemText(R"({"folder":{}})", std::string(R"(,"liveFolder":{"source":"gitlab","lastFetch":)") + broken + "}"));
        EXPECT_FALSE(refused) << broken;
    }
}

// Python reads what we write: upper-case ids, whole-second UTC dates, absent fields left out,
// the "_0" wrapper; and what we write reads back equal.
TEST(SidebarItemJson, WrittenFormReadsInPythonAndBack) {
    MORVANE_REQUIRE_PYTHON();
    const Date when = *ISO8601::date("2024-01-02T03:04:05Z");
    SidebarItem item = SidebarItem::tab("https://example.com/x", "Example", UUID::random(), when);
    // The only time here with a fraction. It has to vanish in writing, since a tab's time with a
    // fraction is refused on reading.
    item.tab()->timeLastActiveAt = when + std::chrono::milliseconds(700);
    item.tab()->referrerID = UUID::random();
    item.children = {UUID::random()};
    SidebarItem split = SidebarItem::split(item.id, when);
    split.split()->widthFactors = {{item.id, 0.25}};
    split.split()->orientation = SplitOrientation::vertical;

    // Reads one item per line, so the encoded JSON must not contain line breaks. Besides the
    // item's own ids, it picks out each tab value that is a text of 36 characters, which is how
    // `referrerID` gets checked for upper case.
    const std::string script = R"(
import json, re, sys
for line in open(sys.argv[1]):
    d = json.loads(line)
    ids = [d["id"], d.get("parentID")] + d["children"]
    ids = [i for i in ids if i] + [v for v in d["data"].get("tab", {}).get("_0", {}).values() if isinstance(v, str) and len(v) == 36]
    print(all(re.fullmatch(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}", i) for i in ids),
          d["createdAt"], sorted(d["data"].keys()), sorted(d["data"][list(d["data"])[0]]["_0"].keys()), "title" in d)
)";
    const std::string out = PythonPeer::run(script, encodeJson(Json(item)) + "\n" + encodeJson(Json(split)) + "\n");
    // The key lists are exact, so a new field that is written by default will fail here. `muted`
    // is written even when false, while an unset `homeTitle`, emoji or symbol is left out.
    EXPECT_EQ(out,
              "True 2024-01-02T03:04:05Z ['tab'] ['faviconKey', 'muted', 'referrerID', 'savedTitle', 'savedURL', 'timeLastActiveAt', 'url'] False\n"
              "True 2024-01-02T03:04:05Z ['split'] ['orientation', 'widthFactors'] False\n");

    auto back = read(encodeJson(Json(split)));
    ASSERT_TRUE(back) << back.error();
    // The split can be compared whole because its times are whole seconds. The tab below lost 700
    // milliseconds in writing, so only its time is compared, with the shortened value.
    EXPECT_EQ(*back, split);
    auto tabBack = read(encodeJson(Json(item)));
    ASSERT_TRUE(tabBack) << tabBack.error();
    EXPECT_EQ(tabBack->tab()->timeLastActiveAt, when);  // written without the fraction
}

TEST(SidebarItem, DisplayTitleTakesTheFirstRuleThatApplies) {
    const Date now{};
    struct Case {
        SidebarItem item;
        std::string expected;
    };
    auto named = [](SidebarItem item, std::optional<std::string> title) {
        item.title = std::move(title);
        return item;
    };
    // Reaches into the tab data without a check, so it may only be given tab items.
    auto saved = [](SidebarItem item, std::string title) {
        item.tab()->savedTitle = std::move(title);
        return item;
    };
    // For tabs the order is: an empty or "about:blank" address gives "New Tab" even with a saved
    // title; then comes the saved title, then the host as written, and last the address itself.
    // The blank address is matched exactly, so "About:blank" falls through to the end, as it has
    // no host. Folders and containers fall back to "Untitled", splits to "Split View".
    for (const auto& c : std::vector<Case>{
             {SidebarItem::folder("", std::nullopt, now), "Untitled"},
             {SidebarItem::folder("Work", std::nullopt, now), "Work"},
             {SidebarItem::split(std::nullopt, now), "Split View"},
             {named(SidebarItem::split(std::nullopt, now), "Pair"), "Pair"},
             {SidebarItem::container(ContainerKind::today(UUID::random()), UUID::random(), now), "Untitled"},
             {SidebarItem::tab("about:blank", "Saved", std::nullopt, now), "New Tab"},
             {SidebarItem::tab("", "", std::nullopt, now), "New Tab"},
             {SidebarItem::tab("About:blank", "", std::nullopt, now), "About:blank"},
             {SidebarItem::tab("https://www.Example.com/a", "", std::nullopt, now), "www.Example.com"},
             {saved(SidebarItem::tab("https://example.com/a", "", std::nullopt, now), "Page"), "Page"},
             {SidebarItem::tab("notes", "", std::nullopt, now), "notes"},
         }) {
        EXPECT_EQ(c.item.displayTitle(), c.expected);
    }
    EXPECT_TRUE(SidebarItem::tab("about:blank", "", std::nullopt, now).isEmptyTab());
    EXPECT_FALSE(SidebarItem::tab("About:blank", "", std::nullopt, now).isEmptyTab());
    EXPECT_TRUE(SidebarItem::tabGroupFolder("G", std::nullopt, now).isTabGroup());
}

TEST(TabData, HomeAndTitleRules) {
    TabData tab("https://home.example/", "Home");
    // `noteTitle` sets the saved title each time here, but the home title only while the tab is at
    // its home address and the title is not empty.
    tab.noteTitle("Home page", true);
    EXPECT_EQ(tab.homeTitle, "Home page");
    tab.noteTitle("", true);  // an empty title never becomes the home title
    EXPECT_EQ(tab.savedTitle, "");
    EXPECT_EQ(tab.homeTitle, "Home page");

    tab.url = "https://home.example/deep";
    tab.noteTitle("Deep", true);  // away from home: the home title stays
    EXPECT_EQ(tab.homeTitle, "Home page");

    // Already at home, so `returnHome` must do nothing at all: the stale favicon key stays, and so
    // does "Deep" as saved title. It works on a copy so that `tab` is still away from home for the
    // next step.
    TabData atHome = tab;
    atHome.url = atHome.savedURL;
    atHome.faviconKey = "stale";
    TabData unchanged = atHome;
    atHome.returnHome();
    EXPECT_EQ(atHome, unchanged);

    tab.faviconKey = "other.example";
    tab.returnHome();
    // Going home restores the address together with the title noted there, so "Deep" does not stay
    // on the home page.
    EXPECT_EQ(tab.url, "https://home.example/");
    EXPECT_EQ(tab.savedTitle, "Home page");
    EXPECT_EQ(tab.faviconKey, "home.example");  // moved host: the new address's key

    tab.url = "https://new.example/x";
    // The new home has no title yet. Keeping "Home page" would give the new address the old page's
    // title on the next return home.
    tab.savedTitle = "";
    tab.makeCurrentPageHome();
    EXPECT_EQ(tab.savedURL, "https://new.example/x");
    EXPECT_FALSE(tab.homeTitle);
}

TEST(TabData, SidebarSubtitle) {
    struct Case {
        std::string url;
        std::optional<std::string> live;
        bool developer;
        std::optional<std::string> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"http://www.dev.www.example.com:8080/a", std::nullopt, true, "dev.example.com:8080"},
             {"https://example.com", "PR 12", true, "example.com"},
             {"https://github.com/a/b/pull/1", "PR 12", false, "PR 12"},
             {"https://gitlab.com/a/b", "MR 3", false, std::nullopt},
             {"https://github.com/a", std::nullopt, false, std::nullopt},
             {"not an address", "PR 1", true, std::nullopt},
         }) {
        TabData tab(c.url, "");
        tab.liveSubtitle = c.live;
        EXPECT_EQ(tab.sidebarSubtitle(c.developer), c.expected) << c.url;
    }
}

TEST(SplitData, IconThroughEmojiAndSymbol) {
    SplitData split;
    split.emoji = "🌱";
    split.symbol = "star";
    // Both fields are set directly here, which `setIcon` does not do; the symbol then wins over
    // the emoji.
    EXPECT_EQ(split.icon(), SpaceIcon::symbol("star"));
    // An empty emoji clears both fields, unlike an empty symbol, which is kept as a value although
    // `icon()` reports none for it.
    split.setIcon(SpaceIcon::emoji(""));
    EXPECT_FALSE(split.emoji);
    EXPECT_FALSE(split.symbol);
    split.setIcon(SpaceIcon::symbol(""));
    EXPECT_EQ(split.symbol, "");  // an empty symbol is stored too
    EXPECT_EQ(split.icon(), SpaceIcon::none());
    // A split has no field for an image, so setting one clears both, including the empty symbol
    // stored just before.
    split.setIcon(SpaceIcon::image("png"));
    EXPECT_FALSE(split.emoji);
    EXPECT_FALSE(split.symbol);
}
