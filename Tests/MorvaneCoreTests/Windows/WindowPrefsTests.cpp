/*
 * These tests cover the stored window preferences: decoding from JSON, defaults, migration of old
 * keys and encoding. Decoding has two grades of strictness: most malformed keys reject the whole
 * record, while a few are replaced by their defaults. A record always ends up with at least one
 * window, taken from the list, from the legacy keys or made fresh. The last test writes a record
 * and reads it back, with incognito windows as the special case.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/WindowPrefs.h"

namespace morvane {
namespace {

const UUID spaceA = *UUID::fromString("00000000-0000-4000-8000-00000000000A");
const UUID tabB = *UUID::fromString("00000000-0000-4000-8000-00000000000B");
const UUID folderC = *UUID::fromString("00000000-0000-4000-8000-00000000000C");

// The text is parsed before decode sees it, so an empty result speaks of the record's contents and
// not of its syntax.
std::optional<WindowPrefs> decode(const char* text) { return WindowPrefs::decode(Json::parse(text)); }

TEST(WindowPrefs, AnEmptyObjectGivesTheDefaultsWithOneFreshWindow) {
    auto prefs = decode("{}");
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->sidebarWidth, 328);
    EXPECT_TRUE(prefs->expandedFolders.empty() && prefs->collapsedPinnedSpaces.empty() && prefs->favoritesEmptyStateDismissed.empty());
    EXPECT_FALSE(prefs->searchSuggestionsNoticeDismissed);
    EXPECT_TRUE(prefs->peekedFolders.empty());
    // The size is asserted first because the next line takes a reference to the first element.
    ASSERT_EQ(prefs->windows.size(), 1u);
    const auto& window = prefs->windows[0];
    EXPECT_FALSE(window.focusedSpaceID || window.frame || window.fullScreen || window.isIncognito);
    EXPECT_TRUE(window.sidebarVisible && window.selectedTabPerSpace.empty());
    EXPECT_FALSE(prefs->littleWindowSize);
    EXPECT_TRUE(prefs->sidebarVisibleInNewWindows);
    EXPECT_TRUE(prefs->siteProfiles.bySite.empty());

    // Two readings of a session without an id give it different ids and are otherwise equal.
    auto again = decode("{}");
    EXPECT_NE(again->windows[0].id, window.id);
    // The id is the only part that differs, so it is copied over before the whole records are
    // compared.
    again->windows[0].id = window.id;
    EXPECT_EQ(*again, *prefs);
}

TEST(WindowPrefs, RecordsWithoutUsableSessionsAreMigratedFromTheLegacyKeys) {
    // selectedTabPerSpace is a flat list in which keys and values alternate: space A, then its tab
    // B.
    const std::string legacy = R"("sidebarVisible": false, "focusedSpaceID": "00000000-0000-4000-8000-00000000000A",
        "selectedTabPerSpace": ["00000000-0000-4000-8000-00000000000A", "00000000-0000-4000-8000-00000000000B"],
        "windowFrame": "{{0, 0}, {800, 600}}")";
    // Each fragment brings its own trailing comma, so the joined text is valid JSON even without a
    // windows key. One bad session spoils the whole list: the empty object beside it would do on
    // its own, but the legacy keys are used instead.
    for (const std::string windows : {"", R"("windows": [],)", R"("windows": [{"fullScreen": "yes"}, {}],)", R"("windows": 3,)"}) {
        SCOPED_TRACE(windows);
        auto prefs = decode(("{" + windows + legacy + "}").c_str());
        ASSERT_TRUE(prefs);
        ASSERT_EQ(prefs->windows.size(), 1u);
        const auto& window = prefs->windows[0];
        EXPECT_EQ(window.focusedSpaceID, spaceA);
        EXPECT_EQ(window.selectedTabPerSpace, (std::map<UUID, UUID>{{spaceA, tabB}}));
        EXPECT_EQ(window.frame, "{{0, 0}, {800, 600}}");
        EXPECT_FALSE(window.sidebarVisible || window.fullScreen);
        EXPECT_FALSE(prefs->sidebarVisibleInNewWindows);  // copied from that window
    }
    // A legacy key of the wrong kind fails only when it is consulted.
    EXPECT_FALSE(decode(R"({"sidebarVisible": "no"})"));
    // With a usable session the legacy keys are not read, so the same wrong value does no harm.
    EXPECT_TRUE(decode(R"({"sidebarVisible": "no", "windows": [{}]})"));
}

TEST(WindowPrefs, StrictKeysFailTheRecordAndLenientOnesAreReplaced) {
    EXPECT_FALSE(WindowPrefs::decode(Json::array()));
    // A key that is present with the wrong kind is not treated as absent. Numbers do not pass for
    // Booleans either: a 0 for the dismissed notice fails the record.
    for (const char* text : {R"({"sidebarWidth": "328"})", R"({"expandedFolders": ["not a uuid"]})", R"({"collapsedPinnedSpaces": {}})",
                             R"({"favoritesEmptyStateDismissed": 1})", R"({"searchSuggestionsNoticeDismissed": 0})",
                             R"({"littleWindowSize": 5})", R"({"sidebarVisibleInNewWindows": null, "littleWindowSize": []})",
                             R"({"sidebarVisibleInNewWindows": "true"})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decode(text));
    }
    // Here the wrong kinds belong to lenient keys, which become empty, and the unknown key is
    // ignored. The missing sidebarVisibleInNewWindows is taken from the window.
    auto prefs = decode(R"({"peekedFolders": 7, "siteProfiles": {"a.test": 1}, "windows": [{"sidebarVisible": false}], "unknown": 1})");
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->peekedFolders.empty());
    EXPECT_TRUE(prefs->siteProfiles.bySite.empty());
    EXPECT_FALSE(prefs->windows[0].sidebarVisible);
    EXPECT_FALSE(prefs->sidebarVisibleInNewWindows);
}

TEST(WindowPrefs, EncodesInOrderAndReadsBackWhatItWrote) {
    WindowPrefs prefs;
    prefs.sidebarWidth = 300.5;
    prefs.expandedFolders = {folderC};
    prefs.peekedFolders = {{folderC, {tabB, spaceA}}};
    prefs.siteProfiles.bySite = {{"a.test", "default"}};
    // A default record already holds one window, so index 0 is valid without adding any.
    prefs.windows[0].focusedSpaceID = spaceA;
    prefs.windows[0].selectedTabPerSpace = {{spaceA, tabB}};
    prefs.windows.push_back(WindowSession{});
    prefs.windows[1].isIncognito = true;

    // The ordered type keeps keys as they were inserted. Their order must be checked on this
    // value, because the plain Json made from it below sorts them.
    const OrderedJson written = prefs.toJSON();
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"sidebarWidth", "expandedFolders", "collapsedPinnedSpaces", "favoritesEmptyStateDismissed",
                                              "searchSuggestionsNoticeDismissed", "peekedFolders", "windows",
                                              "sidebarVisibleInNewWindows", "siteProfiles"}));  // no littleWindowSize
    // The first six characters are the opening brace and the id key, which shows that a session
    // starts with its id.
    EXPECT_EQ(written["windows"][0].dump().substr(0, 6), R"({"id":)");
    const Json json = Json::parse(written.dump());
    // The map is written as a flat list of key and value in turn. The inner list keeps its own
    // order, B before A, and is not sorted.
    EXPECT_EQ(json["peekedFolders"], Json::parse(R"(["00000000-0000-4000-8000-00000000000C",
        ["00000000-0000-4000-8000-00000000000B", "00000000-0000-4000-8000-00000000000A"]])"));
    // An optional value that is not set is left out instead of being written as null.
    EXPECT_FALSE(json["windows"][1].contains("focusedSpaceID"));
    EXPECT_EQ(json["windows"][1]["isIncognito"], true);

    auto back = WindowPrefs::decode(json);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->windows[1].isIncognito);  // never read back
    // The flag is written but not restored, so it is set by hand to let the comparison cover
    // everything else.
    back->windows[1].isIncognito = true;
    EXPECT_EQ(*back, prefs);

    // Without the incognito window; with only incognito windows, none are written and a reading
    // gives one fresh window again.
    EXPECT_EQ(prefs.withoutIncognito().windows, std::vector<WindowSession>{prefs.windows[0]});
    WindowPrefs secret;
    secret.windows[0].isIncognito = true;
    const Json none = Json::parse(secret.withoutIncognito().toJSON().dump());
    // The list is written empty, not left out. Decoding finds no usable session in it and makes a
    // new window, whose id differs from that of the incognito one.
    EXPECT_EQ(none["windows"], Json::array());
    auto fresh = WindowPrefs::decode(none);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->windows.size(), 1u);
    EXPECT_NE(fresh->windows[0].id, secret.windows[0].id);
}

}  // namespace
}  // namespace morvane
