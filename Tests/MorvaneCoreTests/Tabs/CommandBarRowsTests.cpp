#include <gtest/gtest.h>

#include "MorvaneCore/Tabs/MacCommandBar.h"
#include "MorvaneCore/Tabs/MacNewTab.h"
#include "MorvaneCore/Tabs/MacTab.h"

using namespace morvane;
using namespace morvane::MacCommandBar;

namespace {

MacTab tab(std::string url, std::string title) { return MacTab{UUID::random(), std::move(url), std::move(title), std::nullopt}; }

using Case = Row::Kind::Case;

std::vector<Case> kinds(const std::vector<Row>& rows) {
    std::vector<Case> out;
    for (const auto& r : rows) out.push_back(r.kind.kind);
    return out;
}

}  // namespace

TEST(CommandBarRows, OrderByKindOfText) {
    const std::vector<MacTab> tabs{tab("https://news.example/a", "Morning news"), tab("https://mail.example/", "Inbox"),
                                   tab("about:blank", "")};
    const std::vector<std::string> completions{"news today", "NEWS", "news now"};
    struct Example {
        std::string typed;
        bool asks;
        std::vector<Case> expected;
        Section primarySection;
    };
    for (const auto& c : std::vector<Example>{
             {"   ", true, {Case::tab, Case::tab, Case::tab}, Section::tabs},
             {"news.example", true, {Case::go, Case::ask, Case::tab, Case::suggestion, Case::suggestion, Case::suggestion}, Section::top},
             // "NEWS" equals the text but for case and is dropped.
             {"news", true, {Case::search, Case::ask, Case::tab, Case::suggestion, Case::suggestion}, Section::top},
             {"the morning news", true, {Case::search, Case::ask, Case::suggestion, Case::suggestion, Case::suggestion}, Section::top},
             {"find the morning news please", true, {Case::ask, Case::search, Case::suggestion, Case::suggestion, Case::suggestion}, Section::suggestions},
             {"find the morning news please", false, {Case::search, Case::suggestion, Case::suggestion, Case::suggestion}, Section::suggestions},
             {"news", false, {Case::search, Case::tab, Case::suggestion, Case::suggestion}, Section::top},
             {"news .example", true, {Case::search, Case::ask, Case::suggestion, Case::suggestion, Case::suggestion}, Section::top},
         }) {
        const auto list = rows(c.typed, tabs, c.typed.find_first_not_of(' ') == std::string::npos ? std::vector<std::string>{} : completions,
                               MobileSearch::google, c.asks);
        EXPECT_EQ(kinds(list), c.expected) << c.typed;
        for (const auto& r : list) {
            if (r.kind.kind == Case::search || r.kind.kind == Case::go) EXPECT_EQ(r.section, c.primarySection) << c.typed;
        }
    }
}

TEST(CommandBarRows, RowContents) {
    const std::vector<MacTab> tabs{tab("about:blank", "")};
    auto list = rows(" example.com ", {}, {}, MobileSearch::google, true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (Row{Row::Kind::go("example.com"), Section::top, "example.com", "Open", "globe"}));
    EXPECT_EQ(list[1], (Row{Row::Kind::ask("example.com"), Section::top, "Ask Morvane to do this", "", ""}));
    list = rows("three word query", {}, std::vector<std::string>{"Three Word Query", "three word query extra"}, MobileSearch::duckduckgo, true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].trailing, "Search DuckDuckGo");
    EXPECT_EQ(list[0].symbol, "magnifyingglass");
    EXPECT_EQ(list[2], (Row{Row::Kind::suggestion("three word query extra"), Section::suggestions, "three word query extra",
                            "Search the web", "magnifyingglass"}));
    list = rows("new", tabs, {}, MobileSearch::google, true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2], (Row{Row::Kind::forTab(tabs[0].id), Section::tabs, "New Tab", "Switch to Tab", ""}));
    MobileSearch hostless;
    hostless.customTemplate = "%s";
    EXPECT_EQ(rows("x", {}, {}, hostless, true)[0].trailing, "Search Custom");
    MobileSearch custom{MobileSearchEngine::google, "https://www.find.example/?q=%s"};
    EXPECT_EQ(rows("x", {}, {}, custom, true)[0].trailing, "Search find.example");
}

