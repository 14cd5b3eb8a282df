/*
 * Checks that search suggestions count as on unless a real boolean false is stored. One defaults
 * store goes through missing, text, false and true in turn, and a second store on the same folder
 * then shows that the value was saved to disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Search/MacSearchSuggestionsSetting.h"

using namespace morvane;

TEST(SearchSuggestionSetting, OnUnlessFalseWasStoredAsABoolean) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("morvane-suggest-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    UserDefaults defaults(folder, {});
    EXPECT_TRUE(MacSearchSuggestionsSetting::load(defaults));
    ASSERT_TRUE(defaults.setString(std::string(MacSearchSuggestionsSetting::key), "NO"));
    EXPECT_TRUE(MacSearchSuggestionsSetting::load(defaults));  // text counts as missing
    ASSERT_TRUE(defaults.setBoolean(std::string(MacSearchSuggestionsSetting::key), false));
    EXPECT_FALSE(MacSearchSuggestionsSetting::load(defaults));
    ASSERT_TRUE(defaults.setBoolean(std::string(MacSearchSuggestionsSetting::key), true));
    EXPECT_TRUE(MacSearchSuggestionsSetting::load(defaults));
    // A fresh store reads the saved file.
    ASSERT_TRUE(defaults.setBoolean(std::string(MacSearchSuggestionsSetting::key), false));
    EXPECT_FALSE(MacSearchSuggestionsSetting::load(UserDefaults(folder, {})));
    std::filesystem::remove_all(folder);
}
