#include <gtest/gtest.h>

#include "MorvaneCore/Windows/MobileLittleWindow.h"

using namespace morvane;
using namespace morvane::MobileLittleWindow;

TEST(MobileLittleWindow, CardIsCentredWithinItsLimits) {
    struct Case { Rect bounds, expected; };
    for (const auto& c : std::vector<Case>{
             {{0, 0, 1024, 768}, {152, 24, 720, 720}},
             {{0, 0, 390, 844}, {19.5, 24, 351, 796}},
             {{0, 0, 2000, 1400}, {640, 280, 720, 840}},
             {{100, 50, 390, 844}, {119.5, 74, 351, 796}},
             {{0, 0, 300, 40}, {15, 20, 270, 0}},
             {{0, 0, 300, 48}, {15, 24, 270, 0}},
         }) {
        const Rect frame = cardFrame(c.bounds);
        EXPECT_DOUBLE_EQ(frame.x, c.expected.x) << c.bounds.width << "x" << c.bounds.height;
        EXPECT_DOUBLE_EQ(frame.y, c.expected.y) << c.bounds.width << "x" << c.bounds.height;
        EXPECT_DOUBLE_EQ(frame.width, c.expected.width) << c.bounds.width << "x" << c.bounds.height;
        EXPECT_DOUBLE_EQ(frame.height, c.expected.height) << c.bounds.width << "x" << c.bounds.height;
    }
}

TEST(MobileLittleWindow, DestinationsAndTheOpenAsTabTitle) {
    EXPECT_EQ(destination(Source::launchArgument), Destination::tab);
    EXPECT_EQ(destination(Source::otherApp), Destination::littleWindow);
    EXPECT_EQ(destination(Source::newLittleWindow), Destination::littleWindow);
    struct Case { std::string space, expected; };
    for (const auto& c : std::vector<Case>{
             {"Work ", "Open in Work"},
             {"\t Home\t", "Open in Home"},
             {"   ", "Open in Morvane"},
             {"", "Open in Morvane"},
             {"Side Projects", "Open in Side Projects"},
         })
        EXPECT_EQ(openAsTabTitle(c.space), c.expected) << c.space;
}
