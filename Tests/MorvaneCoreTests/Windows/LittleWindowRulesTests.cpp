#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneCore/Windows/LittleWindowRules.h"
#include "MorvaneCore/Windows/ScreenshotPick.h"

namespace morvane {
namespace {

TEST(ScreenshotPick, TheFrontmostOrdinaryCapturableWindowUnderThePoint) {
    using ScreenshotPick::Window;
    const Window menu{1, {0, 0, 1000, 30}, 24, 1, true};
    const Window clear{2, {0, 0, 500, 500}, 0, 0, true};
    const Window secret{3, {0, 0, 500, 500}, 0, 1, false};
    const Window plain{4, {0, 0, 800, 600}, 0, 1, true};
    EXPECT_EQ(ScreenshotPick::window({10, 10}, {menu, plain}), plain);
    EXPECT_EQ(ScreenshotPick::window({10, 10}, {clear, secret, plain}), plain);
    EXPECT_EQ(ScreenshotPick::window({10, 10}, {clear, secret, plain}, false), clear);
    EXPECT_EQ(ScreenshotPick::window({10, 10}, {secret, plain}, false), secret);
    EXPECT_FALSE(ScreenshotPick::window({800, 10}, {plain}));
    EXPECT_EQ(ScreenshotPick::window({0, 10}, {plain}), plain);
    EXPECT_FALSE(ScreenshotPick::window({1, 1}, {}));
}

TEST(LittleWindowRules, WhatOpensAndWhatLoadsInALittleWindow) {
    const auto page = "https://example.com/a";
    EXPECT_TRUE(LittleWindowTrigger::opens(page, 0x190000, 1, true));  // caps lock ignored
    EXPECT_FALSE(LittleWindowTrigger::opens(page, 0x1A0000, 1, true));
    EXPECT_FALSE(LittleWindowTrigger::opens(page, 0x100000, 1, true));
    EXPECT_FALSE(LittleWindowTrigger::opens(page, 0x180000, 1, false));
    EXPECT_TRUE(LittleWindowTrigger::opens(page, 0x180000, 2, true));
    for (double age : {2.0001, -0.1, std::nan("")}) EXPECT_FALSE(LittleWindowTrigger::opens(page, 0x180000, age, true));
    EXPECT_FALSE(LittleWindowTrigger::opens("http:///path", 0x180000, 0, true));
    EXPECT_FALSE(LittleWindowTrigger::opens("ftp://example.com/", 0x180000, 0, true));
    EXPECT_TRUE(LittleWindowTrigger::opens("HTTPS://EXAMPLE.COM/", 0x180000, 0, true));

    EXPECT_TRUE(LittleWindowLinks::loadsInWindow("mailto:a@b.test", true, false));
    EXPECT_FALSE(LittleWindowLinks::loadsInWindow(page, false, false));
    EXPECT_TRUE(LittleWindowLinks::loadsInWindow("FILE:///tmp/a.html", false, true));
    EXPECT_FALSE(LittleWindowLinks::loadsInWindow("mailto:a@b.test", false, true));
    EXPECT_FALSE(LittleWindowLinks::loadsInWindow("no scheme", false, true));

    using LittleWindowActivation::Space;
    EXPECT_EQ(LittleWindowActivation::space({0}), Space::desktop);
    EXPECT_EQ(LittleWindowActivation::space({4}), Space::fullScreen);
    EXPECT_EQ(LittleWindowActivation::space({0, 4}), Space::unknown);
    EXPECT_EQ(LittleWindowActivation::space({}), Space::unknown);
    EXPECT_FALSE(LittleWindowActivation::staysNonActivating(Space::desktop));
    EXPECT_TRUE(LittleWindowActivation::staysNonActivating(Space::unknown));
}

TEST(LittleWindowRules, TargetsAndWindowsAPageIsHandedTo) {
    const UUID requested = UUID::random(), remembered = UUID::random(), last = UUID::random();
    LittleWindowTarget both(requested, remembered);
    EXPECT_EQ(both, LittleWindowTarget(requested, std::nullopt));
    int asked = 0;
    both.forget([&](UUID) { ++asked; return false; });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(both.space(last), last);
    LittleWindowTarget kept(std::nullopt, remembered);
    EXPECT_EQ(kept.space(last), remembered);
    kept.pick(requested);
    kept.forget([&](UUID id) { return id == requested; });
    EXPECT_EQ(kept.space(last), requested);

    const UUID profile = UUID::random(), a = UUID::random(), b = UUID::random(), c = UUID::random();
    using W = LittleWindowTarget::BrowserWindow;
    EXPECT_FALSE(LittleWindowTarget::alternativeWindow(a, profile, {{a, profile, false}, {b, profile, false}}));
    EXPECT_EQ(LittleWindowTarget::alternativeWindow(a, profile, {W{a, profile, true}, W{c, std::nullopt, false}, W{b, profile, false}}), b);
    EXPECT_FALSE(LittleWindowTarget::alternativeWindow(a, profile, {W{a, profile, true}, W{b, profile, true}}));
    EXPECT_EQ(LittleWindowTarget::alternativeWindow(a, std::nullopt, {W{a, profile, true}, W{c, std::nullopt, false}}), c);

    EXPECT_EQ(LittleProfileChange::address("about:blank", "", false), "about:blank");
    EXPECT_EQ(LittleProfileChange::address("https://a.test/", "https://b.test/", false), "https://a.test/");
    EXPECT_EQ(LittleProfileChange::address("https://a.test/", "https://b.test/", true), "https://b.test/");
    EXPECT_EQ(LittleProfileChange::address(std::nullopt, "about:blank", false), "about:blank");
}

}  // namespace
}  // namespace morvane
