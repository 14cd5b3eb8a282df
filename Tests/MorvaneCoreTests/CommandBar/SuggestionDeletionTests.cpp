/*
 * Checks what happens when a history row is deleted from the command bar, and how edits to the
 * typed text are grouped into undo steps. SuggestionDeletion is a set of functions without state
 * of its own: one recognises a history row and its page, others check the key and place the
 * selection, and deleting returns new history and ranking data. TypingUndoSteps does carry state,
 * so its calls must be made in the order the text changed.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/CommandBar/SuggestionDeletion.h"

using namespace morvane;

namespace {

const UUID work = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

// A row belongs to history if its id starts with "hist:" and has a page after it; the bare prefix
// gives nothing. The shortcut needs shift, and control or alt cancels it, while the lock bit and
// the bit at 1 << 4 are ignored so that a lock left on does not disable it.
TEST(SuggestionDeletion, HistoryRowsAndTheShortcut) {
    EXPECT_EQ(SuggestionDeletion::page("hist:https://a.example/"), "https://a.example/");
    EXPECT_EQ(SuggestionDeletion::page("hist:"), std::nullopt);
    EXPECT_EQ(SuggestionDeletion::page("tab:https://a.example/"), std::nullopt);
    const std::uint32_t shift = 1, lock = 2, control = 4, alt = 8, numLockLike = 1u << 4;
    EXPECT_TRUE(SuggestionDeletion::isShortcut(0xffff, shift));
    EXPECT_TRUE(SuggestionDeletion::isShortcut(0xffff, shift | lock | numLockLike));
    EXPECT_TRUE(SuggestionDeletion::isShortcut(0xff9f, shift));
    EXPECT_FALSE(SuggestionDeletion::isShortcut(0xffff, 0));
    EXPECT_FALSE(SuggestionDeletion::isShortcut(0xffff, shift | control));
    EXPECT_FALSE(SuggestionDeletion::isShortcut(0xffff, shift | alt));
    EXPECT_FALSE(SuggestionDeletion::isShortcut(0xff08, shift));
    // The selection is an index held inside the row count: 4 of 4 moves back to 3. With no rows it
    // stays 0, because subtracting from an unsigned zero would wrap.
    EXPECT_EQ(SuggestionDeletion::selection(4, 4), 3u);
    EXPECT_EQ(SuggestionDeletion::selection(1, 4), 1u);
    EXPECT_EQ(SuggestionDeletion::selection(0, 0), 0u);
}

// The four calls share one history and ranking. The final size of 3 shows that earlier calls left
// the history they were given untouched.
TEST(SuggestionDeletion, DeletingTakesThePageFromTheProfileAndForgetsChoices) {
    SuggestionDeletion::History history;
    // Returns the key and entry as a pair, ready for insert. The profiles may be missing, which
    // differs from an empty list.
    auto entry = [](std::string url, std::optional<std::vector<std::string>> profiles) {
        HistoryEntry e(url, "", Date{}, 1);
        e.profiles = std::move(profiles);
        return std::pair{url, e};
    };
    history.insert(entry("https://two/", std::vector<std::string>{"default", work.string(), "default"}));
    history.insert(entry("https://one/", std::vector<std::string>{work.string()}));
    history.insert(entry("https://all/", std::nullopt));
    history.insert(entry("https://none/", std::vector<std::string>{}));
    RankingData ranking;
    ranking.queriesToSelected = {{"tw", "https://two/"}, {"t", "https://two/"}, {"o", "https://one/"}};
    ranking.commandUsage = {{"newTab", 2}};

    // No profile id stands for "default". Both copies of it are removed, and the entry stays
    // because the work profile still holds the page.
    auto [h1, r1] = SuggestionDeletion::deleting("https://two/", std::nullopt, history, ranking);
    EXPECT_EQ(h1.at("https://two/").profiles, std::vector<std::string>{work.string()});
    // Both queries that led to the page are forgotten, while the choice for another page and the
    // command usage stay.
    EXPECT_EQ(r1.queriesToSelected, (std::map<std::string, std::string>{{"o", "https://one/"}}));
    EXPECT_EQ(r1.commandUsage, ranking.commandUsage);
    // When the last profile goes, the entry goes with it. An entry with no profile list or an
    // empty one is likewise removed whole.
    auto [h2, r2] = SuggestionDeletion::deleting("https://one/", work, history, ranking);
    EXPECT_FALSE(h2.contains("https://one/"));
    auto [h3, r3] = SuggestionDeletion::deleting("https://all/", work, history, ranking);
    EXPECT_FALSE(h3.contains("https://all/"));
    auto [h4, r4] = SuggestionDeletion::deleting("https://none/", work, history, ranking);
    EXPECT_FALSE(h4.contains("https://none/"));
    EXPECT_EQ(h4.size(), 3u);
}

TEST(TypingUndoSteps, TypingGroupsByKindOfEdit) {
    using Kind = TypingUndoSteps::Kind;
    EXPECT_EQ(TypingUndoSteps::kind("abd", "abcd"), Kind::inserting);
    EXPECT_EQ(TypingUndoSteps::kind("abc", "xbc"), Kind::replacing);
    EXPECT_EQ(TypingUndoSteps::kind("abcd", "ad"), Kind::deleting);
    EXPECT_EQ(TypingUndoSteps::kind("aa", "aaa"), Kind::inserting);
    EXPECT_EQ(TypingUndoSteps::kind("cafe", "cafe\u0301"), Kind::replacing);  // one character changed, none added
    // Text was added at both ends, which a single insertion cannot do.
    EXPECT_FALSE(TypingUndoSteps::isInsertion("ab", "xaby"));

    // Each call depends on the one before: an edit of the same kind joins the open step, a change
    // of kind starts a new one, and unchanged text starts none. Going from "a" to "pasted" adds
    // text on both sides, so it is a replacement, and the insertion after it starts its own step.
    TypingUndoSteps steps;
    EXPECT_TRUE(steps.startsStep("", "a"));
    EXPECT_FALSE(steps.startsStep("a", "ab"));
    EXPECT_FALSE(steps.startsStep("ab", "abc"));
    EXPECT_FALSE(steps.startsStep("abc", "abc"));
    EXPECT_TRUE(steps.startsStep("abc", "ab"));
    EXPECT_FALSE(steps.startsStep("ab", "a"));
    EXPECT_TRUE(steps.startsStep("a", "pasted"));
    EXPECT_TRUE(steps.startsStep("pasted", "pasted!"));
    // Without close, the second exclamation mark would join the insertion before it.
    steps.close();
    EXPECT_TRUE(steps.startsStep("pasted!", "pasted!!"));
    EXPECT_EQ(TypingUndoSteps{}, TypingUndoSteps{});
}

}  // namespace
