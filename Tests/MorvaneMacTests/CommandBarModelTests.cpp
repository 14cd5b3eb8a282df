#include <gtest/gtest.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarModel.h"
#include "Tests/MorvaneMacTests/CommandBarTestHost.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono_literals;
using Mode = MacCommandBar::Mode;
using Action = MacCommandBar::Action;

namespace {

using FakeBrowser = test::CommandBarTestHost;

std::unique_ptr<MacSuggestionService> fakeService() {
    MacSuggestionService::Options options;
    options.fake = true;
    return std::make_unique<MacSuggestionService>(options);
}

struct Bar {
    FakeBrowser browser;
    std::vector<std::string> asked;
    std::unique_ptr<MacCommandBarModel> model;

    void open(Mode mode, bool suggestionsOn = true) {
        browser.mode = mode;
        model = std::make_unique<MacCommandBarModel>(browser, mode, fakeService(), suggestionsOn,
                                                     [this](const std::string& t) { asked.push_back(t); });
    }
};

MacTab tab(std::string url, std::string title = "") { return MacTab{UUID::random(), std::move(url), std::move(title), std::nullopt}; }

}  // namespace

TEST(CommandBarModel, TypingFetchesCompletionsAndResetsTheSelection) {
    Bar bar;
    bar.browser.tabs = {tab("https://weather.example/", "Weather")};
    bar.open(Mode::newTab);
    EXPECT_EQ(bar.model->text(), "");
    bar.model->setText(" we ");
    ASSERT_TRUE(test::runUntil([&] { return !bar.model->completions().empty(); }));
    EXPECT_EQ(bar.model->completions().front(), "we 1");  // same text, other spaces: still shown
    EXPECT_EQ(bar.model->rows().size(), 3u + 6u);       // search, ask, the tab, six completions
    bar.model->move(3);
    EXPECT_EQ(bar.model->selection(), 3);
    bar.model->move(100);
    EXPECT_EQ(bar.model->selection(), 8);
    bar.model->move(1);
    EXPECT_EQ(bar.model->selection(), 8);
    bar.model->setText(" wea");
    EXPECT_EQ(bar.model->selection(), 0);
    bar.model->move(-1);
    EXPECT_EQ(bar.model->selection(), 0);

    // Answers for older text never show: only the newest request is alive.
    bar.model->setText("wx");
    bar.model->setText("wxy");
    ASSERT_TRUE(test::runUntil([&] { return !bar.model->completions().empty() && bar.model->completions()[0] == "wxy 1"; }));

    bar.model->setText("weather.example");
    EXPECT_TRUE(bar.model->completions().empty());
    EXPECT_FALSE(bar.model->suggestions().hasRunningRequest());
}

TEST(CommandBarModel, NoRowsKeepTheSelectionAtZero) {
    Bar bar;
    bar.open(Mode::newTab);
    bar.model->move(1);
    EXPECT_EQ(bar.model->selection(), 0);
    EXPECT_EQ(bar.model->selectedRow(), std::nullopt);
    bar.model->submit(false);
    EXPECT_EQ(bar.browser.performed, std::vector<Action>{Action::close()});
}

TEST(CommandBarModel, SwitchedOffFetchesNothing) {
    Bar bar;
    bar.open(Mode::newTab, false);
    bar.model->setText("weather");
    EXPECT_FALSE(bar.model->suggestions().hasRunningRequest());
    test::runUntil([] { return false; }, 50ms);
    EXPECT_TRUE(bar.model->completions().empty());
}

TEST(CommandBarModel, CommandReturnAsksTheAgent) {
    Bar bar;
    bar.browser.tabs = {tab("https://plan.example/", "plan my trip to rome now")};
    bar.open(Mode::newTab, false);
    bar.model->setText("  plan my trip to rome  ");
    const auto rows = bar.model->rows();
    const auto tabAt = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.kind.kind == MacCommandBar::Row::Kind::Case::tab; });
    ASSERT_NE(tabAt, rows.end());
    bar.model->move(static_cast<int>(tabAt - rows.begin()));
    bar.model->submit(true);
    EXPECT_EQ(bar.asked, std::vector<std::string>{"plan my trip to rome"});
    EXPECT_EQ(bar.browser.mode, std::nullopt);
}

TEST(CommandBarModel, ReturnRunsTheSelectedRow) {
    Bar bar;
    bar.open(Mode::newTab, false);
    bar.model->setText("cats");
    bar.model->submit(false);
    EXPECT_EQ(bar.browser.performed, std::vector<Action>{Action::open("https://www.google.com/search?q=cats", true)});
    // Ctrl+Return in an empty field acts like Return.
    Bar empty;
    empty.browser.tabs = {tab("https://a.example/")};
    empty.open(Mode::newTab, false);
    empty.model->submit(true);
    EXPECT_EQ(empty.browser.performed, std::vector<Action>{Action::switchTo(empty.browser.tabs[0].id)});
}

// The tab already shown is offered neither in the empty bar nor among the matches.
TEST(CommandBarModel, TheShownTabIsNoTabToSwitchTo) {
    Bar bar;
    bar.browser.tabs = {tab("https://news.example/", "News"), tab("https://newt.example/", "Newts")};
    bar.browser.selected = bar.browser.tabs[0].id;
    bar.open(Mode::newTab, false);
    auto switchRows = [&] {
        std::vector<UUID> ids;
        for (const auto& row : bar.model->rows())
            if (row.trailing == "Switch to Tab") ids.push_back(row.kind.tab);
        return ids;
    };
    EXPECT_EQ(switchRows(), std::vector<UUID>{bar.browser.tabs[1].id});
    bar.model->setText("new");
    EXPECT_EQ(switchRows(), std::vector<UUID>{bar.browser.tabs[1].id});
}

TEST(CommandBarModel, EditCurrentStartsWithTheAddress) {
    Bar bar;
    bar.browser.tabs = {tab("https://news.example/today", "News")};
    bar.browser.selected = bar.browser.tabs[0].id;
    bar.open(Mode::editCurrent);
    EXPECT_EQ(bar.model->text(), "https://news.example/today");
    EXPECT_FALSE(bar.model->suggestions().hasRunningRequest());
    EXPECT_TRUE(bar.model->hasSelectedTab());
    bar.model->setText("https://news.example/today x");
    bar.model->submit(false);
    EXPECT_EQ(bar.browser.performed.back().newTab, false);
}

TEST(CommandBarModel, LaunchTextIsFetchedAtOnce) {
    Bar bar;
    bar.browser.defaults["MorvaneCommandBar"] = "hello";
    bar.open(Mode::newTab);
    EXPECT_EQ(bar.model->text(), "hello");
    ASSERT_TRUE(test::runUntil([&] { return !bar.model->completions().empty(); }));
}

TEST(CommandBarModel, ClosingCancelsAndForgets) {
    Bar bar;
    bar.open(Mode::newTab);
    bar.model->setText("we");
    EXPECT_TRUE(bar.model->suggestions().hasRunningRequest());
    bar.model->close();
    EXPECT_EQ(bar.browser.mode, std::nullopt);
    EXPECT_FALSE(bar.model->suggestions().hasRunningRequest());
    bar.model->setText("wea");
    bar.model.reset();  // the bar went away with a request in flight
    test::runUntil([] { return false; }, 50ms);
}
