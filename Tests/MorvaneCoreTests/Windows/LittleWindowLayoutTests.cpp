#include <gtest/gtest.h>

#include <string>

#include "MorvaneCore/Windows/LittleWindowLayout.h"

namespace morvane {
namespace {

TEST(LittleWindowLayout, TheCardAndItsBar) {
    EXPECT_EQ(LittleCard::frame({0, 0, 400, 300}), (Rect{0, 0, 400, 300}));
    EXPECT_EQ(LittleCard::frame({100, 50, 1000, 800}), (Rect{590, 501, 490, 329}));
    const Rect area{0, 0, 1000, 800};
    const Rect card = LittleCard::frame(area);
    EXPECT_EQ(LittleCard::expanded(card, {5000, 5000}, area), (Rect{20, 20, 960, 760}));
    EXPECT_EQ(LittleCard::expanded(card, {600, 400}, area), (Rect{380, 380, 600, 400}));  // the maximum corner stays

    const auto bar = LittleCard::barFrame(40, {0, 0, 200, 100}, 10);
    EXPECT_EQ(bar.frame, (Rect{10, 50, 180, 40}));
    EXPECT_FALSE(bar.fills);
    for (double wanted : {0.0, 30.0}) {
        const auto swallowed = LittleCard::barFrame(wanted, {0, 0, 20, 20}, 15);
        EXPECT_EQ(swallowed.frame.width, 0);
        EXPECT_EQ(swallowed.frame.height, 0);
        EXPECT_TRUE(swallowed.fills);
    }
}

TEST(LittleWindowLayout, TheMoveMenu) {
    EXPECT_EQ(LittleMoveMenu::listHeight(0), 64);
    EXPECT_EQ(LittleMoveMenu::frame(0, {0, 0, 800, 600}), (Rect{552, 486, 244, 110}));
    EXPECT_EQ(LittleMoveMenu::listHeight(7), 322);
    EXPECT_EQ(LittleMoveMenu::listHeight(8), 350);
    EXPECT_EQ(LittleMoveMenu::listHeight(30), 350);
    EXPECT_EQ(LittleMoveMenu::scrollOffset(10, 0, 20), 156);
    EXPECT_EQ(LittleMoveMenu::scrollOffset(2, 200, 20), 92);
    EXPECT_EQ(LittleMoveMenu::scrollOffset(-3, 200, 20), 0);
    EXPECT_EQ(LittleMoveMenu::scrollOffset(19, 0, 20), 570);  // never past the end
    EXPECT_FALSE(LittleMoveMenu::showsChevron(1));
    EXPECT_TRUE(LittleMoveMenu::showsChevron(2));
    const std::vector<std::string> list{"a", "b", "a", "c"};
    EXPECT_EQ(LittleMoveMenu::order(list, std::string("a")), (std::vector<std::string>{"a", "a", "b", "c"}));
}

}  // namespace
}  // namespace morvane
