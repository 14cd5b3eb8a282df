/*
 * Checks how the output lines of Claude Code and Codex are turned into one shared set of agent
 * events. A reader is made for one program and fed a line at a time; each line gives zero or more
 * events, while the session id and whether the run has ended stay in the reader between lines.
 * Recorded turns are replayed and compared as whole events, and single odd lines are compared by
 * their descriptions. The summaries of tool results are checked on their own, without a reader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MorvaneKit/Local/LocalAgentEvents.h"

using namespace morvane;

namespace {

// Turns events into text so that the tables can list them as plain strings; the replayed turns
// compare the events themselves, with their JSON input and usage.
std::vector<std::string> described(LocalAgentEvents& reader, const std::string& line) {
    std::vector<std::string> out;
    for (const auto& event : reader.events(line)) out.push_back(event.description());
    return out;
}

// Every event of a recorded output, read line by line.
std::vector<AgentEvent> replay(LocalAgentEvents& reader, const std::string& fixture) {
    // A fixture that can't be opened gives no lines and so no events, which fails the caller's
    // comparison instead of passing unnoticed.
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/local-agents/" + fixture);
    std::vector<AgentEvent> out;
    // `getline` removes the line feed, so the reader gets bare lines, and it also yields a last
    // line that has none.
    for (std::string line; std::getline(in, line);)
        for (auto& event : reader.events(line)) out.push_back(std::move(event));
    return out;
}

}  // namespace

TEST(LocalAgentEvents, AClaudeCodeTurnBecomesTheAgentsEvents) {
    LocalAgentEvents reader(LocalAgentCLI::claudeCode);
    const auto events = replay(reader, "claude-turn.jsonl");
    // Streamed text comes first as a delta and then again whole as `assistantText`. A failed tool
    // call is an ordinary result with its error flag set, and the turn goes on after it.
    const std::vector<AgentEvent> expected{
        AgentEvent::thinkingDelta("Look first."),
        AgentEvent::textDelta("Let me look"),
        AgentEvent::assistantText("Let me look"),
        AgentEvent::toolCall("toolu_01", "snapshot", JSONValue::Object{}),
        AgentEvent::toolResult("toolu_01", "- tab: t1\n- title: \"Sign up\"", false),
        AgentEvent::toolCall("toolu_02", "Bash", *JSONValue::parse(R"({"command":"ls"})")),
        AgentEvent::toolResult("toolu_02", "No such tool available: Bash", true),
        AgentEvent::assistantText("The form is open."),
        AgentEvent::turnFinished("end_turn", *JSONValue::parse(R"({"input_tokens":1200,"output_tokens":80})")),
        AgentEvent::finished(),
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(reader.session(), "0b1c6e0e-5f0a-4c55-9a53-4f1f1c2a7d10");
    EXPECT_TRUE(reader.ended());
}

TEST(LocalAgentEvents, ClaudeCodeResultsAndServerTroubleAreReported) {
    struct Case {
        // One line of output, read without anything before it.
        std::string line;
        std::vector<std::string> events;
        // True just for the `result` rows: trouble reaching the tools gives a failure but does not
        // end the run.
        bool ended;
    };
    // A failure's text is the `result` if it isn't empty, then the strings in `errors`, then the
    // subtype: `["a",3,"b"]` gives "a b", skipping the number. "success" with `is_error` set is
    // still a failure. Only the server named "morvane" matters, and its tools lose their
    // `mcp__morvane__` prefix, so `mcp__morvane__click` becomes `click`. Lines that are cut off,
    // empty or of another shape give nothing.
    for (const auto& c : std::vector<Case>{
             {R"({"type":"result","subtype":"success"})", {"turnFinished(end_turn)", "finished"}, true},
             {R"({"type":"result","subtype":"success","is_error":true,"result":"Credit balance is too low"})",
              {"failed(Credit balance is too low)", "finished"}, true},
             {R"({"type":"result","subtype":"error_max_turns","result":"","errors":["a",3,"b"]})", {"failed(a b)", "finished"}, true},
             {R"({"type":"result","subtype":"error_during_execution","result":""})",
              {"failed(Claude Code stopped (error_during_execution).)", "finished"}, true},
             {R"({"type":"result"})", {"failed(Claude Code stopped (error).)", "finished"}, true},
             {R"({"type":"system","subtype":"init","mcp_servers":[{"name":"other","status":"failed"},{"name":"morvane","status":"failed"}]})",
              {"failed(Claude Code couldn't reach Morvane's tools (failed).)"}, false},
             {R"({"type":"system","subtype":"init","mcp_servers":[{"name":"morvane","status":"connected"}]})", {}, false},
             {R"({"type":"system","subtype":"init","mcp_servers":{"name":"morvane","status":"failed"}})", {}, false},
             {R"({"type":"assistant","message":{"content":[{"type":"text","text":""},7,{"type":"tool_use","name":"mcp__morvane__click"}]}})",
              {"toolCall(, click)"}, false},
             {R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta"}}})", {"textDelta()"}, false},
             {R"({"type":"stream_event","event":{"type":"content_block_start"}})", {}, false},
             {R"({"type":"assistant","message":{"content":[{"type":"te)", {}, false},  // cut off
             {"", {}, false},
             {"{}", {}, false},
             {"[1]", {}, false},
         }) {
        // A new reader for each row keeps a session or an ended run from carrying over to the
        // next.
        LocalAgentEvents reader(LocalAgentCLI::claudeCode);
        EXPECT_EQ(described(reader, c.line), c.events) << c.line;
        EXPECT_EQ(reader.ended(), c.ended) << c.line;
    }
}

TEST(LocalAgentEvents, ACodexTurnGivesOneCallPerToolAndItsResult) {
    LocalAgentEvents reader(LocalAgentCLI::codex);
    const auto events = replay(reader, "codex-turn.jsonl");
    const std::vector<AgentEvent> expected{
        AgentEvent::toolCall("item_1", "snapshot", JSONValue::Object{}),
        AgentEvent::toolResult("item_1", "- tab: t1", false),
        AgentEvent::toolCall("item_2", "act", *JSONValue::parse(R"({"actions":[{"ref":"e9","type":"click"}]})")),
        AgentEvent::toolResult("item_2", "tool call failed: the ref e9 is gone", true),
        AgentEvent::assistantText("I clicked nothing."),
        AgentEvent::turnFinished("end_turn", *JSONValue::parse(R"({"cached_input_tokens":0,"input_tokens":2400,"output_tokens":52})")),
        AgentEvent::finished(),
    };
    // Each tool has one call followed by one result under the same item id, which is how the two
    // are matched.
    EXPECT_EQ(events, expected);
    EXPECT_EQ(reader.session(), "0199a213-81c0-7800-8aa1-bbab2a035a53");

    // A thread without an id forgets the one seen before; a failed turn ends the run.
    EXPECT_TRUE(described(reader, R"({"type":"thread.started"})").empty());
    EXPECT_EQ(reader.session(), std::nullopt);
    // Without an error message in the line, a fixed text takes its place.
    EXPECT_EQ(described(reader, R"({"type":"turn.failed"})"), (std::vector<std::string>{"failed(Codex stopped.)", "finished"}));
    // All 500 characters must come through: an error message is not cut to the 160 characters that
    // summaries keep.
    const std::string long500(500, 'x');
    // This item was never announced as started, so other events may come before its result; only
    // the last one is checked.
    EXPECT_EQ(described(reader, R"({"type":"item.completed","item":{"id":"i","type":"mcp_tool_call","status":"failed","error":{"message":")" +
                                    long500 + R"("}}})")
                  .back(),
              "toolResult(i, error: " + long500 + ")");
}

TEST(LocalAgentEvents, SummariesPreferTheFirstImageOrTextAndKeep160Characters) {
    struct Case {
        std::string content, summary;
    };
    const std::string text500(500, 'y');
    // The first image or text decides and the rest is ignored, so an image followed by "after"
    // gives "[screenshot]". Entries of other kinds, like the 7, are passed over. Content may also
    // be a bare string, cut at the same length: 500 characters become 160. Content with neither
    // gives an empty summary.
    for (const auto& c : std::vector<Case>{
             {R"([{"type":"image","source":{}},{"type":"text","text":"after"}])", "[screenshot]"},
             {R"([7,{"type":"text","text":"first"},{"type":"image"}])", "first"},
             {"\"" + text500 + "\"", std::string(160, 'y')},
             {R"([{"type":"text","text":")" + text500 + R"("}])", std::string(160, 'y')},
             {R"([{"type":"other"}])", ""},
             {"42", ""},
         }) {
        auto value = JSONValue::parse(c.content);
        // Stops the test before the line below dereferences a value that didn't parse.
        ASSERT_TRUE(value) << c.content;
        EXPECT_EQ(LocalAgentEvents::summary(&*value), c.summary) << c.content;
    }
    // A null pointer stands for a result without content.
    EXPECT_EQ(LocalAgentEvents::summary(nullptr), "");
}
