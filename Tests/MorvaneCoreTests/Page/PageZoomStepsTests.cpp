/*
 * Checks the conversion between zoom factors and levels, the steps through the presets, and the
 * cleaning and matching of menu labels. Factor 1 is level 0, and next and label work on levels, so
 * factors go through level first. For labels, argument finds the text standing where a template
 * has $1, and imageSearch puts that text into a second template.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageZoomSteps.h"

using namespace morvane;
namespace Z = morvane::PageZoomSteps;
namespace M = morvane::PageMenuLabels;

TEST(PageZoomSteps, LevelsStepsAndLabels) {
    EXPECT_EQ(Z::level(1), 0);
    // Going to a level and back is floating-point work, hence a tolerance instead of equality.
    EXPECT_NEAR(Z::factor(Z::level(1.25)), 1.25, 1e-12);
    std::vector<std::string> labels;
    for (double f : Z::presetFactors) labels.push_back(Z::label(Z::level(f)));
    EXPECT_EQ(labels, (std::vector<std::string>{"25%", "33%", "50%", "67%", "75%", "80%", "90%", "100%", "110%", "125%", "150%", "175%", "200%",
                                                "250%", "300%", "400%", "500%"}));
    EXPECT_NEAR(*Z::next(0, true), Z::level(1.1), 1e-12);
    EXPECT_NEAR(*Z::next(0, false), Z::level(0.9), 1e-12);
    // A level slightly off a preset still goes to the neighbour in the asked direction: from just
    // above 125% up to 150%, from just below it down to 110%.
    EXPECT_NEAR(*Z::next(Z::level(1.25) + 0.0005, true), Z::level(1.5), 1e-12);
    EXPECT_NEAR(*Z::next(Z::level(1.25) - 0.0005, false), Z::level(1.1), 1e-12);
    EXPECT_NEAR(*Z::next(Z::level(1.3), false), Z::level(1.25), 1e-12);  // between presets: the nearer one
    // Past either end there is no value, not a repeat of the last preset, so a caller must check
    // before dereferencing.
    EXPECT_FALSE(Z::next(Z::level(5.0), true));
    EXPECT_FALSE(Z::next(Z::level(0.25), false));
    // Labels round to the nearest percent: 100.6 becomes 101 and 100.4 becomes 100.
    EXPECT_EQ(Z::label(Z::level(1.006)), "101%");
    EXPECT_EQ(Z::label(Z::level(1.004)), "100%");
    EXPECT_EQ(Z::label(1e6), "?%");
}

TEST(PageMenuLabels, MarksTemplatesAndImageSearch) {
    struct Case {
        const char* label;
        const char* clean;
    };
    // A doubled ampersand stands for a real one. A bracketed mnemonic goes as a whole, even with a
    // letter of several bytes, but the space before it stays.
    for (const Case& c : std::vector<Case>{{"&Copy", "Copy"},
                                           {"Save && Share", "Save & Share"},
                                           {"\u30B3\u30D4\u30FC (&C)", "\u30B3\u30D4\u30FC "},
                                           {"End&", "End"},
                                           {"(&\u00E9)x", "x"},
                                           {"", ""}})
        EXPECT_EQ(M::withoutMnemonics(c.label), c.clean) << c.label;

    EXPECT_EQ(M::argument("Search with &Lens", "Search with $1"), "Lens");
    EXPECT_EQ(M::argument("Look it up", "Search with $1"), std::nullopt);
    EXPECT_EQ(M::argument("A&nything", "$1"), "Anything");
    // An empty argument is still a match, unlike no value, which means the label does not fit the
    // template.
    EXPECT_EQ(M::argument("Search with ", "Search with $1"), "");
    // The template must hold $1 exactly once; two or none never match.
    EXPECT_EQ(M::argument("ab", "a$1$1b"), std::nullopt);
    EXPECT_EQ(M::argument("ab", "ab"), std::nullopt);
    EXPECT_EQ(M::argument("ab", "ab$1b"), std::nullopt);  // shorter than prefix and suffix together

    // Only the label loses its mnemonic; the ampersand of the second template stays in the result.
    EXPECT_EQ(M::imageSearch("Search image with &Lens", "Search image with $1", "Search &web for image with $1"), "Search &web for image with Lens");
    EXPECT_EQ(M::imageSearch("Search image with Lens", "Search image with $1", "Search the web for image"), std::nullopt);
    // imageSearch refuses the empty argument that argument itself accepts, as it would leave
    // nothing to name.
    EXPECT_EQ(M::imageSearch("Search image with ", "Search image with $1", "Web $1"), std::nullopt);
}
