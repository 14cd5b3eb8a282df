#include <gtest/gtest.h>

#include "MorvaneCore/Windows/LaunchStart.h"
#include "MorvaneCore/Windows/MenuBarMode.h"
#include "MorvaneCore/Windows/QuitPrompts.h"

namespace morvane {
namespace {

using namespace MenuBarMode;

TEST(MenuBarMode, LaunchesAndWhereAQuitLeadsTheProgram) {
    using LaunchStart::Launch;
    EXPECT_EQ(LaunchStart::launch(true, true, true), Launch::firstRun);
    EXPECT_EQ(LaunchStart::launch(false, true, true), Launch::automaticUpdate);
    EXPECT_EQ(LaunchStart::launch(false, false, true), Launch::forLink);
    EXPECT_EQ(LaunchStart::launch(false, false, false), Launch::opened);
    EXPECT_TRUE(LaunchStart::startsOnNewTab(true, Launch::opened));
    EXPECT_FALSE(LaunchStart::startsOnNewTab(true, Launch::forLink) || LaunchStart::startsOnNewTab(false, Launch::opened));

    EXPECT_EQ(outcome(true, QuitSource::appMenu), QuitOutcome::stayInMenuBar);
    for (auto source : {QuitSource::menuBarItem, QuitSource::appleEvent, QuitSource::relaunch}) EXPECT_EQ(outcome(true, source), QuitOutcome::quit);
    EXPECT_EQ(outcome(false, QuitSource::appMenu), QuitOutcome::quit);
    EXPECT_TRUE(showsInDock(true, true) && showsInDock(false, false));
    EXPECT_FALSE(showsInDock(true, false));

    EXPECT_EQ(QuitPrompts::on(QuitSource::relaunch, true, true), QuitPrompt::none);
    EXPECT_EQ(QuitPrompts::on(QuitSource::appleEvent, true, false), QuitPrompt::downloadsInProgress);
    EXPECT_EQ(QuitPrompts::on(QuitSource::appMenu, false, true), QuitPrompt::confirmQuit);
    EXPECT_EQ(QuitPrompts::on(QuitSource::appMenu, false, false), QuitPrompt::none);
}

TEST(MenuBarMode, WindowsKeptOnAQuitIntoTheMenuBar) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), d = UUID::random();
    const Window incognitoA{a, WindowKind::incognito}, blankB{b, WindowKind::blank}, normalC{c, WindowKind::normal}, normalD{d, WindowKind::normal};
    struct Case {
        std::vector<Window> windows;
        std::optional<UUID> active;
        bool restore;
        WindowsOnQuit expected;
    };
    const std::vector<Case> cases = {
        {{incognitoA, blankB, normalC}, a, false, {{c}, {a, b}}},
        {{incognitoA, blankB}, std::nullopt, false, {{b}, {a}}},
        {{incognitoA}, std::nullopt, false, {{}, {a}}},
        {{normalC, incognitoA, blankB}, std::nullopt, true, {{c, b}, {a}}},
        {{blankB, normalC, normalD}, b, false, {{c}, {b, d}}},  // an active blank window is not kept for being active
        {{normalC, normalD}, d, false, {{d}, {c}}},
        {{}, std::nullopt, false, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(windowsOnQuit(cases[i].windows, cases[i].active, cases[i].restore), cases[i].expected);
    }
}

TEST(MenuBarMode, OverlappingQuitRequestsAskOnce) {
    using R = QuitRequests::Request;
    QuitRequests requests;
    EXPECT_EQ(requests.begin(), R::fresh);
    EXPECT_EQ(requests.begin(), R::asking);
    requests.answered(false);
    EXPECT_EQ(requests.begin(), R::fresh);
    requests.answered(true);
    EXPECT_EQ(requests.begin(), R::quitting);
    EXPECT_EQ(requests.begin(), R::quitting);
    requests.cancelled();
    EXPECT_EQ(requests, QuitRequests{});
    EXPECT_EQ(requests.begin(), R::fresh);
}

}  // namespace
}  // namespace morvane
