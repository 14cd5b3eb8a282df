#include <gtest/gtest.h>

#include <glib.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/App/MacArgumentDomain.h"
#include "MorvaneMac/App/MacDataFolder.h"

using namespace morvane;
namespace fs = std::filesystem;

TEST(ShellDataFolder, FollowsTheDataDirSwitch) {
    fs::path home = g_get_home_dir();
    EXPECT_EQ(MacDataFolder::resolve(std::nullopt), fs::path(g_get_user_data_dir()) / "Morvane");
    EXPECT_EQ(MacDataFolder::resolve(std::string("~/Box/data")), home / "Box/data");
    EXPECT_EQ(MacDataFolder::resolve(std::string("/srv/m")), fs::path("/srv/m"));
    EXPECT_EQ(MacDataFolder::resolve(std::string("rel/dir")), fs::current_path() / "rel/dir");
    // Only the exact lower-case word asks for a temporary folder.
    EXPECT_EQ(MacDataFolder::resolve(std::string("Fresh")), fs::current_path() / "Fresh");
}

TEST(ShellDataFolder, FreshIsANewTemporaryFolderEachTime) {
    auto a = MacDataFolder::resolve(std::string("fresh"));
    auto b = MacDataFolder::resolve(std::string("fresh"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), fs::path(g_get_tmp_dir()));
    std::string name = a.filename().string();
    ASSERT_EQ(name.size(), 8 + 36u);
    EXPECT_TRUE(name.starts_with("morvane-"));
    for (char c : name.substr(8)) EXPECT_TRUE(c == '-' || std::isdigit(c) || (c >= 'A' && c <= 'F')) << name;
    EXPECT_FALSE(fs::exists(a));
}

TEST(ShellArgumentDomain, TakesNamePairsOffTheCommandLine) {
    std::vector<std::string> words{"morvane", "-MorvaneDataDir", "fresh", "--gtk-debug", "-MorvaneShowAgent", "YES", "-Dangling"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = int(words.size());
    MacArgumentDomain::removeSwitches(argc, argv.data());
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(argv[0], "morvane");
    EXPECT_STREQ(argv[1], "--gtk-debug");
    EXPECT_STREQ(argv[2], "-Dangling");
    EXPECT_EQ(argv[3], nullptr);
}

TEST(ShellDataFolder, ReadsTheSwitchFromTheUserDefaults) {
    auto config = fs::temp_directory_path() / ("morvane-defaults-" + UUID::random().string());
    UserDefaults withPath(config, {"-MorvaneDataDir", "/srv/data"});
    EXPECT_EQ(MacDataFolder::resolve(withPath), fs::path("/srv/data"));
    UserDefaults none(config, {});
    EXPECT_EQ(MacDataFolder::resolve(none), MacDataFolder::perUserFolder());
    fs::remove_all(config);
}
