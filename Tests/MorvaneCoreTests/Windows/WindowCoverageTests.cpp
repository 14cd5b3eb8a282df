/*
 * These tests check how a window is judged to be covered by others, from window list entries in
 * the form that Core Graphics uses. read skips what can be seen through and the app's own parts,
 * then cuts the remaining frames out of the judged one. The window is covered when no piece of at
 * least two points is left. The last test covers the detection of Mission Control and the pacing
 * of repeated checks.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Windows/WindowCoverage.h"

namespace morvane {
namespace {

using namespace WindowCoverage;

constexpr std::int32_t ownPID = 100;

// The defaults describe an ordinary opaque window of another app, so a test row names only what
// matters to it.
Json entry(std::int64_t number, std::int32_t pid, Rect frame, std::string owner = "Mail", std::int64_t layer = 0, double alpha = 1) {
    return {{"kCGWindowNumber", number},
            {"kCGWindowOwnerPID", pid},
            {"kCGWindowBounds", {{"X", frame.x}, {"Y", frame.y}, {"Width", frame.width}, {"Height", frame.height}}},
            {"kCGWindowAlpha", alpha},
            {"kCGWindowIsOnscreen", true},
            {"kCGWindowOwnerName", owner},
            {"kCGWindowLayer", layer}};
}

const Rect frame{100, 100, 400, 300};
// This reads frame while it is being initialized, so it must stay below it: globals in one file
// are set up in the order of their definition.
const Json judged = entry(1, ownPID, frame, "Morvane");

// By default no window counts as an own part, which suits rows that hold only foreign windows.
Reading judge(const std::vector<Json>& inFront, std::function<bool(std::int64_t)> ownPart = [](std::int64_t) { return false; }) {
    return read(&judged, inFront, ownPID, ownPart);
}

TEST(WindowCoverage, ReadsWhatCoversAWindow) {
    struct Case {
        const char* what;
        std::vector<Json> inFront;
        bool covered;
        int seeThrough;
        std::vector<std::string> overlapping;
        // Entries that fail to parse are not counted in front, so rows with such entries state
        // their number. The value -1 stands for the size of the list.
        int counted = -1;  // entries in front that parse; all unless said
    };
    // The judged frame spans x 100 to 500. Two halves meeting at 300 cover it together, and an
    // entry without an owner name is listed by its pid. A width of 398.5 leaves 1.5 points, too
    // thin to count, while 398 leaves 2 and keeps the window visible. A window that starts at 500
    // only touches the edge and does not overlap.
    const std::vector<Case> cases = {
        {"nothing in front", {}, false, 0, {}},
        {"a foreign window exactly over it", {entry(2, 7, frame)}, true, 0, {"Mail@0"}},
        {"the same with alpha 0", {entry(2, 7, frame, "Mail", 0, 0)}, false, 1, {}},
        {"the same owned by the Dock", {entry(2, 7, frame, "Dock")}, false, 1, {}},
        {"the same on layer 20", {entry(2, 7, frame, "Mail", 20)}, false, 1, {}},
        {"two halves", {entry(2, 7, {100, 100, 200, 300}), entry(3, 412, {300, 100, 200, 300}, "", 3)}, true, 0, {"Mail@0", "pid 412@3"}},
        {"a strip of 1.5 points left", {entry(2, 7, {100, 100, 398.5, 300})}, true, 0, {"Mail@0"}},
        {"a strip of 2 points left", {entry(2, 7, {100, 100, 398, 300})}, false, 0, {"Mail@0"}},
        {"an entry without bounds", {Json{{"kCGWindowNumber", 2}, {"kCGWindowOwnerPID", 7}}}, false, 0, {}, 0},
        {"an entry missing a height", {[] { auto e = entry(2, 7, frame); e["kCGWindowBounds"].erase("Height"); return e; }()}, false, 0, {}, 0},
        {"beside it", {entry(2, 7, {500, 100, 100, 100})}, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reading = judge(c.inFront);
        EXPECT_EQ(reading.covered, c.covered);
        EXPECT_TRUE(reading.onScreen);
        EXPECT_EQ(reading.seeThrough, c.seeThrough);
        EXPECT_EQ(reading.overlapping, c.overlapping);
        // See-through windows still count as in front; they are left out only of the covering and
        // of the overlap list.
        EXPECT_EQ(reading.inFront, c.counted < 0 ? static_cast<int>(c.inFront.size()) : c.counted);
    }
}

TEST(WindowCoverage, OwnWindowsAndMissingWindows) {
    // A window missing from the list gives the default reading, which is off screen and covered,
    // so it is treated as not visible.
    EXPECT_EQ(read(nullptr, {entry(2, 7, frame)}, ownPID, {}), Reading{});
    EXPECT_EQ(Reading{}.summary(), "not on screen, covered");
    Json offScreen = judged;
    offScreen["kCGWindowIsOnscreen"] = false;
    // Nothing lies in front here, yet a window that is off screen counts as covered.
    EXPECT_TRUE(read(&offScreen, {}, ownPID, {}).covered);
    offScreen["kCGWindowIsOnscreen"] = 1;  // only a Boolean counts
    EXPECT_FALSE(read(&offScreen, {}, ownPID, {}).onScreen);

    // An own part hides nothing; another window of the process covers but is not named.
    std::vector<std::int64_t> asked;
    // The callback records each number it is asked about, so the test can check the questions as
    // well as the answers.
    auto ownPart = [&](std::int64_t n) { asked.push_back(n); return n == 5; };
    auto part = judge({entry(5, ownPID, frame), entry(9, 7, {0, 0, 10, 10})}, ownPart);
    EXPECT_FALSE(part.covered);
    EXPECT_EQ(part.ownParts, 1);
    auto other = judge({entry(6, ownPID, frame)}, ownPart);
    EXPECT_TRUE(other.covered);
    EXPECT_TRUE(other.overlapping.empty());
    // This has to come before the next reading, which asks about 5 again and would lengthen the
    // list.
    EXPECT_EQ(asked, (std::vector<std::int64_t>{5, 6}));  // never about another process's window

    // The small window at 120, 120 overlaps the judged one without covering it, so it is named in
    // the summary. The own part and the Dock are only counted.
    auto three = judge({entry(5, ownPID, {0, 0, 10, 10}), entry(6, 7, {0, 0, 10, 10}, "Dock"), entry(7, 8, {120, 120, 10, 10})}, ownPart);
    EXPECT_EQ(three.summary(), "on screen, 3 in front (1 own parts, 1 see-through), not covered, over it: Mail@0");
}

TEST(WindowCoverage, SubtractLeavesBandsOfAtLeastTwoPoints) {
    // The first rectangle is cut out of the second. Without an overlap the second comes back
    // whole.
    EXPECT_EQ(subtract({0, 0, 10, 10}, {20, 20, 10, 10}), (std::vector<Rect>{{20, 20, 10, 10}}));
    // The two bands across the full width come first, then the left and right pieces at the height
    // of the hole, so the pieces do not overlap.
    EXPECT_EQ(subtract({10, 10, 10, 10}, {0, 0, 30, 30}),
              (std::vector<Rect>{{0, 0, 30, 10}, {0, 20, 30, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}}));
    // A band of 1 point remains on each side, and all four are dropped.
    EXPECT_TRUE(subtract({1, 1, 28, 28}, {0, 0, 30, 30}).empty());
    // A frame with a negative size is made standard first.
    EXPECT_TRUE(isCovered({500, 400, -400, -300}, true, {{frame, 1, false}}));
}

TEST(WindowCoverage, MissionControlAndThePacing) {
    EXPECT_FALSE(missionControlShowing({}));
    // A Dock window on layer 18 must be at least 400 wide. One point less fails however tall it
    // is, and so does layer 19.
    EXPECT_FALSE(missionControlShowing({entry(1, 2, {0, 0, 399, 800}, "Dock", 18)}));
    EXPECT_TRUE(missionControlShowing({entry(1, 2, {0, 0, 400, 300}, "Dock", 18)}));
    EXPECT_FALSE(missionControlShowing({entry(1, 2, {0, 0, 400, 300}, "Dock", 19)}));

    Recheck recheck;
    std::vector<double> waits;
    while (auto w = recheck.next()) waits.push_back(*w);
    // The loop above ends only because next runs out after five waits, 5.0 in all. A wrong count
    // must stop the test here, since the loop below indexes waits directly.
    ASSERT_EQ(waits.size(), 5u);
    const double expected[] = {0.3, 0.5, 0.8, 1.4, 2.0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(waits[i], expected[i], 1e-12);
    EXPECT_FALSE(recheck.next());
    EXPECT_TRUE(Recheck::leaves(false, false, true));
    // Each call changes one argument of the accepted one above, so all three conditions are
    // needed.
    EXPECT_FALSE(Recheck::leaves(true, false, true) || Recheck::leaves(false, true, true) || Recheck::leaves(false, false, false));

    using Step = OffScreenWait::Step;
    OffScreenWait quiet;
    EXPECT_EQ(quiet.tick(false), Step::wait);
    // One tick without Mission Control is not enough; the second in a row settles it, and later
    // ticks repeat the answer.
    EXPECT_EQ(quiet.tick(false), Step::outOfSight);
    EXPECT_EQ(quiet.tick(false), Step::outOfSight);
    OffScreenWait shown;
    // Mission Control is reported once, on the first sighting, and after that the answer is to
    // wait.
    EXPECT_EQ(shown.tick(true), Step::missionControl);
    EXPECT_EQ(shown.tick(true), Step::wait);
    EXPECT_TRUE(shown.sawMissionControl());
    // After Mission Control closes, two quiet ticks are needed, as at the start.
    EXPECT_EQ(shown.tick(false), Step::wait);
    EXPECT_EQ(shown.tick(false), Step::outOfSight);
}

}  // namespace
}  // namespace morvane
