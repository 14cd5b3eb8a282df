/*
 * Covers the element picker's result from the JSON message to the menu choices. parse accepts a
 * message only when every field is present with the right type; the pick then decides which
 * actions are enabled, which selector an action uses and where its point lies in a view of a given
 * width.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Boosts/BoostPicker.h"

using namespace morvane;
namespace P = morvane::BoostPicker;

TEST(BoostPicker, ParseTakesOnlyWholePicks) {
    const auto pick = P::parse(R"({"this":"#a","related":"li.x","relatedCount":4,"x":10,"y":20.5,"viewportWidth":1000})");
    ASSERT_TRUE(pick);
    EXPECT_EQ(*pick, (P::Pick{"#a", "li.x", 4, 10, 20.5, 1000}));
    // A missing width, a selector given as a number, a count of 2.5 or a quoted coordinate each
    // rejects the whole message, so no half-filled pick gets through.
    for (const char* bad : {"", "[]", "nonsense", R"({"this":"#a","related":"li","relatedCount":4,"x":1,"y":2})",
                            R"({"this":1,"related":"li","relatedCount":4,"x":1,"y":2,"viewportWidth":3})",
                            R"({"this":"#a","related":"li","relatedCount":2.5,"x":1,"y":2,"viewportWidth":3})",
                            R"({"this":"#a","related":"li","relatedCount":2,"x":"1","y":2,"viewportWidth":3})"})
        EXPECT_FALSE(P::parse(bad)) << bad;
}

TEST(BoostPicker, ActionsFollowTheRelatedSelector) {
    const P::Pick alone{"#a", "#a", 1, 0, 0, 0};
    // Five matches are not enough when both selectors are equal: the related actions would do
    // nothing that differs from the picked selector.
    const P::Pick same{"li", "li", 5, 0, 0, 0};
    const P::Pick many{"#a", "li.x", 5, 0, 0, 0};
    EXPECT_FALSE(alone.hasRelated());
    EXPECT_FALSE(same.hasRelated());
    EXPECT_TRUE(many.hasRelated());
    for (P::Action a : allCases<P::Action>()) {
        EXPECT_EQ(P::isEnabled(a, alone), a == P::Action::copyThis);
        EXPECT_TRUE(P::isEnabled(a, many));
    }
    EXPECT_EQ(P::title(P::Action::zapRelated), "Zap all related elements");
    EXPECT_EQ(rawValue(P::Action::copyRelated), "copyRelated");
    EXPECT_EQ(P::selector(P::Action::copyThis, many), "#a");
    EXPECT_EQ(P::selector(P::Action::zapRelated, many), "li.x");

    EXPECT_EQ((P::Pick{"", "", 1, 30, 40, 0}.point(500)), (P::Pick::Point{30, 40}));
    // Page coordinates are scaled by view width over viewport width, here 500 / 1000, so 30, 40
    // becomes 15, 20. A viewport width of 0 skips the scaling and with it a division by zero.
    EXPECT_EQ((P::Pick{"", "", 1, 30, 40, 1000}.point(500)), (P::Pick::Point{15, 20}));
}
