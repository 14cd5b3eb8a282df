/*
 * Pins the decisions behind several command bar notices and rows by passing plain values to
 * functions and comparing what comes back. The tests share no state, so each can be read and run
 * alone. For the badge and the banner, the cases start from one set of flags that shows the notice
 * and then turn one flag at a time, which proves that a single flag is enough to hide it. Colours
 * are compared with small tolerances, or by equality where two inputs must give the same colour.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/CommandBarNotices.h"

using namespace morvane;

namespace {

TEST(PasteAndGo, OneLineOrPasteOrNothing) {
    using Kind = PasteAndGo::Outcome::Kind;
    // Runs of spaces, tabs and line breaks shrink to one space. Text made up of nothing else
    // counts as no line, the same as missing text.
    EXPECT_EQ(PasteAndGo::line(std::string("a\n\n  b\tc")), "a b c");
    EXPECT_EQ(PasteAndGo::line(std::string(" \n \r\n")), std::nullopt);
    EXPECT_EQ(PasteAndGo::line(std::nullopt), std::nullopt);
    // The length limit is inclusive: 2048 characters still open, 2049 do nothing.
    EXPECT_EQ(PasteAndGo::outcome(false, std::string(2048, 'x')).kind, Kind::open);
    EXPECT_EQ(PasteAndGo::outcome(false, std::string(2049, 'x')).kind, Kind::nothing);
    EXPECT_EQ(PasteAndGo::outcome(false, std::string(" \n")).kind, Kind::nothing);
    // With the first flag set the answer is paste even though there is no text to look at.
    EXPECT_EQ(PasteAndGo::outcome(true, std::nullopt).kind, Kind::paste);
    EXPECT_EQ(PasteAndGo::outcome(false, std::string(" example.com\n")), (PasteAndGo::Outcome{Kind::open, "example.com"}));
}

TEST(SearchSuggestionsNotice, BadgeBannerRowsAndTones) {
    EXPECT_TRUE(SearchSuggestionsNotice::showsBadge(true, false, false, false, false));
    EXPECT_FALSE(SearchSuggestionsNotice::showsBadge(false, false, false, false, false));
    EXPECT_FALSE(SearchSuggestionsNotice::showsBadge(true, true, false, false, false));
    EXPECT_FALSE(SearchSuggestionsNotice::showsBadge(true, false, true, false, false));
    EXPECT_FALSE(SearchSuggestionsNotice::showsBadge(true, false, false, true, false));
    EXPECT_FALSE(SearchSuggestionsNotice::showsBadge(true, false, false, false, true));
    EXPECT_TRUE(SearchSuggestionsNotice::showsBanner(true, false, true));
    EXPECT_FALSE(SearchSuggestionsNotice::showsBanner(true, true, true));
    EXPECT_FALSE(SearchSuggestionsNotice::showsBanner(false, false, true));
    EXPECT_FALSE(SearchSuggestionsNotice::showsBanner(true, false, false));
    // With the last flag set, one of the 8 places is given up: 10 rows are cut to 7, while 3 still
    // fit. Zero places must give 0 and not -1, and without the flag the limit is not applied.
    EXPECT_EQ(SearchSuggestionsNotice::rowsListed(10, 8, true), 7);
    EXPECT_EQ(SearchSuggestionsNotice::rowsListed(3, 8, true), 3);
    EXPECT_EQ(SearchSuggestionsNotice::rowsListed(10, 0, true), 0);
    EXPECT_EQ(SearchSuggestionsNotice::rowsListed(10, 8, false), 10);
    EXPECT_EQ(SearchSuggestionsNotice::rowPlaces(4, true), 5);
    EXPECT_EQ(SearchSuggestionsNotice::rowPlaces(4, false), 4);
    const auto fill = SearchSuggestionsNotice::buttonFill(RGB::white());
    const auto outline = SearchSuggestionsNotice::buttonOutline(RGB::white());
    EXPECT_NEAR(fill.g, 0.435562, 1e-9);
    EXPECT_NEAR(outline.b, 0.7525, 1e-9);
    EXPECT_NEAR(SearchSuggestionsNotice::buttonFill(RGB::black()).r, 0.094, 1e-9);
}

TEST(ChatGPTCommandBar, TextsScopesAndTheAskRow) {
    EXPECT_EQ(ChatGPTCommandBar::settingsDetail(std::nullopt),
              "Add ChatGPT to your Search suggestions, or start typing ChatGPT, hit Tab, to ask any question instantly.");
    // An empty shortcut must read like a missing one, or the sentence would say "press" with
    // nothing after it.
    EXPECT_EQ(ChatGPTCommandBar::settingsDetail(std::string()), ChatGPTCommandBar::settingsDetail(std::nullopt));
    EXPECT_EQ(ChatGPTCommandBar::settingsDetail(std::string("Ctrl+Shift+G")),
              "Add ChatGPT to your Search suggestions, or press Ctrl+Shift+G to ask any question instantly.");
    const auto on = ChatGPTCommandBar::sites(true);
    ASSERT_EQ(on.size(), 20u);
    EXPECT_EQ(on.back(), ChatGPTCommandBar::site());
    EXPECT_EQ(ChatGPTCommandBar::sites(false), SiteSearch::all());
    EXPECT_EQ(SiteSearch::match("chatg", std::nullopt, {}, on)->name, "ChatGPT");
    EXPECT_FALSE(ChatGPTCommandBar::offersAskRow(" \t ", true, false));
    // Spaces and tabs count as blank here but a line break does not, unlike in PasteAndGo::line.
    EXPECT_TRUE(ChatGPTCommandBar::offersAskRow("\n", true, false));
    EXPECT_FALSE(ChatGPTCommandBar::offersAskRow("why", false, false));
    EXPECT_FALSE(ChatGPTCommandBar::offersAskRow("example.com", true, true));
    EXPECT_EQ(ChatGPTCommandBar::askRowIndex(0), 0u);
    EXPECT_EQ(ChatGPTCommandBar::askRowIndex(1), 1u);
    EXPECT_EQ(ChatGPTCommandBar::askRowIndex(2), 2u);
    // The index is the smaller of the row count and 2, so it stays within a short list and stops
    // moving in a long one.
    EXPECT_EQ(ChatGPTCommandBar::askRowIndex(9), 2u);
    EXPECT_EQ(ChatGPTCommandBar::newMessage(true), ChatGPTCommandBar::Opening::scopedToChatGPT);
    EXPECT_EQ(ChatGPTCommandBar::newMessage(false), ChatGPTCommandBar::Opening::plainBar);
}

TEST(ScopedSearchFill, HueAtFixedSaturationAndLightness) {
    const RGB blue{0.1, 0.2, 0.9};
    const auto red = ScopedSearchFill::fill(true, std::string("#FF0000"), blue, true);
    ASSERT_TRUE(red);
    // Only the hue of the given colour survives. The expected channels average to a lightness of
    // 0.215, and their difference over their sum, 0.1548 / 0.43, is a saturation of 0.36.
    EXPECT_NEAR(red->r, 0.2924, 1e-4);
    EXPECT_NEAR(red->g, 0.1376, 1e-4);
    EXPECT_NEAR(red->b, 0.1376, 1e-4);
    EXPECT_FALSE(ScopedSearchFill::fill(false, std::string("#FF0000"), blue, true));
    // A readable grey has no hue to take, and it does not fall back to the blue.
    EXPECT_FALSE(ScopedSearchFill::fill(true, std::string("#808080"), blue, true));
    EXPECT_FALSE(ScopedSearchFill::fill(true, std::nullopt, RGB{0.5, 0.5, 0.5}, true));
    // A spread of 0.04 between channels is still too close to grey.
    EXPECT_FALSE(ScopedSearchFill::fill(true, std::nullopt, RGB{0.5, 0.5, 0.54}, false));
    // Five digits are not a colour, so the result is the one for no text, taken from the fallback
    // colour.
    EXPECT_EQ(ScopedSearchFill::fill(true, std::string("#12345"), blue, false), ScopedSearchFill::fill(true, std::nullopt, blue, false));
    // A magenta-red hue is negative in sixths before it is turned: it lands just under a full turn.
    const auto pinkish = ScopedSearchFill::fill(true, std::string("#FF0080"), blue, false);
    ASSERT_TRUE(pinkish);
    // Green minus blue is about -0.502 sixths, which turns into 5.498 of 6. Red therefore stays
    // strongest, with blue ahead of green.
    EXPECT_GT(pinkish->r, pinkish->b);
    EXPECT_GT(pinkish->b, pinkish->g);
    const auto light = ScopedSearchFill::rgb(0, 0.55, 0.92);
    // Chroma is (1 - |2 * 0.92 - 1|) * 0.55 = 0.088, and half of it above the lightness gives
    // 0.964.
    EXPECT_NEAR(light.r, 0.964, 1e-9);
    // A full turn must wrap to exactly the colour of hue 0.
    EXPECT_EQ(ScopedSearchFill::rgb(1, 0.55, 0.92), light);
}

}  // namespace
