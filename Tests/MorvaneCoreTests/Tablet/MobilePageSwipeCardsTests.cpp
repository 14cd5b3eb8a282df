#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorvaneCore/Tablet/MobilePageSwipeCards.h"

using namespace morvane;
using namespace morvane::MobilePageSwipe;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

void expectCard(const Card& got, const Card& want, const std::string& note) {
    EXPECT_NEAR(got.center.x, want.center.x, 1e-9) << note;
    EXPECT_NEAR(got.center.y, want.center.y, 1e-9) << note;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-9) << note;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-9) << note;
    EXPECT_NEAR(got.angle, want.angle, 1e-12) << note;
    EXPECT_NEAR(got.cornerRadius, want.cornerRadius, 1e-12) << note;
    EXPECT_NEAR(got.strip, want.strip, 1e-12) << note;
}

// A 400 × 800 screen, a 50 point band and the bar's top at 700: the card frame is (20, 50, 360, 630).
constexpr double width = 400, height = 800, band = 50, barTop = 700;
}  // namespace

TEST(MobilePageSwipeCards, ProgressSpringsLandExactlyOnTheirEnds) {
    EXPECT_EQ(Cards::page(), Cards(cardSpring, cardSpring));
    EXPECT_EQ(Cards::tab(Reveal::closingTab), Cards(tabCardOut, cardSpring));
    EXPECT_EQ(Cards::tab(Reveal::olderTab), Cards(tabCardOut, cardSpring));
    EXPECT_EQ(Cards::tab(Reveal::reopeningTab), Cards(cardSpring, cardSpring));
    EXPECT_EQ(Cards::tab(Reveal::newerTab), Cards(cardSpring, cardSpring));

    for (Cards cards : {Cards::page(), Cards::tab(Reveal::closingTab)}) {
        const double first = cards.step(true, 1.0 / 60);
        EXPECT_NEAR(first, 1 + cards.outSpring().step(-1, 0, 1.0 / 60).offset, 1e-12);
        EXPECT_GT(first, 0);
        int frames = 1;
        while (cards.progress() != 1 && frames < 600) cards.step(true, 1.0 / 60), ++frames;
        EXPECT_LT(frames, 120);
        EXPECT_EQ(cards.step(true, 1.0 / 60), 1);  // at rest it stays put
        while (cards.progress() != 0 && frames < 1200) cards.step(false, 1.0 / 60), ++frames;
        EXPECT_EQ(cards.progress(), 0);
    }

    Cards cards = Cards::page();
    EXPECT_EQ(cards.step(true, notANumber), 0);
    EXPECT_EQ(cards.step(true, -1), 0);
    EXPECT_EQ(cards.step(true, infinity), 1);
}

TEST(MobilePageSwipeCards, CardScaleAndFrame) {
    EXPECT_DOUBLE_EQ(cardScale(400), 0.9);
    EXPECT_EQ(cardScale(40), 0);
    EXPECT_EQ(cardScale(30), 0);
    EXPECT_EQ(cardScale(0), 1);
    EXPECT_EQ(cardScale(-5), 1);
    EXPECT_EQ(cardFrame(width, band, barTop), (Rect{20, 50, 360, 630}));
    EXPECT_EQ(cardFrame(width, band, 69).height, 0);
}

