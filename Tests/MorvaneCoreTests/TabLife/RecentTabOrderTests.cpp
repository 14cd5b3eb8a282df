#include <gtest/gtest.h>

#include <vector>

#include "MorvaneCore/TabLife/RecentTabOrder.h"
#include "MorvaneCore/TabLife/TabSwitcher.h"

using namespace morvane;
using namespace morvane::RecentTabOrder;
using namespace std::chrono_literals;

namespace {
const auto ten = std::chrono::system_clock::from_time_t(1'700'000'000);
const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), d = UUID::random(), split = UUID::random();
}  // namespace

TEST(RecentTabOrder, CardsFoldSplitsAndPutTheCurrentTabFirst) {
    EXPECT_TRUE(cards({}, std::nullopt).empty());
    std::vector<Entry> entries{
        {a, ten, split},
        {b, ten - 1h, std::nullopt},
        {c, ten + 5min, split},
        {b, ten + 1h, std::nullopt},  // a repeated tab counts only once
        {d, std::nullopt, std::nullopt},
    };
    auto plain = cards(entries, std::nullopt);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0], (Card{split, {a, c}, c, true}));
    EXPECT_EQ(plain[1], (Card{b, {b}, b, false}));

    auto current = cards(entries, a);
    EXPECT_EQ(current[0], (Card{split, {a, c}, a, true}));
    EXPECT_EQ(ordered(entries, b), (std::vector<UUID>{b, c}));
    EXPECT_EQ(ordered(entries, d), (std::vector<UUID>{c, b}));  // d was never active: no card

    std::vector<Entry> tied{{a, ten, std::nullopt}, {b, ten, std::nullopt}, {c, ten, split}, {d, ten, split}};
    EXPECT_EQ(ordered(tied, std::nullopt), (std::vector<UUID>{a, b, c}));
    EXPECT_EQ(cards(tied, std::nullopt)[2].opens, c);  // equal times keep the earlier pane
}

TEST(RecentTabOrder, WhichPanesTakePart) {
    EXPECT_TRUE(listsPane(true, true, false, true));
    EXPECT_TRUE(listsPane(false, true, true, false));
    EXPECT_FALSE(listsPane(false, true, false, false));
    EXPECT_FALSE(listsPane(false, true, true, true));
    EXPECT_TRUE(listsPane(false, false, false, false));
    EXPECT_FALSE(listsPane(false, false, true, true));
}

TEST(SwitcherSplitLayout, PanesShareTheRoomOnHalfPoints) {
    using namespace SwitcherSplitLayout;
    using Rects = std::vector<Rect>;
    EXPECT_EQ(paneFrames({200, 100}, {}), Rects{});
    EXPECT_EQ(paneFrames({200, 100}, {1, 1}), (Rects{{4, 4, 94, 92}, {102, 4, 94, 92}}));
    EXPECT_EQ(paneFrames({200, 100}, {0, -3}), paneFrames({200, 100}, {1, 1}));
    EXPECT_EQ(paneFrames({200, 100}, {0, 5}), (Rects{{4, 4, 0, 92}, {8, 4, 188, 92}}));
    EXPECT_EQ(paneFrames({101.3, 50}, {1}), (Rects{{4, 4, 93.5, 42}}));
    auto thirds = paneFrames({201, 60}, {1, 1, 1});
    EXPECT_EQ(thirds, (Rects{{4, 4, 61.5, 52}, {69.5, 4, 62, 52}, {135.5, 4, 61.5, 52}}));
    EXPECT_EQ(thirds[2].x + thirds[2].width, 197);

    EXPECT_EQ(paneAspect({200, 100}, {1, 1}, 2), std::nullopt);
    EXPECT_EQ(paneAspect({200, 100}, {1, 1}, -1), std::nullopt);
    EXPECT_EQ(paneAspect({200, 100}, {0, 5}, 0), std::nullopt);
    EXPECT_DOUBLE_EQ(*paneAspect({200, 100}, {1, 1}, 0), 94.0 / 92);
    EXPECT_DOUBLE_EQ(*paneAspect({200, 6}, {1}, 0), 192.0 / 2);  // a negative height counts by its size
}

TEST(SwitcherWindows, ListsStandardWindowsOnly) {
    using SwitcherWindows::Window;
    EXPECT_FALSE(SwitcherWindows::lists({"AXWindow", "AXFloatingWindow", false, false}));
    EXPECT_TRUE(SwitcherWindows::lists({"AXWindow", "AXFloatingWindow", false, true}));
    EXPECT_TRUE(SwitcherWindows::lists({"AXWindow", std::nullopt, true, false}));
    EXPECT_TRUE(SwitcherWindows::lists({"AXWindow", "AXDialog", false, false}));
    EXPECT_TRUE(SwitcherWindows::lists({"AXWindow", "AXStandardWindow", false, false}));
    EXPECT_FALSE(SwitcherWindows::lists({std::nullopt, "AXStandardWindow", true, true}));
    EXPECT_FALSE(SwitcherWindows::lists({"AXSheet", "AXStandardWindow", true, true}));
}

TEST(TabSwitcherKeys, KeysMoveCommitOrCancel) {
    using TabSwitcherKeys::Action;
    struct Case {
        std::uint16_t code;
        std::uint32_t keyval;
        std::optional<Action> plain, shifted;
    };
    for (const auto& c : std::vector<Case>{
             {48, 0xff09, Action::move(1), Action::move(-1)},
             {50, 0x60, Action::move(-1), Action::move(1)},
             {10, 0xa7, Action::move(-1), Action::move(1)},
             {123, 0xff51, Action::move(-1), Action::move(-1)},
             {124, 0xff53, Action::move(1), Action::move(1)},
             {36, 0xff0d, Action::commit(), Action::commit()},
             {76, 0xff8d, Action::commit(), Action::commit()},
             {53, 0xff1b, Action::cancel(), Action::cancel()},
             {0, 0x61, std::nullopt, std::nullopt},
         }) {
        EXPECT_EQ(TabSwitcherKeys::action(c.code, false), c.plain) << c.code;
        EXPECT_EQ(TabSwitcherKeys::action(c.code, true), c.shifted) << c.code;
        EXPECT_EQ(TabSwitcherKeys::actionForKeyval(c.keyval, false), c.plain) << c.keyval;
        EXPECT_EQ(TabSwitcherKeys::actionForKeyval(c.keyval, true), c.shifted) << c.keyval;
    }
    EXPECT_EQ(TabSwitcherKeys::actionForKeyval(0xfe20, true), Action::move(-1));
    EXPECT_NE(Action::move(1), Action::move(-1));
}
