/*
 * Covers where extension pages open, how they are retried and how their popups look and behave.
 * The most involved part is `ExtensionPageTargets::resolve`, which asks the browsers for their
 * targets one after another and lists the tabs again until there is nobody new to ask. `Engine`
 * holds back each answer so that tabs can open and close between two asks. The remaining tests
 * call plain functions that decide on a space, a delay, a window or an outline from their
 * arguments alone.
 */
#include <gtest/gtest.h>

#include <deque>

#include "MorvaneCore/Extensions/ExtensionPages.h"
#include "MorvaneCore/Extensions/ExtensionPopup.h"

using namespace morvane;

namespace {

struct FakeBrowser {
    // Empty stands for a browser that has no target to report.
    std::string target;
};

// Answers come back only when the test lets them, as the engine's would.
struct Engine {
    // Each entry holds a shared pointer to its browser until the answer has been given.
    std::deque<std::pair<ExtensionPageTargets::Browser, ExtensionPageTargets::Answer>> waiting;
    std::vector<std::string> asked;
    bool answerNext() {
        if (waiting.empty()) return false;
        // The entry has to leave the queue before `answer` runs, because answering starts the next
        // ask at once. That ask adds to the same queue and expects to find it empty.
        auto [browser, answer] = std::move(waiting.front());
        waiting.pop_front();
        auto target = static_cast<FakeBrowser*>(browser.get())->target;
        answer(target.empty() ? std::nullopt : std::optional(target));
        return true;
    }
};

}  // namespace

TEST(ExtensionPageTargets, AsksOneBrowserAtATimeUntilNoneIsLeft) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), d = UUID::random();
    std::vector<ExtensionPageTargets::LiveTab> tabs{{a, std::make_shared<FakeBrowser>(FakeBrowser{"TA"})},
                                                    {b, std::make_shared<FakeBrowser>(FakeBrowser{"TB"})},
                                                    {d, std::make_shared<FakeBrowser>(FakeBrowser{""})}};
    // A weak pointer lets the test see how long the resolver keeps a closed tab's browser alive
    // without holding it itself.
    std::weak_ptr<void> closedBrowser = tabs[1].browser;
    Engine engine;
    std::optional<ExtensionPageTargets> result;
    int passes = 0;
    ExtensionPageTargets::resolve(
        [&] { ++passes; return tabs; },
        [&](const ExtensionPageTargets::Browser& browser, ExtensionPageTargets::Answer answer) {
            // An ask made before the previous answer has arrived fails here.
            ASSERT_TRUE(engine.waiting.empty()) << "asked while another ask was under way";
            engine.asked.push_back(static_cast<FakeBrowser*>(browser.get())->target);
            engine.waiting.emplace_back(browser, std::move(answer));
        },
        [&](ExtensionPageTargets targets) {
            EXPECT_FALSE(closedBrowser.expired()) << "let go before the end";
            result = std::move(targets);
        });
    // Answering TA brings the ask for TB, and answering TB brings the one for d, so one ask is
    // waiting when the tab list changes.
    ASSERT_TRUE(engine.answerNext());  // TA
    ASSERT_TRUE(engine.answerNext());  // TB
    // B closes and C opens while the first pass is still asking.
    tabs.erase(tabs.begin() + 1);
    tabs.push_back({c, std::make_shared<FakeBrowser>(FakeBrowser{"TC"})});
    ASSERT_TRUE(engine.answerNext());  // d: no target
    EXPECT_FALSE(result);
    ASSERT_TRUE(engine.answerNext());  // TC, in the second pass
    ASSERT_TRUE(result);
    EXPECT_FALSE(engine.answerNext());
    EXPECT_EQ(engine.asked, (std::vector<std::string>{"TA", "TB", "", "TC"}));
    // The first pass finds a, b and d, the second finds only c to be new, and the third finds
    // nothing new and ends the work. Browsers already asked are not asked again, even d, which had
    // no target.
    EXPECT_EQ(passes, 3);
    // The live map leaves out b, which has closed, and d, which has no target. `tab` still answers
    // for b, so a late message about a closed tab can be placed.
    EXPECT_EQ(result->live(), (std::map<std::string, UUID>{{"TA", a}, {"TC", c}}));
    EXPECT_EQ(result->tab("TB"), b);
    EXPECT_EQ(result->tab("TC"), c);
    EXPECT_EQ(result->tab("nothing"), std::nullopt);
    // The closed browser was still held when the result was handed over, and it is released
    // afterwards.
    EXPECT_TRUE(closedBrowser.expired());
}

