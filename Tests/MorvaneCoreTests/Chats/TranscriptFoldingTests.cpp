/*
 * Checks how long transcript texts are measured, folded and cut, and the small rules for
 * scrolling, open step lists and turn rows. Line counts are estimates from characters per line;
 * the thresholds work on those counts, and a fold carries the total and the number of lines left
 * showing. That number then becomes the character budget for the cut. What the reader opened or
 * closed lives in a separate value for each chat.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacTranscriptRules.h"
#include "MorvaneCore/Chats/MobileLongText.h"

namespace morvane {
namespace {

using namespace MobileLongText;

// Joins with line breaks and adds none at the end, since a trailing one would count as another
// line.
std::string repeated(const std::string& line, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "\n" : "") + line;
    return out;
}
std::string fenced(int lines, bool closed = true) {
    std::string out = "```swift\n" + repeated("x", lines);
    return closed ? out + "\n```" : out;
}

TEST(TranscriptFolding, LinesCountCharactersPerKind) {
    struct Case {
        std::string text;
        Kind kind;
        int expected;
    };
    // A line holds 38 characters in a message, 52 in an answer and 46 in code, and each started
    // line counts whole. 76 letters and two breaks give 2 + 1 + 1 = 4.
    for (const auto& c : std::vector<Case>{
             {"", Kind::message, 1},
             {"a\n", Kind::message, 2},
             {std::string(38, 'a'), Kind::message, 1},
             {std::string(39, 'a'), Kind::message, 2},
             {std::string(52, 'a'), Kind::answer, 1},
             {std::string(53, 'a'), Kind::answer, 2},
             {std::string(46, 'a'), Kind::code, 1},
             {std::string(47, 'a'), Kind::code, 2},
             {"a\r\nb", Kind::message, 1},  // CR LF is one character and splits nothing
             {std::string(38 * 2, 'a') + "\n\n", Kind::message, 4},
         }) {
        EXPECT_EQ(lines(c.text, c.kind), c.expected) << c.text.size();
    }
    // Characters, not bytes: 38 accented letters are one line.
    std::string accents;
    for (int i = 0; i < 38; ++i) accents += "e\u0301";
    EXPECT_EQ(lines(accents, Kind::message), 1);
}

TEST(TranscriptFolding, AnswerLinesCountCodeBlocksAsTheyShow) {
    // A block over 20 lines counts as the 12 it shows folded, plus its fences: 12 + 2 = 14, or 13
    // when unclosed. With 20 lines it counts in full, 20 + 2 = 22. An empty body still counts as
    // one line.
    EXPECT_EQ(answerLines(fenced(25)), 14);
    EXPECT_EQ(answerLines(fenced(20)), 22);
    EXPECT_EQ(answerLines("```"), 2);
    EXPECT_EQ(answerLines(fenced(30, false)), 13);
    EXPECT_EQ(answerLines("```\n```"), 3);
    // Indented fences, tabs, language words and the other fence kind all open and close.
    EXPECT_EQ(answerLines("Intro\n  ```js\na\n\t~~~\nOutro"), 1 + 3 + 1);
    EXPECT_EQ(answerLines(repeated(std::string(60, 'p'), 3)), 6);
}

TEST(TranscriptFolding, FoldThresholds) {
    // Each limit is the last count that stays whole: 10 for messages, 30 for answers or 120 with
    // the first flag, 20 for code. The second answer flag and the code flag turn folding off
    // altogether.
    EXPECT_EQ(foldMessage(repeated("m", 10)), std::nullopt);
    EXPECT_EQ(foldMessage(repeated("m", 11)), (Fold{11, 6}));
    EXPECT_EQ(foldAnswer(repeated("a", 30), false, false), std::nullopt);
    EXPECT_EQ(foldAnswer(repeated("a", 31), false, false), (Fold{31, 8}));
    EXPECT_EQ(foldAnswer(repeated("a", 120), true, false), std::nullopt);
    EXPECT_EQ(foldAnswer(repeated("a", 121), true, false), (Fold{121, 8}));
    EXPECT_EQ(foldAnswer(repeated("a", 500), false, true), std::nullopt);
    EXPECT_EQ(foldCode(repeated("c", 20), false), std::nullopt);
    EXPECT_EQ(foldCode(repeated("c", 21), false), (Fold{21, 12}));
    EXPECT_EQ(foldCode(repeated("c", 21), true), std::nullopt);
    EXPECT_FALSE(codeTail(repeated("c", 12), true));
    EXPECT_TRUE(codeTail(repeated("c", 13), true));
    EXPECT_FALSE(codeTail(repeated("c", 13), false));
}

TEST(TranscriptFolding, ShownCutsTheHeadByItsBudget) {
    const std::string line(200, 'x');
    // Two answer lines allow 2 × 52 = 104 characters, so one long line is cut inside and the next
    // is not reached.
    EXPECT_EQ(shown(line + "\nnext", Kind::answer, Fold{5, 2}), std::string(104, 'x'));
    EXPECT_EQ(shown("a\nb\nc\nd", Kind::message, Fold{4, 2}), "a\nb");
    EXPECT_EQ(shown("a\nb", Kind::message, Fold{2, 0}), "");
    // Copying ignores the fold and takes the whole text, while speech reads just the visible head
    // until the part is expanded.
    EXPECT_EQ(copied("a\nb\nc", true), "a\nb\nc");
    EXPECT_EQ(spoken("a\nb\nc", Kind::message, Fold{3, 1}, false), "a");
    EXPECT_EQ(spoken("a\nb\nc", Kind::message, Fold{3, 1}, true), "a\nb\nc");
}

TEST(TranscriptFolding, ScrollRules) {
    EXPECT_TRUE(follows(80));
    EXPECT_FALSE(follows(80.5));
    // An overhang of one point is tolerated; it takes two here to pin the button.
    EXPECT_FALSE(pinsShowLess(10, 501, 500));
    EXPECT_TRUE(pinsShowLess(10, 502, 500));
    EXPECT_FALSE(scrollsBackOnCollapse(0));
    EXPECT_TRUE(scrollsBackOnCollapse(-1));
    EXPECT_TRUE(MacTranscriptRules::atBottom(580, 500));
    EXPECT_FALSE(MacTranscriptRules::atBottom(581, 500));
}

TEST(TranscriptFolding, FoldStateOfOneChatAndOfAll) {
    const UUID turn = UUID::random(), chat = UUID::random();
    Folds folds;
    // Until the reader touches it, the step list is open exactly while the flag is true. A toggle
    // stores the opposite of what is showing, and from then on the stored choice wins for both
    // values of the flag.
    EXPECT_TRUE(folds.stepsOpen(turn, true));
    EXPECT_FALSE(folds.stepsOpen(turn, false));
    folds.toggleSteps(turn, true);  // closing a running turn's list is remembered after the run
    EXPECT_FALSE(folds.stepsOpen(turn, false));
    EXPECT_FALSE(folds.stepsOpen(turn, true));

    const auto part = Folds::Part::answer(turn);
    folds.toggle(part);
    EXPECT_TRUE(folds.isExpanded(part));
    EXPECT_FALSE(folds.isExpanded(Folds::Part::message(turn)));
    EXPECT_FALSE(folds.isExpanded(Folds::Part::code(turn, 1)));
    folds.toggle(part);
    EXPECT_FALSE(folds.isExpanded(part));

    ChatFolds all;
    EXPECT_EQ(all[chat], Folds{});
    all.set(chat, Folds{});
    EXPECT_EQ(all.chats.size(), 1u);  // an empty value is still an entry
    all.forget(chat);
    EXPECT_TRUE(all.chats.empty());
}

TEST(TranscriptFolding, TurnDecisions) {
    using namespace MacTranscriptRules;
    // The first value says that folding is possible, the second that it is folded now. Expanding
    // clears just the second, so the control to fold again remains.
    EXPECT_EQ(answerFold(repeated("a", 31), false, false, false), (AnswerFold{true, true}));
    EXPECT_EQ(answerFold(repeated("a", 31), false, false, true), (AnswerFold{true, false}));
    EXPECT_EQ(answerFold(repeated("a", 31), true, false, false), (AnswerFold{false, false}));
    EXPECT_EQ(answerFold(repeated("a", 500), true, true, false), (AnswerFold{false, false}));
    EXPECT_EQ(messageFold(repeated("m", 10), false).mayFold, false);
    EXPECT_EQ(messageFold(repeated("m", 11), false), (MessageFold{true, true, 11}));
    EXPECT_TRUE(showsStatusLine(true, false));
    EXPECT_FALSE(showsStatusLine(true, true));
    EXPECT_FALSE(showsStatusLine(false, false));
    EXPECT_FALSE(showsEdit(true, false));
    EXPECT_FALSE(showsEdit(false, true));
    EXPECT_TRUE(stopCardLive(true, false, false));
    EXPECT_FALSE(stopCardLive(false, false, false));
    const Date start = referenceDate(), end = start + std::chrono::seconds(5), now = start + std::chrono::seconds(9);
    // The end time is used only when the last flag is false and an end exists; otherwise the time
    // runs to now.
    EXPECT_EQ(elapsed(start, end, now, false), 5);
    EXPECT_EQ(elapsed(start, end, now, true), 9);
    EXPECT_EQ(elapsed(start, std::nullopt, now, false), 9);
    EXPECT_DOUBLE_EQ(shineOffset(0, 100), -40);
    // The sweep repeats every 1.6 seconds. Halfway, at 0.8, its offset is 50 for a width of 100,
    // and one full period later it is the same.
    EXPECT_DOUBLE_EQ(shineOffset(0.8, 100), 50);
    EXPECT_DOUBLE_EQ(shineOffset(1.6 + 0.8, 100), 50);
}

}  // namespace
}  // namespace morvane
