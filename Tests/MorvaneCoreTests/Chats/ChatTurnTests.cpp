/*
 * Drives a chat turn through its life and checks its timeline, its JSON form and its short texts.
 * A turn starts, gathers thoughts, tool steps, notes and screenshots in one ordered timeline, and
 * is closed by finish, which settles the steps still running. The coding tests pin the written
 * JSON to the byte and then show which gaps a reader forgives and which make decoding fail. Times
 * are passed in from a fixed start, so no result depends on the clock.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacChatTurn.h"
#include "MorvaneCore/Foundation/ISO8601.h"

using namespace morvane;
using namespace std::chrono;

namespace {
using Turn = MacChatTurn<Json>;
using Step = Turn::Step;
using Phase = MacChatStepPhase;
using Kind = MacChatStepKind;
// A whole second, because the JSON form drops fractions: a decoded turn can equal the one written
// only if its start has none.
const Date t0 = sys_days{2025y / 3 / 4} + 9h + 26min;
// Without a heading, a closed thought falls back to the title "Thought".
const Turn::Heading noHeading = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
// When the text has no space, find gives npos and substr returns the whole text, so one-word
// thoughts work too.
const Turn::Heading firstWord = [](const std::string& text) -> std::optional<std::string> { return text.substr(0, text.find(' ')); };

Turn running() { return Turn::started("Find flights", "Docs · example.com", std::nullopt, t0); }

// Reduces the timeline to kind and phase, so that one comparison checks the order, the number and
// the state of the steps without their random ids and texts.
std::vector<std::pair<Kind, Phase>> shape(const Turn& turn) {
    std::vector<std::pair<Kind, Phase>> out;
    for (const auto& s : turn.timeline) out.emplace_back(s.kind, s.phase);
    return out;
}
}  // namespace

TEST(ChatTurn, ThinkingExtendsOnlyTheOpenLastThought) {
    Turn turn = running();
    turn.think("Let me ", t0);
    // The second piece joins the first step as it is, with no space added, and the step keeps the
    // time of the first piece.
    turn.think("look", t0 + 1s);
    ASSERT_EQ(turn.timeline.size(), 1u);
    EXPECT_EQ(turn.timeline[0].text, "Let me look");
    EXPECT_EQ(turn.timeline[0].title, "Thinking");
    EXPECT_EQ(turn.timeline[0].icon, "brain");
    EXPECT_EQ(turn.timeline[0].startedAt, t0);
    turn.note("A note", "info", t0);
    // Only a thought that is last in the timeline can grow. The note now stands behind the first
    // one, so this text opens a third step, and closeThought then settles that last step alone.
    turn.think("again", t0);
    EXPECT_EQ(shape(turn), (std::vector<std::pair<Kind, Phase>>{{Kind::thought, Phase::running}, {Kind::note, Phase::done}, {Kind::thought, Phase::running}}));
    turn.closeThought(noHeading);
    EXPECT_EQ(turn.timeline[2].title, "Thought");
    EXPECT_EQ(turn.timeline[2].phase, Phase::done);
    // The answer is trimmed. A step still running when the turn finishes is marked failed even if
    // the turn itself is done, so that no row is left running in an ended turn.
    turn.finish("  Done.\n", t0 + 5s, noHeading);
    EXPECT_EQ(turn.timeline[0].phase, Phase::failed);  // left open behind the note
    EXPECT_EQ(turn.answer, "Done.");
    EXPECT_EQ(turn.endedAt, t0 + 5s);
    EXPECT_EQ(turn.outcome, MacChatOutcome::done());
}

TEST(ChatTurn, ToolStepsKeepTheWordsBeforeThemAndEndByTheirID) {
    Turn turn = running();
    turn.think("Plan the search", t0);
    // Starting a tool first closes the open thought, with the heading function choosing its title.
    // The words said before the call are blank here, so they add no step of their own.
    turn.toolStarted("t1", "navigate", Json{{"url", "https://a.test"}}, "Opening a.test", "globe", " \n\t", t0, firstWord);
    EXPECT_EQ(turn.timeline[0].title, "Plan");
    EXPECT_EQ(shape(turn), (std::vector<std::pair<Kind, Phase>>{{Kind::thought, Phase::done}, {Kind::tool, Phase::running}}));
    // These words are not blank, so they are trimmed and stored as a step in front of the tool.
    // The timeline grows by two, from 2 to 4, and the tool lands at index 3.
    turn.toolStarted("t2", "snapshot", Json::object(), "Reading", "doc", "\n  I will read it.  \n", t0 + 1s, firstWord);
    ASSERT_EQ(turn.timeline.size(), 4u);
    EXPECT_EQ(turn.timeline[2].text, "I will read it.");
    EXPECT_EQ(turn.timeline[2].icon, "text.bubble");
    EXPECT_EQ(turn.timeline[2].title, "");
    EXPECT_EQ(turn.timeline[3].toolID, "t2");
    EXPECT_EQ(turn.toolSteps().size(), 2u);

    // An end for an unknown id changes nothing. For a known id, a missing title keeps the one from
    // the start, while a given title replaces it; the flag decides between done and failed. The
    // icon stays in both cases.
    turn.toolEnded("nobody", true, "x", "x");
    turn.toolEnded("t1", false, std::nullopt, "Loaded");
    EXPECT_EQ(turn.timeline[1].title, "Opening a.test");
    EXPECT_EQ(turn.timeline[1].phase, Phase::done);
    EXPECT_EQ(turn.timeline[1].detail, "Loaded");
    turn.toolEnded("t2", true, "Could not read", "");
    EXPECT_EQ(turn.timeline[3].title, "Could not read");
    EXPECT_EQ(turn.timeline[3].icon, "doc");
    EXPECT_EQ(turn.timeline[3].phase, Phase::failed);
    // Compares addresses: step hands out the stored element itself, not a copy, and a null pointer
    // for an unknown id, which callers must check.
    EXPECT_EQ(turn.step("t2"), &turn.timeline[3]);
    EXPECT_EQ(turn.step("t9"), nullptr);
}

TEST(ChatTurn, RetryDropsTheOpenThoughtAndStopsAndFailuresStay) {
    Turn turn = running();
    turn.think("hmm", t0);
    // The half-streamed thought is removed, since the new try streams it again. The first attempt
    // is counted too, so retry 2 of 5 reads as "try 3 of 6".
    turn.retrying(2, 5, "timed out", t0 + 1s);
    ASSERT_EQ(turn.timeline.size(), 1u);
    EXPECT_EQ(turn.timeline[0].text, "Connection problem (timed out). Trying again: try 3 of 6\u2026");
    EXPECT_EQ(turn.timeline[0].icon, "arrow.clockwise");
    EXPECT_EQ(turn.timeline[0].phase, Phase::done);
    // The row names the failure's class and the provider's message, never the body's JSON.
    turn.retrying(3, 5, R"(API error 529: {"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})", t0 + 2s);
    EXPECT_EQ(turn.timeline.back().text, "Overloaded (529 \u00B7 Overloaded). Trying again: try 4 of 6\u2026");

    struct Case { std::string message; MacChatOutcome expected; };
    // The match is exact: only "Stopped." with its capital and full stop means the user stopped
    // the turn. Any other text, even one differing by the stop alone, becomes a failure with that
    // text as its message.
    for (const auto& c : std::vector<Case>{{"Stopped.", MacChatOutcome::stopped()},
                                           {"Stopped", MacChatOutcome::failed("Stopped")},
                                           {"stopped.", MacChatOutcome::failed("stopped.")},
                                           {"Key rejected", MacChatOutcome::failed("Key rejected")}}) {
        Turn t = running();
        t.toolStarted("t1", "act", Json::object(), "Click", "hand", "", t0, noHeading);
        t.failed(c.message);
        // failed records the outcome but does not end the turn. finish must still follow to set
        // the end time, the partial answer and the phases of open steps, and it must not turn the
        // recorded outcome into done.
        EXPECT_FALSE(t.endedAt);
        t.finish("partial", t0 + 2s, noHeading);
        EXPECT_EQ(t.outcome, c.expected) << c.message;
        EXPECT_EQ(t.answer, "partial");
        EXPECT_EQ(t.timeline[0].phase, Phase::failed);
    }
    // A refused turn never runs, so it ends at the moment it starts and carries no tab chip.
    Turn refused = Turn::refused("hi", "No key", t0);
    EXPECT_EQ(refused.outcome, MacChatOutcome::failed("No key"));
    EXPECT_EQ(refused.endedAt, t0);
    EXPECT_FALSE(refused.tabChip);
}

TEST(ChatTurn, ScreenshotsFindTheirStep) {
    Turn turn = running();
    MacChatShot shot{"A.jpg", 10, 10, {}, {}, {}};
    turn.toolStarted("s1", "screenshot", Json::object(), "Looking", "camera", "", t0, noHeading);
    turn.toolStarted("n1", "navigate", Json::object(), "Going", "globe", "", t0, noHeading);
    EXPECT_FALSE(turn.attachShot(shot, "n1"));  // another tool's call
    // With an unknown id, the shot goes to the first screenshot step whose shot has no file. This
    // one has a size but no file, so s1 stays open for the next: A.jpg goes to s1, then to s2, and
    // a third finds no place.
    EXPECT_TRUE(turn.attachShot(MacChatShot{std::nullopt, 5, 5, {}, {}, {}}, "unknown"));  // first running one without a file
    EXPECT_EQ(turn.timeline[0].shot->width, 5);
    turn.toolStarted("s2", "screenshot", Json::object(), "Looking", "camera", "", t0, noHeading);
    EXPECT_TRUE(turn.attachShot(shot, "unknown"));  // s1 still has no file, so it takes it
    EXPECT_EQ(turn.timeline[0].shot, shot);
    EXPECT_TRUE(turn.attachShot(shot, "unknown"));
    EXPECT_EQ(turn.timeline[2].shot, shot);
    EXPECT_FALSE(turn.attachShot(shot, "unknown"));  // nothing left without a file
    // A known id wins over that search and replaces even a shot that already has a file.
    EXPECT_TRUE(turn.attachShot(MacChatShot{"B.jpg", 1, 1, {}, {}, {}}, "s1"));
    EXPECT_EQ(turn.timeline[0].shot->file, "B.jpg");
    EXPECT_TRUE(turn.timeline[0].isShot());
    // The phase is looked at first: a running step is being taken, whatever the flag says. Once it
    // has ended, the flag chooses between shown and not kept.
    EXPECT_EQ(turn.timeline[0].shotCase(true), MobileAgentShots::Case::taking);
    turn.toolEnded("s1", false, std::nullopt, "");
    EXPECT_EQ(turn.timeline[0].shotCase(true), MobileAgentShots::Case::shown);
    EXPECT_EQ(turn.timeline[0].shotCase(false), MobileAgentShots::Case::notKept);
}

TEST(ChatTurnCoding, WritesTheChatFileFormExactly) {
    Turn turn = Turn::started("Hi", "Docs", std::nullopt, t0 + 250ms);
    // Ids are random, so the turn's and the step's are fixed before the exact comparison. The
    // chip's id needs no such step, as it is written with the turn's own id.
    turn.id = *UUID::fromString("3f2a9c1e-0b4d-4e6f-8a1b-2c3d4e5f6a7b");
    turn.toolStarted("t1", "screenshot", Json{{"annotate", true}}, "Shot", "camera", "", t0, noHeading);
    turn.timeline[0].id = turn.id;
    turn.attachShot(MacChatShot{"A.jpg", 1280, 800, "a.test", std::nullopt, std::nullopt}, "t1");
    turn.failed("Boom");
    turn.finish("", t0 + 3s, noHeading);
    turn.loopMark = 4;
    // The text is compared byte for byte: keys are sorted, absent optional values are left out,
    // and times are cut to whole seconds, so 250 ms vanish. Empty lists and strings are still
    // written. The tool reads "failed" because it was running at finish.
    EXPECT_EQ(Json(turn).dump(),
              R"({"answer":"","chips":[{"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","subtitle":"","title":"Docs"}],)"
              R"("endedAt":"2025-03-04T09:26:03Z","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","loopMark":4,)"
              R"("outcome":{"failed":{"_0":"Boom"}},"startedAt":"2025-03-04T09:26:00Z","steers":[],)"
              R"("timeline":[{"detail":"","icon":"camera","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","input":{"annotate":true},)"
              R"("kind":"tool","name":"screenshot","phase":"failed","shot":{"file":"A.jpg","height":800,"host":"a.test","width":1280},)"
              R"("startedAt":"2025-03-04T09:26:00Z","text":"","title":"Shot","toolID":"t1"}],"userText":"Hi"})");
    auto back = decodeJson<Turn>(Json(turn).dump());
    ASSERT_TRUE(back);
    turn.startedAt = t0;  // the fraction is not kept
    EXPECT_EQ(*back, turn);
    EXPECT_EQ(Json(Turn::started("x", std::nullopt, std::nullopt, t0))["chips"], Json::array());
}

TEST(ChatTurnCoding, ReadsLenientlyWhereAllowed) {
    auto turn = decodeJson<Turn>(R"({"userText":"only"})");
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->startedAt, distantPast());
    EXPECT_EQ(turn->outcome, MacChatOutcome::done());
    EXPECT_FALSE(turn->endedAt || turn->tabChip || turn->tabContext || turn->files);
    EXPECT_TRUE(turn->timeline.empty() && turn->answer.empty() && turn->steers.empty());
    // Two reads of the same text differ in id, because a missing id is replaced by a new random
    // one each time.
    EXPECT_NE(turn->id, decodeJson<Turn>(R"({"userText":"only"})")->id);

    // An unknown kind becomes a note, an absent or unknown phase reads as done, a null id counts
    // as missing, and an incomplete shot is dropped without losing the step. Only a missing kind
    // makes the step fail, as a broken case below shows.
    auto step = decodeJson<Step>(R"({"kind":"weird","input":{"a":1},"shot":{"width":1},"id":null})");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->kind, Kind::note);
    EXPECT_EQ(step->phase, Phase::done);
    EXPECT_EQ(step->icon, "circle");
    EXPECT_EQ(step->input, (Json{{"a", 1}}));
    EXPECT_FALSE(step->shot);
    EXPECT_EQ(decodeJson<Step>(R"({"kind":"tool","phase":"paused"})")->phase, Phase::done);

    struct Outcome { const char* json; std::optional<MacChatOutcome> expected; };
    // When several keys are present, failed wins over done, and done over stopped; the value
    // beside done is not looked at. An empty object or a null failure means running, while a turn
    // with no outcome key at all reads as done. A failure must be an object, and its message may
    // be missing but not of another type.
    for (const auto& c : std::vector<Outcome>{
             {R"({"failed":{}})", MacChatOutcome::failed("")},
             {R"({"done":{},"failed":{"_0":"x"}})", MacChatOutcome::failed("x")},
             {R"({"stopped":{},"done":3})", MacChatOutcome::done()},
             {R"({"stopped":{}})", MacChatOutcome::stopped()},
             {R"({})", MacChatOutcome::running()},
             {R"({"running":{},"failed":null})", MacChatOutcome::running()},
             {R"({"failed":"x"})", std::nullopt},
             {R"({"failed":{"_0":3}})", std::nullopt},
             {R"("done")", std::nullopt},
         }) {
        auto read = decodeJson<Turn>(std::string(R"({"userText":"u","outcome":)") + c.json + "}");
        EXPECT_EQ(read.has_value(), c.expected.has_value()) << c.json;
        if (read && c.expected) {
            EXPECT_EQ(read->outcome, *c.expected) << c.json;
        }
    }
    // One wrong value anywhere makes the whole turn fail, down to a nested step. Missing values
    // are forgiven, values of the wrong type are not. Times must have whole seconds, which is what
    // the writer produces.
    for (const char* broken : {R"({})", R"({"userText":3})", R"({"userText":"u","id":"nope"})", R"({"userText":"u","steers":[1]})",
                               R"({"userText":"u","startedAt":"2025-03-04T09:26:00.5Z"})", R"({"userText":"u","endedAt":5})",
                               R"({"userText":"u","loopMark":1.5})", R"({"userText":"u","files":[{"id":"x"}]})",
                               R"({"userText":"u","timeline":[{"name":"no kind"}]})", R"({"userText":"u","timeline":[{"kind":"note","title":7}]})",
                               R"({"userText":"u","answer":null,"timeline":[{"kind":"note","startedAt":"yesterday"}]})"})
        EXPECT_FALSE(decodeJson<Turn>(broken)) << broken;
}

TEST(ChatTurnCoding, ReadsTabChipsOfBothForms) {
    struct Case { const char* chips; std::optional<std::string> chip, context; };
    // The first chip of kind tab counts; files before it and tabs after it are passed over. With
    // an address, the label and the sentence for the model are built from it, unless a body is
    // stored, which is used as it stands. A chip list that cannot be read costs only the chip, not
    // the turn.
    for (const auto& c : std::vector<Case>{
             {R"([{"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","title":"Docs","subtitle":""}])", "Docs", std::nullopt},
             {R"([{"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"file","title":"x","subtitle":""},)"
              R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","title":"Docs","subtitle":"","url":"https://www.docs.test/a"},)"
              R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","title":"Later","subtitle":""}])",
              "Docs \u00b7 docs.test", "Current tab: \"Docs\" https://www.docs.test/a"},
             {R"([{"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","title":"D","subtitle":"","url":"https://d.test","body":"B"}])",
              "D \u00b7 d.test", "B"},
             {R"([{"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","title":"D","subtitle":"","url":"","body":"B"}])", "D", "B"},
             {R"([{"kind":"tab","title":"no id","subtitle":""}])", std::nullopt, std::nullopt},
             {R"({"kind":"tab"})", std::nullopt, std::nullopt},
         }) {
        auto turn = decodeJson<Turn>(std::string(R"({"userText":"u","chips":)") + c.chips + "}");
        ASSERT_TRUE(turn) << c.chips;
        EXPECT_EQ(turn->tabChip, c.chip) << c.chips;
        EXPECT_EQ(turn->tabContext, c.context) << c.chips;
    }
}

TEST(ChatTurnTexts, DurationsAndTheWorkedForLine) {
    struct Case { double seconds; std::string duration, step; };
    // Seconds are rounded before they are split into minutes, so 59.5 becomes 60 and reads "1m
    // 0s", never "60s". Negative times count as zero. Minutes are not turned into hours. The two
    // functions differ only for times that round to zero.
    for (const auto& c : std::vector<Case>{
             {0.4, "a moment", "0s"}, {0.5, "1s", "1s"}, {-3, "a moment", "0s"}, {59.4, "59s", "59s"}, {59.5, "1m 0s", "1m 0s"},
             {61, "1m 1s", "1m 1s"}, {125, "2m 5s", "2m 5s"}, {7200, "120m 0s", "120m 0s"},
         }) {
        EXPECT_EQ(Turn::duration(c.seconds), c.duration) << c.seconds;
        EXPECT_EQ(Turn::stepSeconds(c.seconds), c.step) << c.seconds;
    }
    EXPECT_EQ(Turn::workedFor(90, true), "Working for 1m 30s");
    EXPECT_EQ(Turn::workedFor(0.2, false), "Worked for a moment");
}

TEST(ChatTurnTexts, TheWholeReplyReplacesWhatStreamedOfIt) {
    struct Case { std::string live, whole, expected; };
    // The streamed text is trimmed for the test only: if the whole reply starts with it, the whole
    // reply is taken, otherwise the streamed text returns with its spaces. The prefix is matched
    // by characters, so a composed and a decomposed accent are equal, while a bare "e" does not
    // match an accented one.
    for (const auto& c : std::vector<Case>{
             {"", "Hello there", "Hello there"},
             {" \n ", "Hello there", "Hello there"},
             {"  Hello th", "Hello there", "Hello there"},
             {"  Other words ", "Hello there", "  Other words "},
             {"Hello", "", "Hello"},
             {"caf", "cafe\u0301", "cafe\u0301"},
             {"cafe", "cafe\u0301!", "cafe"},  // the accent belongs to the last letter
             {"caf\u00e9", "cafe\u0301!", "cafe\u0301!"},
             {"a\r", "a\r\nb", "a\r\nb"},  // trimmed to "a" first
         })
        EXPECT_EQ(Turn::live(c.live, c.whole), c.expected) << c.live;
}
