#include <gtest/gtest.h>

#include <filesystem>

#include "MorvaneCore/Foundation/AtomicFile.h"

using namespace morvane;

TEST(AtomicFile, WritesWholeFileIntoANewFolderAndReplacesIt) {
    auto dir = std::filesystem::temp_directory_path() / ("morvane-atomic-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto file = dir / "a" / "b.json";
    ASSERT_TRUE(writeFileAtomically(file, "first").has_value());
    ASSERT_TRUE(writeFileAtomically(file, "second").has_value());
    EXPECT_EQ(readFile(file).value(), "second");
    // No temporary files are left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "a"), {}), 1);
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, ReportsAnUnwritableTarget) {
    auto result = writeFileAtomically("/proc/morvane-not-writable/x", "x");
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("/proc/morvane-not-writable"), std::string::npos);
    EXPECT_FALSE(readFile("/nonexistent/morvane").has_value());
}

// A copy that cannot be made leaves the file it would replace as it was.
TEST(AtomicFile, ACopyReplacesItsTargetOnlyWhenWhole) {
    auto dir = std::filesystem::temp_directory_path() / ("morvane-atomic-copy-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(writeFileAtomically(dir / "mine.csv", "the user's own").has_value());
    ASSERT_TRUE(writeFileAtomically(dir / "made.csv", "a,b\n").has_value());
    EXPECT_FALSE(copyFileAtomically(dir / "gone.csv", dir / "mine.csv").has_value());
    EXPECT_EQ(readFile(dir / "mine.csv").value(), "the user's own");
    ASSERT_TRUE(copyFileAtomically(dir / "made.csv", dir / "mine.csv").has_value());
    EXPECT_EQ(readFile(dir / "mine.csv").value(), "a,b\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    std::filesystem::remove_all(dir);
}
