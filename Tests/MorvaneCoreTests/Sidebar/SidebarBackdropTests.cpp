#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/SidebarBackdrop.h"

namespace morvane {
namespace {

using Source = SidebarBackdrop::Source;

TEST(SidebarBackdrop, ChoosesTheBackdropForEachWindowState) {
    EXPECT_EQ(enumFromRaw<Source>("desktop tint"), Source::desktopTint);
    EXPECT_FALSE(enumFromRaw<Source>("desktopTint") || enumFromRaw<Source>("Blur"));

    const SidebarBackdrop::Vibrant vibrant{0.4, 0.2, 0.3, 0.9, 0.5};
    auto solid = [&](bool active, bool light, bool gradient, bool one, bool dark) {
        return SidebarBackdrop::resolve(true, active, false, false, true, vibrant, light, gradient, one, dark);
    };
    EXPECT_EQ(solid(true, true, true, false, false), SidebarBackdrop::preset(Source::blur, 0.1, 0.65));
    EXPECT_EQ(solid(true, false, true, false, false), SidebarBackdrop::solidActiveDarkGradient());
    EXPECT_EQ(solid(true, false, false, true, true), SidebarBackdrop::solidActiveDarkOneColour());
    EXPECT_EQ(solid(false, false, true, false, false), SidebarBackdrop::solidInactive());  // needs dark appearance
    EXPECT_EQ(solid(false, false, true, false, true), SidebarBackdrop::solidInactiveDarkGradient());
    EXPECT_EQ(solid(false, false, false, true, true), SidebarBackdrop::solidInactiveDark());
    EXPECT_EQ(solid(false, true, true, true, true), SidebarBackdrop::solidInactiveLight());
    EXPECT_EQ(SidebarBackdrop::resolve(true, true, true, false, true, vibrant, false, false, false, false).source, Source::desktopTint);
    EXPECT_EQ(SidebarBackdrop::resolve(true, true, false, true, true, vibrant, false, false, false, false), SidebarBackdrop::solidReduced());

    EXPECT_EQ(SidebarBackdrop::resolve(false, true, false, false, false, vibrant, false, false, false, false), (SidebarBackdrop{Source::blur, 0.4, 0.2, 0.3}));
    EXPECT_EQ(SidebarBackdrop::resolve(false, true, false, false, false, {1, 0.2, 0.3, 1, 0.5}, false, false, false, false).source, Source::none);
    EXPECT_EQ(SidebarBackdrop::resolve(false, false, false, false, false, vibrant, false, false, false, false), (SidebarBackdrop{Source::blur, 0.9, 0.5, 0.5}));
    EXPECT_EQ(SidebarBackdrop::resolve(false, true, false, true, false, vibrant, false, false, false, false), SidebarBackdrop::preset(Source::none, 1, 0.5));

    EXPECT_FALSE(SidebarBackdrop::windowActive(true, true, true, true));
    EXPECT_TRUE(SidebarBackdrop::windowActive(false, false, false, true));
    EXPECT_EQ(SidebarBackdrop::solidActive().logLine(true, false), "blur, active, dim 0.30");
    EXPECT_EQ(SidebarBackdrop::preset(Source::none, 1, 0).logLine(false, true), "flat, inactive, dim 1.00, reduce transparency");
    EXPECT_EQ(SidebarBackdrop::floatingLift(true, false, 0.4), 0.15);
    EXPECT_EQ(SidebarGlass::floatingLift(true, false, 0.4), 0);
}

TEST(SidebarBackdrop, GlassAndTones) {
    EXPECT_EQ(SidebarGlass::backdrop(true, true, false, true), (SidebarBackdrop{Source::desktopTint, 0.68, 0.02, 0.02}));
    EXPECT_EQ(SidebarGlass::backdrop(false, false, true, true), SidebarGlass::lightReduced);
    EXPECT_NEAR(SidebarGlass::alpha(-2), 0.114, 1e-12);
    EXPECT_NEAR(SidebarGlass::alpha(0.5), 0.279, 1e-12);
    EXPECT_EQ(SidebarGlass::alpha(3), 0.444);
    EXPECT_EQ(SidebarGlass::alpha(std::nan("")), 0.444);
    EXPECT_EQ(SidebarTones::pill(true), (SidebarTones::Tone{true, 0.095}));
    EXPECT_EQ(SidebarTones::sectionTitle(false), (SidebarTones::Tone{false, 0.46}));

    const auto tooltip = TooltipTones::fromShadedDark({0.2, 0.4, 0.6});
    auto near = [](RGB a, RGB b) { return std::fabs(a.r - b.r) < 1e-12 && std::fabs(a.g - b.g) < 1e-12 && std::fabs(a.b - b.b) < 1e-12; };
    EXPECT_TRUE(near(tooltip.fill, {0.06, 0.12, 0.18}));
    EXPECT_TRUE(near(tooltip.title, {0.88, 0.91, 0.94}));
    EXPECT_TRUE(near(tooltip.badge, {0.84, 0.88, 0.92}));
    EXPECT_EQ(tooltip.ink, (RGB{0.2, 0.4, 0.6}));

    const auto fixed = FolderTones::make("#c8caff", true);
    EXPECT_TRUE(near(fixed.outline, {0.9262745098039216, 0.9298039215686275, 1.0023529411764707}));
    EXPECT_TRUE(near(fixed.front, {0.12180392156862745, 0.16611764705882354, 1.0260784313725488}));
    EXPECT_TRUE(near(fixed.back, {0.5141176470588235, 0.5380392156862744, 1.0145098039215685}));
    const auto light = FolderTones::make("#336699", false), dark = FolderTones::make("#336699", true);
    EXPECT_EQ(light.outline, dark.front);
    EXPECT_EQ(light.front, dark.outline);
    EXPECT_EQ(light.back, dark.back);
}

}  // namespace
}  // namespace morvane
