/*
 * Exercises a bounded, newest-first store of synced sidebar documents, first in memory and then as
 * JSON text. The cases fill a history through remember, ask it for the base that a manifest's
 * parent ids lead to, and pass it through encode and decode. An entry may carry settings and
 * boards next to its document, and lookups have to tell an entry without boards from one with an
 * empty list. The decoding cases join raw literals with the output of SidebarDocument's own
 * encode, so a change to the document format reaches them too.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sync/SyncHistory.h"
#include "SyncFixture.h"

using namespace morvane;
using SyncFixture::now;

namespace {

// The first space's title is the mark by which the cases tell which remembered document came back.
SidebarDocument documentNamed(const std::string& title) {
    SidebarDocument doc = SidebarDocument::fresh(now);
    doc.spaces[0].setTitle(title);
    return doc;
}

// An absent list and an empty one are different inputs to the lookups, which is why both
// parameters are optional vectors.
SyncManifest withParents(std::optional<std::vector<UUID>> parents, std::optional<std::vector<UUID>> easelParents = std::nullopt) {
    SyncManifest m;
    m.parentIDs = std::move(parents);
    m.easelParentIDs = std::move(easelParents);
    return m;
}

// Board and item get new random ids on each call, so a case that compares boards has to keep the
// one it stored.
Easel board() {
    return Easel(UUID::random(), "Board", {Easel::Item(UUID::random(), Easel::Text{"hi", 12}, {1, 2, 30, 40})});
}

}  // namespace

TEST(SyncHistory, RemembersTheNewestEightOnce) {
    SyncHistory history;
    std::vector<UUID> ids(9);
    for (auto& id : ids) id = UUID::random();
    history.remember(ids[0], documentNamed("old"));
    for (std::size_t i = 1; i < 9; ++i) history.remember(ids[i], documentNamed(std::to_string(i)));
    // Nine ids meet eight places: the reversed range runs from ids[8] down to ids[1].
    EXPECT_EQ(history.ids(), (std::vector<UUID>(ids.rbegin(), ids.rbegin() + 8)));  // ids[0] pushed out

    // ids[3] sits at index 5 by now. Remembering it again moves it to the front with the new
    // document, and as the size stays at eight no other entry is pushed out.
    history.remember(ids[3], documentNamed("again"));
    EXPECT_EQ(history.entries.size(), 8u);
    const auto held = history.ids();
    EXPECT_EQ(held.front(), ids[3]);
    EXPECT_EQ(std::count(held.begin(), held.end(), ids[3]), 1);
    EXPECT_EQ(history.document(ids[3])->spaces[0].title(), "again");
    EXPECT_EQ(history.document(std::nullopt), nullptr);
    EXPECT_EQ(history.document(ids[0]), nullptr);
}

TEST(SyncHistory, BasesComeFromTheFirstRememberedParent) {
    const UUID p1 = UUID::random(), p2 = UUID::random(), p3 = UUID::random(), missing = UUID::random();
    AppSettings settings;
    settings.shareUsageStats = true;
    const std::vector<Easel> boards{board()};
    SyncHistory history;
    history.remember(p1, documentNamed("p1"));
    history.remember(p2, documentNamed("p2"), settings, boards);  // newer, with settings and boards
    // An empty list, unlike p1's missing one, makes this an entry that holds boards.
    history.remember(p3, documentNamed("p3"), std::nullopt, std::vector<Easel>{});

    EXPECT_EQ(history.base(withParents(std::nullopt)), nullptr);
    EXPECT_EQ(history.base(withParents(std::vector<UUID>{})), nullptr);
    // An unknown parent is skipped; it does not end the search.
    EXPECT_EQ(history.base(withParents(std::vector<UUID>{missing, p2}))->spaces[0].title(), "p2");
    // The manifest's order decides, not the age of the entries: p2 is newer, yet p1 is named
    // first.
    EXPECT_EQ(history.base(withParents(std::vector<UUID>{p1, p2}))->spaces[0].title(), "p1");
    // The base entry holds no settings: none, though p2's entry has some.
    EXPECT_EQ(history.baseSettings(withParents(std::vector<UUID>{p1, p2})), nullptr);
    EXPECT_EQ(*history.baseSettings(withParents(std::vector<UUID>{p2, p1})), settings);
    // Easel parents are tried on until one holds boards (an empty list counts as held).
    EXPECT_EQ(*history.baseEasels(withParents(std::nullopt, std::vector<UUID>{missing, p1, p2})), boards);
    // p3's empty list ends the search, so p2's board is not reached.
    EXPECT_TRUE(history.baseEasels(withParents(std::nullopt, std::vector<UUID>{p3, p2}))->empty());
    // Plain parents do not stand in for easel parents, even though p2 holds boards.
    EXPECT_EQ(history.baseEasels(withParents(std::vector<UUID>{p2})), nullptr);

    EXPECT_TRUE(history.remembers(boards[0].id));
    EXPECT_FALSE(history.remembers(UUID::random()));
    // Newest first; p1 is left out because it was remembered without a board list.
    EXPECT_EQ(history.easelIDs(), (std::vector<UUID>{p3, p2}));
}

TEST(SyncHistory, JSONRoundTripsAndWritesOnlyWhatIsThere) {
    SyncHistory history;
    AppSettings settings;
    settings.askedToShare = true;
    history.remember(UUID::random(), documentNamed("a"));
    history.remember(UUID::random(), documentNamed("b"), settings, std::vector<Easel>{board(), board()});
    const std::string text = history.encode();
    EXPECT_EQ(SyncHistory::decode(text), history);

    const Json json = Json::parse(text);
    ASSERT_EQ(json.size(), 1u);
    // Index 1 is the older "a", since remembering "b" put it in front.
    EXPECT_EQ(json["entries"][1].size(), 2u);  // only "id" and "document"
    EXPECT_EQ(json["entries"][1]["id"], history.entries[1].id.string());
    EXPECT_EQ(json["entries"][0]["easels"].size(), 2u);
    EXPECT_EQ(SyncHistory::decode(R"({"entries":[]})"), SyncHistory{});
}

TEST(SyncHistory, DecodingIsStrict) {
    const std::string id = UUID::random().string();
    const std::string doc = documentNamed("d").encode();
    // Left without its closing brace so that a case can append more keys; whoever uses it adds the
    // brace. Dropping its first character instead lets a case put a key in front.
    const std::string good = R"({"id":")" + id + R"(","document":)" + doc;
    // null reads as absent for the optional keys
    auto read = SyncHistory::decode(R"({"entries":[)" + good + R"(,"settings":null,"easels":null}]})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_FALSE(read->entries[0].settings);
    EXPECT_FALSE(read->entries[0].easels);

    // A range-for over a braced list deduces one element type, so the plain literals are wrapped
    // in std::string to match the joined ones.
    for (const std::string& bad : {
             std::string("[]"), std::string("{}"), std::string(R"({"entries":{}})"), std::string(R"({"entries":null})"),
             R"({"entries":[{"document":)" + doc + "}]}",                       // no id
             R"({"entries":[{"id":"nope","document":)" + doc + "}]}",           // not a UUID
             R"({"entries":[{"id":")" + id + R"("}]})",                         // no document
             R"({"entries":[{"id":")" + id + R"(","document":{"version":1}}]})",  // a broken document
             R"({"entries":[)" + good + R"(,"settings":[]}]})",                 // settings of the wrong form
             R"({"entries":[)" + good + R"(,"easels":{}}]})",                   // easels not a list
             R"({"entries":[)" + good + R"(,"easels":[{"title":"x"}]}]})",      // a broken board
             R"({"entries":[)" + good + "},7]}",                                // one bad entry fails all
             std::string(R"({"entries":[],"other":[1,]})"),                                // text that is not JSON anywhere
             R"({"entries":[)" + good + R"(,"other":{"a"}}]})",
             R"({"entries":[{"id":[1,],)" + good.substr(1) + "}]}",             // a broken value read over
             R"({"entries":[)" + good + R"(,"document":{"version":1}}]})",     // the last of two documents counts
             R"({"entries":[)" + good + R"(,"settings":{"a":tru}}]})",
         }) {
        auto result = SyncHistory::decode(bad);
        // A non-fatal failure, so one text that wrongly reads does not hide the results of those
        // after it.
        if (result) ADD_FAILURE() << "read: " << bad.substr(0, 80);
        else EXPECT_FALSE(result.error().empty());
    }
}

// Read in one pass as the JSON parser reads it: a key given twice counts the last time, and an
// earlier one need only be JSON; each fault is said in the readers' style.
TEST(SyncHistory, DecodingReadsRepeatedKeysAsTheParserDoesAndSaysWhatIsWrong) {
    const UUID id = UUID::random();
    const SidebarDocument named = documentNamed("last");
    const std::string doc = named.encode();
    // Both keys appear twice, and the first value of either would fail the entry if it counted.
    // The outer text does the same with "entries":7.
    const std::string entry = R"({"id":"nope","document":{"version":1},"id":")" + id.string() + R"(","document":)" + doc + "}";
    auto read = SyncHistory::decode(R"({"entries":7,"entries":[)" + entry + "]}");
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->entries.size(), 1u);
    EXPECT_EQ(read->entries[0].id, id);
    EXPECT_EQ(read->entries[0].document, named);

    // A document carried three levels deep nests as deep as it may on its own.
    const std::string deep = R"({"extra":)" + std::string(500, '[') + std::string(500, ']') + "," + doc.substr(1);
    // The arrays reach 500 levels, 501 with the document's own object. The history object, its
    // list and the entry add three more, so the reader has to get through 504.
    EXPECT_TRUE(SyncHistory::decode(R"({"entries":[{"id":")" + id.string() + R"(","document":)" + deep + "}]}"));

    const std::string good = R"({"id":")" + id.string() + R"(","document":)" + doc + "}";
    // The messages are compared word for word. Broken syntax is reported ahead of what an entry
    // lacks: the text with "tru" has no document either, yet is called not JSON. Entries are
    // numbered from 1, so the second of two is "Entry 2", and a document's own fault is quoted
    // inside the entry's message.
    for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
             {"[]", "The sync history is not a JSON object."},
             {"{", "The sync history is not JSON."},
             {R"({"entries":[)" + good + R"(],"other":[1,]})", "The sync history is not JSON."},
             {R"({"entries":[{"id":")" + id.string() + R"(","settings":{"a":tru}}]})", "The sync history is not JSON."},
             {R"({"entries":null})", "The sync history has no list of entries."},
             {R"({"entries":[)" + good + R"(,{"document":)" + doc + "}]}", "Entry 2 of the sync history cannot be read: it has no id."},
             {R"({"entries":[{"id":")" + id.string() + R"(","document":{"version":1}}]})",
              "Entry 1 of the sync history cannot be read: its document cannot be read: missing key \"spaceOrder\"."},
         }) {
        auto result = SyncHistory::decode(text);
        ASSERT_FALSE(result) << text.substr(0, 80);
        EXPECT_EQ(result.error(), error) << text.substr(0, 80);
    }
}
