#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/SidebarDragRules.h"

namespace morvane {
namespace {

TEST(SidebarDragRules, CopyAndCollapsedPinnedDrops) {
    using SidebarOptionDrop::Place;
    EXPECT_TRUE(SidebarOptionDrop::copies(true, false, true, 1, Place::folder));
    EXPECT_TRUE(SidebarOptionDrop::copies(true, false, true, 0, Place::slot));
    EXPECT_FALSE(SidebarOptionDrop::copies(true, true, true, 1, Place::slot));
    EXPECT_FALSE(SidebarOptionDrop::copies(true, false, true, 2, Place::slot));
    EXPECT_FALSE(SidebarOptionDrop::copies(true, false, false, 1, Place::slot));
    EXPECT_FALSE(SidebarOptionDrop::copies(true, false, true, 1, Place::split));
    EXPECT_FALSE(SidebarOptionDrop::copies(true, false, true, 1, Place::splitRow));
    EXPECT_FALSE(SidebarOptionDrop::copies(true, false, true, 1, std::nullopt));

    using CollapsedPinnedDrop::Section;
    EXPECT_TRUE(CollapsedPinnedDrop::accepts(true, false, Section::today, true));
    EXPECT_FALSE(CollapsedPinnedDrop::accepts(true, false, Section::pinned, true));
    EXPECT_FALSE(CollapsedPinnedDrop::accepts(true, false, Section::today, false));
    EXPECT_FALSE(CollapsedPinnedDrop::accepts(true, true, Section::today, true));
    EXPECT_FALSE(CollapsedPinnedDrop::accepts(false, false, Section::today, true));
    EXPECT_FALSE(CollapsedPinnedDrop::accepts(true, false, std::nullopt, true));
    EXPECT_EQ(CollapsedPinnedDrop::rows<char>({'A', 'B', 'A', 'C', 'B'}), (std::vector<char>{'A', 'B', 'C'}));
}

TEST(SidebarDragRules, SplitHoldAnswersAfterOneSecondOverTheSameRow) {
    const UUID r = UUID::random(), s = UUID::random();
    SidebarSplitHold hold;
    EXPECT_EQ(hold.remaining(0), std::nullopt);
    EXPECT_FALSE(hold.over(r, 10));
    EXPECT_FALSE(hold.over(r, 10.5));
    EXPECT_TRUE(hold.over(r, 11));
    EXPECT_FALSE(hold.over(s, 11.2));  // a new hold
    EXPECT_DOUBLE_EQ(*hold.remaining(11.7), 0.5);
    EXPECT_EQ(*hold.remaining(20), 0);
    EXPECT_FALSE(hold.over(std::nullopt, 12));
    EXPECT_EQ(hold.remaining(12), std::nullopt);
    EXPECT_EQ(hold.since(), 11.2);
    EXPECT_FALSE(hold.over(s, 12.3));  // coming back starts over
    EXPECT_FALSE(hold.over(s, 13.2));
    EXPECT_TRUE(hold.over(s, 13.3));
}

TEST(SidebarDragRules, ReorderTicksOnEachNewPlace) {
    SidebarReorderHaptics<char> ticks;
    std::vector<bool> got;
    for (std::optional<char> p : {std::optional<char>('a'), std::optional<char>('a'), std::optional<char>('b'),
                                  std::optional<char>(), std::optional<char>('b')})
        got.push_back(ticks.offer(p));
    EXPECT_EQ(got, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_FALSE(SidebarReorderHaptics<char>('x').offer('x'));
}

TEST(SidebarDragRules, TearOffDecisionAndFrame) {
    EXPECT_TRUE(TabTearOff::tearsOff(true, false, false, false));
    EXPECT_FALSE(TabTearOff::tearsOff(true, true, false, false));
    EXPECT_FALSE(TabTearOff::tearsOff(true, false, true, false));
    EXPECT_FALSE(TabTearOff::tearsOff(true, false, false, true));
    EXPECT_FALSE(TabTearOff::tearsOff(false, false, false, false));
    EXPECT_TRUE(TabTearOff::copiesTab(true));
    EXPECT_FALSE(TabTearOff::copiesTab(false));

    const Rect screen{0, 0, 1440, 900};
    EXPECT_EQ(TabTearOff::frame({800, 600}, {100, 100}, screen), (Rect{20, 20, 800, 600}));
    EXPECT_EQ(TabTearOff::frame({800, 600}, {720, 450}, screen), (Rect{320, 150, 800, 600}));
    EXPECT_EQ(TabTearOff::frame({800, 600}, {1400, 880}, screen), (Rect{620, 280, 800, 600}));
    EXPECT_EQ(TabTearOff::frame({2000, 1000}, {100, 100}, screen), (Rect{20, 20, 1400, 860}));
    EXPECT_EQ(TabTearOff::frame({800, 600}, {5, 7}, Rect{0, 0, 30, 900}), (Rect{5, 7, 800, 600}));
    EXPECT_EQ(TabTearOff::frame({800, 600}, {2000, 450}, Rect{1440, 0, 1920, 1080}), (Rect{1600, 150, 800, 600}));
}

}  // namespace
}  // namespace morvane
