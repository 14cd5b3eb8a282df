/*
 * Checks the Safari-like user agent name built from a system version, and the rules for showing
 * the eye and for watching a page.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/MobileUserAgent.h"

namespace morvane {
namespace {

TEST(MobileUserAgent, NameFromTheSystemVersionAndTheWatchControl) {
    const std::string tail = " Mobile/15E148 Safari/604.1";
    // Empty parts are skipped, so "..17..2." gives 17.2. A major part that is no whole number or
    // overflows becomes 26, a minor one becomes 0, each on its own: "beta.3" gives 26.3.
    for (auto [version, want] : {std::pair{"17.4.1", "17.4"}, {"", "26.0"}, {"18", "18.0"}, {"beta.3", "26.3"}, {"...", "26.0"}, {"..17..2.", "17.2"},
                                 {"+17.-1", "17.-1"}, {"17.x", "17.0"}, {"99999999999.1", "26.1"}, {"1e3.2", "26.2"}})
        EXPECT_EQ(MobileUserAgent::applicationName(version), "Version/" + std::string(want) + tail) << version;
    EXPECT_TRUE(MobileUserAgent::readsAsSafari("Mozilla/5.0 (X11) " + MobileUserAgent::applicationName("17.1")));
    // The missing space before "Safari/" alone makes this fail.
    EXPECT_FALSE(MobileUserAgent::readsAsSafari("Version/17.1 Mobile/15E148Safari/604.1"));
    EXPECT_FALSE(MobileUserAgent::readsAsSafari("Mozilla/5.0 Safari/604.1"));
    EXPECT_EQ(MobileUsageDescriptions::required().size(), 5u);
    EXPECT_TRUE(MobileUsageDescriptions::required().contains("NSCameraUsageDescription"));

    EXPECT_FALSE(MobileWatch::showsEye(false, true));
    EXPECT_TRUE(MobileWatch::showsEye(false, false) && MobileWatch::showsEye(true, true));
    EXPECT_TRUE(MobileWatch::watchable(true, true, false));
    EXPECT_FALSE(MobileWatch::watchable(true, true, true) || MobileWatch::watchable(false, true, false) || MobileWatch::watchable(true, false, false));
}

}  // namespace
}  // namespace morvane
