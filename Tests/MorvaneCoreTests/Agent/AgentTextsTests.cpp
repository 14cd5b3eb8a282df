/*
 * Checks three small sets of texts and rules for the agent: whether an action needs confirmation,
 * what is said when no key is available, and how answers to the agent's questions are written out
 * as plain text. The functions are called directly with values and keep no state between calls.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MacAgentAnswers.h"
#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneCore/Agent/MacConfirmMode.h"

using namespace morvane;

TEST(AgentTextsConfirmMode, AsksFirstAlwaysAndSkipsOnlyWhatIsNotAskedEveryTime) {
    struct Case { MacConfirmMode mode; bool everyTime, expected; };
    for (const auto& c : std::vector<Case>{{MacConfirmMode::askFirst, false, true}, {MacConfirmMode::askFirst, true, true},
                                           {MacConfirmMode::skip, false, false}, {MacConfirmMode::skip, true, true}})
        EXPECT_EQ(asks(c.mode, c.everyTime), c.expected) << rawValue(c.mode) << c.everyTime;

    // Raw values must survive a round trip, or a stored choice couldn't be read back.
    for (auto mode : MacConfirmModes::allCases) EXPECT_EQ(macConfirmModeFromRaw(rawValue(mode)), mode);
    // Reading is exact: other capitals, a leading space or an empty string give no mode instead of
    // a guess.
    for (auto raw : {"AskFirst", "Skip", "", "askfirst", " skip"}) EXPECT_EQ(macConfirmModeFromRaw(raw), std::nullopt) << raw;
    EXPECT_EQ(MacConfirmModes::allCases.front(), MacConfirmMode::askFirst);
    EXPECT_EQ(pill(MacConfirmMode::skip), "Don't ask");
    EXPECT_EQ(label(MacConfirmMode::skip), "Skip confirmation");
    EXPECT_EQ(help(MacConfirmMode::askFirst), "Ask before actions like send, pay, delete, or submit.");
    EXPECT_EQ(symbol(MacConfirmMode::askFirst), "checkmark.shield.fill");
}

TEST(AgentTextsNoKey, NamesTheInstalledAgentsJoinedByOr) {
    const std::string keyLine = "Morvane runs on your own key from Anthropic, DeepSeek or Xiaomi MiMo. It stays in the keyring.";
    struct Case { std::vector<std::string> installed; std::string expected; };
    // The second half depends on the agents found. An empty list suggests installing one, and
    // longer lists are joined with "or" throughout, without commas.
    for (const auto& c : std::vector<Case>{
             {{}, keyLine + " Or install Claude Code or Codex and run it on that."},
             {{"Codex"}, keyLine + " Or run it on Codex, signed in on this computer."},
             {{"Claude Code", "Codex"}, keyLine + " Or run it on Claude Code or Codex, signed in on this computer."},
             {{"A", "B", "C"}, keyLine + " Or run it on A or B or C, signed in on this computer."},
         })
        EXPECT_EQ(MacAgentNoKey::message(c.installed), c.expected);
    // Keys held in memory for one run are not said to stay anywhere.
    EXPECT_EQ(MacAgentNoKey::message({}, true),
              "Morvane runs on your own key from Anthropic, DeepSeek or Xiaomi MiMo. It is kept for this run only. "
              "Or install Claude Code or Codex and run it on that.");
    EXPECT_EQ(MacAgentNoKey::useCLI("Claude Code"), "Use Claude Code on this computer");
    // The name is inserted unchecked, so an empty one leaves two spaces.
    EXPECT_EQ(MacAgentNoKey::useCLI(""), "Use  on this computer");
    EXPECT_EQ(MacAgentNoKey::lockedMessage("DeepSeek"),
              "Your DeepSeek key is kept in the keyring, which is locked. Unlock it to let Morvane use the key.");
}

TEST(AgentTextsAnswers, QuestionThenPickedThenTrimmedOwnWords) {
    struct Case { std::vector<MacAgentAnswer> answers; std::string expected; };
    // Only the person's own words are trimmed, and if nothing remains they count as not given.
    // Questions and picked options keep their spaces. Picked options come first, then the
    // "custom:" part, and a blank line separates the questions.
    for (const auto& c : std::vector<Case>{
             {{{"Q1", {"A1", "A2"}, "  both  "}}, "Q: Q1\nA: A1, A2, custom: both"},
             {{{"Q1", {}, std::nullopt}}, "Q: Q1\nA: (no answer)"},
             {{{"Q1", {}, ""}}, "Q: Q1\nA: (no answer)"},
             {{{"Q1", {}, " \n\t "}}, "Q: Q1\nA: (no answer)"},
             {{{"Q1", {}, "\nlater\n"}}, "Q: Q1\nA: custom: later"},
             {{{" Q1 ", {" spaced "}, std::nullopt}}, "Q:  Q1 \nA:  spaced "},
             {{{"Q1", {"x"}, {}}, {"Q2", {}, "y"}}, "Q: Q1\nA: x\n\nQ: Q2\nA: custom: y"},
             {{}, ""},
         })
        EXPECT_EQ(MacAgentAnswers::formatted(c.answers), c.expected);
}
