/*
 * Checks the developer tools logic: when scripts may run in the front end, where the page and
 * tools are placed, and how tall the developer bar panel is. A command either returns its script
 * at once or leaves it in waiting, and frontendShowsPanel later hands that script over and empties
 * the slot. There is one slot, so each new command decides afresh what waits. The layout checks
 * are plain geometry with y counted upwards.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chromium/DevToolsFrontend.h"

using namespace morvane;
using Calls = DevToolsFrontendCalls;
using R = MacPopover::Rect;

TEST(DevToolsFrontendCalls, ScriptsWaitForTheFrontEnd) {
    // The script tries up to 50 times, 100 ms apart, because the picker action may not be
    // registered yet. It executes the action only when it isn't already toggled, as executing it
    // again would switch the picker off.
    EXPECT_EQ(Calls::armPicker,
              "(function(){var n=0;function arm(){import('./ui/legacy/legacy.js').then(function(UI){var r=UI.ActionRegistry."
              "ActionRegistry.instance();if(!r.hasAction('elements.toggle-element-search')){if(++n<50)setTimeout(arm,100);return;}"
              "var a=r.getAction('elements.toggle-element-search');if(!a.toggled())a.execute();});}arm();})();");
    Calls calls;
    EXPECT_EQ(calls.command("inspect", true, false), (Calls::Answer{"elements", {std::nullopt, false}}));
    EXPECT_EQ(calls.waiting, Calls::armPicker);
    EXPECT_EQ(calls.frontendShowsPanel(true), (Calls::Step{Calls::armPicker, true}));
    EXPECT_EQ(calls.frontendShowsPanel(false), (Calls::Step{std::nullopt, false})) << "a held script runs once";

    EXPECT_EQ(calls.command("inspect", true, true), (Calls::Answer{"inspect", {std::nullopt, true}}));
    // With the first flag false, the script comes back in the answer instead of being held.
    EXPECT_EQ(calls.command("console", false, true),
              (Calls::Answer{"console", {"InspectorFrontendAPI.showPanel('console')", false}}));
    calls.command("network", true, false);
    EXPECT_EQ(calls.waiting, "InspectorFrontendAPI.showPanel('network')");
    EXPECT_EQ(calls.command("sources", true, false), (Calls::Answer{"sources", {std::nullopt, false}}));
    EXPECT_EQ(calls.waiting, std::nullopt) << "a command without a script clears what waited";
    calls.command("elements", true, false);
    EXPECT_EQ(calls.command(std::nullopt, true, true), (Calls::Answer{std::nullopt, {std::nullopt, true}}));
    EXPECT_EQ(calls.waiting, std::nullopt);
}

TEST(DevToolsPlaceholder, PageRectsSplitsAndCorners) {
    const R area{100, 50, 800, 600};
    EXPECT_EQ((DevToolsPlaceholder{{0, 0, 800, 600}, {800, 600}}).pageRect(area), area);
    EXPECT_EQ((DevToolsPlaceholder{{0, 0, 0, 0}, {800, 600}}).pageRect(area), area) << "no overlap gives the area";
    // The page below a 30-point toolbar, left of a 300-point sidebar.
    EXPECT_EQ((DevToolsPlaceholder{{0, 30, 500, 570}, {800, 600}}).pageRect(area), (R{100, 50, 500, 570}));
    EXPECT_EQ((DevToolsPlaceholder{{20, 0, 900, 700}, {800, 600}}).pageRect(area), (R{120, 50, 780, 600})) << "bounds past the edge";

    struct Split { double width, devTools; };
    // The tools get 40 percent of the width, but at least 320, and the page keeps 240. So 600
    // gives 320 instead of 240, 500 leaves 260, and 200 leaves nothing. Fractions go: 1001 gives
    // 400, not 400.4.
    for (const auto& s : std::vector<Split>{{1000, 400}, {600, 320}, {500, 260}, {200, 0}, {1001, 400}, {1002.5, 401}}) {
        auto [page, devTools] = DevToolsPlaceholder::besidePage({10, 20, s.width, 300});
        EXPECT_EQ(devTools, (R{10 + s.width - s.devTools, 20, s.devTools, 300})) << s.width;
        EXPECT_EQ(page, (R{10, 20, s.width - s.devTools, 300})) << s.width;
    }

    using namespace AreaCorners;
    EXPECT_EQ(shared(area, area), bottomLeft | bottomRight | topLeft | topRight);
    // An offset of 0.4 still counts as the same corner, while 0.5 doesn't.
    EXPECT_EQ(shared(area, {100.4, 50.4, 800, 600}), bottomLeft | bottomRight | topLeft | topRight);
    EXPECT_EQ(shared(area, {100.5, 50.5, 800, 600}), 0);
    EXPECT_EQ(shared(area, {100, 50, 400, 300}), bottomLeft);
    EXPECT_EQ(shared(area, {500, 50, 400, 600}), bottomRight | topRight);
    EXPECT_EQ(shared(area, {100, 50, 800, 300}), bottom);
}

TEST(DeveloperBarPanel, HeightsAndOpening) {
    EXPECT_EQ(DeveloperBarPanel::height(0), 40);
    // A negative row count is treated as zero. From one row on, the height is 53.5 plus 50 a row,
    // so three rows give 203.5.
    EXPECT_EQ(DeveloperBarPanel::height(-2), 40);
    EXPECT_EQ(DeveloperBarPanel::height(1), 103.5);
    EXPECT_EQ(DeveloperBarPanel::height(3), 203.5);
    EXPECT_EQ(DeveloperBarPanel::bottomRadius, 10);
    EXPECT_TRUE(DeveloperBarPanel::opens(true, true, true));
    EXPECT_FALSE(DeveloperBarPanel::opens(true, true, false));
    EXPECT_FALSE(DeveloperBarPanel::opens(false, true, true));
}
