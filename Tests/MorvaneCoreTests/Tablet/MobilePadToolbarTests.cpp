#include <gtest/gtest.h>

#include "MorvaneCore/Tablet/MobilePadToolbar.h"

using namespace morvane;

TEST(MobilePadToolbar, PressingOutweighsHoveringAndOnlyShareIsLifted) {
    struct Case { bool hovering, pressed; double expected; };
    for (const auto& c : std::vector<Case>{{false, false, 0.1}, {true, false, 0.16}, {false, true, 0.18}, {true, true, 0.18}})
        EXPECT_DOUBLE_EQ(MobilePadToolbar::tileOpacity(0.1, c.hovering, c.pressed), c.expected) << c.hovering << c.pressed;
    EXPECT_EQ(MobilePadToolbar::opticalOffset("square.and.arrow.up"), -1.5);
    EXPECT_EQ(MobilePadToolbar::opticalOffset("square.and.arrow.up.fill"), 0);
    EXPECT_EQ(MobilePadToolbar::opticalOffset("plus"), 0);
}
