/*
 * Runs chat titles, tab chip labels and the tab sentence for the model through tables of inputs
 * and exact expected strings. The calls share no state, so the cases can run in any order, and a
 * failing title or chip row prints its input.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Foundation/Text.h"

using namespace morvane;

namespace {
std::string repeat(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}
}  // namespace

TEST(ChatTitle, NamesTheChatAfterTheFirstMessage) {
    struct Case { std::optional<std::string> message; std::string expected; };
    // The title is trimmed first, then LF and CR LF become one space while a lone CR stays. Up to
    // 60 characters are kept whole; 61 become 59 and an ellipsis. Characters are graphemes, so a
    // family emoji of several code points counts once. Thirty "a\r\n" lose the last break and give
    // 30 letters and 29 spaces, 59 in all.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, "New chat"},
             {"", "New chat"},
             {" \n\r\n\t\u2028 ", "New chat"},
             {"\n\n  Plan a  trip\nto Rome \n", "Plan a  trip to Rome"},
             {"a\r\nb\rc", "a b\rc"},
             {repeat("x", 60), repeat("x", 60)},
             {repeat("x", 61), repeat("x", 59) + "\u2026"},
             {repeat("\U0001F468\u200D\U0001F469\u200D\U0001F467", 61), repeat("\U0001F468\u200D\U0001F469\u200D\U0001F467", 59) + "\u2026"},
             {repeat("e\u0301", 60), repeat("e\u0301", 60)},
             {repeat("a\r\n", 30), repeat("a ", 29) + "a"},
         })
        EXPECT_EQ(MacChatTitle::title(c.message), c.expected) << (c.message ? *c.message : "(none)");
    EXPECT_EQ(Text::graphemeCount(MacChatTitle::title(repeat("\u00e9", 100))), 60u);
}

TEST(ChatTitle, LabelsTheTabChipWithItsHost) {
    struct Case { std::string title, url, expected; };
    for (const auto& c : std::vector<Case>{
             {"Docs", "https://www.docs.test/a", "Docs \u00b7 docs.test"},
             {"", "https://docs.test/a", "docs.test"},
             {"docs.test", "https://www.docs.test/", "docs.test"},
             {repeat("t", 28), "https://a.test", repeat("t", 28) + " \u00b7 a.test"},
             {repeat("t", 29), "https://a.test", repeat("t", 27) + "\u2026 \u00b7 a.test"},
             {"\U0001F600", "https://a.test", "\U0001F600 \u00b7 a.test"},
             {"Notes", "not a url", "Notes \u00b7 not a url"},
             {"Notes", "www.example", "Notes \u00b7 example"},
             {"File", "file:///tmp/x.html", "File \u00b7 file:///tmp/x.html"},
             {"Caf\u00e9", "https://xn--caf-dma.test/", "Caf\u00e9 \u00b7 xn--caf-dma.test"},
         })
        EXPECT_EQ(MacChatTitle::chipLabel(c.title, c.url), c.expected) << c.title << " " << c.url;
}

TEST(ChatTitle, TellsTheModelAboutTheTabWordForWord) {
    EXPECT_EQ(MacChatTitle::context("Docs", "https://docs.test/a"), "Current tab: \"Docs\" https://docs.test/a");
    // Quotes in the title are not escaped, and an empty address still leaves the space before it.
    EXPECT_EQ(MacChatTitle::context("Say \"hi\"", ""), "Current tab: \"Say \"hi\"\" ");
    // But for a card number the page put in its title or address.
    EXPECT_EQ(MacChatTitle::context("Paying with 4000 0566 5566 5556", "https://pay.test/?card=4000056655665556"),
              "Current tab: \"Paying with \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\" "
              "https://pay.test/?card=\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    // A title names no ids, so a card's digits in one row read as dots; an address's id stays.
    EXPECT_EQ(MacChatTitle::context("Paid with 4000056655665556", "https://social.example/feed?post=1873456789012345670"),
              "Current tab: \"Paid with \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\" "
              "https://social.example/feed?post=1873456789012345670");
}
