/*
 * Cleans profile names for display, storage and browser preferences, and checks the JSON of the
 * profile records in a sidebar document. Reading is strict about required keys, and unset optional
 * values are left out when writing.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Profiles/ProfileNames.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"
#include "MorvaneCore/Spaces/ProfileFavorites.h"

namespace morvane {
namespace {

TEST(ProfileNames, CleanedStoredAndWrittenForChromium) {
    EXPECT_EQ(ProfileNames::cleaned("  Work \n"), "Work");
    EXPECT_FALSE(ProfileNames::cleaned(" \t\n"));
    EXPECT_EQ(ProfileNames::cleaned("Two  words"), "Two  words");
    // Nothing is stored for a blank name or for the built-in one. That comparison follows trimming
    // and respects case, so "default" counts as a custom name.
    EXPECT_FALSE(ProfileNames::stored(""));
    EXPECT_FALSE(ProfileNames::stored("  Default "));
    EXPECT_EQ(ProfileNames::stored("default"), "default");
    EXPECT_EQ(ProfileNames::stored("Default work"), "Default work");
    // Bytes that are no UTF-8 are repaired, not thrown on.
    EXPECT_EQ(ProfileNames::chromiumPrefs("a\xFF" "b")[0].json, "\"a\uFFFDb\"");
    // The raw string expects a backslash and an n, so the line break must arrive escaped.
    EXPECT_EQ(ProfileNames::chromiumPrefs("line\nbreak")[0].json, R"("line\nbreak")");
}

// The profile records as the sidebar document stores them.
TEST(ProfileNames, ProfileRecordsReadStrictlyAndWriteOnlyWhatIsSet) {
    const UUID id = UUID::random(), container = UUID::random();
    const Json profile = BrowserProfile{id, "Work"};
    EXPECT_EQ(profile, (Json{{"id", id.string()}, {"name", "Work"}}));
    EXPECT_EQ(profile.get<BrowserProfile>(), (BrowserProfile{id, "Work"}));
    for (const Json& broken : {Json{{"id", id.string()}}, Json{{"name", "Work"}}, Json{{"id", id.string()}, {"name", 3}}})
        EXPECT_THROW(broken.get<BrowserProfile>(), JsonDecodingError) << broken.dump();
    // Only the container id is required; a missing profile id reads as the default profile.
    EXPECT_EQ((Json{{"containerID", container.string()}}).get<ProfileFavorites>(), (ProfileFavorites{std::nullopt, container}));
    EXPECT_FALSE(Json(ProfileFavorites{std::nullopt, container}).contains("profileID"));
    EXPECT_THROW((Json{{"profileID", id.string()}}).get<ProfileFavorites>(), JsonDecodingError);
    auto fresh = SidebarDocument::fresh(dateFromReferenceSeconds(0));
    auto read = SidebarDocument::decode(fresh.encode());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->profiles);
    // An unset list leaves no key at all, not a null or an empty array.
    EXPECT_EQ(fresh.encode().find("\"profiles\""), std::string::npos);
}

}  // namespace
}  // namespace morvane
