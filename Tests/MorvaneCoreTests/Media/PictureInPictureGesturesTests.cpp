/*
 * Drives the gesture types with hand-made events and checks the step or frame each one returns.
 * PictureInPictureFingers is a state machine that lets either a swipe or a pinch hold the fingers,
 * so its checks depend on the calls before them. PictureInPicturePinch keeps a running scale
 * between magnify calls, and a scrubber drag keeps its last point and position. The document
 * window drag remembers whether it is moving and forgets it on release.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Media/PictureInPictureGestures.h"

using namespace morvane;
using Fingers = PictureInPictureFingers;
using Phase = Fingers::Phase;
using Plain = Fingers::Plain;

// Magnifications multiply up on one object, so each result builds on the scale the previous call
// left. A frame without width has no aspect to keep and comes back unchanged.
TEST(PictureInPicturePinch, ResizesAroundTheCentreWithinTheDisplay) {
    const Rect visible{0, 0, 1440, 875};
    PictureInPicturePinch empty({100, 100, 0, 180});
    EXPECT_EQ(empty.magnify(0.5, {224, 126}, {1440, 875}, visible), (Rect{100, 100, 0, 180}));
    EXPECT_EQ(empty.scale(), 1);

    PictureInPicturePinch pinch({500, 300, 320, 180});
    EXPECT_EQ(pinch.margins(visible), (PictureInPicturePinch::Margins{10, 10, 10, 10}));
    // 320 x 180 times 1.25 is 400 x 225. Around the centre (660, 390) that gives x = 460 and y =
    // 277.5, rounded to 278.
    EXPECT_EQ(pinch.magnify(0.25, {224, 126}, {1440, 875}, visible), (Rect{460, 278, 400, 225}));
    // NaN leaves the scale alone, so later calls still have a usable number to multiply.
    EXPECT_EQ(pinch.magnify(std::nan(""), {224, 126}, {1440, 875}, visible), (Rect{460, 278, 400, 225}));
    // -5 multiplies by 0.01, and the smallest size raises it again.
    EXPECT_EQ(pinch.magnify(-5, {224, 126}, {1440, 875}, visible), (Rect{548, 327, 224, 126}));
    // The stored scale is the one actually shown after clamping, so the next pinch outwards reacts
    // at once instead of first working off the excess.
    EXPECT_DOUBLE_EQ(pinch.scale(), 224.0 / 320);
    // Growing stops at the visible width less the margins, kept inside them.
    const Rect grown = pinch.magnify(100, {224, 126}, {5000, 5000}, {0, 0, 1000, 875});
    EXPECT_EQ(grown.width, 980);
    EXPECT_EQ(grown.x, 10);
    PictureInPicturePinch nearEdge({1435, 0, 10, 10});
    // A margin is the gap to the visible edge held between 0 and 10. The right edge at 1445 lies 5
    // outside, which counts as 0.
    EXPECT_EQ(nearEdge.margins(visible), (PictureInPicturePinch::Margins{10, 0, 0, 10}));
}

// The calls form one sequence on a single object, and moving a line changes what the later ones
// return.
TEST(PictureInPictureFingers, OneGestureHoldsTheFingers) {
    Fingers f;
    EXPECT_EQ(f.magnify(Phase::none, false), Fingers::Step(Fingers::PinchOnce{false}));
    EXPECT_EQ(f.scroll(Phase::began), Fingers::Step(Plain::startSwipe));
    EXPECT_EQ(f.scroll(Phase::changed), Fingers::Step(Plain::swipe));
    // With the second argument true the pinch is turned away and the swipe keeps the fingers. With
    // false the pinch takes over, and StartPinch{true} reports that a swipe was interrupted.
    EXPECT_EQ(f.magnify(Phase::began, true), Fingers::Step(Plain::ignore));
    EXPECT_EQ(f.magnify(Phase::began, false), Fingers::Step(Fingers::StartPinch{true}));
    EXPECT_EQ(f.scroll(Phase::changed), Fingers::Step(Plain::ignore));
    EXPECT_EQ(f.scroll(Phase::ended), Fingers::Step(Plain::ignore));
    EXPECT_EQ(f.magnify(Phase::changed, false), Fingers::Step(Plain::pinch));
    // A phaseless magnify continues a pinch that is under way; without one it is a complete pinch
    // of its own.
    EXPECT_EQ(f.magnify(Phase::none, false), Fingers::Step(Plain::pinch));
    EXPECT_EQ(f.magnify(Phase::mayBegin, false), Fingers::Step(Plain::ignore));
    EXPECT_EQ(f.magnify(Phase::ended, false), Fingers::Step(Plain::endPinch));
    EXPECT_EQ(f.holder, Fingers::Holder::nothing);
    EXPECT_EQ(f.magnify(Phase::cancelled, false), Fingers::Step(Plain::ignore));
    // A pinch first heard of midway still gets a start step. With nothing held before, no swipe is
    // reported as interrupted.
    EXPECT_EQ(f.magnify(Phase::changed, false), Fingers::Step(Fingers::StartPinch{false}));
    EXPECT_EQ(f.scroll(Phase::mayBegin), Fingers::Step(Plain::startSwipe));  // a new touch takes the fingers back
    // The single pinch breaks off the swipe and leaves the fingers free, so the cancel that
    // follows has nothing to end.
    EXPECT_EQ(f.magnify(Phase::none, false), Fingers::Step(Fingers::PinchOnce{true}));
    EXPECT_EQ(f.scroll(Phase::cancelled), Fingers::Step(Plain::ignore));
    // Unlike a pinch, a swipe joined midway yields swipe and no start step, yet it holds the
    // fingers, so its cancel ends it.
    EXPECT_EQ(f.scroll(Phase::changed), Fingers::Step(Plain::swipe));
    EXPECT_EQ(f.scroll(Phase::cancelled), Fingers::Step(Plain::endSwipe));
    EXPECT_EQ(f.scroll(Phase::none), Fingers::Step(Plain::ignore));
    f.scroll(Phase::began);
    f.reset();
    EXPECT_EQ(f, Fingers{});
}

TEST(PictureInPictureScrubber, GeometrySlowDownAndDrag) {
    using S = PictureInPictureScrubber;
    // The track is the width less an inset on both sides: 240 - 2 * 12 = 216. On a window 20 wide
    // the insets exceed the width, and the result stops at 0.
    EXPECT_EQ(S::track({240, 135}), (Rect{12, 4, 216, 5}));
    EXPECT_EQ(S::dragArea({240, 135}), (Rect{12, 8, 216, 6}));
    EXPECT_EQ(S::track({320, 180}), (Rect{16, 8, 288, 5}));
    EXPECT_EQ(S::dragArea({320, 180}), (Rect{16, 8, 288, 10}));
    EXPECT_EQ(S::track({20, 10}).width, 0);
    EXPECT_TRUE(S::shows(10));
    EXPECT_FALSE(S::shows(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(S::shows(0));
    EXPECT_EQ(S::fraction(30, 120), 0.25);
    EXPECT_EQ(S::fraction(300, 120), 1);
    EXPECT_EQ(S::fraction(30, std::nan("")), 0);
    // The rate drops at a lift of 30 and again at 90, and 1/16 is the slowest. Going below the
    // track keeps full speed.
    for (auto [lift, rate] : std::vector<std::pair<double, double>>{{29, 1}, {30, 0.5}, {89, 0.5}, {90, 0.25}, {300, 1.0 / 16}, {1e9, 1.0 / 16}, {-500, 1}})
        EXPECT_EQ(S::rate(lift), rate) << lift;

    // A press fails without a finite duration or a track of some width, since a point could not be
    // turned into a time.
    EXPECT_EQ(S::press({100, 10}, {240, 135}, std::numeric_limits<double>::infinity(), true), std::nullopt);
    EXPECT_EQ(S::press({100, 10}, {20, 135}, 60, true), std::nullopt);
    // The track ends at 12 + 216 = 228, so this press lands on the full 60 seconds and moving
    // further right changes nothing.
    auto end = S::press({228, 10}, {240, 135}, 60, true);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->position, 60);
    EXPECT_EQ(end->move({300, 10}), 60);
    auto drag = S::press({120, 10}, {240, 135}, 216, false);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->position, 108);
    EXPECT_EQ(drag->move({130, 10}), 118);  // a point of track is a second here
    // Movement counts from the previous point, not from the press: 118 + 10 * 0.5 = 123. Lifting
    // the pointer therefore does not make the position jump.
    EXPECT_EQ(drag->move({140, 70}), 123);  // lifted 60: half speed
    EXPECT_EQ(drag->move({-1000, 10}), 0);
    EXPECT_FALSE(drag->wasPlaying);
}

TEST(DocumentPictureInPictureDrag, PullsADroppedWindowBackOntoItsDisplay) {
    using PictureInPictureLayout::Display;
    const std::vector<Display> displays{{"a", {0, 0, 1440, 900}, {0, 0, 1440, 875}}};
    DocumentPictureInPictureDrag drag;
    EXPECT_EQ(drag.released({-100, 100, 400, 300}, displays), std::nullopt);  // never dragged
    // A move reported with false does not start a drag, and released answers nullopt until one has
    // started. Each release ends the drag, hence the moved(true) before every further case.
    drag.moved(false);
    EXPECT_FALSE(drag.isDragging);
    drag.moved(true);
    EXPECT_EQ(drag.released({-100, 100, 400, 300}, displays), (Rect{10, 100, 400, 300}));
    EXPECT_FALSE(drag.isDragging);
    drag.moved(true);
    EXPECT_EQ(drag.released({5, 100, 400, 300}, displays), std::nullopt);  // lies on the visible area
    drag.moved(true);
    // Both far edges hang over, so the window rests 10 points inside them: 1440 - 400 - 10 = 1030
    // and 875 - 300 - 10 = 565.
    EXPECT_EQ(drag.released({1300, 800, 400, 300}, displays), (Rect{1030, 565, 400, 300}));
    EXPECT_TRUE(DocumentPictureInPictureDrag::isDocumentWindow("NativeWidgetMacNSWindow", true, false, false));
    EXPECT_FALSE(DocumentPictureInPictureDrag::isDocumentWindow("NativeWidgetMacNSWindow", true, false, true));
    EXPECT_FALSE(DocumentPictureInPictureDrag::isDocumentWindow("NativeWidgetMacNSWindow", false, false, false));
    EXPECT_FALSE(DocumentPictureInPictureDrag::isDocumentWindow("NSWindow", true, false, false));
}
