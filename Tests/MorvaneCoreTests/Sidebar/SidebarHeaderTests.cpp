/*
 * Checks the sidebar header's geometry and menu colours, and what typing or clicking in its
 * address field leads to. The functions are called with plain numbers, flags and texts, so no
 * window is needed. Expected values sit on both sides of a limit where a layout or choice changes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Sidebar/SidebarAddressEdit.h"
#include "MorvaneCore/Sidebar/SidebarHeader.h"

namespace morvane {
namespace {

using SidebarHeaderLayout::Button;
using SidebarHeaderLayout::Span;

TEST(SidebarHeader, ButtonsTogglesAndSpans) {
    // At 212 the buttons are 32 wide with 2 between them; at 211.5 they shrink to 28 and touch.
    // Both rows end 6 short of the width: 174 + 32 = 206 and 177.5 + 28 = 205.5.
    EXPECT_EQ(SidebarHeaderLayout::navButtons(212), (std::vector<Button>{{106, 32}, {140, 32}, {174, 32}}));
    EXPECT_EQ(SidebarHeaderLayout::navButtons(211.5), (std::vector<Button>{{121.5, 28}, {149.5, 28}, {177.5, 28}}));
    EXPECT_EQ(SidebarHeaderLayout::toggleX(300, 78, false, 32), 78);
    EXPECT_EQ(SidebarHeaderLayout::toggleX(150, 78, false, 32), 26);
    EXPECT_EQ(SidebarHeaderLayout::toggleX(150, 78, true, 32), 9);
    // A span is the 32-wide button grown by 1 on each side, so the toggle at 78 answers from 77 to
    // 111. Neighbouring spans meet at 227 and 261, leaving no dead gap between buttons.
    EXPECT_EQ(SidebarHeaderLayout::hitSpans(300, 78, false), (std::vector<Span>{{77, 111}, {193, 227}, {227, 261}, {261, 295}}));

    EXPECT_EQ(SidebarMoreMenu::height(0), 16);
    const RGB black = SidebarMoreMenu::highlight({0, 0, 0}), white = SidebarMoreMenu::highlight({1, 1, 1});
    EXPECT_NEAR(black.r, 0.13, 1e-12);
    EXPECT_NEAR(white.g, 0.563695, 1e-12);
    // Each channel is multiplied by 0.15: 2 gives 0.3, so it is not cut to 1 first, and the
    // negative channel ends at 0.
    EXPECT_EQ(SidebarMoreMenu::fill({2, 0.5, -1}), (RGB{0.3, 0.075, 0}));

    const SpaceTheme theme = SpaceTheme::presets()[0];
    const auto dark = SidebarMoreMenu::tones(theme, true);
    EXPECT_EQ(dark.separator, dark.hover);
    EXPECT_EQ(dark.ink, RGB::white());
    EXPECT_NEAR(dark.shortcut.r, 1 + 0.7 * (dark.fill.r - 1), 1e-12);
    EXPECT_EQ(SidebarMoreMenu::tones(theme, false), MenuTones::fromTheme(theme, false));
}

TEST(SidebarHeader, AddressEditingFromTheSidebar) {
    using namespace SidebarAddressEdit;
    auto search = [](std::string_view q) { return "https://search.test/?q=" + std::string(q); };
    // Blank text commits nothing. With the flag set, a.test/x loads in place but b.test opens a
    // new tab; with it clear, b.test loads in place too.
    EXPECT_EQ(commit("  \n ", "https://a.test/", false, search, "/home/u"), Commit{});
    EXPECT_EQ(commit("a.test/x", "https://a.test/", true, search, "/home/u"), (Commit{Commit::Kind::load, "https://a.test/x"}));
    EXPECT_EQ(commit("b.test", "https://a.test/", true, search, "/home/u"), (Commit{Commit::Kind::newTab, "https://b.test"}));
    EXPECT_EQ(commit("b.test", "https://a.test/", false, search, "/home/u"), (Commit{Commit::Kind::load, "https://b.test"}));
    EXPECT_EQ(commit(" two words ", "https://a.test/", false, search, "/home/u"), (Commit{Commit::Kind::load, "https://search.test/?q=two words"}));
    EXPECT_EQ(toolbarClick(true, false, true), Click::editInPlace);
    EXPECT_EQ(click(false, true), Click::commandBarEditURL);
    EXPECT_EQ(click(true, false), Click::commandBarNewTab);
    EXPECT_TRUE(SidebarAddressOutsideClick::endsEdit(true, true, false));
    EXPECT_FALSE(SidebarAddressOutsideClick::closesBar(true, false));

    EXPECT_EQ(SidebarAddressPanel::width(100, 1000), 350);
    EXPECT_EQ(SidebarAddressPanel::width(700, 1000), 720);
    // The second number caps the width: 500 leaves 492, which is 8 less, and 5 gives 0 instead of
    // -3.
    EXPECT_EQ(SidebarAddressPanel::width(700, 500), 492);
    EXPECT_EQ(SidebarAddressPanel::width(700, 5), 0);
    EXPECT_EQ(SidebarAddressPanel::height(1), 107.5);
    // Each row adds 50, so two more rows take 107.5 to 207.5. A negative count gives 45, where the
    // same steps would have reached -42.5.
    EXPECT_EQ(SidebarAddressPanel::height(3), 207.5);
    EXPECT_EQ(SidebarAddressPanel::height(-2), 45);
}

}  // namespace
}  // namespace morvane
