/*
 * Tests the decisions about raising windows on plain values, without opening a real window. The
 * first test parses hand-built window dictionaries into a stack ordered front to back, then asks
 * which windows of other programs cover a given one, which of them is the anchor, and whether a
 * window goes back. The second test feeds times, flags and action names to the rules for links,
 * tab activation and internal URLs.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/WindowStack.h"

namespace morvane {
namespace {

constexpr std::int32_t own = 100;

// The pid is Json and not an integer, so a test can pass text such as "7" and watch the entry
// being dropped.
Json entry(std::int64_t number, Json pid, std::int64_t layer, Rect r) {
    return {{"kCGWindowNumber", number}, {"kCGWindowOwnerPID", pid}, {"kCGWindowLayer", layer},
            {"kCGWindowBounds", {{"X", r.x}, {"Y", r.y}, {"Width", r.width}, {"Height", r.height}}}};
}

TEST(WindowStack, ReadsTheStackAndCountsWhatCoversAWindow) {
    Json noHeight = entry(9, 7, 0, {0, 0, 10, 10});
    noHeight["kCGWindowBounds"].erase("Height");
    const auto stack = StackedWindow::stack({entry(1, 7, 0, {0, 0, 100, 100}), noHeight, entry(10, "7", 0, {0, 0, 10, 10}),
                                             entry(2, 8, 0, {50, 50, 100, 100}), entry(3, own, 0, {0, 0, 500, 500}),
                                             entry(4, 9, 25, {0, 0, 500, 500}), entry(5, own, 0, {20, 20, 60, 60}),
                                             entry(6, 7, 0, {200, 200, 10, 10})});
    // Eight entries go in. Window 9 has lost its height and window 10 has a text pid, so both are
    // left out and window 2 moves up to index 1.
    ASSERT_EQ(stack.size(), 6u);
    EXPECT_EQ(stack[1], (StackedWindow{2, 8, 0, {50, 50, 100, 100}}));

    // Window 5: covered by 1 and 2 (other programs, layer 0); not by its own 3 or layer-25 window 4.
    EXPECT_EQ(LittleWindowRaise::othersOver(5, stack, own), 2);
    EXPECT_EQ(LittleWindowRaise::anchor(5, stack, own), 2);  // the nearest, not the frontmost
    EXPECT_EQ(LittleWindowRaise::othersOver(1, stack, own), 0);
    EXPECT_FALSE(LittleWindowRaise::anchor(1, stack, own));
    // A number that is not in the stack counts as uncovered instead of failing.
    EXPECT_EQ(LittleWindowRaise::othersOver(42, stack, own), 0);
    EXPECT_FALSE(LittleWindowRaise::anchor(6, stack, own));  // nothing in front overlaps it
    // Touching edges do not overlap.
    EXPECT_EQ(LittleWindowRaise::othersOver(2, {entry(1, 7, 0, {0, 0, 50, 50}), entry(2, own, 0, {50, 50, 10, 10})}, own), 0);

    // With the same two windows, only both flags set together stop the move back; window 77 is not
    // in the stack, so it is refused even with flags that passed before.
    EXPECT_TRUE(LittleWindowRaise::goesBack(5, 1, stack, false, false));
    EXPECT_TRUE(LittleWindowRaise::goesBack(5, 1, stack, true, false));
    EXPECT_FALSE(LittleWindowRaise::goesBack(5, 1, stack, true, true));
    EXPECT_FALSE(LittleWindowRaise::goesBack(5, 77, stack, false, false));
}

TEST(WindowStack, RaiseDecisions) {
    // Taken at second 10, the snapshot is still handed out at 11 but not at 11.01: an age of
    // exactly one second is the last that counts. A false second argument refuses it at any age,
    // even zero.
    const BeforeComingForward snapshot{dateFromReferenceSeconds(10), {}, UUID::random()};
    EXPECT_EQ(snapshot.forLink(dateFromReferenceSeconds(11), true), snapshot);
    EXPECT_FALSE(snapshot.forLink(dateFromReferenceSeconds(11.01), true));
    EXPECT_FALSE(snapshot.forLink(dateFromReferenceSeconds(10), false));

    using TabActivationRaise::Outcome;
    EXPECT_EQ(TabActivationRaise::outcome(true, false, true, true), Outcome::windowAndApp);
    // The next call differs in its last flag alone, and that is enough to turn a window raise into
    // none.
    EXPECT_EQ(TabActivationRaise::outcome(false, true, false, false), Outcome::window);
    EXPECT_EQ(TabActivationRaise::outcome(false, true, false, true), Outcome::none);
    EXPECT_EQ(TabActivationRaise::outcome(false, false, false, false), Outcome::none);

    EXPECT_TRUE(InternalURLRaise::raises(std::nullopt, true, true, true));
    EXPECT_FALSE(InternalURLRaise::raises("action", false, false, true));
    // The action name is compared with its case: "open" is held back here, while "Open" with the
    // same flags raises.
    EXPECT_FALSE(InternalURLRaise::raises("open", false, true, false));
    EXPECT_TRUE(InternalURLRaise::raises("Open", false, true, false));
    EXPECT_FALSE(InternalURLRaise::raises("debug", false, false, false));
    EXPECT_TRUE(InternalURLRaise::raises("settings", true, true, true));
}

}  // namespace
}  // namespace morvane
