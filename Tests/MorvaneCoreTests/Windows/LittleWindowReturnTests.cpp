#include <gtest/gtest.h>

#include <chrono>

#include "MorvaneCore/Windows/LittleWindowArchive.h"
#include "MorvaneCore/Windows/LittleWindowReturn.h"

namespace morvane {
namespace {

Date at(double seconds) { return dateFromReferenceSeconds(seconds); }

TEST(LittleWindowArchive, ChoicesAndExpiry) {
    EXPECT_EQ(label(LittleWindowArchive::sixHours), "6 hours (default)");
    EXPECT_EQ(seconds(LittleWindowArchive::twelveHours), 43200);
    const Date now = at(100000);
    EXPECT_TRUE(expired(LittleWindowArchive::sixHours, at(100000 - 21600), now, false));
    EXPECT_FALSE(expired(LittleWindowArchive::sixHours, at(100000 - 21599.9), now, false));
    EXPECT_FALSE(expired(LittleWindowArchive::oneHour, at(100000 - 86400), now, true));
    EXPECT_FALSE(expired(LittleWindowArchive::oneHour, at(200000), now, false));
    EXPECT_EQ(enumFromRaw<LittleWindowArchive>("twelveHours"), LittleWindowArchive::twelveHours);
    EXPECT_FALSE(enumFromRaw<LittleWindowArchive>("SixHours") || enumFromRaw<LittleWindowArchive>("6 hours (default)"));
}

TEST(LittleWindowReturn, TheProgramALittleWindowReturnsTo) {
    FrontmostAppHistory nothing;
    nothing.activated(1, true, at(10));
    EXPECT_FALSE(nothing.returnApp(at(10.5)));

    FrontmostAppHistory history(std::nullopt);
    history.activated(42, false, at(0));
    history.activated(1, true, at(10));
    EXPECT_EQ(history.returnApp(at(11)), 42);
    EXPECT_FALSE(history.returnApp(at(11.01)));
    history.activated(1, true, at(20));  // again: still the program before
    EXPECT_EQ(history.beforeQor(), 42);
    history.activated(42, false, at(30));
    EXPECT_EQ(history.returnApp(at(5000)), 42);

    LittleWindowReturn untouched(42);
    untouched.otherWindowBecameKey(false);
    EXPECT_EQ(untouched.app(), 42);  // its keyboard was never taken
    LittleWindowReturn used(42);
    used.littleWindowBecameKey();
    used.otherWindowBecameKey(true);
    EXPECT_EQ(used.app(), 42);
    used.qorCameForward(7);
    EXPECT_EQ(used.app(), 7);
    used.otherWindowBecameKey(false);
    EXPECT_FALSE(used.app());
    used.qorCameForward(9);
    EXPECT_FALSE(used.app());

    LittleWindowReturn back(42);
    EXPECT_FALSE(back.target(true, true, false, true));
    EXPECT_TRUE(LittleWindowReturn::nextTakesKeyboard(true, true, false, true));
    EXPECT_EQ(back.target(true, true, false, false), 42);
    EXPECT_FALSE(LittleWindowReturn::nextTakesKeyboard(true, true, false, false));
    EXPECT_FALSE(back.target(true, true, true, false));
    EXPECT_TRUE(LittleWindowReturn::canTakeKeyboard(false, true, false, true));
    EXPECT_FALSE(LittleWindowReturn::canTakeKeyboard(true, true, false, true) || LittleWindowReturn::canTakeKeyboard(false, true, true, true));

    EXPECT_EQ(LittleWindowClose::make(false, false, true, true), (LittleWindowClose{true, true}));
    EXPECT_EQ(LittleWindowClose::make(false, false, false, true), (LittleWindowClose{false, false}));
    EXPECT_EQ(LittleWindowClose::make(false, true, true, true), (LittleWindowClose{false, true}));

    const KeyboardHold hold{at(100)};
    EXPECT_TRUE(hold.releases(false, at(102)));
    EXPECT_FALSE(hold.releases(false, at(101.999)));
    EXPECT_TRUE(hold.releases(true, at(100)));
}

}  // namespace
}  // namespace morvane
