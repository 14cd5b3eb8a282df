#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "MorvaneCore/Tablet/MobileTabCarousel.h"

using namespace morvane;
using namespace morvane::MobileTabCarousel;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

void expectRect(const Rect& got, const Rect& want, const std::string& note = {}) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << note;
    EXPECT_NEAR(got.y, want.y, 1e-9) << note;
    EXPECT_NEAR(got.width, want.width, 1e-9) << note;
    EXPECT_NEAR(got.height, want.height, 1e-9) << note;
}

// A screen whose pitch is exactly 180 points with no insets.
const Size pitch180{180 / 0.5626, 800};
}  // namespace

TEST(MobileTabCarouselLayout, CardSizeRoundsHalvesAwayFromZero) {
    EXPECT_EQ(cardSize({750, 800}), (Size{521, 521}));  // 520.5 wide
    EXPECT_EQ(cardSize({1750, 1000}), (Size{1215, 652}));
    EXPECT_EQ(cardSize({390, 844}), (Size{271, 550}));
}

TEST(MobileTabCarouselLayout, PlacesCardsAtTheirPitchScaleAndDim) {
    const Size screen{750, 800};
    const SideInsets insets{10, 20};  // usable width 720, card 500 × 521
    EXPECT_NEAR(pitch(screen, insets), 405.072, 1e-9);
    struct Case { double r; bool alone; double centring; double x, scale, dim; };
    for (const auto& c : std::vector<Case>{
             {0, false, 0, 162.064, 1, 0},
             {0, false, 0.5, 141.032, 1, 0},
             {1, false, 0.5, 546.104, 1.0096, 0},
             {-1, false, 1, 28.288, 0.977, 0.16},
             {-0.5, false, 1, 74.144, 0.9885, 0.08},
             {0, true, 0.3, 120, 1, 0},
             {3, false, 0, 162.064 + 3 * 405.072, 1.02, 0},
             {-10, false, 0, 162.064 - 10 * 133.776, 0.9, 0.16},
         }) {
        const Placement p = placement(c.r, screen, insets, c.alone, c.centring);
        const std::string note = std::to_string(c.r) + (c.alone ? " alone" : "");
        expectRect(p.frame, {c.x, 800 * 0.5147 - 260.5, 500, 521}, note);
        EXPECT_NEAR(p.scale, c.scale, 1e-12) << note;
        EXPECT_NEAR(p.dim, c.dim, 1e-12) << note;
    }
}

TEST(MobileTabCarouselLayout, EndCentringCentresTheFirstAndLastCards) {
    struct Case { double position; int count; double expected; };
    for (const auto& c : std::vector<Case>{
             {0, 0, 0}, {0, 1, 0}, {0.4, 2, 1}, {0, 5, 1}, {0.25, 5, 0.75}, {2, 5, 0}, {3, 5, 0}, {4, 5, 1}, {3.5, 5, 0.5}, {-1, 5, 1},
         })
        EXPECT_DOUBLE_EQ(endCentring(c.position, c.count), c.expected) << c.position << " of " << c.count;
}

TEST(MobileTabCarouselDrag, RubberBandsBeyondTheEndsAndInvertsOnCatch) {
    const double p = position(0, 90, 4, pitch180, {});
    EXPECT_NEAR(p, -0.5 / 3, 1e-12);
    EXPECT_NEAR(dragStart(p, 4), -0.5, 1e-12);
    EXPECT_NEAR(position(1, -180, 4, pitch180, {}), 2, 1e-12);
    EXPECT_NEAR(position(3, -360, 4, pitch180, {}), 3 + 2.0 / 3, 1e-12);
    EXPECT_NEAR(dragStart(3 + 2.0 / 3, 4), 5, 1e-12);
    EXPECT_NEAR(position(0, -90, 0, pitch180, {}), 0.5 / 3, 1e-12);  // no cards: the last index is 0
    EXPECT_NEAR(velocity(-360, 1, 4, pitch180, {}), 2, 1e-12);
    EXPECT_NEAR(velocity(-360, 3.2, 4, pitch180, {}), 2.0 / 3, 1e-12);
    EXPECT_NEAR(velocity(360, -0.1, 4, pitch180, {}), -2.0 / 3, 1e-12);
    // Insets that leave no usable width keep the row where it is.
    EXPECT_EQ(position(1, 500, 4, {300, 800}, {150, 150}), 1);
    EXPECT_EQ(velocity(500, 1, 4, {300, 800}, {150, 150}), 0);
}

