#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Sidebar/SidebarCoding.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"
#include "Tests/MorvaneCoreTests/Sidebar/PythonPeer.h"

using namespace morvane;

namespace {

const Date when = *ISO8601::date("2024-05-06T07:08:09Z");

// The fresh document's JSON with `edit` applied, as text.
std::string editedFresh(const std::function<void(Json&)>& edit) {
    Json j = SidebarDocument::fresh(when);
    edit(j);
    return encodeJson(j);
}

}  // namespace

TEST(SidebarDocument, FreshDocumentHasOneSpaceWithItsThreeContainers) {
    const auto document = SidebarDocument::fresh(when);
    EXPECT_EQ(document.version, 1);
    ASSERT_EQ(document.spaces.size(), 1u);
    const Space& space = document.spaces[0];
    EXPECT_EQ(document.spaceOrder, std::vector<UUID>{space.id});
    EXPECT_EQ(space.title(), "Personal");
    EXPECT_EQ(space.emoji, "\U0001F331");
    EXPECT_EQ(space.theme, SpaceTheme::presets().front());
    ASSERT_EQ(document.items.size(), 3u);
    const std::vector<std::pair<ContainerKind, UUID>> expected{{ContainerKind::favorites(space.id), space.favoritesContainerID},
                                                               {ContainerKind::pinned(space.id), space.pinnedContainerID},
                                                               {ContainerKind::today(space.id), space.todayContainerID}};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(document.items[i].container());
        EXPECT_EQ(*document.items[i].container(), expected[i].first);
        EXPECT_EQ(document.items[i].id, expected[i].second);
        EXPECT_FALSE(document.items[i].parentID);
    }
    EXPECT_FALSE(document.profiles || document.profileFavorites || document.defaultProfileName || document.favoritesContainerID);
}

TEST(SidebarDocument, ReadsBackWhatItWritesAndLeavesAbsentFieldsOut) {
    auto document = SidebarDocument::fresh(when);
    auto back = SidebarDocument::decode(document.encode());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, document);
    const Json written = *parseJson(back->encode());
    for (const char* key : {"profiles", "defaultProfileName", "profileFavorites", "favoritesContainerID"})
        EXPECT_FALSE(written.contains(key)) << key;

    const UUID profile = UUID::random();
    document.profiles = std::vector<BrowserProfile>{{profile, "Work \"é\""}};
    document.profileFavorites = std::vector<ProfileFavorites>{{std::nullopt, UUID::random()}, {profile, UUID::random()}};
    document.defaultProfileName = "Home";
    document.favoritesContainerID = UUID::random();
    back = SidebarDocument::decode(document.encode());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, document);
    EXPECT_FALSE(parseJson(document.encode()).value()["profileFavorites"][0].contains("profileID"));
}

TEST(SidebarDocument, OneBrokenPartMakesTheWholeDocumentUnreadable) {
    for (const auto& edit : std::vector<std::function<void(Json&)>>{
             [](Json& j) { j.erase("version"); },
             [](Json& j) { j["version"] = "1"; },
             [](Json& j) { j["items"][1].erase("isUnread"); },
             [](Json& j) { j["items"][2]["data"] = Json{{"tab", {{"_0", Json::object()}}}, {"split", {{"_0", Json::object()}}}}; },
             [](Json& j) { j["spaces"][0].erase("pinnedContainerID"); },
             [](Json& j) { j["spaces"][0]["theme"] = "blue"; },
             [](Json& j) { j["spaces"][0]["iconImage"] = "not base64!"; },
             [](Json& j) { j["profiles"] = Json::array({Json{{"id", UUID::random()}}}); },
             [](Json& j) { j["profileFavorites"] = Json::array({Json{{"profileID", UUID::random()}}}); },
             [](Json& j) { j["favoritesContainerID"] = 3; },
             [](Json& j) { j["spaceOrder"] = Json::array({"x"}); },
         }) {
        const std::string text = editedFresh(edit);
        auto read = SidebarDocument::decode(text);
        ASSERT_FALSE(read) << text;
        EXPECT_TRUE(read.error().starts_with("The sidebar document cannot be read: ")) << read.error();
    }
    EXPECT_EQ(SidebarDocument::decode("{").error(), "The sidebar document is not JSON.");
    EXPECT_EQ(SidebarDocument::decode(editedFresh([](Json& j) { j["items"][0]["data"]["tab"] = Json::object(); })).error(),
              "The sidebar document cannot be read: Invalid number of keys found, expected one.");
}

