#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Tablet/MobileBarCollapse.h"
#include "MorvaneCore/Tablet/MobileBottomBar.h"
#include "MorvaneCore/Tablet/MobileSearchSheet.h"
#include "MorvaneCore/Tablet/MobileSideInsets.h"

using namespace morvane;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr Size phone{390, 844};
}  // namespace

TEST(MobileSideInsets, OnlyPortraitKeepsTheSafeSides) {
    struct Case { Size size; double left, right; SideInsets expected; };
    for (const auto& c : std::vector<Case>{{phone, 0, 0, {0, 0}},
                                           {phone, 10, 0, {10, 0}},
                                           {phone, 0, 3, {0, 3}},
                                           {{844, 390}, 47, 47, {0, 0}},
                                           {{500, 500}, 20, 20, {0, 0}}})
        EXPECT_EQ(MobileSideInsets::applied(c.size, c.left, c.right), c.expected) << c.size.width << " " << c.left;
}

TEST(MobileSearchSheet, HeightRowsAndTops) {
    using namespace MobileSearchSheet;
    EXPECT_EQ(openFieldFrame(390, {10, 0}), (Rect{26, 16, 348, 48}));
    EXPECT_EQ(heightFor(0), 78);
    EXPECT_EQ(heightFor(4), height);
    struct Rows { double screen, keyboard, safeTop; int rows; };
    for (const auto& c : std::vector<Rows>{{844, 500, 43, 3},   // room 223
                                           {844, 723, 43, 0},   // room 0
                                           {844, 900, 43, 0},
                                           {1200, 0, 44, 4},    // room 1,078
                                           {844, 500, 99, 2},   // room 167
                                           {kNaN, 300, 40, 0},
                                           {kInf, 300, 40, 4}})
        EXPECT_EQ(rowsInView(c.screen, c.keyboard, c.safeTop), c.rows) << c.screen << " " << c.keyboard << " " << c.safeTop;
    EXPECT_EQ(top(844, 336), 206);
    EXPECT_EQ(top(844, 500, 43), 344 - 246);
    EXPECT_EQ(top(844, 723, 43), 121 - 78);  // no room: the field alone
    EXPECT_EQ(openingTop(844, 500, 43, 120), 120);
    EXPECT_EQ(openingTop(844, 500, 43, std::nullopt), 98);
    // Once the keyboard was seen the sheet rests on it; before, a higher hold wins.
    EXPECT_EQ(releasedTop(844, 500, true, 43, 50), 98);
    EXPECT_EQ(releasedTop(844, 500, false, 43, 50), 50);
    EXPECT_EQ(releasedTop(844, 500, false, 43, 300), 98);
    EXPECT_EQ(releasedTop(844, 500, false, 43, std::nullopt), 98);
}

TEST(MobileSearchSheet, AccessoryFramesAndReserves) {
    using namespace MobileSearchSheet;
    const Rect field{16, 16, 358, 48};
    EXPECT_EQ(accessoryFrame(field), (Rect{325.5, 18, 44, 44}));
    EXPECT_EQ(micFrame(field), (Rect{285.5, 18, 44, 44}));
    EXPECT_EQ(incognitoToggleFrame(field, std::nullopt), (Rect{316.5, 18, 44, 44}));
    EXPECT_EQ(incognitoToggleFrame(field, incognitoLabelledWidth), (Rect{230.5, 18, 130, 44}));
    EXPECT_EQ(textTrailingReserve(std::nullopt, 80), 49);
    EXPECT_EQ(textTrailingReserve(10, 0), 49);
    EXPECT_DOUBLE_EQ(textTrailingReserve(40, 20), 20 + 13.5 + 6.7 + 40 + 6);
    EXPECT_EQ(textTrailingReserve(kNaN, 0), 49);
    EXPECT_EQ(browseChipSize(80.3), (Size{105, 29.5}));
    EXPECT_EQ(browseChipSize(80), (Size{104, 29.5}));
}

