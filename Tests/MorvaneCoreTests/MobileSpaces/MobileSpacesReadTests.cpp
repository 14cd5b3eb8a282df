/*
 * Tests the phone's reading of the sidebar document that the desktop writes. The tests encode a
 * known document, damage its JSON in one place, read it again through MobileSpaces::document and
 * compare with what should be left. The read fails as a whole only when the text is not JSON or
 * one of its two lists is missing. Below that level each value falls back by itself: to a default,
 * to a reduced folder or split, or to being dropped. The last test repeats this with random damage
 * and then walks the result.
 */
#include <gtest/gtest.h>

#include <random>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/MobileSpaces/MobileSpaces.h"
#include "Tests/MorvaneCoreTests/MobileSpaces/SidebarFixture.h"

using namespace morvane;

namespace {

const Date t0 = *ISO8601::date("2026-03-01T10:00:00Z");

// One space holding a folder with a tab, a split and a tab in Today, as the desktop writes it.
struct Synced : test::SidebarFixture {
    // The order of these calls fixes the positions used in the tests below: the space's containers
    // come first, then "Reading" at 3, its tab at 4 and the split at 5. Adding an item earlier
    // would shift them all.
    Synced() {
        at = t0;
        const Space& s = space("Personal");
        const UUID reading = folder(s.pinnedContainerID, "Reading");
        item(reading).folderSymbol = FolderSymbol{};
        tab(reading, "https://example.com/a", "A");
        split(s.pinnedContainerID);
        tab(s.todayContainerID, "https://example.org/t", "T");
        d.profiles = std::vector<BrowserProfile>{{UUID::random(), "Work"}};
    }
    const Space& firstSpace() const { return d.spaces[0]; }
    // Goes through the real encoder, so the tests damage the same layout the reader meets.
    Json json() const { return Json::parse(d.encode()); }
};

std::optional<SidebarDocument> read(const Json& j) { return MobileSpaces::document(j.dump()); }

// Returns a reference into the document, so an edit through it changes the document itself. A
// title that is not there throws, so a test cannot carry on with nothing changed.
Json& itemNamed(Json& doc, std::string_view title) {
    for (auto& item : doc["items"])
        if (item.contains("title") && item["title"] == title) return item;
    throw std::runtime_error("no such item");
}

}  // namespace

TEST(MobileSpacesRead, ReadsWhatTheDesktopWritesAndRefusesOnlyAMissingList) {
    Synced s;
    s.d.defaultProfileName = "Mine";
    auto back = MobileSpaces::document(s.d.encode());
    ASSERT_TRUE(back);
    SidebarDocument expected = s.d;
    // The expected value differs from what was written in this one field.
    expected.defaultProfileName.reset();  // never read
    EXPECT_EQ(*back, expected);

    // Both lists must be present and be arrays, though they may be empty. Text after the closing
    // brace refuses the whole document too.
    for (const char* refused : {"", "not json", "[]", "{}", R"({"spaces":[]})", R"({"items":[]})", R"({"spaces":null,"items":[]})",
                                R"({"spaces":[],"items":{}})", R"({"spaces":"x","items":[]})", R"({"spaces":[],"items":[]} trailing)"})
        EXPECT_FALSE(MobileSpaces::document(refused)) << refused;

    auto bare = MobileSpaces::document(R"({"spaces":[],"items":[],"defaultProfileName":"x"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, SidebarDocument{});
    // No profiles key reads as no value, which is not the same as an empty list.
    EXPECT_FALSE(bare->profiles);
}

TEST(MobileSpacesRead, UnreadableTopLevelValuesTakeTheirDefaults) {
    Synced s;
    const UUID spaceID = s.firstSpace().id, ghost = UUID::random();
    struct Case {
        const char* key;
        Json value;
        std::function<void(const SidebarDocument&)> check;
    };
    // An empty spaceOrder is a valid value and stays empty, while one of the wrong type is
    // replaced by the order of the spaces. Inside a list only the unreadable entries go: from 3,
    // the ghost id and "x" the ghost id is left, though no space has it. A version must be a whole
    // number but is not limited to known ones, so 99 stays and 2.5 becomes 1.
    const std::vector<Case> cases{
        {"version", "2", [](auto& d) { EXPECT_EQ(d.version, 1); }},
        {"version", 99, [](auto& d) { EXPECT_EQ(d.version, 99); }},
        {"version", 2.5, [](auto& d) { EXPECT_EQ(d.version, 1); }},
        {"spaceOrder", Json::array(), [](auto& d) { EXPECT_TRUE(d.spaceOrder.empty()); }},
        {"spaceOrder", 7, [&](auto& d) { EXPECT_EQ(d.spaceOrder, std::vector<UUID>{spaceID}); }},
        {"spaceOrder", nullptr, [&](auto& d) { EXPECT_EQ(d.spaceOrder, std::vector<UUID>{spaceID}); }},
        {"spaceOrder", Json::array({3, ghost.string(), "x"}), [&](auto& d) { EXPECT_EQ(d.spaceOrder, std::vector<UUID>{ghost}); }},
        {"favoritesContainerID", "nope", [](auto& d) { EXPECT_FALSE(d.favoritesContainerID); }},
        {"profiles", Json::array(), [](auto& d) { EXPECT_EQ(d.profiles, std::vector<BrowserProfile>{}); }},
        {"profiles", 5, [](auto& d) { EXPECT_FALSE(d.profiles); }},
        {"profiles", Json::array({Json{{"id", ghost.string()}}, Json{{"id", ghost.string()}, {"name", "P"}}}),
         [&](auto& d) { EXPECT_EQ(d.profiles, (std::vector<BrowserProfile>{{ghost, "P"}})); }},
        {"profileFavorites", Json::array({Json{{"profileID", ghost.string()}}, Json{{"containerID", ghost.string()}}}),
         [&](auto& d) { ASSERT_TRUE(d.profileFavorites); EXPECT_EQ(d.profileFavorites->size(), 1u); }},
    };
    for (const auto& c : cases) {
        Json j = s.json();
        j[c.key] = c.value;
        auto d = read(j);
        ASSERT_TRUE(d) << c.key << " " << c.value;
        // The checks run inside a lambda, so the trace is what tells which case failed.
        SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
        c.check(*d);
    }

    // The spaces that cannot be read are dropped, but the order keeps the ghost's id. Anyone using
    // spaceOrder must therefore expect ids without a space.
    Json j = s.json();
    j["spaces"].push_back(Json{{"id", ghost.string()}, {"title", "No theme"}});  // lacks required keys
    j["spaces"].push_back(42);
    j["spaceOrder"].push_back(ghost.string());
    auto d = read(j);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->spaces.size(), 1u);
    EXPECT_EQ(d->spaceOrder, (std::vector<UUID>{spaceID, ghost}));
}