TEST(Space, ReadingKeepsOneIconKindAndDropsAnOversizedImage) {
    struct Case {
        std::optional<std::string> symbol, image;
        std::string emoji;
        std::optional<std::string> symbolAfter, imageAfter;
    };
    const std::string limit(Space::maxIconImageBytes, 'x'), over(Space::maxIconImageBytes + 1, 'x');
    for (const auto& c : std::vector<Case>{
             {"star", std::nullopt, "", "star", std::nullopt},
             {"star", "png", "", std::nullopt, "png"},
             {"star", "", "", "star", ""},
             {"", "", "🌱", "", ""},
             {std::nullopt, limit, "", std::nullopt, limit},
             {"star", over, "", "star", std::nullopt},
         }) {
        const std::string text = editedFresh([&](Json& j) {
            Json& space = j["spaces"][0];
            if (c.symbol) space["symbol"] = *c.symbol;
            if (c.image) space["iconImage"] = Base64::encoded(*c.image);
        });
        auto read = SidebarDocument::decode(text);
        ASSERT_TRUE(read) << read.error();
        const Space& space = read->spaces[0];
        EXPECT_EQ(space.emoji, c.emoji);
        EXPECT_EQ(space.symbol, c.symbolAfter);
        EXPECT_EQ(space.iconImage, c.imageAfter);
    }
    // The initializer stores what it is given.
    Space made(UUID::random(), "S", "🌱", SpaceTheme::presets().front(), UUID::random(), UUID::random(), UUID::random(), when,
               std::nullopt, "star", std::nullopt, "png");
    EXPECT_EQ(made.emoji, "🌱");
    EXPECT_EQ(made.symbol, "star");
}

TEST(Space, TitleLimitCountsCharactersAndAppliesOnlyWhenSet) {
    std::string family;  // one character of seven code points
    for (int i = 0; i < 70; ++i) family += "👨‍👩‍👧";
    const std::string text = editedFresh([&](Json& j) { j["spaces"][0]["title"] = family; });
    auto read = SidebarDocument::decode(text);
    ASSERT_TRUE(read) << read.error();
    Space space = read->spaces[0];
    EXPECT_EQ(Text::graphemeCount(space.title()), 70u);
    space.rename(space.title());
    EXPECT_EQ(Text::graphemeCount(space.title()), 60u);
    EXPECT_EQ(space.title(), Text::graphemePrefix(family, 60));
    space.setTitle("Short");
    EXPECT_EQ(space.title(), "Short");
}

TEST(Space, MissingFavouritesContainerGetsOneIdOfItsOwnAndAMissingPinnedOneFails) {
    const std::string text = editedFresh([](Json& j) { j["spaces"][0].erase("favoritesContainerID"); });
    auto first = SidebarDocument::decode(text), second = SidebarDocument::decode(text);
    ASSERT_TRUE(first && second);
    // The same bytes read to the same value, and to what writing it back reads as.
    EXPECT_EQ(*first, *second);
    const Space& space = first->spaces[0];
    for (const UUID& other : {space.id, space.pinnedContainerID, space.todayContainerID}) EXPECT_NE(space.favoritesContainerID, other);
    auto again = SidebarDocument::decode(first->encode());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *first);
    // Another space that names none gets another.
    const std::string two = editedFresh([](Json& j) {
        j["spaces"].push_back(j["spaces"][0]);
        j["spaces"][1]["id"] = UUID::random().string();
        j["spaces"][0].erase("favoritesContainerID");
        j["spaces"][1].erase("favoritesContainerID");
    });
    auto both = SidebarDocument::decode(two);
    ASSERT_TRUE(both) << both.error();
    ASSERT_EQ(both->spaces.size(), 2u);
    EXPECT_NE(both->spaces[0].favoritesContainerID, both->spaces[1].favoritesContainerID);
    EXPECT_FALSE(SidebarDocument::decode(editedFresh([](Json& j) { j["spaces"][0]["todayContainerID"] = nullptr; })));
}

// Python reads the stored document and finds the form other editions read.
TEST(SidebarDocument, PythonReadsTheStoredForm) {
    MORVANE_REQUIRE_PYTHON();
    auto document = SidebarDocument::fresh(when);
    document.spaces[0].iconImage = std::string("\x89PNG\0\xff", 6);
    const std::string script = R"(
import base64, json, re, sys
d = json.load(open(sys.argv[1]))
s = d["spaces"][0]
up = re.compile(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")
print(d["version"], sorted(d), s["title"], s["createdAt"], base64.b64decode(s["iconImage"], validate=True).hex(),
      all(up.fullmatch(i["id"]) for i in d["items"]) and bool(up.fullmatch(s["pinnedContainerID"])))
)";
    EXPECT_EQ(PythonPeer::run(script, document.encode()),
              "1 ['items', 'spaceOrder', 'spaces', 'version'] Personal 2024-05-06T07:08:09Z 89504e4700ff True\n");
}

