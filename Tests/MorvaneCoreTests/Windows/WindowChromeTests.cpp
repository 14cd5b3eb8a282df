/*
 * These tests cover the rules around a window's frame: the placing of its buttons, double clicks
 * on the title bar, shadows, full screen and how window managers see it. Most are pure functions
 * checked at the edges of their ranges. WindowFullscreenLayout is the exception: it keeps its
 * state from one event to the next, so the order of the calls in its test matters.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/WindowChrome.h"

namespace morvane {
namespace {

TEST(WindowChrome, ButtonsDoubleClicksAndShadows) {
    // The whole row moves by 6, which leaves the distance of 20 between buttons as it was.
    EXPECT_EQ(TrafficLightLayout::originsX({7, 27, 47}), (std::vector<double>{13, 33, 53}));
    EXPECT_TRUE(TrafficLightLayout::originsX({}).empty());
    EXPECT_EQ(TrafficLightLayout::systemPitch(25), 20);
    EXPECT_EQ(TrafficLightLayout::systemPitch(26), 23);
    // The pitch for 26 is 23, and a measured pitch must be less than 0.5 away: 22.6 is off by 0.4
    // and passes, 22.5 is off by exactly 0.5 and fails.
    EXPECT_TRUE(TrafficLightLayout::isCurrentLook(22.6, 26));
    EXPECT_FALSE(TrafficLightLayout::isCurrentLook(22.5, 26));

    using Action = TitleBarDoubleClick::Action;
    EXPECT_EQ(TitleBarDoubleClick::from("None").action, Action::nothing);
    EXPECT_EQ(TitleBarDoubleClick::from("Minimize").action, Action::minimize);
    // The setting is matched exactly, including case. Anything but the two names above, or no
    // setting at all, means zoom.
    for (auto setting : {std::optional<std::string>{}, std::optional<std::string>{"minimize"}, std::optional<std::string>{"Maximize"}})
        EXPECT_EQ(TitleBarDoubleClick::from(setting).action, Action::zoom);
    EXPECT_TRUE(TitleBarDoubleClick::runs(2, false));
    // Only a count of exactly two runs the action, so a third click does not trigger it again.
    EXPECT_FALSE(TitleBarDoubleClick::runs(2, true) || TitleBarDoubleClick::runs(3, false));

    EXPECT_TRUE(WindowShadow::casts(true, false) && WindowShadow::casts(false, true));
    EXPECT_FALSE(WindowShadow::casts(true, true));
}

TEST(WindowChrome, FullScreenFollowsTheTransitions) {
    using Event = WindowFullscreenLayout::Event;
    WindowFullscreenLayout layout;
    // The layout switches as soon as the transition is announced, while the flag passed along is
    // still false. A failed entry has to take that back.
    layout.window(Event::willEnter, false);
    EXPECT_TRUE(layout.fullscreen);
    layout.window(Event::didFailToEnter, false);
    EXPECT_FALSE(layout.fullscreen);
    layout.window(Event::didEnter, true);
    EXPECT_TRUE(layout.fullscreen);
    // Leaving also switches early, although the flag is still true.
    layout.window(Event::willExit, true);
    EXPECT_FALSE(layout.fullscreen);
    // This event announces no transition, so the layout takes over the flag. That corrects a state
    // which no longer matches the window.
    layout.window(Event::becameKey, true);
    EXPECT_TRUE(layout.fullscreen);
}

TEST(WindowChrome, WindowManagersJudgeByRole) {
    using WindowManagers::Window;
    EXPECT_TRUE(WindowManagers::handles(Window{"AXWindow", "AXStandardWindow", true, true}));
    // Each refusal changes one thing in the accepted window above: the last flag, the subrole, or
    // the role, which may be absent.
    EXPECT_FALSE(WindowManagers::handles(Window{"AXWindow", "AXStandardWindow", true, false}));
    EXPECT_FALSE(WindowManagers::handles(Window{"AXWindow", "AXDialog", true, true}));
    EXPECT_FALSE(WindowManagers::handles(Window{std::nullopt, "AXStandardWindow", true, true}));
    // This rule is wider than the one above: a dialog is held by a workspace although it is not
    // handled.
    EXPECT_TRUE(WindowManagers::workspaceHolds("AXDialog") && WindowManagers::workspaceHolds("AXFloatingWindow"));
    EXPECT_FALSE(WindowManagers::workspaceHolds(std::nullopt) || WindowManagers::workspaceHolds(std::string(WindowManagers::unseenSubrole)));
    EXPECT_TRUE(WindowManagers::yabaiSetsOpacity("AXWindow", "AXDialog"));
    EXPECT_FALSE(WindowManagers::yabaiSetsOpacity("AXSheet", "AXDialog"));
    EXPECT_TRUE(WindowManagers::keepsOutOfSight(0, true, false));
    // Only an alpha of exactly 0 counts, and either flag on its own is enough to undo the result.
    EXPECT_FALSE(WindowManagers::keepsOutOfSight(0.001, true, false) || WindowManagers::keepsOutOfSight(0, true, true) ||
                 WindowManagers::keepsOutOfSight(0, false, false));
}

}  // namespace
}  // namespace morvane
