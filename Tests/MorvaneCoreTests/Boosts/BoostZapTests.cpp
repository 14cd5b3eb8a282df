/*
 * Checks how a boost hides page elements by selector, and the values its zap controls show.
 * Selectors that come from a page pass `isPlainSelector` before they are kept, in `parseTaken` for
 * a JSON list and in `Boost::zap` for a single one. The rest covers picking a candidate by slider,
 * the shelf's hints and positions, and the colour text put in the script.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Boosts/Boost.h"
#include "MorvaneCore/Boosts/BoostZap.h"
#include "Tests/MorvaneCoreTests/Easel/CommaLocale.h"

using namespace morvane;
namespace Z = morvane::BoostZap;

TEST(BoostZap, OnlyPlainSelectorsPass) {
    struct Case {
        std::string selector;
        bool plain;
    };
    // The limit of 500 counts characters, not bytes: 499 letters and an accented one take 501
    // bytes in UTF-8 and still pass.
    for (const Case& c : std::vector<Case>{
             {"div.ad > span:nth-child(2)", true},
             {"[aria-label=\"Close\"]", true},
             {std::string(500, 'a'), true},
             {std::string(499, 'a') + "é", true},
             {"", false},
             {std::string(501, 'a'), false},
             {"a{}", false},
             {"a;b", false},
             {"@import", false},
             {"a<b", false},
             {"a\\62", false},
             {"a\nb", false},
             {"a\rb", false},
             {"a\fb", false},
             {"a\u2028b", false},
             {"a\u0085b", false},
         })
        EXPECT_EQ(Z::isPlainSelector(c.selector), c.plain) << c.selector;

    // An entry that isn't plain is dropped alone and duplicates stay, but one entry that isn't a
    // string empties the whole list.
    EXPECT_EQ(Z::parseTaken(R"(["div.ad","x{color:red}","div.ad","p"])"), (std::vector<std::string>{"div.ad", "div.ad", "p"}));
    EXPECT_TRUE(Z::parseTaken("").empty());
    EXPECT_TRUE(Z::parseTaken("not json").empty());
    EXPECT_TRUE(Z::parseTaken(R"(["p", 3])").empty());
    EXPECT_TRUE(Z::parseTaken(R"({"a":"p"})").empty());
}

TEST(BoostZap, ZapKeepsPlainSelectorsOnceAndUnzapRemovesEveryCopy) {
    Boost b(UUID::random(), "a.test", "A");
    b.zap("div.ad");
    b.zap("div.ad");
    b.zap("");
    b.zap("x{} body{background:url(https://t.example/)}");  // a related selector a page made
    b.zap("p");
    EXPECT_EQ(b.zapped, (std::vector<std::string>{"div.ad", "p"}));
    // Added directly, since `zap` would refuse the second copy.
    b.zapped.push_back("div.ad");
    b.unzap("div.ad");
    b.unzap("absent");
    EXPECT_EQ(b.zapped, (std::vector<std::string>{"p"}));
}

TEST(BoostZap, SliderShelfAndColours) {
    struct Case {
        double fraction;
        int count, index;
    };
    // The fraction is held to 0 to 1, so 2 of 5 gives the last index, 4. A count of 0 gives index
    // 0, so callers must check for an empty list themselves.
    for (const Case& c : std::vector<Case>{{0.5, 0, 0}, {-1, 5, 0}, {2, 5, 4}, {1, 15, 14}, {0.999, 15, 14}, {0, 15, 0}, {0.5, 3, 1}})
        EXPECT_EQ(Z::candidateIndex(c.fraction, c.count), c.index) << c.fraction << " of " << c.count;

    EXPECT_EQ(Z::hint({}, std::nullopt), Z::Hint(Z::Instructions{}));
    // An index outside the list counts as no hovered cell.
    EXPECT_EQ(Z::hint({"p"}, 3), Z::Hint(Z::ClickToUnzap{}));
    EXPECT_EQ(Z::hint({"p"}, -1), Z::Hint(Z::ClickToUnzap{}));
    EXPECT_EQ(Z::hint({"p"}, 0), Z::Hint(Z::Restore{"p"}));
    EXPECT_EQ(Z::cellX(0), 20);
    EXPECT_EQ(Z::cellX(2), 112);
    EXPECT_EQ(Z::hintX(0, false), 41.5);
    EXPECT_EQ(Z::hintX(2, true), 107);

    const auto colours = [] {
        EXPECT_EQ(Z::p3(Z::highlight, Z::highlightBorderAlpha), "color(display-p3 0.9686 0.8078 0.2745 / 0.8)");
        EXPECT_EQ(Z::p3({255, 0, 128}), "color(display-p3 1.0000 0.0000 0.5020)");
        EXPECT_NE(Z::script().find("color(display-p3 0.9686 0.8078 0.2745 / 0.8)"), std::string::npos);
    };
    colours();
    // CSS numbers need a dot, so the text must be the same under a locale that writes decimals
    // with a comma.
    CommaLocale::run(colours);
    EXPECT_EQ(Z::dimExpression(true), "window.__qorZap&&window.__qorZap.dim(true)");
}