TEST(MobilePageSwipeCards, LeavingPageShrinksIntoTheCardFrame) {
    struct Case { double progress; LeavingPage expected; };
    for (const auto& c : std::vector<Case>{
             {0, {{215, 400}, {400, 800}, 1, 40, 50}},
             {notANumber, {{215, 400}, {400, 800}, 1, 40, 50}},
             {-1, {{215, 400}, {400, 800}, 1, 40, 50}},
             {0.5, {{215, 383.75}, {400, 750}, 0.95, 30, 25}},
             {1, {{215, 365}, {400, 700}, 0.9, 20, 0}},
             {3, {{215, 365}, {400, 700}, 0.9, 20, 0}},
         }) {
        const LeavingPage got = leavingPage(c.progress, 15, width, height, band, barTop, 40);
        const std::string note = std::to_string(c.progress);
        EXPECT_NEAR(got.center.x, c.expected.center.x, 1e-9) << note;
        EXPECT_NEAR(got.center.y, c.expected.center.y, 1e-9) << note;
        EXPECT_NEAR(got.size.width, c.expected.size.width, 1e-9) << note;
        EXPECT_NEAR(got.size.height, c.expected.size.height, 1e-9) << note;
        EXPECT_NEAR(got.scale, c.expected.scale, 1e-12) << note;
        EXPECT_NEAR(got.cornerRadius, c.expected.cornerRadius, 1e-12) << note;
        EXPECT_NEAR(got.band, c.expected.band, 1e-12) << note;
    }
    // At the end the scaled page fills the frame's width with its bottom on the frame's bottom.
    const LeavingPage done = leavingPage(1, 0, width, height, band, barTop, 40);
    EXPECT_NEAR(done.size.width * done.scale, 360, 1e-9);
    EXPECT_NEAR(done.center.y + done.size.height * done.scale / 2, 680, 1e-9);

    for (double p : {0.0, 0.5, 1.0}) {
        const LeavingPage narrow = leavingPage(p, 0, 30, height, band, barTop, 40);
        EXPECT_TRUE(std::isfinite(narrow.center.y) && std::isfinite(narrow.size.height)) << p;
    }

    expectCard(cardBeside(leavingPage(1, 15, width, height, band, barTop, 40), band),
               {{595, 365}, {360, 630}, 0, 20, 0}, "beside");
    expectCard(cardBeside(leavingPage(0, 0, width, height, band, barTop, 40), 900), {{620, 900}, {400, 0}, 0, 40, 0},
               "below the band");
}

TEST(MobilePageSwipeCards, ArrivingCardFliesOutOfTheButtonAlongAnArc) {
    const Rect button{300, 720, 40, 40};
    struct Case { double progress; Card expected; };
    for (const auto& c : std::vector<Case>{
             {0, {{320, 740}, {40, 40}, 0.2, 8, 1}},
             {-1, {{320, 740}, {40, 40}, 0.2, 8, 1}},
             {notANumber, {{320, 740}, {40, 40}, 0.2, 8, 1}},
             {0.5, {{163, 552.5}, {200, 335}, 0.1, 14, 0.5}},
             {1, {{-180, 365}, {360, 630}, 0, 20, 0}},   // one card and a gap left of the leaving page
             {1.5, {{-805, 177.5}, {520, 925}, 0, 20, 0}},
         })
        expectCard(arrivingCard(c.progress, button, 0.2, 8, 200, width, band, barTop), c.expected,
                   std::to_string(c.progress));
}

TEST(MobilePageSwipeCards, FadeOverTheBarWhereCardsLeaveAndTheirReturn) {
    EXPECT_TRUE(tabCardOverBar(0.49));
    EXPECT_FALSE(tabCardOverBar(0.5));
    EXPECT_EQ(tabCardAlpha(-1, true), 1);
    EXPECT_EQ(tabCardAlpha(-0.1, false), 0);
    EXPECT_DOUBLE_EQ(tabCardAlpha(0.06, false), 0.5);
    EXPECT_EQ(tabCardAlpha(0.5, false), 1);
    EXPECT_EQ(tabCardAlpha(notANumber, false), 0);

    for (auto r : {Reveal::forward, Reveal::reopeningTab, Reveal::newerTab}) EXPECT_EQ(leavingCardGoneX(width, r), -180);
    for (auto r : {Reveal::back, Reveal::closingTab, Reveal::olderTab}) EXPECT_EQ(leavingCardGoneX(width, r), 580);

    EXPECT_EQ(cardsReturn(0), (CardsReturn{0, false}));
    EXPECT_EQ(cardsReturn(-2), (CardsReturn{0, false}));
    EXPECT_NEAR(cardsReturn(0.1).share, 1 - 0.3048422101206271, 1e-12);
    EXPECT_FALSE(cardsReturn(0.331).home);
    EXPECT_TRUE(cardsReturn(0.332).home);
    EXPECT_EQ(cardsReturn(infinity), (CardsReturn{1, true}));
}
