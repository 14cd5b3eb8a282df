#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/Onboarding/MobileOnboarding.h"

using namespace morvane;
using namespace morvane::MobileOnboarding;

TEST(MobileOnboarding, TheTryItPagesComeOnlyWithTheAIFeatures) {
    EXPECT_EQ(steps(false), (std::vector{Step::welcome, Step::meet, Step::icon, Step::blocking, Step::defaultBrowser}));
    EXPECT_EQ(steps(true), (std::vector{Step::welcome, Step::meet, Step::browseForMe, Step::pinch, Step::icon, Step::blocking,
                                        Step::defaultBrowser}));
    EXPECT_EQ(allCases<Step>().size(), 7u);
    EXPECT_EQ(rawValue(Step::browseForMe), "browseForMe");
    EXPECT_EQ(rawValue(Step::defaultBrowser), "defaultBrowser");
}

TEST(MobileOnboarding, ButtonsFollowThePageAndWhetherItWasTried) {
    for (auto step : allCases<Step>()) {
        const bool tries = step == Step::browseForMe || step == Step::pinch;
        for (bool tried : {false, true}) {
            const bool next = !tries || tried;
            EXPECT_EQ(showsNext(step, tried), next) << rawValue(step) << tried;
            EXPECT_EQ(showsSkip(step, tried), !next) << rawValue(step) << tried;
        }
        EXPECT_EQ(isVivid(step), step != Step::defaultBrowser) << rawValue(step);
        const std::string_view title = step == Step::blocking         ? "Let\u2019s go"
                                       : step == Step::defaultBrowser ? "Set as Default Browser"
                                                                      : "Next";
        EXPECT_EQ(buttonTitle(step), title) << rawValue(step);
    }
}

TEST(MobileOnboarding, PlainDropsEveryEmphasisMark) {
    EXPECT_EQ(plain(browseTitle), "Let Morvane search and summarize for you");
    EXPECT_EQ(plain(welcomeTitle), "Get what you want twice as fast.");
    EXPECT_EQ(plain(meetTitle), meetTitle);
    EXPECT_EQ(plain("a * b ** c*"), "a  b  c");
    EXPECT_EQ(plain(""), "");
}

TEST(MobileOnboarding, TheDeviceDrawingFollowsTheWindowsShapeAndInsets) {
    const Mock phone{Mock::Shape::phone, {330, 640}, {330, 640}, 330, 26, 30};
    struct Case { Size window; double left, right; };
    for (const auto& c : std::vector<Case>{
             {{390, 844}, 20, 0},
             {{390, 844}, 0, 0},
             {{1000, 800}, 0, 0},
             {{1000, 800}, 20, 20},
             {{1000, 800}, -5, 0},
             {{1000, 625}, 20, 0},
             {{0, 0}, 20, 0},
         })
        EXPECT_EQ(mock(c.window, c.left, c.right), phone) << c.window.width << "x" << c.window.height << " " << c.left << "," << c.right;

    auto closed = mock({786, 1000}, 24, 0);
    EXPECT_EQ(closed.shape, Mock::Shape::duoClosed);
    EXPECT_DOUBLE_EQ(closed.size.width, 330);
    EXPECT_NEAR(closed.size.height, 419.8, 0.05);
    EXPECT_NEAR(closed.columnWidth, 660.0, 0.05);
    EXPECT_NEAR(closed.logicalSize.width, 660.0, 0.05);
    EXPECT_NEAR(closed.logicalSize.height, 839.7, 0.05);
    EXPECT_NEAR(closed.keyWidth, 60.8, 0.05);
    EXPECT_DOUBLE_EQ(closed.keyHeight, 30);

    auto open = mock({1000, 786}, 0, 24);
    EXPECT_EQ(open.shape, Mock::Shape::duoOpen);
    EXPECT_NEAR(open.size.width, 572.5, 0.05);
    EXPECT_DOUBLE_EQ(open.size.height, 450);
    EXPECT_DOUBLE_EQ(open.columnWidth, 540);
    EXPECT_NEAR(open.logicalSize.width, 839.7, 0.05);
    EXPECT_NEAR(open.keyWidth, 65.3, 0.05);
    EXPECT_DOUBLE_EQ(open.keyHeight, 36);
    // A narrower open window keeps its own column.
    EXPECT_NEAR(mock({600, 500}, 0, 10).columnWidth, 600.0 * 330 / 393, 1e-9);
}

TEST(MobileOnboarding, FitScaleShrinksOnlyPastTheSafeAreaAllowance) {
    // available, topInset, bottomInset, heading, scalable, topPadding, spacing, bottomReserved
    struct Case { double available, top, bottom, heading, scalable, padding, spacing, reserved, scale; };
    for (const auto& c : std::vector<Case>{
             {800, 40, 30, 100, 500, 20, 20, 0, 1},     // fits
             {800, 40, 30, 100, 700, 20, 20, 0, 1},     // overruns by 40, allowance 2 × min(30, 60) = 60
             {800, 40, 30, 100, 700, 20, 20, 1, 659.0 / 700},  // reserved: no allowance
             {800, 40, 30, 100, 740, 20, 20, 0, 0.8918918918918919},  // overruns by 80 > 60
             {800, 10, 30, 100, 700, 0, 20, 0, 1},                    // overruns by 20, allowance 2 × min(30, 10)
             {800, 10, 30, 100, 710, 0, 20, 0, 680.0 / 710},          // overruns by 30
             {100, 40, 30, 100, 500, 20, 20, 0, 0},                    // even the fixed parts do not fit
             {800, 40, 30, 100, 0, 20, 20, 0, 1},
             {100, 0, 0, 100, 0, 20, 20, 0, 0},                        // nothing to scale, still too tall
         })
        EXPECT_NEAR(fitScale(c.available, c.top, c.bottom, c.heading, c.scalable, c.padding, c.spacing, c.reserved), c.scale, 1e-12)
            << c.available << " " << c.scalable << " " << c.reserved;
}

TEST(MobileOnboarding, Texts) {
    ASSERT_EQ(cards().size(), 4u);
    EXPECT_EQ(cards()[0], (Card{"Protect your privacy", "Morvane blocks all creepy trackers", "hand.raised.fill"}));
    EXPECT_EQ(cards()[3], (Card{"Navigate faster", "Swipe anywhere to go back", "hand.point.up.left.fill"}));
    EXPECT_EQ(sampleQueries.front(), "things to do in paris");
    EXPECT_EQ(sampleQueries.back(), "romantic shakespearean reply");
    EXPECT_EQ(defaultBrowserSteps[1], "2. Tap on \u201CDefault Browser App\u201D");
}