// Losing a folder would cut its tabs off from the sidebar, so an unreadable field costs only that
// field. Title, parent and readable children stay, a bad date becomes Date{} and a missing unread
// flag becomes false.
TEST(MobileSpacesRead, AFolderOrSplitItsDecoderRefusesSurvivesReduced) {
    Synced s;
    const auto base = s.d.items;
    struct Case {
        const char* what;
        std::function<void(Json&)> mutate;
        std::function<void(const SidebarItem&)> check;  // none: the item is dropped
    };
    // Gives a pointer so that each case can change the folder in place.
    auto reading = [](auto& item) { return &itemNamed(item, "Reading"); };
    const UUID childID = base[4].id;  // the tab inside "Reading"
    const std::vector<Case> cases{
        {"unknown folder symbol", [&](Json& d) { (*reading(d))["folderSymbol"] = "no-such-symbol"; },
         [&](const SidebarItem& i) {
             EXPECT_TRUE(i.isFolder());
             EXPECT_EQ(i.title, "Reading");
             EXPECT_EQ(i.children, std::vector<UUID>{childID});
             EXPECT_EQ(i.parentID, s.firstSpace().pinnedContainerID);
             EXPECT_EQ(i.createdAt, t0);
             EXPECT_FALSE(i.folderSymbol);
         }},
        {"date not ISO 8601", [&](Json& d) { (*reading(d))["createdAt"] = 12345; },
         [](const SidebarItem& i) { EXPECT_EQ(i.createdAt, Date{}); }},
        {"a child that is no id", [&](Json& d) { (*reading(d))["children"].push_back(7); },
         [&](const SidebarItem& i) { EXPECT_EQ(i.children, std::vector<UUID>{childID}); }},
        {"no children, unread flag or date", [&](Json& d) { for (auto k : {"children", "isUnread", "createdAt"}) reading(d)->erase(k); },
         [](const SidebarItem& i) { EXPECT_TRUE(i.children.empty()); EXPECT_FALSE(i.isUnread); EXPECT_EQ(i.createdAt, Date{}); }},
        {"title not text", [&](Json& d) { Json& f = *reading(d); f["children"] = nullptr; f["title"] = 3; },
         [](const SidebarItem& i) { EXPECT_FALSE(i.title); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = s.json();
        const UUID id = base[3].id;
        c.mutate(j);
        auto d = read(j);
        ASSERT_TRUE(d);
        // Size and id are checked before the fields, since a dropped item would move its neighbour
        // into position 3.
        ASSERT_EQ(d->items.size(), base.size());
        ASSERT_EQ(d->items[3].id, id);
        c.check(d->items[3]);
    }

    Json j = s.json();
    auto& split = j["items"][5];
    // An unknown orientation costs the split its layout, which falls back to the default
    // SplitData, but the unread flag set beside it survives.
    split["data"]["split"] = Json{{"_0", Json{{"orientation", "diagonal"}}}};
    split["isUnread"] = true;
    auto d = read(j);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->items[5].data, ItemData(SplitData{}));
    EXPECT_TRUE(d->items[5].isUnread);
}

TEST(MobileSpacesRead, OtherUnreadableItemsAreDroppedAndTheRestRead) {
    Synced s;
    struct Case {
        const char* what;
        std::function<void(Json&)> mutate;
        std::size_t dropped;
    };
    // The reduced reading is for items that are clearly a folder or clearly a split. Tabs and
    // containers get no second chance, an item naming both kinds or neither gives nothing to fall
    // back on, and without a readable id no item can be kept.
    const std::vector<Case> cases{
        {"tab data refused", [](Json& d) { d["items"][4]["data"]["tab"]["_0"]["url"] = 1; }, 4},
        {"tab without children", [](Json& d) { d["items"][4].erase("children"); }, 4},
        {"container without unread flag", [](Json& d) { d["items"][1].erase("isUnread"); }, 1},
        {"both folder and split", [](Json& d) { d["items"][3]["data"]["split"] = 1; d["items"][3]["folderSymbol"] = "x"; }, 3},
        {"neither folder nor split", [](Json& d) { d["items"][3]["data"] = Json{{"other", 1}}; }, 3},
        {"data not an object", [](Json& d) { d["items"][3]["data"] = "folder"; }, 3},
        {"id unreadable", [](Json& d) { d["items"][3]["id"] = "x"; d["items"][3]["folderSymbol"] = "x"; }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = s.json();
        c.mutate(j);
        auto d = read(j);
        ASSERT_TRUE(d);
        std::vector<SidebarItem> expected = s.d.items;
        // Only the one item is missing. The others are unchanged, so "Reading" still lists the id
        // of its dropped tab, and code that follows children has to cope with an id that leads
        // nowhere.
        expected.erase(expected.begin() + std::ptrdiff_t(c.dropped));
        EXPECT_EQ(d->items, expected);
    }

    Json j = s.json();
    // Three entries that are not objects push the rest along by three, so position 6 below is
    // "Reading", which stood at 3. The reader drops them again, leaving one item more than before:
    // the repeated folder.
    j["items"].insert(j["items"].begin() + 1, {nullptr, 5, "text"});
    j["items"].push_back(j["items"][6]);  // a repeated id stays
    auto d = read(j);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->items.size(), s.d.items.size() + 1);
    EXPECT_EQ(d->items.back(), d->items[3]);
}

TEST(MobileSpacesRead, MutatedDesktopDocumentsNeverFailTheReadOrHang) {
    Synced s;
    const std::string text = s.d.encode();
    // The seed is fixed and the standard defines this generator's output, so a failing round comes
    // back on the next run.
    std::mt19937 random(57);
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "0", "\\u0000", "\xC3", "\"folder\""};
    for (int round = 0; round < 3000; ++round) {
        std::string mutated = text;
        for (int edits = 1 + int(random() % 4); edits > 0; --edits) {
            // The position may equal the size, which insert and erase both accept. Overwriting a
            // byte needs a real index, hence the check in case 2.
            const std::size_t at = random() % (mutated.size() + 1);
            switch (random() % 4) {
                case 0: mutated.insert(at, pieces[random() % std::size(pieces)]); break;
                case 1: mutated.erase(at, random() % 16); break;
                case 2: if (at < mutated.size()) mutated[at] = char(random()); break;
                case 3: mutated.insert(at, mutated.substr(random() % mutated.size(), random() % 64)); break;
            }
        }
        auto d = MobileSpaces::document(mutated);
        // A refusal is a fair outcome here. What is tested is that reading returns, and that the
        // walks below also end when the damage left repeated ids, missing parents or loops.
        if (!d) continue;
        MobileSpaces::spaces(*d, {});
        MobileSpaces::tabsWithPlace(*d);
    }
    // A parser or cleanup that called itself once per level could run out of stack at 200,000
    // nested arrays. The document still reads, and the nested entry is dropped because it is not
    // an object.
    std::string deep = R"({"spaces":[],"items":[)" + std::string(200000, '[') + std::string(200000, ']') + "]}";
    auto d = MobileSpaces::document(deep);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->items.empty());
}
