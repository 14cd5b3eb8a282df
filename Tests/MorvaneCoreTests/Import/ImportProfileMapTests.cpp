/*
 * Checks how an import decides which profile receives what. A map from source profile folders to
 * local ones answers where bookmarks or extensions go, with "Default" as the answer for a source
 * it does not name. The remaining tests cover the readers that supply such data from stored JSON:
 * one takes a profile folder name out of a space, the other a search engine out of a preferences
 * text. Both readers give no value for input of an unexpected shape.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Import/ImportProfileMap.h"

using namespace morvane;

namespace {

using Folders = std::set<std::string>;

TEST(ImportProfileMap, AnEmptyMapSendsEverythingToTheDefaultProfile) {
    ImportProfileMap map;
    EXPECT_EQ(map.qorFolder("Profile 1"), "Default");
    EXPECT_EQ(map.qorFolder(std::nullopt), "Default");
    EXPECT_FALSE(map.bindsProfiles());
    EXPECT_EQ(map.extensionProfiles({"Profile 1"}, {"Default", "Work"}, true), std::nullopt);
    // Entries alone do not bind profiles: when they all lead to "Default", the result is the same
    // as with an empty map.
    EXPECT_FALSE((ImportProfileMap{{{"Default", "Default"}, {"Profile 2", "Default"}}}).bindsProfiles());
}

// An extension follows its sources through the map. The result is the set of folders it is limited
// to, and no value means no limit.
TEST(ImportProfileMap, ExtensionsGoWhereTheirSourceProfilesWent) {
    const ImportProfileMap map{{{"Default", "Default"}, {"Profile 1", "Work"}}};
    EXPECT_TRUE(map.bindsProfiles());
    EXPECT_EQ(map.qorFolder("Profile 1"), "Work");
    EXPECT_EQ(map.qorFolder("Profile 9"), "Default");
    struct Case {
        std::vector<std::string> sources, all;
        bool keepUnmapped;
        std::optional<Folders> expected;
    };
    // With keepUnmapped, folders that no map entry leads to are added. "Profile 1" gives Work, and
    // Home joins it, but Default stays out because the map already sends something there. Once the
    // set covers all the folders present, it turns into no value, as it does for an empty source
    // list.
    for (const auto& c : std::vector<Case>{
             {{"Profile 1"}, {"Default", "Work", "Home"}, false, Folders{"Work"}},
             // Home took nothing from the import, so it keeps the extension too.
             {{"Profile 1"}, {"Default", "Work", "Home"}, true, Folders{"Work", "Home"}},
             {{"Profile 1", "Default"}, {"Default", "Work", "Home"}, false, Folders{"Default", "Work"}},
             // Everything covered: no restriction.
             {{"Profile 1", "Default"}, {"Default", "Work", "Home"}, true, std::nullopt},
             {{"Profile 1"}, {"Work"}, false, std::nullopt},
             // Unmapped sources land in the default profile.
             {{"Profile 7"}, {"Default", "Work"}, false, Folders{"Default"}},
             {{"Profile 7"}, {"Default"}, false, std::nullopt},
             {{}, {"Default", "Work"}, true, std::nullopt},
         }) {
        EXPECT_EQ(map.extensionProfiles(c.sources, c.all, c.keepUnmapped), c.expected)
            << c.sources.size() << " sources, keep " << c.keepUnmapped;
    }
}

TEST(ImportProfileMap, ReadsOnlySafeProfileFoldersFromStoredSpaces) {
    struct Case {
        std::string json;
        std::optional<std::string> expected;
    };
    // A folder name must start with "Profile " and go on with something acceptable. A name with a
    // slash or with dots after the prefix is refused, since it is meant to name a single folder
    // and not a path.
    for (const auto& c : std::vector<Case>{
             {R"({"custom":{"_0":{"directoryBasename":"Profile 3"}}})", "Profile 3"},
             {R"({"custom":{"_0":{"directoryBasename":"Default"}}})", std::nullopt},
             {R"({"custom":{"_0":{"directoryBasename":"Profile 3/../x"}}})", std::nullopt},
             {R"({"custom":{"_0":{"directoryBasename":"Profile ..x"}}})", std::nullopt},
             {R"({"custom":{"_0":{"directoryBasename":"Profile"}}})", std::nullopt},
             {R"({"custom":{"_0":{"directoryBasename":3}}})", std::nullopt},
             {R"({"default":{}})", std::nullopt},
             {R"("Profile 3")", std::nullopt},
             {R"({"custom":["Profile 3"]})", std::nullopt},
         }) {
        auto value = parseJson(c.json);
        // The text must parse first, so that a missing result below comes from the shape of the
        // value and not from broken JSON.
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(ImportProfileMap::zodProfileFolder(&*value), c.expected) << c.json;
    }
    EXPECT_EQ(ImportProfileMap::zodProfileFolder(nullptr), std::nullopt);
}

// The engine's own data wins when it is complete. In the second row it lacks a keyword and in the
// third it is an array, so the mirrored copy is used; without a usable copy there is no engine.
// Text that is not JSON gives none either, without an error.
TEST(ProfileSearchEngine, ReadsTheDefaultEngineOrItsMirroredCopy) {
    const std::string complete = R"({"short_name":"Mirror","keyword":"m.example","url":"https://m.example/?q={searchTerms}","id":"7"})";
    struct Case {
        std::string file;
        std::optional<std::string> keyword;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"default_search_provider_data":{"template_url_data":{"short_name":"Own","keyword":"own","url":"https://own/?q={searchTerms}"},"mirrored_template_url_data":)" +
                  complete + "}}",
              "own"},
             {R"({"default_search_provider_data":{"template_url_data":{"short_name":"Own","url":"https://own/"},"mirrored_template_url_data":)" + complete + "}}",
              "m.example"},
             {R"({"default_search_provider_data":{"template_url_data":[],"mirrored_template_url_data":)" + complete + "}}", "m.example"},
             {R"({"default_search_provider_data":{"template_url_data":{"keyword":"k"}}})", std::nullopt},
             {R"({"default_search_provider_data":"x"})", std::nullopt},
             {R"({"other":{}})", std::nullopt},
             {R"([1,2])", std::nullopt},
             {"not json {", std::nullopt},
         }) {
        auto engine = ProfileSearchEngine::engine(c.file);
        EXPECT_EQ(engine ? std::optional(engine->keyword) : std::nullopt, c.keyword) << c.file;
    }
    // The app setting follows when no id is given, and does not for a given id, whatever its
    // value.
    EXPECT_TRUE(ProfileSearchEngine::appSettingFollows(std::nullopt));
    EXPECT_FALSE(ProfileSearchEngine::appSettingFollows(UUID::random()));
}

}  // namespace