TEST(MobileTabCarouselDrag, FlicksRestWithinTheRowAndPastTheirStartWhenFast) {
    const Size wide{1000, 800};  // pitch 562.6: a 300 points per second projection moves about 0.05 cards
    struct Case { double position, velocity; std::optional<double> start; int count, expected; };
    for (const auto& c : std::vector<Case>{
             {2, -300, std::nullopt, 5, 2},
             {2, -301, std::nullopt, 5, 3},
             {2, 301, std::nullopt, 5, 1},
             {2.2, -301, 1.4, 5, 2},
             {1.6, -2000, std::nullopt, 5, 3},    // projected 1.96, at least the start + 1
             {2, -20000, std::nullopt, 5, 4},
             {0, 301, std::nullopt, 5, 0},
             {4, -301, std::nullopt, 5, 4},
             {3, 0, std::nullopt, 0, 0},
             {2.5, 0, std::nullopt, 5, 3},        // halves away from zero
             {notANumber, 0, std::nullopt, 5, 0},
             {infinity, 0, std::nullopt, 5, 4},
             {2, notANumber, std::nullopt, 5, 2},
             {2, -infinity, std::nullopt, 5, 2},
             {2, -301, notANumber, 5, 3},
         })
        EXPECT_EQ(restingIndex(c.position, c.velocity, c.start, c.count, wide, {}), c.expected)
            << c.position << " " << c.velocity << " of " << c.count;
}

TEST(MobileTabCarouselCards, TitlesClosingAndPulling) {
    EXPECT_DOUBLE_EQ(titleAlpha(0.25), 0.5);
    EXPECT_DOUBLE_EQ(titleAlpha(-0.25), 0.5);
    EXPECT_EQ(titleAlpha(0.6), 0);
    EXPECT_EQ(titleWidth(10, 200, 150), 124);
    EXPECT_EQ(titleWidth(10, 200, std::nullopt), 174);
    EXPECT_EQ(titleWidth(10, 200, 300), 174);
    EXPECT_EQ(titleWidth(190, 200, std::nullopt), 0);

    struct Case { double translation, velocity; bool closes; };
    for (const auto& c : std::vector<Case>{
             {-120, 0, false}, {-120.5, 0, true}, {-120, -701, true}, {-31, -701, true}, {-30, -701, false}, {-100, -700, false},
         })
        EXPECT_EQ(closes(c.translation, c.velocity), c.closes) << c.translation << " " << c.velocity;

    EXPECT_EQ(pulled(0), 0);
    EXPECT_EQ(pulled(-40), 0);
    EXPECT_NEAR(pulled(100), 53.10344827586205, 1e-9);
    EXPECT_NEAR(pulled(220 / 0.7), 110, 1e-9);
    EXPECT_LT(pulled(1e12), 220);
    EXPECT_EQ(pulled(notANumber), 0);
    EXPECT_EQ(pullApart(40, 1), 10);
    EXPECT_EQ(pullApart(40, -1), 10);
    EXPECT_EQ(pullApart(40, -2), 4);
    EXPECT_EQ(pullApart(40, 3), 0);
    EXPECT_EQ(pullApart(40, 0), 0);
}

TEST(MobileTabCarouselSettle, GlidesToTheTargetAtLeastAtTheSlowestRate) {
    EXPECT_EQ(Settle::start(2, 0, 2).rate, 10);
    EXPECT_EQ(Settle::start(0, -5, 1).rate, 10);  // moving away from the target
    EXPECT_EQ(Settle::start(0, 30, 1).rate, 30);
    EXPECT_EQ(Settle::start(3, -60, 1).rate, 30);
    EXPECT_EQ(Settle::start(0, notANumber, 1).rate, 10);
    EXPECT_EQ(Settle::start(0, infinity, 1).rate, 10);

    const Settle s = Settle::start(0, -5, 1);
    EXPECT_EQ(s.position(0), 0);
    EXPECT_EQ(s.position(-3), 0);
    EXPECT_NEAR(s.position(0.1), 1 - std::exp(-1), 1e-12);
    EXPECT_NEAR(s.velocity(0.1), 10 * std::exp(-1), 1e-12);
    EXPECT_FALSE(s.isDone(std::log(2000) / 10 - 1e-6));
    EXPECT_TRUE(s.isDone(std::log(2000) / 10 + 1e-6));
    EXPECT_TRUE(Settle::start(2, 0, 2).isDone(0));
}

TEST(MobileTabCarouselOpening, GrowthFadesAndHandOver) {
    EXPECT_EQ(growth(true, true, true), Growth::picture);
    EXPECT_EQ(growth(true, true, false), Growth::live);
    EXPECT_EQ(growth(true, false, false), Growth::liveUnderPicture);
    EXPECT_EQ(growth(false, true, false), Growth::liveUnderPicture);
    EXPECT_EQ(pictureFade(Growth::picture, 1), 0);
    EXPECT_EQ(pictureFade(Growth::live, 0.05), 0.05);
    EXPECT_EQ(pictureFade(Growth::live, 1), 0.12);
    EXPECT_EQ(pictureFade(Growth::liveUnderPicture, 0.05), 0.3);
    EXPECT_EQ(slabFade(0.05), 0.05);
    EXPECT_EQ(slabFade(2), 0.1);

    EXPECT_EQ(handOverTime({0.3, 1}, 0.5), 0);
    EXPECT_EQ(handOverTime({0.3, 1}, notANumber), 0);
    EXPECT_EQ(handOverTime({0, 1}, 100), 0);
    for (const auto& [response, travel] : std::vector<std::pair<double, double>>{{0.3, 100}, {0.5, 1}, {0.26, 5000}, {2, 1e6}}) {
        const double t = handOverTime({response, 0.2}, travel), omega = 2 * std::numbers::pi / response;
        const auto remaining = [&](double at) { return (1 + omega * at) * std::exp(-omega * at); };
        EXPECT_LE(remaining(t), 0.5 / travel) << response << " " << travel;
        EXPECT_GT(remaining(t * (1 - 1e-12)), 0.5 / travel) << response << " " << travel;
    }
    EXPECT_NEAR(handOverTime({0.3, 1}, 100), 0.3547625513347487, 1e-15);  // the damping ratio takes no part
    EXPECT_EQ(handOverTime({0.3, 0.5}, 100), handOverTime({0.3, 1}, 100));
    EXPECT_TRUE(std::isfinite(handOverTime({0.3, 1}, infinity)));
}

