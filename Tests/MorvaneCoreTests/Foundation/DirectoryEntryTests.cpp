#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "MorvaneCore/Foundation/DateComparison.h"
#include "MorvaneCore/Foundation/DirectoryEntry.h"

namespace morvane {
namespace {

TEST(DateComparison, EqualDatesAreBothAndANanosecondDecides) {
    const Date a = dateFromReferenceSeconds(1000);
    const Date later = a + std::chrono::nanoseconds(1);
    EXPECT_TRUE(isAtOrAfter(a, a) && isAtOrBefore(a, a));
    EXPECT_TRUE(isAtOrAfter(later, a));
    EXPECT_FALSE(isAtOrBefore(later, a));
    EXPECT_FALSE(isAtOrAfter(a, later));
}

TEST(DirectoryEntry, NamesAreReadAsUTF8WithReplacementsFromARealFolder) {
    dirent entry{};
    std::memcpy(entry.d_name, "a\xff" "b\xc3", 4);
    EXPECT_EQ(DirectoryEntry::name(&entry), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    entry.d_name[0] = 0;
    EXPECT_EQ(DirectoryEntry::name(&entry), "");

    const auto folder = std::filesystem::temp_directory_path() / ("direntry-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "caf\xc3\xa9.txt").put('x');
    std::ofstream(folder / "bad\xfe.txt").put('x');
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = ::readdir(dir)) names.insert(DirectoryEntry::name(e));
    ::closedir(dir);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "caf\xc3\xa9.txt", "bad\xEF\xBF\xBD.txt"}));
}

}  // namespace
}  // namespace morvane
