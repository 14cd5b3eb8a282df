/*
 * Checks the steps around a model that shortens tab titles: building its instructions and prompt,
 * deciding whether the request fits and may be retried, and reading the reply. The reply is
 * decoded into a filtered and a rewritten title, these are cleaned into candidates, and one is
 * selected by its measured width. A last check decides whether the result may still be put on the
 * tab. The functions are called directly with plain values, so no model or window is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/PageAI/TidyTitles.h"

using namespace morvane;
using namespace morvane::TidyTitles;

TEST(TidyTitles, InstructionsAndPrompt) {
    // The counts pin the instruction text, so a change of wording has to be made here too.
    EXPECT_EQ(Text::graphemeCount(instructions), 1026u);
    EXPECT_EQ(std::count(instructions.begin(), instructions.end(), '\n'), 10);
    EXPECT_TRUE(instructions.ends_with("\n    rewritten: string // The title rewritten in 1-3 words"));
    // A blank language falls back to English; a given one has its white space collapsed and is cut
    // at 64 characters.
    EXPECT_EQ(instructionsFor(" \t"), std::string(instructions) + "\nWrite responses (but not JSON keys) in English.");
    EXPECT_EQ(responseLanguage("  Brazilian \n Portuguese "), "Brazilian Portuguese");
    EXPECT_EQ(responseLanguage(std::string(100, 'x')), std::string(64, 'x'));

    // Backquotes mark the title's ends in the prompt, so those inside it become plain quotes. The
    // tab, the newline and U+2028 become spaces, and the control character leaves nothing behind.
    EXPECT_EQ(prompt("A `quoted`\ttitle\nwith\u2028breaks\x07", "https://WWW.Example.com/a", false),
              "The title is `A 'quoted' title with breaks` (site: example.com)");
    EXPECT_EQ(prompt("t", "not an address", false), "The title is `t` (site: )");
    std::string long250(250, 'l');
    // The last argument halves the title's limit from 200 to 100 characters.
    EXPECT_EQ(prompt(long250, "https://a.example", false), "The title is `" + std::string(200, 'l') + "` (site: a.example)");
    EXPECT_EQ(prompt(long250, "https://a.example", true), "The title is `" + std::string(100, 'l') + "` (site: a.example)");
    std::string wide, fifty;
    for (int i = 0; i < 150; ++i) wide += "\U0001F44D\U0001F3FD";  // eight bytes a character: the bytes run out first
    for (int i = 0; i < 50; ++i) fifty += "\U0001F44D\U0001F3FD";
    // 50 characters of eight bytes make 400 bytes, so the cut comes well before the limit of 100
    // characters, and no character is split.
    EXPECT_EQ(prompt(wide, "", true), "The title is `" + fifty + "` (site: )");
    EXPECT_EQ(host("https://www.shop.test"), "shop.test");
    EXPECT_EQ(host("https://wwwshop.test"), "wwwshop.test");
    // With two bytes allowed, "h" takes one and "é" needs two more, so it is dropped whole.
    EXPECT_EQ(clip("héllo", 10, 2), "h");
}

TEST(TidyTitles, LimitsAndRetries) {
    // 512 is kept free of the second number: 1536 + 512 is exactly 2048 and fits, one more does
    // not, and 511 is too little even for 0.
    EXPECT_FALSE(fitsContext(0, 511));
    EXPECT_TRUE(fitsContext(1536, 2048));
    EXPECT_FALSE(fitsContext(1537, 2048));
    EXPECT_FALSE(fitsContext(-1, 4096));
    EXPECT_TRUE(shouldRetry(0, true, false));
    EXPECT_FALSE(shouldRetry(1, true, false));
    EXPECT_FALSE(shouldRetry(0, true, true));
    EXPECT_FALSE(shouldRetry(0, false, false));
}

TEST(TidyTitles, CleanAndCandidates) {
    // The length is given because the literal alone would end at the zero byte.
    EXPECT_EQ(clean(std::string("a\0b", 3)), std::nullopt);
    EXPECT_EQ(clean("ring\x07"), std::nullopt);
    // White space is collapsed first to last and quotes are stripped from both ends without having
    // to pair up, while those around "inner" stay.
    EXPECT_EQ(clean(" \u201C\u00ABBig\t\n \"inner\" words\u00BB' "), "Big \"inner\" words");
    EXPECT_EQ(clean("\"\"  ''"), std::nullopt);
    EXPECT_EQ(clean(std::string(512, 'x')), std::string(512, 'x'));
    // A title that is too long is rejected, not cut as it is in the prompt.
    EXPECT_EQ(clean(std::string(513, 'x')), std::nullopt);

    // The rewritten title is offered only if it is no longer than the filtered one; equal length
    // keeps both.
    EXPECT_EQ(candidates({"Short", "Much longer text"}), (std::vector<std::string>{"Short"}));
    EXPECT_EQ(candidates({"Equal", "Same!"}), (std::vector<std::string>{"Equal", "Same!"}));
    EXPECT_EQ(candidates({"Filtered title", "\x01"}), (std::vector<std::string>{"Filtered title"}));
    EXPECT_EQ(candidates({"  ", ""}), std::vector<std::string>{});
}

TEST(TidyTitles, SelectTheWidestThatFitsElseTheNarrowest) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Widths that are zero, negative or not finite are passed over.
    std::vector<Measured> titles{{"Zero", 0}, {"Broken", nan}, {"Long title", 120}, {"Mid", 80}, {"Mid too", 80}, {"Tiny", 30}};
    // 80, 80 and 30 fit in 100; the widest wins, and the first of two equal ones.
    EXPECT_EQ(select(titles, 100, "Old"), "Mid");
    // Nothing fits in 20, so the narrowest is taken although it is too wide. A limit that is no
    // usable width ends the same way.
    EXPECT_EQ(select(titles, 20, "Old"), "Tiny");
    for (double bad : {-5.0, inf, nan}) EXPECT_EQ(select(titles, bad, "Old"), "Tiny");
    EXPECT_EQ(select({{"none", -1}, {"inf", inf}}, 100, "Old"), std::nullopt);
    // The choice is made before the comparison: "Mid" equals the shown title but for case, so
    // there is no result, and "Mid too" is not tried instead.
    EXPECT_EQ(select(titles, 100, "mid"), std::nullopt);
    EXPECT_EQ(select(titles, 100, " \u201CMID\u201D "), std::nullopt);
    EXPECT_EQ(select(titles, 100, "\x01mid"), "Mid");  // an uncleanable shown title is compared as it is
}

TEST(TidyTitles, ApplyOnlyToTheUnchangedPinnedTab) {
    // This call passes, and the refusals after it each change one argument: a flag, a title of the
    // tab's own, or a shown title or address that is absent or differs.
    EXPECT_TRUE(canApply(true, true, std::nullopt, "Shown", "Shown", "https://home", "https://home"));
    EXPECT_FALSE(canApply(false, true, std::nullopt, "Shown", "Shown", "https://home", "https://home"));
    EXPECT_FALSE(canApply(true, false, std::nullopt, "Shown", "Shown", "https://home", "https://home"));
    EXPECT_FALSE(canApply(true, true, "Mine", "Shown", "Shown", "https://home", "https://home"));
    EXPECT_FALSE(canApply(true, true, std::nullopt, std::nullopt, "Shown", "https://home", "https://home"));
    EXPECT_FALSE(canApply(true, true, std::nullopt, "Changed", "Shown", "https://home", "https://home"));
    EXPECT_FALSE(canApply(true, true, std::nullopt, "Shown", "Shown", std::nullopt, "https://home"));
    EXPECT_FALSE(canApply(true, true, std::nullopt, "Shown", "Shown", "https://other", "https://home"));
    EXPECT_TRUE(usesSidebarLayout(1, 1, true, true));
    EXPECT_FALSE(usesSidebarLayout(1, 2, true, true));
    EXPECT_FALSE(usesSidebarLayout(1, 1, false, true));
}

TEST(TidyTitles, TheModelsReplyIsReadOrGivesNoTitle) {
    EXPECT_EQ(decodeAnswer(R"({"filtered":"Ada Lovelace","rewritten":"Ada","extra":1})"), (Answer{"Ada Lovelace", "Ada"}));
    // Both titles are required and must be strings, whereas the extra member above is ignored.
    for (const char* bad : {"", "Ada Lovelace", R"({"filtered":"Ada"})", R"({"filtered":1,"rewritten":"Ada"})", "[]"})
        EXPECT_EQ(decodeAnswer(bad), std::nullopt) << bad;
}