TEST(MobileSearchSheet, AccessoriesAndHowTheyChange) {
    using namespace MobileSearchSheet;
    using A = Accessories;
    const A micAndIncognito{A::mic(), A::incognito()};
    EXPECT_EQ(micAndIncognito.rawValue, 3);
    EXPECT_EQ((A{A::clear(), A::mic()}).elements(), (std::vector<A>{A::mic(), A::clear()}));
    const auto all = A::all();
    EXPECT_EQ(A(7).elements(), (std::vector<A>(all.begin(), all.end())));
    EXPECT_TRUE(A().isEmpty());
    EXPECT_TRUE(A::mic().isSubset(micAndIncognito));
    EXPECT_TRUE(micAndIncognito.isSuperset(A::incognito()));
    EXPECT_TRUE(micAndIncognito.isDisjoint(A::clear()));
    EXPECT_EQ(micAndIncognito ^ (A{A::incognito(), A::clear()}), (A{A::mic(), A::clear()}));
    EXPECT_EQ(micAndIncognito & A::incognito(), A::incognito());
    EXPECT_EQ(micAndIncognito.subtracting(A::mic()), A::incognito());
    A set;
    EXPECT_TRUE(set.insert(A::clear()));
    EXPECT_FALSE(set.insert(A::clear()));
    EXPECT_EQ(set.update(A{A::clear(), A::mic()}), A::clear());
    EXPECT_EQ(set, (A{A::mic(), A::clear()}));
    EXPECT_TRUE(set.remove(A::mic()));
    EXPECT_FALSE(set.remove(A::mic()));
    EXPECT_EQ(set, A::clear());

    EXPECT_EQ(accessories(true, true), A::clear());
    EXPECT_EQ(accessories(false, true), A::incognito());
    EXPECT_EQ(accessories(false, false), micAndIncognito);

    struct Case { std::optional<A> from; A to; bool animate; AccessoryChange expected; };
    for (const auto& c : std::vector<Case>{{std::nullopt, micAndIncognito, true, AccessoryChange::snap},
                                           {micAndIncognito, micAndIncognito, false, AccessoryChange::snap},
                                           {micAndIncognito, micAndIncognito, true, AccessoryChange::keep},
                                           {micAndIncognito, A::clear(), true, AccessoryChange::swap},
                                           {A::clear(), A::incognito(), true, AccessoryChange::swap},
                                           {micAndIncognito, A::incognito(), true, AccessoryChange::mic}})
        EXPECT_EQ(accessoryChange(c.from, c.to, c.animate), c.expected) << c.to.rawValue;
}

TEST(MobileSearchSheet, FieldStylesAndSettling) {
    using namespace MobileSearchSheet;
    EXPECT_EQ(fieldStyle(false, true), FieldStyle::standard);
    EXPECT_EQ(fieldStyle(true, true), FieldStyle::lightPage);
    EXPECT_EQ(fieldStyle(true, false), FieldStyle::darkPage);
    EXPECT_EQ(fill(FieldStyle::standard, true), FieldFill::sheet);
    EXPECT_EQ(fill(FieldStyle::darkPage, true), FieldFill::material);
    EXPECT_EQ(fill(FieldStyle::lightPage, false), FieldFill::capsule);
    EXPECT_TRUE(lightInk(FieldStyle::lightPage, true));
    EXPECT_FALSE(lightInk(FieldStyle::lightPage, false));
    EXPECT_FALSE(lightInk(FieldStyle::darkPage, true));

    Settling settling;
    settling.began();
    settling.began();
    EXPECT_FALSE(settling.ended());
    EXPECT_TRUE(settling.ended());
    EXPECT_TRUE(settling.ended());
    EXPECT_EQ(settling.running, 0);
}

TEST(MobileBottomBar, MaterialsAndLightness) {
    using namespace MobileBottomBar;
    EXPECT_EQ(material(true, true, false, true), Material::darkDrawer);
    EXPECT_EQ(material(true, true, true, true), Material::drawer);
    EXPECT_EQ(material(true, false, false, false), Material::drawer);
    EXPECT_EQ(material(false, true, false, true), Material::lightPage);
    EXPECT_EQ(material(false, true, true, false), Material::page);
    EXPECT_EQ(material(false, false, false, false), Material::page);

    struct Fill { std::optional<std::string> fill; bool dark, light; };
    for (const auto& c : std::vector<Fill>{{"#FFFFFF", true, true},
                                           {"#000000", false, false},
                                           {"ab", true, true},
                                           {std::nullopt, true, false},
                                           {std::nullopt, false, true},
                                           {"#808080", true, true},   // 0.502
                                           {"#7F7F7F", false, false}, // 0.498
                                           {" 00ff00 ", false, true}, // green alone weighs 0.7152
                                           {"#0000FF", false, false}})
        EXPECT_EQ(pageIsLight(c.fill, c.dark), c.light) << c.fill.value_or("none");

    EXPECT_FALSE(lightChrome(false, true, true, false, false));
    EXPECT_FALSE(lightChrome(false, true, false, true, false));
    EXPECT_TRUE(lightChrome(false, false, false, false, true));
    EXPECT_FALSE(lightChrome(true, true, false, false, true));
    EXPECT_TRUE(lightChrome(true, true, false, false, false));
    EXPECT_FALSE(lightChrome(false, false, false, false, false));
}

