/*
 * Checks the geometry that decides how large a picture-in-picture window is and where it lies, on
 * a laptop display with a second one to its right. The functions are pure: frames, displays and
 * remembered placements go in, and rounded frames or nullopt come out. Sizes are clamped first,
 * then a remembered frame is matched to a display, and a dropped window is left alone, moved to a
 * corner or rescaled. The last tests place the controls inside the window. The y axis points up,
 * so a frame's top is y plus height.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Media/PictureInPictureLayout.h"

using namespace morvane;
using namespace morvane::PictureInPictureLayout;

namespace {
// Width over height, the form in which the layout functions take an aspect.
constexpr double wide = 16.0 / 9;
// The visible area is 25 points shorter than the display at the top. The two displays touch at x =
// 1440, so a frame can lie across both.
const Display laptop{"laptop", {0, 0, 1440, 900}, {0, 0, 1440, 875}};
const Display external{"external", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}};
}  // namespace

TEST(PictureInPictureLayoutSize, ClampLimitsAndTheDefaultFrame) {
    EXPECT_EQ(sizeLimits(wide, {0, 0, 1440, 875}), (std::pair<Size, Size>{{224, 126}, {1440, 875}}));
    // The upper limit never falls below 224 x 126, however small the visible area. For a square
    // video the smallest height, 224, may then exceed the largest.
    EXPECT_EQ(sizeLimits(1, {0, 0, 100.7, 50}), (std::pair<Size, Size>{{224, 224}, {224, 126}}));
    // The height is 875 * 0.4059, about 355, and the width follows from the aspect. The frame sits
    // 10 points from the right and top edges: 1440 - 631 - 10 = 799 and 875 - 355 - 10 = 510.
    EXPECT_EQ(defaultFrame(wide, laptop.visible), (Rect{799, 510, 631, 355}));
    EXPECT_DOUBLE_EQ(defaultHeightFraction, 0.4059040590405904);
    EXPECT_EQ(clamped(wide, 10, laptop.visible), (Size{224, 126}));
    EXPECT_EQ(clamped(wide, 5000, laptop.visible), (Size{1440, 810}));
    EXPECT_EQ(clamped(wide, 300, {0, 0, 1440, 100}), (Size{224, 126}));   // the floor of 126 in height
    EXPECT_EQ(clamped(1, 300, {0, 0, 1440, 100}), (Size{126, 126}));      // the height cap wins over the smallest width
    // The height is taken from the width already rounded: 401 * 9 / 16 = 225.56 gives 226, where
    // 400.5 would give 225.
    EXPECT_EQ(clamped(wide, 400.5, laptop.visible), (Size{401, 226}));     // halves away from zero
}

TEST(PictureInPictureLayoutFrames, RememberedFramesFollowTheirDisplay) {
    // The remembered width is kept and the height recomputed for the new aspect. The top stays at
    // 800, so y = 800 - 225 = 575.
    EXPECT_EQ(initialFrame(wide, laptop.visible, Rect{100, 700, 400, 100}), (Rect{100, 575, 400, 225}));  // top-left kept
    // A frame off the visible area, or one without width, is given up for the default.
    EXPECT_EQ(initialFrame(wide, laptop.visible, Rect{5000, 700, 400, 100}), defaultFrame(wide, laptop.visible));
    EXPECT_EQ(initialFrame(wide, laptop.visible, Rect{100, 700, 0, 100}), defaultFrame(wide, laptop.visible));

    // A placement holds the window's frame, the display's name and that display's frame at the
    // time. When no display has the name, the current one gets the default frame, whatever the old
    // coordinates were.
    const Placement onGone{{1500, 500, 400, 225}, "gone", std::nullopt};
    EXPECT_EQ(rememberedFrame(wide, {laptop}, laptop, onGone), defaultFrame(wide, laptop.visible));
    const Display movedRight{"external", {2880, 0, 1920, 1080}, {2880, 0, 1920, 1055}};
    const Placement onExternal{{1500, 500, 400, 225}, "external", external.frame};
    // The display moved right by 1440 since the frame was saved, and the window moves along: 1500
    // + 1440 = 2940.
    EXPECT_EQ(rememberedFrame(wide, {laptop, movedRight}, laptop, onExternal), (Rect{2940, 500, 400, 225}));
    // Without the display's old frame no shift can be worked out. As (100, 100) does not lie on
    // the named display, the default is used there.
    EXPECT_EQ(rememberedFrame(wide, {laptop, external}, laptop, Placement{{100, 100, 400, 225}, "external", std::nullopt}),
              defaultFrame(wide, external.visible));
    // No display named: the one the frame overlaps most.
    EXPECT_EQ(rememberedFrame(wide, {laptop, external}, laptop, Placement{{1400, 100, 400, 225}}), (Rect{1400, 100, 400, 225}));
    EXPECT_EQ(rememberedFrame(wide, {laptop, external}, external, Placement{{9000, 100, 400, 225}}), defaultFrame(wide, external.visible));
    EXPECT_EQ(rememberedFrame(wide, {laptop}, laptop, std::nullopt), defaultFrame(wide, laptop.visible));
    // Over several displays a frame left hanging off the visible area comes to rest in a corner.
    EXPECT_EQ(initialFrame(wide, {laptop}, laptop, Placement{{-100, 100, 400, 225}}), (Rect{10, 10, 400, 225}));
    // An empty display list leaves nowhere to rest, so the current display's default applies.
    EXPECT_EQ(initialFrame(wide, std::vector<Display>{}, laptop, Placement{{-100, 100, 400, 225}}), defaultFrame(wide, laptop.visible));
}

TEST(PictureInPictureLayoutDrops, DisplaysLandingsAndRests) {
    // Each display holds 100 x 100 of the frame, from 1340 to 1440 and from 1440 to 1540, so the
    // order of the list decides.
    EXPECT_EQ(display({1340, 100, 200, 100}, {laptop, external}), laptop);  // equal overlap and distance: the earlier
    const Display left{"l", {0, 0, 1000, 1000}, {0, 0, 1000, 1000}};
    const Display right{"r", {1000, 0, 1000, 2000}, {1000, 0, 1000, 2000}};
    EXPECT_EQ(display({1200, 2100, 100, 100}, {left, right})->id, "r");  // no overlap: the nearer one
    EXPECT_EQ(display({0, 0, 10, 10}, {}), std::nullopt);

    EXPECT_EQ(landing({100, 100, 400, 225}, {laptop, external}), std::nullopt);
    // 0.4 square points short of lying on the visible areas: it still lies there.
    // 0.4 square points off the visible area still counts as lying on it; 0.6 does not.
    EXPECT_EQ(landing({100, -0.001, 400, 225}, {laptop}), std::nullopt);
    EXPECT_EQ(landing({100, -0.0015, 400, 225}, {laptop})->corner, Corner::bottomLeft);
    // The left and top edges hang off. The corner frame is 10 points in from both: y = 875 - 225 -
    // 10 = 640.
    const auto hanging = landing({-200, 700, 400, 225}, {laptop, external});
    ASSERT_TRUE(hanging);
    EXPECT_EQ(hanging->corner, Corner::topLeft);
    EXPECT_EQ(hanging->frame, (Rect{10, 640, 400, 225}));
    EXPECT_EQ(landing({0, 0, 0, 10}, {laptop}), std::nullopt);

    EXPECT_EQ(rest({-200, 700, 400, 225}, laptop, {laptop, external}), (Rest{{10, 640, 400, 225}, Corner::topLeft}));
    EXPECT_EQ(rest({100, 100, 400, 225}, laptop, {laptop, external}), std::nullopt);  // stays where it was dropped
    // Moved onto a display whose visible area is wider: scaled, re-centred and fitted.
    const auto scaled = rest({1500, 100, 400, 225}, laptop, {laptop, external});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->frame, (Rect{1440, 63, 533, 300}));  // centred at 1434, then kept on the visible area
    // A window whose display has not changed is not scaled again, so repeated drops do not make it
    // grow.
    EXPECT_EQ(rest({1500, 100, 533, 300}, external, {laptop, external}), std::nullopt);

    // Without a starting display there is no ratio to apply, and the size stays.
    EXPECT_EQ(size({400, 225}, std::nullopt, external), (Size{400, 225}));
    EXPECT_EQ(size({400, 225}, laptop, laptop), (Size{400, 225}));
    EXPECT_EQ(size({400, 225}, laptop, external), (Size{533, 300}));
    EXPECT_EQ(frame(Corner::bottomRight, {400, 225}, laptop), (Rect{1030, 10, 400, 225}));
    // When the window is larger than the area, fitting lets the left and bottom edges win, so the
    // corner's margins are lost.
    EXPECT_EQ(frame(Corner::topLeft, {3000, 2000}, laptop), (Rect{0, 0, 3000, 2000}));
    EXPECT_EQ(fit({-50, 20, 300, 100}, {0, 0, 200, 500}), (Rect{0, 20, 300, 100}));
    EXPECT_EQ(fit({150, 450, 100, 100}, {0, 0, 200, 500}), (Rect{100, 400, 100, 100}));
}

TEST(PictureInPictureLayoutDrops, UndoingTheChromiumCap) {
    const Display big{"big", {0, 0, 2560, 1440}, {0, 0, 2560, 1415}};
    // The window came out 600 wide, exactly the cap's width, so the wanted size is asked for
    // again. With the flag true the wanted height stands; with false it follows the capped shape:
    // 800 * 338 / 600 = 450.67, rounded to 451.
    EXPECT_EQ(undoingChromiumCap({800, 450}, {600, 338}, {600, 600}, true, big), (Size{800, 450}));
    EXPECT_EQ(undoingChromiumCap({800, 450}, {600, 338}, {600, 600}, false, big), (Size{800, 451}));
    EXPECT_EQ(undoingChromiumCap({800, 450}, {800, 450}, {800, 600}, true, big), std::nullopt);
    EXPECT_EQ(undoingChromiumCap({800, 450}, {600, 338}, {700, 700}, true, big), std::nullopt);  // not at the cap
    // A width of 0 has no shape to scale from.
    EXPECT_EQ(undoingChromiumCap({800, 450}, {0, 338}, {600, 600}, true, big), std::nullopt);
}

TEST(PictureInPictureLayoutControls, TopBarCentreControlsAndAddress) {
    const TopBar small = topBar(240, 28, std::nullopt, 200);
    EXPECT_EQ(small.back, (Rect{12, 12, 28, 28}));
    EXPECT_EQ(small.close, (Rect{200, 12, 28, 28}));
    EXPECT_EQ(small.minimize, (Rect{166, 12, 28, 28}));
    // The address is centred on the window at x = 120 and stops 8 points short of the minimize
    // button at 166. That leaves 38 on each side, 76 in all.
    EXPECT_EQ(small.address, (Rect{82, 15, 76, 22}));
    EXPECT_EQ(topBar(240, 28, 120, 200).address, std::nullopt);
    EXPECT_EQ(topBar(240, 28, std::nullopt, 0).address, std::nullopt);
    EXPECT_EQ(topBar(480, 28, 90, 60).address, (Rect{210, 21, 60, 22}));
    // The inset changes at 280 and 400, each limit belonging to the wider tier. It fits the bar
    // above: 12 + 28 / 2 = 26.
    for (auto [w, inset] : std::vector<std::pair<double, double>>{{279, 26}, {280, 30}, {399, 30}, {400, 32}})
        EXPECT_EQ(buttonCentreInset(w), inset) << w;
    EXPECT_FALSE(labelsBackToTab(399));
    EXPECT_TRUE(labelsBackToTab(400));

    EXPECT_EQ(centreControls(279), (CentreControls{28, 52, false, 28, 46, 10}));
    EXPECT_EQ(centreControls(279).clusterWidth(), 52);
    EXPECT_EQ(centreControls(280), (CentreControls{44, 68, true, 28, 46, 10}));
    // Without the skip buttons the cluster is as wide as its second value. With them each side
    // adds 24 + 46, so 68 becomes 208.
    EXPECT_EQ(centreControls(400).clusterWidth(), 68 + 2 * (24 + 46));
    EXPECT_TRUE(hearsPointer(0x1));
    // The 0x80 bit alone does not count; this mask passes because it also carries 0x2.
    EXPECT_TRUE(hearsPointer(0x82));
    EXPECT_FALSE(hearsPointer(0x80));

    // The host alone is shown. A file gets a fixed phrase, and an address without a host gives an
    // empty string.
    EXPECT_EQ(address("https://www.example.com/watch?v=1"), "www.example.com");
    EXPECT_EQ(address("file:///home/me/film.mp4"), "File on your device");
    EXPECT_EQ(address("not an address"), "");
    EXPECT_EQ(address("about:blank"), "");
}