TEST(CommandBarRows, Limits) {
    std::vector<MacTab> tabs;
    for (int i = 0; i < 9; ++i) tabs.push_back(tab("https://site" + std::to_string(i) + ".example/", ""));
    EXPECT_EQ(rows("", tabs, {}, MobileSearch::google, true).size(), 6u);
    EXPECT_TRUE(rows("", {}, {}, MobileSearch::google, true).empty());
    std::vector<std::string> completions;
    for (int i = 1; i <= 7; ++i) completions.push_back("site " + std::to_string(i));
    const auto list = rows("site", tabs, completions, MobileSearch::google, true);
    EXPECT_EQ(list.size(), 12u);
    EXPECT_EQ(list.back().title, "site 6");
    EXPECT_EQ(rows("site", tabs, completions, MobileSearch::google, false).size(), 11u);
}

TEST(CommandBarRows, MatchingByLabelOrAddress) {
    const std::vector<MacTab> tabs{tab("about:blank", ""), tab("https://www.docs.example/Guide", "Reference"), tab("https://x.example", "Other")};
    EXPECT_EQ(matching("new t", tabs).size(), 1u);
    EXPECT_EQ(matching("guide", tabs).size(), 1u);
    EXPECT_EQ(matching("  ", tabs).size(), 3u);
    EXPECT_EQ(matching("REFER", tabs)[0].id, tabs[1].id);
}

TEST(CommandBarRows, TasksIdsAndInitialText) {
    EXPECT_FALSE(looksLikeTask("   one   two    three   "));
    EXPECT_TRUE(looksLikeTask("one two three four"));
    EXPECT_TRUE(looksLikeTask("one\ttwo\nthree four"));
    const auto t = tab("https://a.example/", "A");
    EXPECT_EQ(initialText(Mode::newTab, t), "");
    EXPECT_EQ(initialText(Mode::editCurrent, t), "https://a.example/");
    EXPECT_EQ(initialText(Mode::editCurrent, tab("about:blank", "")), "");
    EXPECT_EQ(initialText(Mode::editCurrent, std::nullopt), "");
    EXPECT_EQ((Row{Row::Kind::search("say \"hi\" \\"), Section::top, "", "", ""}).id(), R"(top-search("say \"hi\" \\"))");
    EXPECT_EQ((Row{Row::Kind::forTab(t.id), Section::tabs, "", "", ""}).id(), "tabs-tab(" + t.id.string() + ")");
    EXPECT_NE((Row{Row::Kind::go("x"), Section::top, "", "", ""}).id(), (Row{Row::Kind::search("x"), Section::top, "", "", ""}).id());
    EXPECT_EQ(title(Section::top), std::nullopt);
    EXPECT_EQ(title(Section::tabs), "OPEN TABS");
    EXPECT_EQ(title(Section::suggestions), "SUGGESTIONS");
}