// jq reads the stored document as JSON, and finds every id upper-case, every date whole seconds
// in UTC, and every item's data under exactly one case key.
TEST(SidebarDocument, JqReadsTheStoredForm) {
    if (std::system("jq --version >/dev/null 2>&1") != 0) MORVANE_PEER_MISSING("jq is not installed here");
    auto document = SidebarDocument::fresh(when);
    const UUID today = document.spaces[0].todayContainerID;
    SidebarItem folder = SidebarItem::folder("Trips / 2024", today, when);
    SidebarItem tab = SidebarItem::tab("https://a.example/x?y=1", "A", folder.id, when);
    tab.tab()->timeLastActiveAt = when + std::chrono::seconds(1);
    tab.tab()->referrerID = UUID::random();
    folder.children.push_back(tab.id);
    for (SidebarItem& item : document.items)
        if (item.id == today) item.children.push_back(folder.id);
    document.items.push_back(folder);
    document.items.push_back(tab);

    const std::string filter = R"JQ(
def uuid: test("^[0-9A-F]{8}-([0-9A-F]{4}-){3}[0-9A-F]{12}$");
def date: test("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$");
{
  version: .version,
  ids: [paths(type == "string") as $p | ($p | map(select(type == "string")) | last) as $k | getpath($p) as $v
        | select((($k | test("(^id|ID|IDs)$")) or $k == "children" or $k == "spaceOrder") and ($v | uuid | not)
                 or ($k | endswith("At")) and ($v | date | not))
        | $p | map(tostring) | join(".")],
  dates: [.. | objects | to_entries[] | select(.key | endswith("At")) | .value] | length,
  cases: [.items[] | .data | keys | length] | unique,
  tab: (.items[] | .data.tab._0 // empty | [.url, .timeLastActiveAt])
})JQ";
    const auto dir = std::filesystem::temp_directory_path() / ("morvane-jq-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "filter.jq", std::ios::binary) << filter;
    std::ofstream(dir / "sidebar.json", std::ios::binary) << document.encode();
    std::string out;
    if (FILE* p = popen(("jq -c -f '" + (dir / "filter.jq").string() + "' '" + (dir / "sidebar.json").string() + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    std::filesystem::remove_all(dir);
    // The dates counted show that the walk reached them, so no finding is not for want of looking.
    EXPECT_EQ(out, R"({"version":1,"ids":[],"dates":7,"cases":[1],"tab":["https://a.example/x?y=1","2024-05-06T07:08:10Z"]})"
                   "\n");
}

TEST(ArchivedItem, ReasonIsReadStrictlyAndTheIdIsTheItems) {
    ArchivedItem archived(when, ArchiveReason::automatic, UUID::random(), true, SidebarItem::tab("https://a.example", "A", std::nullopt, when));
    archived.sourceIndex = -1;
    EXPECT_EQ(archived.id(), archived.item.id);
    Json j = archived;
    EXPECT_EQ(j["reason"], "auto");
    EXPECT_EQ(j.get<ArchivedItem>(), archived);
    for (const char* reason : {"automatic", "Manual", ""}) {
        j["reason"] = reason;
        EXPECT_THROW(j.get<ArchivedItem>(), JsonDecodingError) << reason;
    }
    j["reason"] = "spaceDeleted";
    j.erase("wasPinned");
    EXPECT_THROW(j.get<ArchivedItem>(), JsonDecodingError);
}

TEST(AutoArchiveThreshold, StoredTextDurationsAndDays) {
    using T = AutoArchiveThreshold;
    for (auto [threshold, written] : std::vector<std::pair<T, std::string>>{{T::twelveHours, "twelveHours"},
                                                                            {T::thirtyDays, "thirtyDays"},
                                                                            {T::ninetyDays, "thirtyDays"},
                                                                            {T::oneHundredEightyDays, "thirtyDays"}})
        EXPECT_EQ(autoArchiveThresholdJSONText(threshold), written);
    EXPECT_EQ(autoArchiveThresholdFromJSON(Json("ninetyDays")), T::ninetyDays);
    EXPECT_EQ(autoArchiveThresholdFromJSON(Json("fortnight")), T::oneHundredEightyDays);
    EXPECT_EQ(autoArchiveThresholdFromJSON(Json(7)), std::nullopt);
    EXPECT_EQ(autoArchiveThresholdFromRaw("fortnight"), std::nullopt);
    for (auto [count, expected] : std::vector<std::pair<std::int64_t, T>>{
             {-3, T::twelveHours}, {0, T::twelveHours}, {1, T::twentyFourHours}, {2, T::sevenDays}, {7, T::sevenDays},
             {8, T::thirtyDays}, {31, T::ninetyDays}, {90, T::ninetyDays}, {91, T::oneHundredEightyDays}, {1000, T::oneHundredEightyDays}})
        EXPECT_EQ(autoArchiveThresholdForDays(count), expected) << count;
    EXPECT_EQ(days(T::twelveHours), 0);
    EXPECT_EQ(days(T::oneHundredEightyDays), 180);
    EXPECT_EQ(seconds(T::sevenDays), 604800.0);
    EXPECT_EQ(label(T::twentyFourHours), "24 hours");
}

// The reader and writer work on the text itself: they must agree with a general JSON coder on
// escapes, white space and what is not JSON at all.
TEST(SidebarDocument, TextCodingAgreesWithAGeneralJsonCoder) {
    auto document = SidebarDocument::fresh(when);
    const std::string tricky = "quote \" backslash \\ slash / tab \t nul \x01 line\u2028 \xc3\xa9 \U0001F331";
    document.spaces[0].setTitle(tricky);
    SidebarItem tab = SidebarItem::tab("https://a.example/?q=\"x\"", tricky, document.items[2].id, when);
    document.items[2].children.push_back(tab.id);
    document.items.push_back(tab);

    const std::string written = document.encode();
    const Json general = *parseJson(written);
    EXPECT_EQ(general["spaces"][0]["title"], tricky);
    EXPECT_EQ(general["items"][3]["data"]["tab"]["_0"]["savedTitle"], tricky);

    // Text a general coder writes, escapes, indentation and "\/" included, reads the same.
    std::string escaped = general.dump(2, ' ', true);
    auto back = SidebarDocument::decode(escaped);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, document);
    const std::string slashes = encodeJsonEscapingSlashes(general);
    ASSERT_NE(slashes.find("\\/"), std::string::npos);
    EXPECT_EQ(SidebarDocument::decode(slashes).value(), document);

    // The writer passes over plain text a word at a time: a byte to escape, or a non-ASCII or
    // broken one, at any place of a word and of the text.
    for (const std::string special : {"\"", "\\", "\x01", "\x1f", "\x7f", " ", "\xc3\xa9", "\xff", "\xe2\x82"})
        for (std::size_t at = 0; at < 20; ++at) {
            const std::string text = std::string(at, 'a') + special + std::string(at % 9, 'b');
            std::string out;
            SidebarCoding::write(out, TabData("https://a.example", text));
            const Json read = *parseJson(out);
            EXPECT_EQ(read["savedTitle"], *parseJson(encodeJson(Json(text)))) << at << " " << special;
            // and reads it back, also where a general coder escaped every non-ASCII character
            EXPECT_EQ(SidebarCoding::readTab(out).savedTitle, read["savedTitle"]) << at << " " << special;
            EXPECT_EQ(SidebarCoding::readTab(read.dump(-1, ' ', true)).savedTitle, read["savedTitle"]) << at << " " << special;
        }

    for (const std::string text : {written + "x", written.substr(0, written.size() - 1), std::string("{\"version\":\"1\",]"),
                                   std::string("{\"version\":1,\"title\":\"\xc3\"}"), std::string("{\"t\":\"\\ud800\"}"), std::string(""),
                                   // a number past a double's range, in a member read over
                                   "{\"extra\":1e400," + written.substr(1)})
        EXPECT_EQ(SidebarDocument::decode(text).error(), "The sidebar document is not JSON.") << text;
}

// A synced text can nest without end where the reader skips what it does not know.
TEST(SidebarDocument, DeepNestingIsAnErrorNotAStackOverflow) {
    const auto nested = [](std::size_t depth) {
        return "{\"extra\":" + std::string(depth, '[') + std::string(depth, ']') +
               ",\"version\":1,\"spaceOrder\":[],\"spaces\":[],\"items\":[]}";
    };
    EXPECT_TRUE(SidebarDocument::decode(nested(400)));
    EXPECT_EQ(SidebarDocument::decode(nested(1'000'000)).error(),
              "The sidebar document cannot be read: the text nests deeper than 512 levels");
}
