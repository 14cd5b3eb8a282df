#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacShotViewer.h"
#include "MorvaneCore/Chats/MobileAgentShots.h"

namespace morvane {
namespace {

using MobileAgentShots::Size;

TEST(TranscriptShots, ThumbnailAndPlaceholderSizes) {
    using MobileAgentShots::placeholder;
    using MobileAgentShots::thumbnail;
    EXPECT_EQ(thumbnail({1280, 800}), (Size{200, 125}));
    EXPECT_EQ(thumbnail({800, 1280}), (Size{80, 128}));
    EXPECT_EQ(thumbnail({100, 50}), (Size{200, 100}));
    EXPECT_EQ(thumbnail({0, 50}), (Size{200, 128}));
    EXPECT_EQ(placeholder(std::nullopt), (Size{200, 128}));
    EXPECT_EQ(placeholder(Size{-1, 10}), (Size{200, 128}));
    EXPECT_EQ(placeholder(Size{2560, 1600}), (Size{200, 125}));
}

TEST(TranscriptShots, MenuNamesAndPager) {
    using Item = MobileAgentShots::MenuItem;
    EXPECT_EQ(MobileAgentShots::menu(false), (std::vector<Item>{Item::copy, Item::saveToPhotos, Item::share}));
    EXPECT_EQ(MobileAgentShots::menu(true).back(), Item::showTab);
    EXPECT_EQ(MobileAgentShots::displayHost("www.example.com"), "example.com");
    EXPECT_EQ(MobileAgentShots::displayHost("wwwexample.com"), "wwwexample.com");
    EXPECT_EQ(MobileAgentShots::suggestedFileName("www.shop.org"), "shop.org screenshot.jpg");
    EXPECT_EQ(MobileAgentShots::suggestedFileName(std::nullopt), "Screenshot screenshot.jpg");

    const UUID a = UUID::random(), b = UUID::random();
    MobileAgentShots::Pager pager{{a, b}, 0};
    EXPECT_EQ(pager.current(), a);
    EXPECT_EQ(pager.label(), "1 of 2");
    EXPECT_TRUE(pager.hasNext());
    EXPECT_TRUE(pager.showsPager());
    pager.index = 1;
    EXPECT_FALSE(pager.hasNext());
    EXPECT_FALSE((MobileAgentShots::Pager{{a}, 0}.showsPager()));

    EXPECT_NEAR(MobileAgentShots::pulseOpacity(0), 0.04, 1e-9);
    EXPECT_NEAR(MobileAgentShots::pulseOpacity(0.6), 0.08, 1e-9);
    EXPECT_NEAR(MobileAgentShots::pulseOpacity(1.2 * 1000 + 0.6), 0.08, 1e-6);
}

TEST(TranscriptShots, ViewerGeometry) {
    using MacShotViewer::Rect;
    EXPECT_EQ(MacShotViewer::openRect({1280, 800}, {1200, 800}), (Rect{104, 100, 992, 620}));
    EXPECT_EQ(MacShotViewer::fit({400, 300}, {1200, 800}), (Size{827, 620}));
    EXPECT_EQ(MacShotViewer::fit({0, 0}, {1200, 800}), (Size{1120, 620}));
    EXPECT_EQ(MacShotViewer::fit({400, 300}, {50, 100}), (Size{0, 0}));
}

}  // namespace
}  // namespace morvane
