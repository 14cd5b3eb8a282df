/*
 * Pins the rules that steer the command bar: who owns it and in which mode it opens, when losing
 * the keys closes it, what the address field shows, and how its rows are relisted, windowed and
 * stepped through. The functions take the present state as arguments and return the next one, so
 * the tests need no real window. Most cases sit in tables that print their input on failure. The
 * relist and row window cases concentrate on selections that are out of range or whose row has
 * gone.
 */
#include <gtest/gtest.h>

#include <set>

#include "MorvaneCore/CommandBar/CommandBarRules.h"

using namespace morvane;

namespace {

using Mode = CommandBarMode;
using Window = CommandBarOpening::Window;
using Owner = CommandBarOpening::Owner;
using Holder = CommandBarClosing::KeyHolder;
using IDs = std::vector<std::string>;

TEST(CommandBarOpening, TheWindowDecidesOwnerAndMode) {
    struct Case { Mode requested; Window window; bool hasPage; CommandBarOpening expected; };
    // A browser window keeps the requested mode. A little window ignores it and goes by whether
    // there is a page. A peek hands a new tab to the browser window, and it edits an address only
    // when it has a page.
    for (const auto& c : std::vector<Case>{
             {Mode::newTab, Window::browser, true, {Owner::ownWindow, Mode::newTab}},
             {Mode::editURL, Window::browser, false, {Owner::ownWindow, Mode::editURL}},
             {Mode::newTab, Window::littleWindow, true, {Owner::ownWindow, Mode::editURL}},
             {Mode::editURL, Window::littleWindow, false, {Owner::ownWindow, Mode::newTab}},
             {Mode::newTab, Window::peek, true, {Owner::browserWindow, Mode::newTab}},
             {Mode::editURL, Window::peek, false, {Owner::ownWindow, Mode::newTab}},
             {Mode::editURL, Window::peek, true, {Owner::ownWindow, Mode::editURL}},
         })
        EXPECT_EQ(CommandBarOpening::of(c.requested, c.window, c.hasPage), c.expected)
            << static_cast<int>(c.window) << " " << static_cast<int>(c.requested) << " " << c.hasPage;
}

TEST(CommandBarClosing, KeyLossRules) {
    EXPECT_FALSE(CommandBarClosing::closesBar(Holder::none));
    EXPECT_TRUE(CommandBarClosing::closesBar(Holder::barsWindow));
    EXPECT_TRUE(CommandBarClosing::closesBar(Holder::otherWindow));
    EXPECT_TRUE(CommandBarClosing::takesKeysBack(0.59, false));
    // The limit of 0.6 is exclusive, and the second flag refuses even well before it.
    EXPECT_FALSE(CommandBarClosing::takesKeysBack(0.6, false));
    EXPECT_FALSE(CommandBarClosing::takesKeysBack(0.1, true));
    EXPECT_FALSE(CommandBarClosing::lostKeys(Holder::otherWindow).barsWindowTakesKeys());
    EXPECT_TRUE(CommandBarClosing::lostKeys(Holder::none).barsWindowTakesKeys());
    EXPECT_TRUE(CommandBarClosing::lostKeys(Holder::barsWindow).barsWindowTakesKeys());
    EXPECT_TRUE(CommandBarClosing::byBar().barsWindowTakesKeys());
    // Both take the keys, yet they must compare unequal so that the cause of the closing is not
    // lost.
    EXPECT_NE(CommandBarClosing::byBar(), CommandBarClosing::lostKeys(Holder::none));
}

TEST(CommandBarFill, TheFieldShowsTheAddressWithoutItsNoise) {
    struct Case { std::string address, field; };
    for (const auto& c : std::vector<Case>{
             {"https://example.com/", "https://example.com"},
             {"HTTPS://Example.com/", "HTTPS://Example.com"},
             {"https://example.com/a/", "https://example.com/a/"},
             {"https://example.com", "https://example.com"},
             {"http://www.example.com/a/", "example.com/a"},
             {"HTTP://WWW.example.com/", "example.com"},
             {"http://example.com/", "example.com"},
             {"http://wwwexample.com", "wwwexample.com"},
             {"file:///tmp/a/", "file:///tmp/a"},
             {"about:blank", "about:blank"},
             {"", ""},
         })
        EXPECT_EQ(CommandBarFill::address(c.address), c.field) << c.address;
}

TEST(CommandBarRelist, FreshRowsKeepTheSelectionWhereTheyCan) {
    // The set is captured by value because the parameter is gone by the time the returned function
    // runs.
    auto gone = [](std::set<std::string> ids) { return std::function<bool(const std::string&)>([ids](const std::string& id) { return ids.contains(id); }); };
    const IDs shown{"a", "b", "c", "d", "e"};
    using Result = std::pair<IDs, std::size_t>;
    // Not arrowed: the fresh list, the selection followed by id.
    EXPECT_EQ(CommandBarRelist::rows(shown, 2, IDs{"x", "c"}, false, gone({})), (Result{{"x", "c"}, 1}));
    // The selected c is not among the fresh rows, so the selection goes back to the top.
    EXPECT_EQ(CommandBarRelist::rows(shown, 2, IDs{"x", "y"}, false, gone({})), (Result{{"x", "y"}, 0}));
    EXPECT_EQ(CommandBarRelist::rows(shown, 9, IDs{"a"}, false, gone({})), (Result{{"a"}, 0}));
    // Arrowed: the shown list without the rows gone.
    EXPECT_EQ(CommandBarRelist::rows(shown, 3, IDs{"x"}, true, gone({"b"})), (Result{{"a", "c", "d", "e"}, 2}));
    // The selected d is gone, so the selection lands on e, the next row that stays, now at index
    // 2.
    EXPECT_EQ(CommandBarRelist::rows(shown, 3, IDs{}, true, gone({"b", "d"})), (Result{{"a", "c", "e"}, 2}));
    // Nothing after d stays, so the selection falls back to the last row left.
    EXPECT_EQ(CommandBarRelist::rows(shown, 3, IDs{}, true, gone({"b", "d", "e"})), (Result{{"a", "c"}, 1}));
    EXPECT_EQ(CommandBarRelist::rows(shown, 3, IDs{}, true, gone({"a", "b", "c", "d", "e"})), (Result{{}, 0}));
    // Index 5 is one past the end of the five rows, so there is no row to follow and the top is
    // selected.
    EXPECT_EQ(CommandBarRelist::rows(shown, 5, IDs{}, true, gone({"a"})), (Result{{"b", "c", "d", "e"}, 0}));
    // The selection is followed by id and not by place, so with a repeated id the first one wins.
    EXPECT_EQ(CommandBarRelist::rows(IDs{"a", "b", "a"}, 2, IDs{}, true, gone({})), (Result{{"a", "b", "a"}, 0}));

    // A completion is kept only while the row it came from is still listed.
    EXPECT_EQ(CommandBarRelist::completion<std::string>("example.com", "b", shown), "example.com");
    EXPECT_EQ(CommandBarRelist::completion<std::string>("example.com", "z", shown), std::nullopt);
    EXPECT_EQ(CommandBarRelist::completion<std::string>("example.com", std::nullopt, shown), std::nullopt);
    EXPECT_EQ(CommandBarRelist::completion<std::string>(std::nullopt, "b", shown), std::nullopt);
}

TEST(CommandBarRowWindow, TheWindowMovesOnlyAsFarAsTheSelection) {
    EXPECT_EQ(CommandBarRowWindow::shown(15, false), 5u);
    // The flag takes one of the five places, which makes no difference to a list of three.
    EXPECT_EQ(CommandBarRowWindow::shown(15, true), 4u);
    EXPECT_EQ(CommandBarRowWindow::shown(3, true), 3u);
    struct Case { std::ptrdiff_t selected, count, shown, previous, first; };
    // Selecting row 5 with five shown from 0 moves the window to 5 - 5 + 1 = 1. A selection above
    // the window becomes its first row, and one inside leaves it alone. Selections of 99 and -3
    // are clamped to the list, and the window starts at 0 when the rows all fit or no place is
    // shown.
    for (const auto& c : std::vector<Case>{
             {4, 15, 5, 0, 0}, {5, 15, 5, 0, 1}, {14, 15, 5, 0, 10}, {8, 15, 5, 10, 8}, {12, 15, 5, 10, 10},
             {99, 15, 5, 0, 10}, {-3, 15, 5, 7, 0}, {3, 15, 5, 40, 3}, {2, 4, 5, 1, 0}, {2, 5, 5, 1, 0}, {2, 9, 0, 1, 0},
         })
        EXPECT_EQ(CommandBarRowWindow::first(c.selected, c.count, c.shown, c.previous), c.first)
            << c.selected << " of " << c.count << " from " << c.previous;
}

TEST(CommandBarSelectionKeys, ControlJAndKStep) {
    EXPECT_EQ(CommandBarSelectionKeys::step("j", true), 1);
    EXPECT_EQ(CommandBarSelectionKeys::step("K", true), -1);
    EXPECT_EQ(CommandBarSelectionKeys::step("j", false), std::nullopt);
    EXPECT_EQ(CommandBarSelectionKeys::step("x", true), std::nullopt);
    EXPECT_EQ(CommandBarSelectionKeys::step(std::nullopt, true), std::nullopt);
}

}  // namespace
