/*
 * Checks which toast is shown when a page takes the full screen or the pointer, and how a page
 * that locks the keyboard is left with Escape. A numeric code becomes a notice, the notice becomes
 * a toast or none, and a small state object remembers the current notice so that a toast is not
 * repeated. Escape is tested with times passed in, so no real clock is involved.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/PageWindow/ExclusiveAccessNotice.h"

using namespace morvane;
using N = ExclusiveAccessNotice;
using T = ExclusiveAccess::Toast;

TEST(ExclusiveAccessNotice, CodesToastsAndChanges) {
    struct Case {
        long long code;
        std::optional<T> normal, little;
    };
    // Codes 1 and 4 lose their toast when the flag for a little window is set, while 2 and 3 keep
    // theirs. 0, 5 and 6 are known codes without a toast, which differs from 7 and -1, which give
    // no notice at all.
    for (const Case& c : std::vector<Case>{{0, std::nullopt, std::nullopt},
                                           {1, T::exitFullscreen, std::nullopt},
                                           {2, T::pointerHidden, T::pointerHidden},
                                           {3, T::pointerHidden, T::pointerHidden},
                                           {4, T::exitFullscreen, std::nullopt},
                                           {5, std::nullopt, std::nullopt},
                                           {6, std::nullopt, std::nullopt}}) {
        auto n = ExclusiveAccess::notice(c.code);
        // Stops the test before an empty notice is dereferenced.
        ASSERT_TRUE(n) << c.code;
        EXPECT_EQ(ExclusiveAccess::toast(*n, false), c.normal) << c.code;
        EXPECT_EQ(ExclusiveAccess::toast(*n, true), c.little) << c.code;
    }
    EXPECT_FALSE(ExclusiveAccess::notice(7));
    EXPECT_FALSE(ExclusiveAccess::notice(-1));
    EXPECT_EQ(ExclusiveAccess::text(T::exitFullscreen), "To exit full screen, press Esc.");
    EXPECT_EQ(ExclusiveAccess::text(T::pointerHidden), "Your cursor is hidden. Press 'esc' to show cursor.");

    ExclusiveAccessNotices notices;
    EXPECT_EQ(notices.update(N::pointerLock, false, false), T::pointerHidden);
    EXPECT_EQ(notices.update(N::pointerLock, false, false), std::nullopt);
    // The second argument shows the toast again although the notice has not changed.
    EXPECT_EQ(notices.update(N::pointerLock, true, false), T::pointerHidden);
    EXPECT_EQ(notices.update(N::fullscreen, false, false), T::exitFullscreen);
    // Going to none shows nothing but is remembered, so the next full screen counts as a change
    // and has its toast again.
    EXPECT_EQ(notices.update(N::none, false, false), std::nullopt);
    EXPECT_EQ(notices.current, N::none);
    EXPECT_EQ(notices.update(N::fullscreen, false, false), T::exitFullscreen);
}

TEST(KeyboardLockEscape, EscapeTwiceWithinTheOffer) {
    using O = KeyboardLockEscape::Outcome;
    KeyboardLockEscape e;
    // The first press opens an offer of 1.0; the second comes 0.8 later, within it, and exits.
    EXPECT_EQ(e.press(10.0, 1.0), O::offerAgain);
    EXPECT_EQ(e.press(10.8, 1.0), O::exitFullscreen);
    EXPECT_EQ(e.press(11.0, 1.0), O::offerAgain);  // the offer was used up
    EXPECT_EQ(e.press(12.5, 1.0), O::offerAgain);  // expired: renewed from 12.5
    EXPECT_EQ(e.press(13.5, 1.0), O::exitFullscreen);  // exactly the offer's time still exits
    EXPECT_EQ(e.press(20.0, 1.0), O::offerAgain);
    EXPECT_EQ(e.press(19.5, 1.0), O::offerAgain);  // the clock went backwards
    // Without the reset, 19.6 would fall within the offer made at 19.5 and exit.
    e.reset();
    EXPECT_EQ(e.press(19.6, 1.0), O::offerAgain);
}
