/*
 * Checks which hidden tabs should give up their frames, and the window steps used while that
 * happens. due ranks tabs by how recently they were hidden, keeps the first few and returns the
 * rest, newest first. pass then cuts that list into batches of four and says whether more remain.
 * The step lists set a window up for drawing and put it back afterwards.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chromium/HiddenFrameRelease.h"

using namespace morvane;
using namespace std::chrono_literals;
namespace Release = HiddenFrameRelease;
using Step = Release::WindowStep;

namespace {

const Date now = dateFromReferenceSeconds(800'000'000);

// n must be a single digit: the eleven zeros and n together fill the last group of twelve
// characters.
UUID tabID(int n) { return *UUID::fromString("00000000-0000-0000-0000-" + std::string(11, '0') + std::to_string(n)); }

// Tab n was hidden n seconds ago, given oldest first.
std::vector<Release::Tab> hiddenTabs(int count) {
    std::vector<Release::Tab> tabs;
    for (int n = count; n >= 1; --n) tabs.push_back({tabID(n), now - std::chrono::seconds(n), std::nullopt});
    return tabs;
}

std::vector<UUID> ids(std::initializer_list<int> numbers) {
    std::vector<UUID> out;
    for (int n : numbers) out.push_back(tabID(n));
    return out;
}

}  // namespace

TEST(HiddenFrameRelease, KeepsTheMostRecentlyHiddenFramesUpToTheLimit) {
    // Five frames are kept, less the second argument and never fewer than zero. With 0 the tabs 6
    // and 7 go, with 5 or 9 nothing is kept.
    EXPECT_EQ(Release::due(hiddenTabs(7), 0, now), ids({6, 7}));
    EXPECT_EQ(Release::due(hiddenTabs(3), 5, now), ids({1, 2, 3}));
    EXPECT_EQ(Release::due(hiddenTabs(3), 9, now), ids({1, 2, 3}));

    // An already released tab still takes its position.
    auto tabs = hiddenTabs(2);
    // A release counts only for the hiding it was made for, so releasedFor is compared with
    // hiddenAt. With 4 passed, one place is left; tab 1 takes it either way and tab 2 goes.
    tabs[1].releasedFor = tabs[1].hiddenAt;  // tab 1, the most recent
    EXPECT_EQ(Release::due(tabs, 4, now), ids({2}));
    tabs[1].releasedFor = now - 1h;  // released for an earlier hiding: eligible again
    EXPECT_EQ(Release::due(tabs, 4, now), ids({2}));
    EXPECT_EQ(Release::due(tabs, 3, now), ids({}));

    // Hidden long enough, a frame goes even at position 0.
    const std::vector<Release::Tab> old{{tabID(1), now - 630s, std::nullopt}};
    // The age limit is 630 seconds and includes that exact value, as 629.9 seconds is still kept.
    EXPECT_EQ(Release::due(old, 0, now), ids({1}));
    const std::vector<Release::Tab> young{{tabID(1), now - 629900ms, std::nullopt}};
    EXPECT_EQ(Release::due(young, 0, now), ids({}));

    // Equal hiding times keep their given order.
    const std::vector<Release::Tab> tied{{tabID(2), now - 5s, std::nullopt}, {tabID(1), now - 5s, std::nullopt}};
    EXPECT_EQ(Release::due(tied, 4, now), ids({1}));
}

TEST(HiddenFrameRelease, PassesAndWindowSteps) {
    auto [first, more] = Release::pass(ids({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(first, ids({1, 2, 3, 4}));
    EXPECT_TRUE(more);
    EXPECT_EQ(Release::pass(ids({1, 2, 3, 4})), std::make_pair(ids({1, 2, 3, 4}), false));
    EXPECT_EQ(Release::pass({}), std::make_pair(std::vector<UUID>{}, false));

    EXPECT_EQ(Release::drawSteps, (std::vector<Step>{{Step::Kind::transparent}, {Step::Kind::clickThrough, true}, {Step::Kind::attachBelow}}));
    // The window leaves the screen and its parent before it turns opaque again, so it stays
    // transparent while attached. With true, only the ordering out is left out.
    EXPECT_EQ(Release::doneSteps(false), (std::vector<Step>{{Step::Kind::orderOut}, {Step::Kind::detach}, {Step::Kind::opaque},
                                                            {Step::Kind::clickThrough, false}}));
    EXPECT_EQ(Release::doneSteps(true), (std::vector<Step>{{Step::Kind::detach}, {Step::Kind::opaque}, {Step::Kind::clickThrough, false}}));
}
