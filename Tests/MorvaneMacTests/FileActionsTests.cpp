#include <filesystem>

#include <gtest/gtest.h>
#include <gtkmm.h>

#include "MorvaneMac/UI/Artifact/MacFileActions.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A save panel opens in the Downloads folder (the home folder without one), never in the
// program's working folder; once the user saved somewhere, it opens there.
TEST(FileActions, SavePanelsOpenInDownloadsAndThenWhereTheLastSaveWent) {
    gtk_init();
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::error_code error;
    const fs::path usual = downloads && fs::is_directory(downloads, error) ? fs::path(downloads) : fs::path(g_get_home_dir());
    EXPECT_EQ(MacFileActions::saveFolder(), usual);
    EXPECT_NE(MacFileActions::saveFolder(), fs::current_path());

    const fs::path folder = fs::temp_directory_path() / ("morvane-save-" + std::to_string(getpid()));
    fs::create_directories(folder);
    MacFileActions::rememberSaveFolder(folder / "plan.csv");
    EXPECT_EQ(MacFileActions::saveFolder(), folder);

    // A remembered folder that went away gives way to the usual one.
    fs::remove_all(folder);
    EXPECT_EQ(MacFileActions::saveFolder(), usual);
}

}  // namespace
}  // namespace morvane