TEST(ExtensionPageTargets, NoTabsGiveEmptyMapsWithoutAsking) {
    bool asked = false;
    std::optional<ExtensionPageTargets> result;
    ExtensionPageTargets::resolve([] { return std::vector<ExtensionPageTargets::LiveTab>{}; },
                                  [&](const ExtensionPageTargets::Browser&, ExtensionPageTargets::Answer) { asked = true; },
                                  [&](ExtensionPageTargets t) { result = std::move(t); });
    // The result is there as soon as `resolve` returns, since no answer has to be waited for.
    ASSERT_TRUE(result);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(result->live().empty());
}

TEST(ExtensionPagePlacement, PicksTheSpaceAndReusesSingletonsWithinAProfile) {
    using namespace ExtensionPagePlacement;
    using K = Target::Kind;
    // Two spaces share a profile, which is what makes reuse across spaces possible below.
    const Space focused{UUID::random(), "Default"}, work{UUID::random(), "Work"}, otherDefault{UUID::random(), "Default"};
    const std::vector<Space> spaces{focused, work, otherDefault};
    const UUID inOther = UUID::random(), inWork = UUID::random();
    // A known profile leads to its space, and an unknown one falls back to the focused space.
    EXPECT_EQ(target(focused, spaces, "Work", {}, false), (Target{K::create, work.id}));
    EXPECT_EQ(target(focused, spaces, "Nowhere", {}, false), (Target{K::create, focused.id}));
    // With no profile named, the focused space's own counts. The open page lies in another space
    // of that profile, so it is selected, while in the next line the one under "Work" is not.
    EXPECT_EQ(target(focused, spaces, std::nullopt, {{inOther, otherDefault.id}}, true), (Target{K::select, inOther}));
    EXPECT_EQ(target(focused, spaces, std::nullopt, {{inWork, work.id}}, true), (Target{K::create, focused.id}));
    const Space loose{UUID::random(), "Default"};
    // The focused space isn't in the list here, so a page open elsewhere isn't reused even though
    // the profile names match.
    EXPECT_EQ(target(loose, spaces, std::nullopt, {{inOther, otherDefault.id}}, true), (Target{K::create, loose.id}));
    const UUID inFocused = UUID::random();
    // A page in the focused space wins over one listed earlier in another space.
    EXPECT_EQ(target(focused, spaces, "Default", {{inOther, otherDefault.id}, {inFocused, focused.id}}, true), (Target{K::select, inFocused}));
}

TEST(ExtensionPageRetry, RetriesBlockedExtensionPagesWithGrowingDelays) {
    const std::string page = "chrome-extension://abc/x.html";
    auto on = [](const std::string& id) { return id == "abc"; };
    std::vector<double> delays;
    // The delay doubles from 0.25 and stops growing at 4: attempt 4 gives 4, and attempt 5 would
    // give 8 but is held at 4. Attempts count from zero, and a seventh is refused, as is a
    // negative number. The error code, the scheme and the extension being on must also fit.
    for (int attempt = 0; attempt < 6; ++attempt) delays.push_back(*ExtensionPageRetry::delay(page, -20, attempt, on));
    EXPECT_EQ(delays, (std::vector<double>{0.25, 0.5, 1, 2, 4, 4}));
    EXPECT_EQ(ExtensionPageRetry::delay(page, -20, 6, on), std::nullopt);
    EXPECT_EQ(ExtensionPageRetry::delay(page, -20, -1, on), std::nullopt);
    EXPECT_EQ(ExtensionPageRetry::delay(page, -3, 0, on), std::nullopt);
    EXPECT_EQ(ExtensionPageRetry::delay("https://abc/x.html", -20, 0, on), std::nullopt);
    EXPECT_EQ(ExtensionPageRetry::delay(page, -20, 0, [](const std::string&) { return false; }), std::nullopt);
    EXPECT_EQ(ExtensionPageRetry::extensionID(page), "abc");
    // The scheme must be lowercase and followed by two slashes and an id that isn't empty.
    for (std::string_view none : {"chrome-extension:///x.html", "Chrome-Extension://abc/x.html", "chrome-extension:x", "not an address"})
        EXPECT_EQ(ExtensionPageRetry::extensionID(none), std::nullopt) << none;
}

