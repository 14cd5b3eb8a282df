/*
 * Covers the host and not-secure mark taken from an address, the verdict on whether a page still
 * draws, the parsing of a reported viewport, and a limited count of tries. A verdict pairs a kind
 * with readable reasons, so the tests compare the exact wording and its order.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/LittlePageHealth.h"

namespace morvane {
namespace {

using namespace LittlePageHealth;
using Kind = Verdict::Kind;

TEST(LittlePageHealth, AddressHostAndNotSecureMark) {
    EXPECT_EQ(LittleAddress::host("https://www.example.com/a"), "example.com");
    EXPECT_EQ(LittleAddress::host("https://WWW.example.com/a"), "WWW.example.com");
    EXPECT_EQ(LittleAddress::host("http://[::1]:8080/"), "[::1]");
    EXPECT_FALSE(LittleAddress::host("file:///tmp/a.html"));
    EXPECT_FALSE(LittleAddress::host("example.com"));
    EXPECT_FALSE(LittleAddress::isInsecure("https://example.com/"));
    EXPECT_TRUE(LittleAddress::isInsecure("HTTP://example.com/"));
    // The scheme matches in either case, but an address without a host isn't marked.
    EXPECT_FALSE(LittleAddress::isInsecure("http:///nohost"));
}

TEST(LittlePageHealth, JudgesWhetherThePageStillDraws) {
    Look hidden;
    hidden.viewHidden = true;
    EXPECT_EQ(judge(hidden).kind, Kind::notJudged);

    Look loading{true, false, true};
    loading.loading = true;
    // A hidden view is reported even during loading; once the view is shown, loading alone puts
    // off the verdict.
    EXPECT_EQ(judge(loading), (Verdict{Kind::stuck, {"its view is hidden"}}));
    loading.viewHidden = false;
    EXPECT_EQ(judge(loading).kind, Kind::notJudged);
    loading.loading = false;
    EXPECT_EQ(judge(loading), (Verdict{Kind::stuck, {"it didn't answer"}}));

    Look asleep{true, false, false, "hidden", 0, Size{800, 600}, Size{1200, 600}, false};
    // Reasons pile up in a fixed order instead of stopping at the first.
    EXPECT_EQ(judge(asleep), (Verdict{Kind::stuck, {"it says hidden", "no frames", "laid out at 800x600 in a 1200x600 view"}}));
    Look fine{true, false, false, "visible", 60, Size{1176, 600}, Size{1200, 600}, false};
    EXPECT_EQ(judge(fine).kind, Kind::drawing);
    // A width 24 short of 1200 passed above, while 24.5 short fails. The message cuts 1175.5 down
    // to 1175.
    fine.viewport = Size{1175.5, 600};
    EXPECT_EQ(judge(fine).reasons, std::vector<std::string>{"laid out at 1175x600 in a 1200x600 view"});
    fine.frameRate = -1;  // a negative count says nothing
    fine.viewport.reset();
    EXPECT_EQ(judge(fine).kind, Kind::drawing);
}

TEST(LittlePageHealth, ReadsTheReportedViewport) {
    EXPECT_EQ(viewport("1280x720@2", 2), (Size{1280, 720}));
    // The size is multiplied by its reported scale and divided by the second argument: 1280 × 1 /
    // 2 = 640. A missing or unreadable scale leaves the size as it is.
    EXPECT_EQ(viewport("1280x720@1", 2), (Size{640, 360}));
    EXPECT_EQ(viewport("1280x720", 2), (Size{1280, 720}));
    EXPECT_EQ(viewport("1280x720@x", 2), (Size{1280, 720}));
    // 5 / 2 = 2.5 becomes 3, and 3 / 2 = 1.5 becomes 2.
    EXPECT_EQ(viewport("5x3@1", 2), (Size{3, 2}));  // halves away from zero
    for (const char* text : {"1280", "1280x720", "infx720", "1e300x720@1e300", "axb", ""}) {
        SCOPED_TRACE(text);
        // 1280x720 is valid text, so it is paired with a scale of 0 to be refused; 1e300 × 1e300
        // overflows to infinity.
        EXPECT_FALSE(viewport(text, std::string(text) == "1280x720" ? 0 : 2));
    }

    Tries tries;
    EXPECT_TRUE(tries.take());
    EXPECT_TRUE(tries.take());
    EXPECT_FALSE(tries.take());
    EXPECT_FALSE(tries.take());
    // Refused takes aren't counted, so used stays at 2 until reset.
    EXPECT_EQ(tries.used, 2);
    tries.reset();
    EXPECT_TRUE(tries.take());
}

}  // namespace
}  // namespace morvane