TEST(MobileTabCarouselOpening, SnapshotAndLivePageFillTheCardAndMapBack) {
    expectRect(pictureFrame({100, 200}, {10, 20, 50, 50}), {10, 20, 50, 100});
    expectRect(pictureFrame({400, 100}, {10, 20, 50, 50}), {10, 20, 200, 50});
    expectRect(pictureFrame({0, 100}, {10, 20, 50, 50}), {10, 20, 50, 50});
    expectRect(pictureFrame({100, 100}, {60, 20, -50, 50}), {10, 20, 50, 50});

    const Size screen{400, 800};
    const Rect page{0, 100, 400, 600}, area{50, 60, 200, 300};
    const LivePage placed = livePage(page, screen, area);
    EXPECT_DOUBLE_EQ(placed.scale, 0.5);
    EXPECT_EQ(placed.center, (Point{150, 210}));
    expectRect(containerRect(area, placed, screen), page);  // the card's area maps back onto the page region

    const LivePage empty = livePage({0, 0, 0, 0}, screen, area);
    EXPECT_EQ(empty.scale, 200);
    const Rect r = containerRect({0, 0, 1, 1}, {{0, 0}, 0}, screen);
    EXPECT_EQ(r, (Rect{200, 400, 1000, 1000}));
    EXPECT_EQ(containerRect({0, 0, 1, 1}, {{0, 0}, notANumber}, screen), r);
}

TEST(MobileTabRow, ThrowsCardsOutAndClosesTheGap) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), d = UUID::random();
    MobileTabRow row({a, b, c, d});
    EXPECT_TRUE(row.canTake(b));
    EXPECT_TRUE(row.startThrow(b));
    EXPECT_FALSE(row.startThrow(b));
    EXPECT_FALSE(row.canTake(b));
    EXPECT_TRUE(row.isThrown(b));
    EXPECT_FALSE(row.startThrow(UUID::random()));

    const MobileTabRow before = row;
    EXPECT_FALSE(row.finishThrow(a, 0, std::nullopt));
    EXPECT_EQ(row, before);

    struct Case { double position; std::optional<UUID> heading; MobileTabRow::Gap gap; };
    for (const auto& k : std::vector<Case>{
             {2.4, std::nullopt, {1.4, 1}},   // the thrown card lay before the resting place
             {1.2, std::nullopt, {1.2, 1}},
             {0.5, std::nullopt, {0.5, 1}},   // halves away from zero
             {7, std::nullopt, {6, 2}},
             {-2, std::nullopt, {-2, 0}},
             {2.4, a, {1.4, 0}},
             {0.2, d, {0.2, 2}},
             {2.4, b, {1.4, 1}},              // the thrown card itself is no heading
             {notANumber, std::nullopt, {1, 1}},
             {infinity, std::nullopt, {1, 1}},
         }) {
        MobileTabRow r({a, b, c, d});
        r.startThrow(b);
        EXPECT_EQ(r.finishThrow(b, k.position, k.heading), k.gap) << k.position;
        EXPECT_EQ(r.cards(), (std::vector<UUID>{a, c, d}));
        EXPECT_FALSE(r.isThrown(b));
        EXPECT_FALSE(r.finishThrow(b, k.position, k.heading));
    }

    MobileTabRow last({a});
    last.startThrow(a);
    EXPECT_EQ(last.finishThrow(a, 0, std::nullopt), (MobileTabRow::Gap{0, 0}));
    EXPECT_TRUE(last.cards().empty());
    EXPECT_EQ(last.resumeIndex(std::nullopt, 3), 0);

    const MobileTabRow full({a, b, c});
    EXPECT_EQ(full.resumeIndex(c, 0), 2);
    EXPECT_EQ(full.resumeIndex(d, 0.5), 1);
    EXPECT_EQ(full.resumeIndex(std::nullopt, 9), 2);
    EXPECT_EQ(full.resumeIndex(std::nullopt, notANumber), 0);
}