TEST(ExtensionTabWindow, FollowsTheProfileAndTheOpener) {
    const UUID opener = UUID::random(), first = UUID::random(), second = UUID::random();
    using K = ExtensionTabWindow::Kind;
    EXPECT_EQ(ExtensionTabWindow::place(false, ExtensionTabWindow::Opener{opener, true}, {first}), (ExtensionTabWindow{K::normal}));
    EXPECT_EQ(ExtensionTabWindow::place(true, ExtensionTabWindow::Opener{opener, true}, {first}), (ExtensionTabWindow{K::incognito, opener}));
    // An opener that isn't incognito can't take the tab, so the first incognito window listed
    // does. Without any such window, a new one is asked for.
    EXPECT_EQ(ExtensionTabWindow::place(true, ExtensionTabWindow::Opener{opener, false}, {first, second}), (ExtensionTabWindow{K::incognito, first}));
    EXPECT_EQ(ExtensionTabWindow::place(true, std::nullopt, {}), (ExtensionTabWindow{K::newIncognito}));
}

TEST(ExtensionPopup, FrameFocusAndPicker) {
    EXPECT_EQ(ExtensionPopupFrame::lightCentre(2), (Point{64, 17}));
    // The page's radius is one less than the value passed in, but not below zero.
    EXPECT_EQ(ExtensionPopupFrame::pageCornerRadius(0.5), 0);
    EXPECT_EQ(ExtensionPopupFrame::pageCornerRadius(10), 9);
    using K = OutlinePath::Element::Kind;
    // The requested 16 is cut to half the height, 10, so the two arcs can't overlap. Only the
    // corners at y 20 are rounded; with the last argument set, rounding moves to y 0. A negative
    // radius becomes 0 and gives square corners.
    const auto outline = ExtensionPopupFrame::pageOutline({0, 0, 100, 20}, 16, false);
    EXPECT_EQ(outline, (OutlinePath{{{K::move, {0, 0}}, {K::arcTo, {0, 20}, {100, 20}, 10}, {K::arcTo, {100, 20}, {100, 0}, 10},
                                     {K::line, {100, 0}}, {K::close}}}));
    EXPECT_EQ(ExtensionPopupFrame::pageOutline({0, 0, 100, 20}, -3, true).elements[1], (OutlinePath::Element{K::arcTo, {0, 0}, {100, 0}, 0}));

    // The title must be exactly "DevTools" or go on with a hyphen between spaces, so other names
    // that begin the same way don't match.
    for (auto [title, devTools] : {std::pair{"DevTools", true}, {"DevTools - https://example.com/", true}, {"DevTools-x", false},
                                   {"devtools", false}, {"", false}, {"DevToolsX", false}})
        EXPECT_EQ(ExtensionPopupFocus::isDevTools(title), devTools) << title;

    ExtensionPicker picker;
    std::vector<std::optional<int>> picked;
    // The pick is read before each press, so the first one is 0, and the fourth wraps round to 0
    // with three entries.
    for (int i = 0; i < 4; ++i, picker.press()) picked.push_back(picker.picked(3));
    EXPECT_EQ(picked, (std::vector<std::optional<int>>{0, 1, 2, 0}));
    // With no entries there is nothing to pick, and no remainder by zero is taken.
    EXPECT_EQ(picker.picked(0), std::nullopt);
    using P = ExtensionPicker::Press;
    EXPECT_EQ(ExtensionPicker::press(true, true), P::step);
    EXPECT_EQ(ExtensionPicker::press(true, false), P::openPicking);
    EXPECT_EQ(ExtensionPicker::press(false, false), P::toggle);
    // The sidebar is revealed for a press that opens the picker with none of the four conditions
    // set; here the third one alone is enough to prevent it.
    EXPECT_TRUE(ExtensionPicker::revealsSidebar(P::openPicking, false, false, false, false));
    EXPECT_FALSE(ExtensionPicker::revealsSidebar(P::openPicking, false, false, true, false));
    EXPECT_FALSE(ExtensionPicker::revealsSidebar(P::toggle, false, false, false, true));
    EXPECT_FALSE(ExtensionPicker::revealsSidebar(P::step, false, false, false, false));
}
