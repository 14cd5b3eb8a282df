#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/WindowManager.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::test::FocusThief;
using morvane::test::LayoutReport;
using morvane::test::Program;
using morvane::test::runUntil;

// Text typed into the new tab's field lands whole and once, though another program's window takes the
// display's focus after a few of its keys: what arrived is read from the window, and only the
// rest is typed again once the window holds the focus back.
TEST(TypedInputLaunch, TextLandsWholeAndOnceWhenAnotherWindowTakesTheFocusMidway) {
    morvane::test::ScratchFolder scratch("morvane-ui-typed-input");
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", (scratch.path() / "data").string(), "-MorvaneMemoryKeys", "YES", "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return layout.focused("mac-new-tab-field") || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    const unsigned long window = morvane::test::shownWindow(morvane);
    ASSERT_NE(window, 0u);

    // Key presses count the shift of a capital too: the sixth lands within the first word.
    FocusThief thief(window, 6);
    ASSERT_TRUE(thief.ready());
    const std::string text = "Plan my trip to Lyon";
    ASSERT_TRUE(morvane::test::typeInto(morvane, layout, "mac-new-tab-field", text)) << layout.last.dump();
    EXPECT_TRUE(thief.took());
    // Two more reports: nothing typed late follows.
    ASSERT_TRUE(morvane::test::framesDrawn(layout, 2));
    EXPECT_EQ(layout.text("mac-new-tab-field"), text);
}
