#include <gtest/gtest.h>

#include "MorvaneCore/Profiles/ProfileNames.h"

namespace morvane {
namespace {

TEST(ProfileNames, CleanedStoredAndWrittenForChromium) {
    EXPECT_EQ(ProfileNames::cleaned("  Work \n"), "Work");
    EXPECT_FALSE(ProfileNames::cleaned(" \t\n"));
    EXPECT_EQ(ProfileNames::cleaned("Two  words"), "Two  words");
    EXPECT_FALSE(ProfileNames::stored(""));
    EXPECT_FALSE(ProfileNames::stored("  Default "));
    EXPECT_EQ(ProfileNames::stored("default"), "default");
    EXPECT_EQ(ProfileNames::stored("Default work"), "Default work");
    // Bytes that are no UTF-8 are repaired, not thrown on.
    EXPECT_EQ(ProfileNames::chromiumPrefs("a\xFF" "b")[0].json, "\"a\uFFFDb\"");
    EXPECT_EQ(ProfileNames::chromiumPrefs("line\nbreak")[0].json, R"("line\nbreak")");
}

}  // namespace
}  // namespace morvane
