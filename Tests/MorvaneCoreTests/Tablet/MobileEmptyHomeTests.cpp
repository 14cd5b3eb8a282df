#include <gtest/gtest.h>

#include "MorvaneCore/PageWindow/MobileFullscreen.h"
#include "MorvaneCore/Sidebar/MobileFolders.h"
#include "MorvaneCore/Tablet/MobileEmptyHome.h"

using namespace morvane;

TEST(MobileEmptyHome, OnlyWithNoTabAnywhere) {
    EXPECT_TRUE(MobileEmptyHome::isHome(false, 0));
    EXPECT_FALSE(MobileEmptyHome::isHome(false, 1));
    EXPECT_FALSE(MobileEmptyHome::isHome(true, 0));
    EXPECT_FALSE(MobileEmptyHome::isHome(true, 3));
}

TEST(MobileEmptyHome, SearchingAndPullingHideDecorations) {
    auto make = [](bool dots, bool logo, bool hint, bool floats, bool row) {
        MobileEmptyHome h(false, false, false, false);
        h.showsDots = dots, h.showsLogo = logo, h.showsSearchHint = hint, h.barFloats = floats, h.barShowsTabRow = row;
        return h;
    };
    const auto none = make(false, false, false, false, false);
    for (bool searching : {false, true})
        for (bool incognito : {false, true})
            for (bool pulling : {false, true}) EXPECT_EQ(MobileEmptyHome(false, searching, incognito, pulling), none);

    struct Case { bool searching, incognito, pulling; MobileEmptyHome expected; };
    for (const auto& c : std::vector<Case>{
             {false, false, false, make(true, true, true, true, true)},
             {false, true, false, make(true, true, true, true, true)},
             {false, false, true, make(true, true, false, true, true)},
             {true, false, false, make(true, false, false, true, true)},
             {true, false, true, make(true, false, false, true, true)},
             {true, true, false, make(false, false, false, true, true)},
             {true, true, true, make(false, false, false, true, true)},
         })
        EXPECT_EQ(MobileEmptyHome(true, c.searching, c.incognito, c.pulling), c.expected) << c.searching << c.incognito << c.pulling;
}

TEST(MobileSmallPageRules, FolderNameAndFullScreen) {
    EXPECT_EQ(MobileFolders::newFolderName, "New folder");
    EXPECT_TRUE(MobileFullscreen::elementFullscreen(true));
    EXPECT_FALSE(MobileFullscreen::elementFullscreen(false));
    EXPECT_TRUE(MobileFullscreen::pictureInPicture);
}
