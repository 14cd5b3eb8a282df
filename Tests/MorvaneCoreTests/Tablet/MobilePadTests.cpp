#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/Style/MobilePadPopover.h"
#include "MorvaneCore/Tablet/MobilePadClose.h"
#include "MorvaneCore/Tablet/MobilePadLayout.h"

using namespace morvane;
using namespace morvane::MobilePadLayouts;

TEST(MobilePadLayout, PicksTheLayoutFromKeyboardWidthAndOverride) {
    struct Case { bool keyboard; double width; std::optional<MobilePadLayout> override; MobilePadLayout expected; };
    for (const auto& c : std::vector<Case>{
             {true, 0, std::nullopt, MobilePadLayout::keyboard},
             {false, 0, std::nullopt, MobilePadLayout::touch},
             {true, 599.5, std::nullopt, MobilePadLayout::compact},
             {true, 600, std::nullopt, MobilePadLayout::keyboard},
             {false, 1024, std::nullopt, MobilePadLayout::touch},
             {false, 300, MobilePadLayout::keyboard, MobilePadLayout::keyboard},
         })
        EXPECT_EQ(current(c.keyboard, c.width, c.override), c.expected) << c.keyboard << " " << c.width;
    EXPECT_EQ(enumFromRaw<MobilePadLayout>("compact"), MobilePadLayout::compact);
    EXPECT_FALSE(enumFromRaw<MobilePadLayout>("Compact"));
    EXPECT_EQ(pageBottomInset, 74);
}

TEST(MobilePadLayout, HintsAgentAndAddressWidth) {
    EXPECT_EQ(hint(MobilePadLayout::touch, "Press \u2318T"), "");
    EXPECT_EQ(hint(MobilePadLayout::compact, "\u21E7 Shift"), "");
    EXPECT_EQ(hint(MobilePadLayout::keyboard, "Press \u2318T"), "Press \u2318T");
    for (auto layout : allCases<MobilePadLayout>()) EXPECT_EQ(hint(layout, "Swipe down"), "Swipe down");
    EXPECT_EQ(agent(MobilePadLayout::touch, true), AgentPresentation::sheet);
    EXPECT_EQ(agent(MobilePadLayout::touch, false), AgentPresentation::panel);
    EXPECT_EQ(agent(MobilePadLayout::keyboard, true), AgentPresentation::panel);
    EXPECT_EQ(agent(MobilePadLayout::compact, false), AgentPresentation::fullWindow);
    EXPECT_EQ(addressWidth(500), 240);
    EXPECT_EQ(addressWidth(800), 376);
    EXPECT_EQ(addressWidth(1200), 480);
    EXPECT_EQ(rowHeight(MobilePadLayout::keyboard), 32);
    EXPECT_EQ(buttonHeight(MobilePadLayout::touch), 50);
    EXPECT_TRUE(sidebarIsDrawer(MobilePadLayout::compact));
    EXPECT_FALSE(bottomBars(MobilePadLayout::keyboard));
}

TEST(MobilePadPopover, ShadowLayersAndKeyPaths) {
    using MobilePadPopover::Shadow;
    auto light = MobilePadPopover::shadows(false), dark = MobilePadPopover::shadows(true);
    EXPECT_EQ(light[0], (Shadow{0, 0.05, 0, 1, 2}));
    EXPECT_EQ(light[1], (Shadow{0, 0.09, 0, 4, 16}));
    EXPECT_EQ(dark[0], (Shadow{0, 0.24, 0, 1, 2}));
    EXPECT_EQ(dark[1], (Shadow{0, 0.28, 0, 4, 16}));
    EXPECT_EQ(light[1].radius(), 8);
    EXPECT_EQ(MobilePadPopover::board19Shadows(true)[1], (Shadow{0x2A1E33, 0.4, 0, 22, 52}));
    EXPECT_TRUE(MobilePadPopover::isShadowKeyPath("shadowOpacity"));
    EXPECT_TRUE(MobilePadPopover::isShadowKeyPath("shadowRadius"));
    EXPECT_FALSE(MobilePadPopover::isShadowKeyPath("opacity"));
    EXPECT_FALSE(MobilePadPopover::isShadowKeyPath(std::nullopt));
}

TEST(MobilePadClose, TodayFollowsTheSharedRulePinnedLooksAcrossBothLists) {
    const std::vector<std::string> pinned{"P1", "P2"}, today{"T1", "T2"};
    auto none = [](const std::string&) { return false; };
    auto all = [](const std::string&) { return true; };
    using Next = std::optional<std::string>;
    EXPECT_EQ(MobilePadClose::next<std::string>("P2", std::nullopt, none, pinned, today), Next("T1"));
    EXPECT_EQ(MobilePadClose::next<std::string>("P1", std::nullopt, none, pinned, today), Next("P2"));
    EXPECT_EQ(MobilePadClose::next<std::string>("T1", std::nullopt, none, pinned, today), Next("T2"));
    EXPECT_EQ(MobilePadClose::next<std::string>("T2", std::nullopt, none, pinned, today), Next("T1"));
    const std::vector<std::string> alone{"P1"}, empty;
    EXPECT_EQ(MobilePadClose::next<std::string>("P1", std::nullopt, none, alone, empty), std::nullopt);
    // The last of both lists falls back to the one before it.
    EXPECT_EQ(MobilePadClose::next<std::string>("P2", std::nullopt, none, pinned, empty), Next("P1"));
    // A previous tab with a page wins for both; one without a page, or the closing tab, does not.
    EXPECT_EQ(MobilePadClose::next<std::string>("P1", Next("T2"), all, pinned, today), Next("T2"));
    EXPECT_EQ(MobilePadClose::next<std::string>("T1", Next("P1"), all, pinned, today), Next("P1"));
    EXPECT_EQ(MobilePadClose::next<std::string>("P1", Next("T2"), none, pinned, today), Next("P2"));
    EXPECT_EQ(MobilePadClose::next<std::string>("P1", Next("P1"), all, pinned, today), Next("P2"));
    // A tab in neither list goes to the first other tab.
    EXPECT_EQ(MobilePadClose::next<std::string>("X", std::nullopt, none, pinned, today), Next("P1"));
    EXPECT_EQ(MobilePadClose::next<std::string>("X", std::nullopt, none, empty, empty), std::nullopt);
}