TEST(MobileBottomBar, FramesZonesAndTop) {
    using namespace MobileBottomBar;
    const Frames full{{0, 768, 390, 76}, {23.5, 782, 35, 35}, {157, 780, 76, 39}, {331.5, 782, 35, 35}};
    EXPECT_EQ(frames(phone, 34, 390), full);
    EXPECT_EQ(frames(phone, 34, kInf), full);
    EXPECT_EQ(frames(phone, 34, 900), full);
    EXPECT_EQ(frames(phone, 34, kNaN), full);
    const Frames banded = frames(phone, 34, 300);
    EXPECT_EQ(banded.tabs, (Rect{68.5, 782, 35, 35}));
    EXPECT_EQ(banded.pill, full.pill);
    EXPECT_EQ(banded.menu, (Rect{286.5, 782, 35, 35}));

    EXPECT_EQ(previousTabZone(phone, 34), (Rect{0, 768, 107.75, 76}));
    EXPECT_EQ(searchPullZone(phone, 34), (Rect{107.75, 768, 282.25, 76}));
    EXPECT_EQ(revealStrip(phone, 34), (Rect{0, 810, 390, 34}));

    EXPECT_EQ(top(phone, 34, 0.5, 0), 789);
    EXPECT_EQ(top(phone, 34, 2, 3), top(phone, 34, 1, 3));
    EXPECT_EQ(top(phone, 34, -1, 3), top(phone, 34, 0, 3));
    EXPECT_EQ(top(phone, 34, kNaN, 0), 768);
    // Whole pixels, halves away from zero: 768.25 at 2 pixels a point is 1536.5 pixels.
    EXPECT_EQ(top(phone, 33.75, 0, 2), 768.5);
    EXPECT_EQ(top(phone, 33.75, 0, 0), 768.25);
    EXPECT_EQ(top({390, 10}, 0.25, 0, 2), -32.5);
    EXPECT_DOUBLE_EQ(top(phone, 34.1, 0.25, 3), 2335.0 / 3);
    EXPECT_EQ(covered(phone, 34, 0.5, 0), 55);
    EXPECT_EQ(covered(phone, 34, 1, 0), 34);
    EXPECT_EQ(covered({390, 10}, 0.25, 0, 2), 42.5);
    EXPECT_EQ(covered({390, 10}, -60, 1, 0), 0);
}

TEST(MobileBarCollapse, DeadZoneOnlyOnReversal) {
    MobileBarCollapse bar;
    bar.touchBegan();
    // An upward start on an open bar waits out the dead zone, then applies only what lies beyond.
    EXPECT_FALSE(bar.dragged(-20, true, true));
    MobileBarCollapse same;
    same.dragged(-20, true, true);
    EXPECT_EQ(bar, same);
    EXPECT_NE(bar, MobileBarCollapse());  // the gathered turn is part of the state
    EXPECT_FALSE(bar.dragged(-20, true, true));
    EXPECT_EQ(bar.progress(), 0);
    EXPECT_FALSE(bar.heading());
    EXPECT_FALSE(bar.movedThisTouch());

    MobileBarCollapse down;
    down.touchBegan();
    EXPECT_TRUE(down.dragged(21, true, true));
    EXPECT_EQ(down.progress(), 0.5);
    EXPECT_TRUE(down.heading());
    EXPECT_TRUE(down.movedThisTouch());
    EXPECT_TRUE(down.dragged(-40, true, true));
    EXPECT_DOUBLE_EQ(down.progress(), 0.5 - 8.0 / 42);
    EXPECT_FALSE(down.heading());
    // Once reversed, the same direction passes straight through.
    EXPECT_TRUE(down.dragged(-4.2, true, true));
    EXPECT_DOUBLE_EQ(down.progress(), 0.5 - 8.0 / 42 - 0.1);
    // A new touch decides afresh: downwards at once, upwards after the dead zone.
    down.touchBegan();
    EXPECT_FALSE(down.heading());
    EXPECT_TRUE(down.dragged(4.2, true, true));
    EXPECT_TRUE(down.heading());
    down.touchBegan();
    EXPECT_FALSE(down.dragged(-32, true, true));
    EXPECT_TRUE(down.dragged(-0.42, true, true));

    // An upward nudge at the start of a touch that a downward drag overrides leaves nothing
    // behind: the later reversal still waits out the whole dead zone.
    MobileBarCollapse wiggle;
    wiggle.touchBegan();
    EXPECT_FALSE(wiggle.dragged(-20, true, true));
    EXPECT_TRUE(wiggle.dragged(21, true, true));
    EXPECT_FALSE(wiggle.dragged(-20, true, true));
    EXPECT_EQ(wiggle.progress(), 0.5);
    EXPECT_TRUE(wiggle.dragged(-12.5, true, true));
    EXPECT_DOUBLE_EQ(wiggle.progress(), 0.5 - 0.5 / 42);

    // Progress stays in 0...1; nothing moves for an undefined or zero amount.
    MobileBarCollapse ends;
    EXPECT_TRUE(ends.dragged(500, true, true));
    EXPECT_TRUE(ends.isClosed());
    EXPECT_FALSE(ends.dragged(5, true, true));
    const MobileBarCollapse before = ends;
    EXPECT_FALSE(ends.dragged(kNaN, true, true));
    EXPECT_FALSE(ends.dragged(0, true, true));
    EXPECT_EQ(ends, before);
    EXPECT_TRUE(ends.dragged(-kInf, true, true));
    EXPECT_TRUE(ends.isOpen());
}

