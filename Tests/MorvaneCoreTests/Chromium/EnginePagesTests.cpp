/*
 * Checks the rules around the engine's own pages and dialogs: how their addresses are shown and
 * typed, which ones incognito refuses, which pages may be handed off, where a dialog without a
 * parent goes, and how versions are labelled. The address functions work on text and return
 * anything they don't recognise unchanged. The other checks are independent of each other and
 * share no state.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chromium/EnginePages.h"

using namespace morvane;

TEST(ChromePageAddress, TranslatesTheSchemeEitherWay) {
    // The scheme is matched without regard to case and needs "://". Only the scheme is replaced,
    // so the capital in "Languages" survives.
    EXPECT_EQ(ChromePageAddress::typed("MORVANE://settings/Languages"), "chrome://settings/Languages");
    EXPECT_EQ(ChromePageAddress::typed("morvane:settings"), "morvane:settings");
    EXPECT_EQ(ChromePageAddress::typed("https://example.com"), "https://example.com");
    EXPECT_EQ(ChromePageAddress::display("CHROME://history"), "morvane://history");
    EXPECT_EQ(ChromePageAddress::query("chrome://version/"), "morvane://version/");
    EXPECT_EQ(ChromePageAddress::display("chrome:/x"), "chrome:/x");
    EXPECT_EQ(ChromePageAddress::display(""), "");
}

TEST(ChromeCommandPages, FrontFirstThenEachPageOnce) {
    int a = 0, b = 0, c = 0;
    // Pages are told apart by pointer: a, b and c all hold 0, yet each appears. The front page
    // comes first and is then skipped in both lists, which leaves a from the first and c from the
    // second.
    EXPECT_EQ(ChromeCommandPages::order<int>(&b, {&a, &b}, {&c, &b, &a}), (std::vector<int*>{&b, &a, &c}));
    EXPECT_EQ(ChromeCommandPages::order<int>(nullptr, {&c, &c}, {&a, &c}), (std::vector<int*>{&c, &a}));
    EXPECT_EQ(ChromeCommandPages::order<int>(nullptr, {}, {}), std::vector<int*>{});
}

TEST(IncognitoPages, RefusesTheEnginePagesThatHoldTheProfile) {
    struct Case { std::string address; bool allowed; };
    for (const auto& c : std::vector<Case>{
             {"chrome://settings", false}, {"about:settings", false}, {"  CHROME://History/", false},
             {"view-source:view-source:chrome://extensions", false}, {"VIEW-SOURCE:chrome://apps", false},
             {"chrome://password-manager/passwords", false}, {"chrome://settings:8080", false},
             {"chrome://help?x", false}, {"chrome://chrome-signin#a", false},
             {"chrome://newtab", true}, {"chrome://version", true}, {"https://example.com/settings", true},
             {"chrome:settings", true}, {"about:blank", true}, {"\nchrome://settings", true}, {"", true},
         })
        EXPECT_EQ(IncognitoPages::allows(c.address), c.allowed) << c.address;
}

TEST(HandoffPage, OnlyWebAddressesWithAHostLeave) {
    EXPECT_EQ(HandoffPage::url("https://example.com/a", true), std::nullopt);
    EXPECT_EQ(HandoffPage::url("file:///tmp/a.html", false), std::nullopt);
    EXPECT_EQ(HandoffPage::url("chrome://settings", false), std::nullopt);
    EXPECT_EQ(HandoffPage::url("https:///path", false), std::nullopt);
    EXPECT_EQ(HandoffPage::url("not an address", false), std::nullopt);
    auto url = HandoffPage::url("HTTPS://example.com/a", false);
    ASSERT_TRUE(url);
    // The address keeps its original spelling, although the scheme check ignores case.
    EXPECT_EQ(url->string(), "HTTPS://example.com/a");
}

TEST(ChromiumDialog, RecognisesParentlessDialogsAndKeepsThemOnScreen) {
    EXPECT_TRUE(ChromiumDialog::isParentless("NativeWidgetMacNSWindow", 32769, false, false));
    // Each refusal changes one argument of the accepted call above, so the class name, the style
    // value and either flag can rule a window out.
    EXPECT_FALSE(ChromiumDialog::isParentless("NativeWidgetMacNSWindow", 32769, true, false));
    EXPECT_FALSE(ChromiumDialog::isParentless("NativeWidgetMacNSWindow", 32769, false, true));
    EXPECT_FALSE(ChromiumDialog::isParentless("NativeWidgetMacNSWindow", 1, false, false));
    EXPECT_FALSE(ChromiumDialog::isParentless("NSWindow", 32769, false, false));

    using R = MacPopover::Rect;
    const R screen{0, 0, 1000, 800};
    struct Case { MacPopover::Size size; R window; R expected; };
    // In the first row x is 100 + (600 - 200) / 2 = 300 and y is 300 + 400 - 28 - 100 = 572. When
    // the dialog is larger than the screen, its left and top edges win: a height of 900 on 800
    // gives y = -100, so the overflow is at the bottom.
    for (const auto& c : std::vector<Case>{
             {{200, 100}, {100, 300, 600, 400}, {300, 572, 200, 100}},    // centred under the 28-point title bar
             {{200, 100}, {100, -300, 600, 400}, {300, 0, 200, 100}},     // near the bottom: raised
             {{200, 100}, {900, 300, 600, 400}, {800, 572, 200, 100}},    // off the right edge: pulled in
             {{1200, 100}, {100, 300, 600, 400}, {0, 572, 1200, 100}},    // wider than the screen
             {{200, 900}, {100, 300, 600, 400}, {300, -100, 200, 900}},   // taller than the screen
         })
        EXPECT_EQ(ChromiumDialog::frame(c.size, c.window, 28, screen), c.expected);
}

TEST(EngineVersion, LabelsTheEngineAndTheProgram) {
    // An empty part takes its separator or brackets with it, so no stray dot or "()" is left.
    EXPECT_EQ(EngineVersion::label("120.0.1", "", " · "), "Chromium 120.0.1");
    EXPECT_EQ(EngineVersion::label("120.0.1", "120.1.2", " \u00B7 "), "Chromium 120.0.1 \u00B7 CEF 120.1.2");
    EXPECT_EQ(MorvaneVersion::line("1.4", "", ""), "Morvane 1.4");
    EXPECT_EQ(MorvaneVersion::line("1.4", "812", "Chromium 120"), "Morvane 1.4 (812) \u00B7 Chromium 120");
    EXPECT_EQ(MorvaneVersion::line("1.4", "", "Chromium 120"), "Morvane 1.4 \u00B7 Chromium 120");
}
