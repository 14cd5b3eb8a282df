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