TEST(MobileBarCollapse, PagesThatDoNotCollapseKeepTheBarOpen) {
    MobileBarCollapse bar;
    bar.setProgress(0.5);
    bar.touchBegan();
    EXPECT_TRUE(bar.dragged(5, false, true));
    EXPECT_EQ(bar.progress(), 0);
    EXPECT_TRUE(bar.movedThisTouch());
    EXPECT_FALSE(bar.dragged(5, true, false));
    EXPECT_FALSE(bar.movedThisTouch());

    EXPECT_FALSE(MobileBarCollapse::scrolls(1000, 900));
    EXPECT_TRUE(MobileBarCollapse::scrolls(1000.5, 900));
    EXPECT_EQ(MobileBarCollapse::viewportInsets(34), std::make_pair(34.0, 76.0));

    MobileBarCollapse half;
    half.setProgress(0.5);
    EXPECT_TRUE(half.pageChanged(false));
    EXPECT_FALSE(half.pageChanged(true));
    EXPECT_TRUE(half.contentChanged(false));
    EXPECT_TRUE(half.pageRunsUnder(false, false, true));
    EXPECT_TRUE(half.reveal());
    EXPECT_FALSE(half.reveal());
    EXPECT_FALSE(half.pageChanged(false));
    struct Under { bool collapses, scrolls, loaded, under; };
    for (const auto& c : std::vector<Under>{{true, false, false, true}, {true, true, true, true}, {true, false, true, false},
                                            {false, true, false, false}})
        EXPECT_EQ(half.pageRunsUnder(c.collapses, c.scrolls, c.loaded), c.under) << c.collapses << c.scrolls << c.loaded;

    MobileBarCollapse odd(-5, 300);
    EXPECT_EQ(odd.deadZone(), 0);
    EXPECT_EQ(MobileBarCollapse(kNaN).deadZone(), 0);
    EXPECT_EQ(MobileBarCollapse().deadZone(), 32);
    EXPECT_EQ(MobileBarCollapse().flickSpeed(), 300);
}

TEST(MobileBarCollapse, WhereTheBarSettles) {
    MobileBarCollapse bar;
    bar.setProgress(0.5);
    EXPECT_EQ(bar.flicked(400, true, true), true);
    EXPECT_EQ(bar.flicked(-300, true, true), false);
    EXPECT_EQ(bar.flicked(299, true, true), std::nullopt);
    EXPECT_EQ(bar.flicked(400, false, true), std::nullopt);
    EXPECT_EQ(bar.flicked(kNaN, true, true), std::nullopt);
    bar.setProgress(1);
    EXPECT_EQ(bar.flicked(400, true, true), std::nullopt);
    EXPECT_EQ(bar.flicked(-400, true, true), false);

    // Lifting after a drag finishes the way the bar was going.
    MobileBarCollapse dragged;
    dragged.touchBegan();
    dragged.dragged(10, true, true);
    EXPECT_EQ(dragged.ended(50, true, true, false), true);
    EXPECT_EQ(dragged.ended(-400, true, true, false), false);
    dragged.settle(true);
    EXPECT_EQ(dragged.ended(0, true, true, false), std::nullopt);
    EXPECT_EQ(dragged.ended(0, true, true, true), true);
    EXPECT_EQ(dragged.released(), std::nullopt);

    dragged.touchBegan();
    EXPECT_TRUE(dragged.dragged(-48.8, true, true));
    EXPECT_NEAR(dragged.progress(), 0.6, 1e-12);
    EXPECT_EQ(dragged.released(), false);
    EXPECT_EQ(dragged.ended(0, true, true, false), false);
    dragged.setProgress(kNaN);
    EXPECT_EQ(dragged.progress(), 0);
    EXPECT_EQ(dragged.released(), std::nullopt);
    dragged.setProgress(3);
    EXPECT_TRUE(dragged.isClosed());
}
