/*
 * Checks the rules that decide where asking is offered and what the field, the Return key and the
 * button do, then the repaint pacing, the panel's geometry and the question colours. The policy
 * and layout calls are plain functions of their arguments, while the pacing object remembers its
 * last repaint. A tone is built from theme text and yields one colour for light cards and one for
 * dark, each held to a contrast ratio that the colour functions measure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorvaneCore/PageAI/AskOnPagePolicy.h"
#include "MorvaneCore/PageAI/AskOnPageTone.h"

using namespace morvane;

namespace {
void expectNear(const RGB& actual, const RGB& expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}
// The card greys that the contrasts below are measured against.
const RGB lightCard{0.985, 0.985, 0.985}, darkCard{0.16, 0.16, 0.16};
}  // namespace

TEST(AskOnPagePolicy, WhereAskingIsOffered) {
    using W = AskOnPagePolicy::Window;
    // A little window refuses even with both flags true; the other kinds tried here need both.
    EXPECT_FALSE(AskOnPagePolicy::offered(W::littleWindow, true, true));
    EXPECT_TRUE(AskOnPagePolicy::offered(W::peek, true, true));
    EXPECT_FALSE(AskOnPagePolicy::offered(W::browser, false, true));
    EXPECT_FALSE(AskOnPagePolicy::offered(W::browser, true, false));

    struct Case {
        std::optional<std::string> page;
        bool supported;
    };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, false},
             {"file:///tmp/a.html", false},
             {"data:text/html,hi", false},
             {"no scheme", false},
             {"http:/local/path", true},
             {"HTTPS://example.com/a", true},
             {"https://WWW.Google.COM/search?q=a", false},
             {"https://google.com/search?q=a", true},
         }) {
        EXPECT_EQ(AskOnPagePolicy::supportsURL(c.page), c.supported) << c.page.value_or("(none)");
    }

    using K = AskOnPagePolicy::DocumentKind;
    // The address, the flag and the document kind can each refuse alone. An unknown kind does not
    // refuse, so asking works before the kind is settled.
    EXPECT_FALSE(AskOnPagePolicy::canAsk("https://example.com/a.pdf", false, K::pdf));
    EXPECT_FALSE(AskOnPagePolicy::canAsk("https://example.com/a.png", false, K::image));
    EXPECT_FALSE(AskOnPagePolicy::canAsk("https://example.com/", true, K::html));
    EXPECT_FALSE(AskOnPagePolicy::canAsk("file:///a.html", false, K::html));
    EXPECT_TRUE(AskOnPagePolicy::canAsk("https://example.com/", false, K::unknown));
}

TEST(AskOnPagePolicy, FieldTextReturnKeyAndButton) {
    // The first flag decides whether asking is mentioned at all, so with it false the second
    // changes nothing.
    EXPECT_EQ(AskOnPagePolicy::placeholder(false, true), "Find in page…");
    EXPECT_EQ(AskOnPagePolicy::placeholder(true, false), "Find or ask…");
    EXPECT_EQ(AskOnPagePolicy::placeholder(true, true), "Ask a question…");

    using R = AskOnPagePolicy::ReturnKey;
    struct Case {
        std::string query;
        bool finalZero, inConversation, canAsk, forward;
        std::optional<R> expected;
    };
    // Blank text, including the ideographic space U+3000, does nothing. Otherwise asking needs
    // canAsk and forward together with either finalZero or inConversation; if one of these
    // conditions fails, the key moves to the next match.
    for (const auto& c : std::vector<Case>{
             {" \t\n\u3000", true, true, true, true, std::nullopt},
             {"why", true, true, true, false, R::nextMatch},
             {"why", true, true, false, true, R::nextMatch},
             {"why", false, false, true, true, R::nextMatch},
             {"why", true, false, true, true, R::ask},
             {"why", false, true, true, true, R::ask},
         }) {
        EXPECT_EQ(AskOnPagePolicy::returnKey(c.query, c.finalZero, c.inConversation, c.canAsk, c.forward), c.expected)
            << c.query << c.finalZero << c.inConversation << c.canAsk << c.forward;
    }
    EXPECT_TRUE(AskOnPagePolicy::showsAskButton(" why ", true));
    EXPECT_FALSE(AskOnPagePolicy::showsAskButton("\n ", true));
    EXPECT_FALSE(AskOnPagePolicy::showsAskButton("why", false));
}

TEST(AskOnPageStreamPacing, AtMostTenRepaintsASecondTheFirstAtOnce) {
    AskOnPageStreamPacing pacing;
    EXPECT_EQ(pacing.delay(5), 0);
    pacing.shown(10.0);
    // Repaints are at least 0.1 seconds apart: 10.0 + 0.1 - 10.03 leaves 0.07 to wait. Later times
    // give 0, not a negative delay.
    EXPECT_NEAR(pacing.delay(10.03), 0.07, 1e-9);
    EXPECT_EQ(pacing.delay(10.2), 0);
    EXPECT_NE(pacing, AskOnPageStreamPacing{});
}

TEST(AskOnPageLayout, PanelFrameAndConversationHeight) {
    using namespace AskOnPageLayout;
    // The panel is 400 wide at most and keeps a margin of 12: x is 1000 - 12 - 400 = 588. With y
    // growing upwards, it is 800 - 40 - 12 - 300 = 448.
    EXPECT_EQ(frame({500, 300}, {0, 0, 1000, 800}, 12, 40), (Rect{588, 448, 400, 300}));
    EXPECT_EQ(frame({500, 300}, {100, 50, 1000, 800}, 12, -40), (Rect{688, 538, 400, 300}));  // overlap ignored
    // Two margins of 12 exceed the width of 20, so the width stops at 0 instead of going to -4.
    EXPECT_EQ(frame({500, 300}, {0, 0, 20, 800}, 12, 40).width, 0);
    // The height is cut to what is left, 800 - 40 - 24 = 736.
    EXPECT_EQ(frame({500, 900}, {0, 0, 1000, 800}, 12, 40).height, 736);

    // The height is the smallest of the content, the space left (500 - 100 = 400) and a cap of
    // 450. Negative results and NaN become 0, so layout never receives them.
    EXPECT_EQ(conversationHeight(600, 100, 500), 400);
    EXPECT_EQ(conversationHeight(300, 100, 500), 300);
    EXPECT_EQ(conversationHeight(900, 0, 2000), 450);
    EXPECT_EQ(conversationHeight(300, 100, 50), 0);
    EXPECT_EQ(conversationHeight(-1, 0, 500), 0);
    EXPECT_EQ(conversationHeight(std::numeric_limits<double>::quiet_NaN(), 0, 500), 0);
}

TEST(AskOnPageTone, ColourMaths) {
    // The ratio is (lighter + 0.05) / (darker + 0.05), so white on black gives 1.05 / 0.05 = 21.
    EXPECT_DOUBLE_EQ(AskOnPageTone::contrast({1, 1, 1}, {0, 0, 0}), 21);
    EXPECT_DOUBLE_EQ(AskOnPageTone::contrast({0.3, 0.6, 0.2}, {0.3, 0.6, 0.2}), 1);
    EXPECT_NEAR(AskOnPageTone::luminance(lightCard), 0.96622, 1e-5);
    EXPECT_NEAR(AskOnPageTone::luminance(darkCard), 0.02198, 1e-5);

    HSV red = AskOnPageTone::hsb({1, 0, 0});
    EXPECT_EQ(red.h, 0);
    EXPECT_EQ(red.s, 1);
    EXPECT_EQ(red.v, 1);
    // The sector is (0 - 0.5) / 1 = -0.5, or -1/12 of the circle, and adding 1 brings it back into
    // range.
    EXPECT_NEAR(AskOnPageTone::hsb({1, 0, 0.5}).h, 1 - 1.0 / 12, 1e-12);  // a negative sector wraps
    // Hue 1 is the same point as hue 0 and must not fall outside the last sector.
    EXPECT_EQ(AskOnPageTone::rgb(1, 1, 1), (RGB{1, 0, 0}));
    for (double h : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9}) {
        RGB c = AskOnPageTone::rgb(h, 0.6, 0.8);
        HSV back = AskOnPageTone::hsb(c);
        EXPECT_NEAR(back.h, h, 1e-9);
        EXPECT_NEAR(back.s, 0.6, 1e-9);
        EXPECT_NEAR(back.v, 0.8, 1e-9);
        HSL l = AskOnPageTone::hsl(c);
        expectNear(AskOnPageTone::rgb(l), c, 1e-9, "hsl round trip");
    }
    EXPECT_EQ(AskOnPageTone::hsl({0.4, 0.4, 0.4}).s, 0);

    // Lifting raises the lightness until the luminance reaches the target and keeps the hue. A
    // colour that already reaches it comes back unchanged.
    RGB dark{0.1, 0.05, 0.3};
    RGB lifted = AskOnPageTone::lifted(dark, 0.306);
    EXPECT_GE(AskOnPageTone::luminance(lifted), 0.306);
    EXPECT_NEAR(AskOnPageTone::hsl(lifted).h, AskOnPageTone::hsl(dark).h, 1e-9);
    expectNear(AskOnPageTone::lifted({1, 1, 1}, 0.5), {1, 1, 1}, 1e-12, "already bright");
}

TEST(AskOnPageTone, QuestionColoursReachTheContrastOnBothCards) {
    // A grey has no hue to keep, so it gets the same fallback blue as unreadable or empty text.
    for (const char* grey : {"#808080", "not a colour", ""}) {
        AskOnPageTone tone(grey);
        expectNear(tone.questionOnLight(), {0.22, 0.24, 1.0}, 1e-9, grey);
        EXPECT_NEAR(AskOnPageTone::contrast(tone.questionOnLight(), lightCard), 6.19, 0.01);
        expectNear(tone.questionOnDark(), {0.5, 0.513, 1.0}, 0.002, grey);
        // Against the dark card's luminance of 0.02198, a ratio of 4.5 needs at least 4.5 *
        // 0.07198 - 0.05, about 0.274.
        EXPECT_GE(AskOnPageTone::contrast(tone.questionOnDark(), darkCard), 4.5);
    }

    // One exact theme text is swapped for the base #010220, so #c8caff equals that tone while
    // #C8CAFE, one step away in blue, keeps its own.
    AskOnPageTone special("#c8caff"), special2(" #01021F"), plain("#C8CAFE");
    EXPECT_EQ(special, AskOnPageTone("#010220"));
    EXPECT_NE(special, plain);
    EXPECT_NE(special2, special);  // only the exact text takes the special base

    for (const char* theme : {"#FF0000", "#2A6F3B", "#C8CAFF", "FFD60A", "#123456"}) {
        AskOnPageTone tone(theme);
        EXPECT_GE(AskOnPageTone::contrast(tone.questionOnLight(), lightCard), 4.5) << theme;
        EXPECT_GE(AskOnPageTone::contrast(tone.questionOnDark(), darkCard), 4.5) << theme;
        EXPECT_EQ(tone.button(), tone.questionOnLight());
        EXPECT_EQ(tone.question(true), tone.questionOnDark());
        // This theme is left out because its base is replaced, so its own hue is not expected to
        // survive.
        if (std::string(theme) != "#C8CAFF") {
            // The theme's hue survives on both cards.
            std::string hex = theme[0] == '#' ? theme + 1 : theme;
            unsigned value = std::stoul(hex, nullptr, 16);
            // Splits the number into bytes: 2A6F3B gives 42, 111 and 59, each divided by 255.
            RGB base{(value >> 16) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0};
            EXPECT_NEAR(AskOnPageTone::hsl(tone.questionOnLight()).h, AskOnPageTone::hsl(base).h, 1e-6) << theme;
            EXPECT_NEAR(AskOnPageTone::hsl(tone.questionOnDark()).h, AskOnPageTone::hsl(base).h, 1e-6) << theme;
        }
    }
}
