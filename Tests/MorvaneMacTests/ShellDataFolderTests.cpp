#include <gtest/gtest.h>

#include <glib.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/App/MacArgumentDomain.h"
#include "MorvaneMac/App/MacDataFolder.h"
#include "MorvaneMac/App/MacWindowFrame.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "Tests/Support/ScratchFolder.h"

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

// The window's size is kept in the data folder; a file that does not read, or sizes no screen
// has, give the default or the nearest size that lays out.
TEST(ShellDataFolder, KeepsTheWindowsSizeAndReadsABadFileAsNone) {
    test::ScratchFolder scratch;
    const auto data = scratch.folder / "data";
    EXPECT_EQ(MacWindowFrame::read(data), MacWindowFrame{});
    const MacWindowFrame kept{1011, 707, true};
    ASSERT_EQ(kept.write(data), "");
    EXPECT_EQ(MacWindowFrame::read(data), kept);

    struct Case {
        const char* text;
        MacWindowFrame frame;
    };
    const Case cases[] = {
        {"not json", {}},
        {"[1280, 820]", {}},
        {R"({"width": 3, "height": 1e12})", {MacWindowFrame::smallest, MacWindowFrame::largest, false}},
        {R"({"width": "wide", "height": 900, "maximized": "yes"})", {MacWindowFrame::defaultWidth, 900, false}},
        {R"({"width": 900})", {900, MacWindowFrame::defaultHeight, false}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFileAtomically(MacWindowFrame::file(data), c.text));
        EXPECT_EQ(MacWindowFrame::read(data), c.frame) << c.text;
    }
    ASSERT_TRUE(writeFileAtomically(MacWindowFrame::file(data), std::string(8192, ' ') + R"({"width": 900})"));
    EXPECT_EQ(MacWindowFrame::read(data), MacWindowFrame{}) << "a file larger than a frame is not read";
    // A folder that cannot be made is said in words.
    ASSERT_TRUE(writeFileAtomically(scratch.folder / "file", "x"));
    EXPECT_NE(kept.write(scratch.folder / "file" / "data"), "");
}