TEST(CommandBarActions, RowsAndTypedText) {
    const auto id = UUID::random();
    const auto& g = MobileSearch::google;
    const Row tabRow{Row::Kind::forTab(id), Section::tabs, "", "", ""};
    const Row askRow{Row::Kind::ask("do it"), Section::top, "", "", ""};
    const Row searchRow{Row::Kind::search("cats"), Section::top, "", "", ""};
    const Row suggestionRow{Row::Kind::suggestion("cats.example"), Section::suggestions, "", "", ""};
    for (auto mode : {Mode::newTab, Mode::editCurrent}) {
        for (bool selected : {true, false}) {
            EXPECT_EQ(action(tabRow, "", mode, selected, g), Action::switchTo(id));
            EXPECT_EQ(action(askRow, "", mode, selected, g), Action::ask("do it"));
        }
    }
    EXPECT_EQ(action(searchRow, "", Mode::editCurrent, true, g), Action::open("https://www.google.com/search?q=cats", false));
    EXPECT_EQ(action(searchRow, "", Mode::newTab, true, g), Action::open("https://www.google.com/search?q=cats", true));
    EXPECT_EQ(action(searchRow, "", Mode::editCurrent, false, g), Action::open("https://www.google.com/search?q=cats", true));
    EXPECT_EQ(action(suggestionRow, "", Mode::newTab, true, g), Action::open("https://cats.example", true));
    EXPECT_EQ(action(std::nullopt, "  ", Mode::newTab, true, g), Action::close());
    EXPECT_EQ(action(std::nullopt, " a b ", Mode::newTab, true, g), Action::open("https://www.google.com/search?q=a%20b", true));
    EXPECT_EQ(commandReturn(" task ", true), Action::ask("task"));
    EXPECT_EQ(commandReturn("task", false), std::nullopt);
    EXPECT_EQ(commandReturn("  ", true), std::nullopt);
    EXPECT_EQ(agentPlan(true), "Works on it in this tab, step by step. Asks before it sends, pays, deletes or submits.");
    EXPECT_EQ(agentPlan(false), "Works on it in a new tab, step by step. Asks before it sends, pays, deletes or submits.");
}

TEST(NewTabRules, ModesAndActions) {
    EXPECT_EQ(MacNewTab::modeFromRaw("auto"), std::nullopt);
    EXPECT_EQ(MacNewTab::modeFromRaw("Auto"), MacNewTab::Mode::automatic);
    EXPECT_EQ(MacNewTab::symbol(MacNewTab::Mode::agent), "wand.and.stars");
    EXPECT_EQ(MacNewTab::starters[1], "Compare iPad models");
    EXPECT_TRUE(MacNewTab::shows(std::nullopt));
    EXPECT_TRUE(MacNewTab::shows(tab("about:blank", "x")));
    EXPECT_TRUE(MacNewTab::shows(tab("", "")));
    EXPECT_FALSE(MacNewTab::shows(tab("https://a.example/", "")));
    const auto& g = MobileSearch::google;
    using MacNewTab::Mode;
    EXPECT_EQ(MacNewTab::action("plan my trip to rome", Mode::automatic, true, g), Action::ask("plan my trip to rome"));
    EXPECT_EQ(MacNewTab::action("rome.example", Mode::automatic, true, g), Action::open("https://rome.example", false));
    EXPECT_EQ(MacNewTab::action("trip to rome", Mode::automatic, false, g), Action::open("https://www.google.com/search?q=trip%20to%20rome", true));
    EXPECT_EQ(MacNewTab::action("rome.example", Mode::agent, true, g), Action::ask("rome.example"));
    EXPECT_EQ(MacNewTab::action("plan my trip to rome", Mode::search, true, g).kind, Action::Case::open);
    EXPECT_EQ(MacNewTab::action(" \n\t ", Mode::agent, true, g), Action::close());
    EXPECT_EQ(MacNewTab::action("\nhello\n", Mode::agent, true, g), Action::ask("hello"));
}

TEST(NewTabRules, DateLine) {
    setenv("TZ", "UTC", 1);
    // 2026-12-19 12:00 UTC, a Saturday.
    const auto date = std::chrono::system_clock::time_point{} + std::chrono::seconds(1797681600);
    EXPECT_EQ(MacNewTab::subtitle(date, "Work", "en_US"), "Saturday, December 19 \u00B7 Work");
    EXPECT_EQ(MacNewTab::subtitle(date, "", "en_US"), "Saturday, December 19 \u00B7 Space");
    EXPECT_EQ(MacNewTab::subtitle(date, "Travail", "fr_FR"), "samedi 19 d\u00E9cembre \u00B7 Travail");
}
