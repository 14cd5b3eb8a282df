/*
 * Pins which history entries and archived items are suggested in a window of a given profile,
 * where an empty optional stands for the default profile. Profiles are compared through their text
 * keys, so the tests cover both the keys and the choices made with them. The last test covers the
 * step that fills in profiles for entries that recorded none.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/CommandBarProfileScope.h"

using namespace morvane;
using namespace morvane::CommandBarProfileScope;

namespace {

const UUID work = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const UUID home = *UUID::fromString("0B5E2A86-1F1B-4D1C-9B7E-2A3C4D5E6F70");

HistoryEntry entry(std::string url, std::optional<std::vector<std::string>> profiles = std::nullopt) {
    HistoryEntry e(std::move(url), "", Date{}, 1);
    e.profiles = std::move(profiles);
    return e;
}

TEST(CommandBarProfileScope, HistoryEntriesBelongToTheirProfilesOrToAll) {
    EXPECT_EQ(key(std::nullopt), "default");
    EXPECT_EQ(key(work), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_TRUE(suggests(entry("u"), work));
    EXPECT_TRUE(suggests(entry("u"), std::nullopt));
    // An empty list differs from a missing one: missing means every profile, empty means none.
    EXPECT_FALSE(suggests(entry("u", std::vector<std::string>{}), std::nullopt));
    EXPECT_TRUE(suggests(entry("u", std::vector<std::string>{"default", work.string()}), work));
    // Keys are compared as exact text, so a lower-case identifier does not match.
    EXPECT_FALSE(suggests(entry("u", std::vector<std::string>{work.lowercaseString()}), work));
    EXPECT_FALSE(suggests(entry("u", std::vector<std::string>{"default"}), home));
}

TEST(CommandBarProfileScope, ArchivedItemsFollowTheirSpaceThenTheirProfile) {
    EXPECT_TRUE(suggestsArchivedFrom(std::nullopt, work));
    // Profile{} is a known origin, the default profile, while the bare nullopt above is an unknown
    // origin that is suggested everywhere.
    EXPECT_TRUE(suggestsArchivedFrom(Profile{}, std::nullopt));
    EXPECT_FALSE(suggestsArchivedFrom(Profile{}, work));
    EXPECT_FALSE(suggestsArchivedFrom(Profile{home}, work));
    EXPECT_FALSE(suggestsArchivedFrom(Profile{home}, std::nullopt));

    const UUID space = UUID::random();
    auto noProfileSpaces = [](const UUID&) -> Profile { return std::nullopt; };
    ArchivedItem fromSpace(ArchiveReason::manual, space);
    fromSpace.sourceProfile = work.string();
    EXPECT_TRUE(suggests(fromSpace, noProfileSpaces, std::nullopt));
    // The space is looked up first and its answer wins, so the recorded work profile is ignored
    // even for a window of that profile.
    EXPECT_FALSE(suggests(fromSpace, noProfileSpaces, work));
    EXPECT_TRUE(suggests(fromSpace, [](const UUID&) -> Profile { return work; }, work));

    ArchivedItem unknown(ArchiveReason::manual);
    // With neither a space nor a recorded profile, the item is suggested everywhere.
    EXPECT_TRUE(suggests(unknown, noProfileSpaces, work));
    unknown.sourceProfile = "default";
    EXPECT_TRUE(suggests(unknown, noProfileSpaces, std::nullopt));
    EXPECT_FALSE(suggests(unknown, noProfileSpaces, work));
}

TEST(CommandBarProfileScope, AttributingGivesUnrecordedEntriesTheEngineProfiles) {
    const std::vector<HistoryEntry> entries{entry("https://a/"), entry("https://b/", std::vector<std::string>{"default"}), entry("https://c/")};
    EXPECT_TRUE(attributing(entries, {}).empty());
    const std::map<std::string, std::set<std::string>> engine{
        {work.string(), {"https://a/"}}, {"default", {"https://a/"}}, {home.string(), {}}};
    const auto out = attributing(entries, engine);
    // The entry for b already has its profiles, so it is left out of the result.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].url, "https://a/");
    EXPECT_EQ(out[0].profiles, (std::vector<std::string>{"default", work.string()}));
    EXPECT_EQ(out[1].url, "https://c/");
    // No profile in the map holds c, so it gets all of them, even home with its empty set.
    // "default" comes first, though plain byte order would put it after the upper-case
    // identifiers.
    EXPECT_EQ(out[1].profiles, (std::vector<std::string>{"default", home.string(), work.string()}));
}

}  // namespace
