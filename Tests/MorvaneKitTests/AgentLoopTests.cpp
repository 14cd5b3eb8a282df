/*
 * Runs an AgentLoop against a scripted model and a fake set of tools, then checks three records of
 * what happened: the events it emitted, the requests the model received and the message history it
 * kept. Harness wires these parts together; a typical test queues steps on the backend, starts a
 * run, waits for its handle to finish and reads the records. Steps leave the script from the
 * front, one per request, so their order in a test is the order of the conversation. Tests that
 * cancel or overlap runs first wait on a flag showing that the loop is suspended where they need
 * it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "MorvaneKit/Agent/AgentLoop.h"
#include "MorvaneKit/Agent/AgentPrompts.h"
#include "MorvaneKit/Agent/ToolExecutor.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono_literals;
using morvane::test::runUntil;

namespace {

JSONValue text(std::string t) { return JSONValue::object({{"type", "text"}, {"text", std::move(t)}}); }
// The input defaults to an empty object because the loop's own check refuses an input that is no
// object.
JSONValue toolUse(std::string id, std::string name, JSONValue input = JSONValue::Object{}) {
    return JSONValue::object({{"type", "tool_use"}, {"id", std::move(id)}, {"name", std::move(name)}, {"input", std::move(input)}});
}
JSONValue toolDefinition(std::string name) {
    return JSONValue::object({{"name", std::move(name)},
                              {"description", "A tool."},
                              {"input_schema", JSONValue::object({{"type", "object"}})}});
}

// The stop reason is not derived from the content, so the scripts pass "tool_use" themselves when
// a reply holds tool calls. Usage is fixed, which lets a test compare it with what a TurnFinished
// event carries.
ModelResponse reply(std::vector<JSONValue> content, std::string stopReason = "end_turn") {
    ModelResponse r;
    r.content = std::move(content);
    r.stopReason = std::move(stopReason);
    r.usage = TokenUsage{10, 2, 0, 5};
    return r;
}

// One answer of the scripted model: deltas streamed first, then a reply, an error, or a wait
// that only a cancellation ends.
struct Step {
    // The defaults let a test write {{}, reply(...)} for a plain answer, {{}, std::nullopt, error}
    // for a failure, and a fourth value of true for a wait. A step that neither waits nor fails
    // must have a response, because complete() then dereferences it.
    Step(std::vector<StreamDelta> d, std::optional<ModelResponse> r, std::optional<ClaudeError> e = std::nullopt,
         bool h = false)
        : deltas(std::move(d)), response(std::move(r)), error(std::move(e)), hang(h) {}
    std::vector<StreamDelta> deltas;
    std::optional<ModelResponse> response;
    std::optional<ClaudeError> error;
    // complete() looks at this first, then at error, then at response, so a hanging step ignores
    // the other two.
    bool hang = false;
};

class ScriptedBackend : public ModelBackend {
public:
    std::deque<Step> script;
    // Holds the requests as they stood when sent, so a test can look at an early one after the
    // history has grown. A request is recorded even if the script has run out.
    std::vector<TurnRequest> requests;
    bool vision = true;
    // True while complete() sleeps in a hanging step. Tests poll it to know when the run can be
    // cancelled in the middle of a reply.
    bool hanging = false;

    bool supportsVision(std::string_view) const override { return vision; }

    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override {
        requests.push_back(std::move(request));
        if (script.empty()) co_return std::unexpected(ClaudeError::unsupported("The script ran out."));
        // The step leaves the queue before any wait, so the script can be extended while this one
        // hangs.
        Step step = std::move(script.front());
        script.pop_front();
        // Deltas go out before the error is looked at, so a step can stream "Half" and then fail,
        // like a connection lost midway.
        for (const auto& d : step.deltas) onDelta(d);
        if (step.hang) {
            hanging = true;
            // Both ways out of the sleep lead to the same cancelled error, so its result is not
            // examined.
            auto slept = co_await sleepFor(1h);
            hanging = false;
            co_return std::unexpected(ClaudeError::cancelled());
        }
        if (step.error) co_return std::unexpected(*step.error);
        co_return *step.response;
    }
};

// Tools by name: "snapshot" answers at once, "hang" waits until cancelled, "throw" throws,
// "approve" grants two steps, "ask_user" answers after a while.
class FakeExecutor : public ToolExecutor {
public:
    using ToolExecutor::execute;
    struct Call {
        std::string id, name;
        JSONValue input;
    };
    // Filled on entry, before the tool acts, so calls that throw or get cancelled are included. A
    // call the loop refuses or skips does not appear.
    std::vector<Call> calls;
    int runsStarted = 0;
    int summaries = 0;
    bool hanging = false;
    bool sawCancel = false;
    // How long the pretended user takes to answer. A value above the tool deadline shows whether
    // that deadline applies to ask_user.
    std::chrono::milliseconds askDelay = 0ms;

    // The version without an id forwards with an empty one, so both overloads share the recording
    // and the behaviour below.
    Task<ToolOutput> execute(std::string name, JSONValue input) override {
        auto call = execute("", std::move(name), std::move(input));
        co_return co_await std::move(call);
    }
    Task<ToolOutput> execute(std::string id, std::string name, JSONValue input) override {
        // Id and name are copied rather than moved: the branches below still compare the name, and
        // the last line puts the id in its text.
        calls.push_back({id, name, input});
        if (name == "hang") {
            hanging = true;
            auto slept = co_await sleepFor(1h);
            hanging = false;
            // Set when the sleep ended in a cancellation, which tells a tool the loop really
            // cancelled from one it merely stopped waiting for. The text returned afterwards is
            // not what the tests expect to see reported; the deadline or stop message takes its
            // place.
            sawCancel = !slept && slept.error().isCancelled();
            co_return ToolOutput::text("woke up");
        }
        if (name == "throw") throw std::runtime_error("the page went away");
        if (name == "approve") {
            auto out = ToolOutput::text("User APPROVED all 1.");
            // The grant is one step: under a limit of 1, this call uses the first step and lifts
            // the limit to 2.
            out.grantsSteps = 1;
            co_return out;
        }
        if (name == "ask_user") {
            auto slept = co_await sleepFor(askDelay);
            // A sleep that runs its course gives "Blue" without an error. A cancelled one gives
            // "cancelled" marked as an error, so a question cut short would show in the result.
            co_return ToolOutput::text(slept ? "Blue" : "cancelled", !slept);
        }
        if (name == "screenshot") co_return ToolOutput::image("AAAA", std::string("The page"));
        // The id in the text tells apart the results of two calls to the same tool, and shows that
        // each result went to the right call.
        co_return ToolOutput::text("Result of " + id);
    }
    // The loop wraps this text in a browser_state element and adds it to what it sends. A test may
    // replace it before the run starts.
    std::string summary = "Active tab: t1\nTabs in this window:\n- t1 Example https://example.com";
    Task<std::string> environmentSummary() override {
        ++summaries;
        co_return summary;
    }
    // The count lets a test show that a run refused because another is going stops before it
    // reaches the executor.
    Task<void> runStarted() override {
        ++runsStarted;
        co_return;
    }
};

// Roles alternate from the user on, and every tool call is answered, in order, at the start
// of the message that follows it.
::testing::AssertionResult wellFormed(const std::vector<JSONValue>& messages) {
    // With calls a and b in message 1, message 2 must begin with a result for a and then one for
    // b; blocks after those are not checked. An empty history passes, and so does one that ends in
    // an assistant message without calls.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        auto role = messages[i]["role"].stringValue();
        std::string expected = i % 2 == 0 ? "user" : "assistant";
        if (!role || *role != expected) return ::testing::AssertionFailure() << "message " << i << " is not " << expected;
        if (expected != "assistant") continue;
        std::vector<std::string> ids;
        // The dereferences here expect the content to be an array whose blocks have a type and,
        // for calls, an id.
        for (const auto& b : *messages[i]["content"]->arrayValue())
            if (*b["type"].stringValue() == "tool_use") ids.push_back(*b["id"].stringValue());
        if (ids.empty()) continue;
        if (i + 1 >= messages.size()) return ::testing::AssertionFailure() << "tool calls of message " << i << " have no results";
        const auto& next = *messages[i + 1]["content"]->arrayValue();
        for (std::size_t k = 0; k < ids.size(); ++k) {
            // The size comparison comes first, so a message with too few blocks fails here instead
            // of being read past its end.
            if (k >= next.size() || *next[k]["type"].stringValue() != "tool_result" ||
                *next[k]["tool_use_id"].stringValue() != ids[k])
                return ::testing::AssertionFailure() << "call " << ids[k] << " of message " << i << " is not answered in place";
        }
    }
    return ::testing::AssertionSuccess();
}

// Gives one short string per event, such as "toolCall(a, snapshot)", so a whole run can be
// compared as a list and a mismatch is easy to read.
std::vector<std::string> descriptions(const std::vector<AgentEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.description());
    return out;
}

// The callbacks capture this, so a Harness must stay in place and outlive the runs it started. It
// can carry several runs in turn: the loop keeps the history between them.
struct Harness {
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    std::shared_ptr<FakeExecutor> executor = std::make_shared<FakeExecutor>();
    std::shared_ptr<AgentLoop> loop;
    std::vector<AgentEvent> events;
    std::vector<JSONValue> handedBack;
    TaskHandle handle;

    explicit Harness(AgentLoopSettings settings = defaults(), std::vector<JSONValue> history = {}) {
        loop = std::make_shared<AgentLoop>(backend, executor, std::move(settings), std::move(history));
        // A later list replaces the earlier one, so tests can compare the last one handed over
        // with loop->messages().
        loop->onMessages([this](const std::vector<JSONValue>& m) { handedBack = m; });
    }

    static AgentLoopSettings defaults() {
        AgentLoopSettings s;
        s.model = "test-model";
        // The names match the branches in FakeExecutor; snapshot and find take its last line. A
        // name left out here, such as paste_rows, counts as unknown to the loop.
        for (auto name : {"snapshot", "find", "hang", "throw", "approve", "ask_user", "screenshot"})
            s.tools.push_back(toolDefinition(name));
        // One millisecond keeps the waits between retries short enough for a test.
        s.retryUnit = 1ms;
        return s;
    }

    void start(std::string message, std::optional<std::string> context = std::nullopt) {
        // Cleared so that checks after a second run see the events of that run alone.
        events.clear();
        auto emit = [this](const AgentEvent& e) { events.push_back(e); };
        handle = spawn(loop->run(std::move(message), std::move(context), "", "", emit));
    }
    // The default of a minute is far below the hour that a hanging step or tool sleeps, so a
    // cancellation that gets lost fails the test instead of passing late.
    bool finish(std::chrono::milliseconds timeout = 60s) {
        return runUntil([&] { return handle.isFinished(); }, timeout);
    }
    bool ran(std::string message) {
        start(std::move(message));
        return finish();
    }
    // Picks the events of one kind out of the record, in the order they came. It can be called
    // during a run too: a retry test polls it until a Retrying event turns up.
    template <class Case>
    std::vector<Case> all() const {
        std::vector<Case> out;
        for (const auto& e : events)
            if (auto c = e.as<Case>()) out.push_back(*c);
        return out;
    }
};

TEST(AgentLoop, ReportsAReplyWithTwoToolCallsInOrderAndSendsTheResultsBack) {
    Harness h;
    // The text comes twice: in two streamed pieces, "Let me " and "look.", and joined in the full
    // reply. The loop is expected to report the pieces as they arrive and then the whole as one
    // assistantText.
    h.backend->script.push_back({{StreamDelta::thinkingPiece("Hmm."), StreamDelta::textPiece("Let me "),
                                  StreamDelta::textPiece("look.")},
                                 reply({text("Let me look."), toolUse("a", "snapshot"),
                                        toolUse("b", "find", JSONValue::object({{"role", "button"}}))},
                                       "tool_use")});
    h.backend->script.push_back({{}, reply({text("Done.")})});
    h.loop->update("Skills: guides.");
    h.start("Find the button", "Current tab: \"Example\" https://example.com");
    ASSERT_TRUE(h.finish());

    // The turn is reported as finished before its tools run, and the result of a comes before the
    // call of b, so the tools run one after the other. "turnFinished" comes once per model reply,
    // "finished" once at the end of the run.
    EXPECT_EQ(descriptions(h.events), (std::vector<std::string>{
                                          "userMessage(Find the button)",
                                          "thinkingDelta(Hmm.)",
                                          "textDelta(Let me )",
                                          "textDelta(look.)",
                                          "assistantText(Let me look.)",
                                          "turnFinished(tool_use)",
                                          "toolCall(a, snapshot)",
                                          "toolResult(a, Result of a)",
                                          "toolCall(b, find)",
                                          "toolResult(b, Result of b)",
                                          "assistantText(Done.)",
                                          "turnFinished(end_turn)",
                                          "finished",
                                      }));
    EXPECT_EQ(h.all<AgentEvent::TurnFinished>()[0].usage, TokenUsage({10, 2, 0, 5}).json());
    EXPECT_EQ(h.all<AgentEvent::ToolCall>()[1].input, JSONValue::object({{"role", "button"}}));

    ASSERT_EQ(h.executor->calls.size(), 2u);
    EXPECT_EQ(h.executor->calls[0].id, "a");
    EXPECT_EQ(h.executor->calls[1].id, "b");
    EXPECT_EQ(h.executor->runsStarted, 1);

    // The first request: the message parts in order, the skills in the system text.
    ASSERT_EQ(h.backend->requests.size(), 2u);
    const auto& first = h.backend->requests[0];
    // defaults() sets no system prompt, so the browsing prompt comes from the settings' own
    // default. The text given to update() follows it after a blank line.
    EXPECT_EQ(first.system, std::string(AgentPrompts::browsing) + "\n\nSkills: guides.");
    EXPECT_EQ(first.model, "test-model");
    ASSERT_EQ(first.messages.size(), 1u);
    const auto& parts = *first.messages[0]["content"]->arrayValue();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(*parts[0]["text"].stringValue(), "Find the button");
    EXPECT_EQ(*parts[1]["text"].stringValue(), "<context>\nCurrent tab: \"Example\" https://example.com\n</context>");
    EXPECT_EQ(*parts[2]["text"].stringValue(),
              "<browser_state>\nActive tab: t1\nTabs in this window:\n- t1 Example https://example.com\n</browser_state>");

    // The second: the reply, then one message of both results and the browser state.
    const auto& second = h.backend->requests[1].messages;
    ASSERT_EQ(second.size(), 3u);
    const auto& results = *second[2]["content"]->arrayValue();
    ASSERT_EQ(results.size(), 3u);
    // The block is compared whole, which pins that a successful result carries is_error as false
    // rather than leaving it out.
    EXPECT_EQ(results[0], JSONValue::object({{"type", "tool_result"},
                                             {"tool_use_id", "a"},
                                             {"content", JSONValue::array({text("Result of a")})},
                                             {"is_error", false}}));
    EXPECT_EQ(*results[1]["tool_use_id"].stringValue(), "b");
    EXPECT_TRUE(results[2]["text"].stringValue()->starts_with("<browser_state>\n"));

    // Four messages: the user's, the reply with the calls, the results and the final answer. The
    // second request held three because the answer came after it.
    EXPECT_EQ(h.handedBack.size(), 4u);
    EXPECT_EQ(h.handedBack, h.loop->messages());
    EXPECT_TRUE(wellFormed(h.loop->messages()));
}

// A tab's title is the page's words: a card number in it reads as dots in the state of every turn;
// an id in an address that the card check passes stays as it is.
TEST(AgentLoop, TheBrowserStateShowsNoCardNumberOfATitle) {
    Harness h;
    // Both digit runs have a Luhn sum ending in 0 (50 for the card number, 80 for the id), so a
    // checksum alone could not tell them apart. The id has to survive because of where it stands.
    h.executor->summary = "Active tab: t1 \"Paying with 4000 0566 5566 5556\" https://pay.test/?post=1873456789012345670";
    h.backend->script.push_back({{}, reply({toolUse("a", "snapshot")}, "tool_use")});
    h.backend->script.push_back({{}, reply({text("Done.")})});
    ASSERT_TRUE(h.ran("Pay"));
    ASSERT_EQ(h.backend->requests.size(), 2u);
    std::vector<std::string> states;
    // The state is taken from the last message of each request: the user's own message in the
    // first, the message with the tool result in the second.
    for (const auto& request : h.backend->requests)
        for (const auto& part : *request.messages.back()["content"]->arrayValue())
            if (auto words = part["text"].stringValue(); words && words->starts_with("<browser_state>")) states.push_back(*words);
    ASSERT_EQ(states.size(), 2u);
    // The sixteen digits and their three spaces become eight dots, while the rest of the title and
    // the address stay unchanged.
    for (const std::string& state : states)
        EXPECT_EQ(state, "<browser_state>\nActive tab: t1 \"Paying with \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\" "
                         "https://pay.test/?post=1873456789012345670\n</browser_state>");
}

TEST(AgentLoop, LeavesTheScreenshotToolOutWhenTheModelCannotSeeOrScreenshotsAreOff) {
    struct Case {
        bool vision, send;
        std::optional<std::string_view> note;
    };
    // The note is what the system text should end with, or nothing when the tool is offered. In
    // the last case both reasons apply, and the note about vision wins over the one about the
    // setting.
    for (const auto& c : std::vector<Case>{{true, true, std::nullopt},
                                           {false, true, AgentPrompts::noVisionNote},
                                           {true, false, AgentPrompts::screenshotsOffNote},
                                           {false, false, AgentPrompts::noVisionNote}}) {
        auto settings = Harness::defaults();
        settings.sendScreenshots = c.send;
        settings.systemPrompt = "Prompt";
        Harness h(settings);
        // Set after the loop is built, so these cases hold only if the loop asks the backend when
        // it makes the request, not in its constructor.
        h.backend->vision = c.vision;
        h.loop->update("Skill lines");
        // The request is made without a run, so the script can stay empty.
        TurnRequest request = h.loop->makeRequest();
        bool offered = false;
        for (const auto& t : request.tools) offered = offered || *t["name"].stringValue() == "screenshot";
        EXPECT_EQ(offered, !c.note) << c.vision << c.send;
        // defaults() lists seven tools, so six are left when a note takes the place of the
        // screenshot tool.
        EXPECT_EQ(request.tools.size(), settings.tools.size() - (c.note ? 1 : 0));
        std::string expected = "Prompt\n\nSkill lines";
        if (c.note) expected += "\n\n" + std::string(*c.note);
        EXPECT_EQ(request.system, expected);
    }
}

TEST(AgentLoop, CutsOffAToolPastItsDeadlineButLetsToolsThatWaitForTheUserRun) {
    auto settings = Harness::defaults();
    settings.toolDeadline = 1s;
    Harness h(settings);
    // The answer takes 1300ms against a deadline of 1s, so ask_user would be cut off like hang if
    // the deadline applied to it.
    h.executor->askDelay = 1300ms;
    h.backend->script.push_back({{}, reply({toolUse("a", "hang"), toolUse("b", "ask_user")}, "tool_use")});
    h.backend->script.push_back({{}, reply({text("Gave up on it.")})});
    ASSERT_TRUE(h.ran("Go"));

    auto results = h.all<AgentEvent::ToolResult>();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (AgentEvent::ToolResult{"a",
                                                  "hang did not finish within 1s. The page may be stuck; take a "
                                                  "snapshot or try another approach.",
                                                  true}));
    EXPECT_TRUE(h.executor->sawCancel);
    EXPECT_EQ(results[1], (AgentEvent::ToolResult{"b", "Blue", false}));
    // To the model a cut-off tool is an ordinary error result. The run goes on to the second reply
    // and ends without a Failed event.
    EXPECT_TRUE(h.events.back().is<AgentEvent::Finished>());
    EXPECT_TRUE(h.all<AgentEvent::Failed>().empty());
}

TEST(AgentLoop, TurnsFailingAndRefusedCallsIntoErrorResultsAndCarriesOn) {
    auto settings = Harness::defaults();
    // The check returns the error text for a refused call, or nothing to let it through. Here it
    // stops find without a role, so b never runs while a and c do.
    settings.check = [](std::string_view name, const JSONValue& input) -> std::optional<std::string> {
        if (name == "find" && !input["role"]) return "find needs a role.";
        return std::nullopt;
    };
    Harness h(settings);
    h.backend->script.push_back({{}, reply({toolUse("a", "throw"), toolUse("b", "find"), toolUse("c", "snapshot")}, "tool_use")});
    h.backend->script.push_back({{}, reply({text("Worked around it.")})});
    ASSERT_TRUE(h.ran("Go"));

    auto results = h.all<AgentEvent::ToolResult>();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].summary,
              "throw failed: the page went away. Take a snapshot to see where things stand, or try another approach.");
    EXPECT_TRUE(results[0].isError);
    EXPECT_EQ(results[1], (AgentEvent::ToolResult{"b", "find needs a role.", true}));
    EXPECT_EQ(results[2], (AgentEvent::ToolResult{"c", "Result of c", false}));
    // The refused call never reached the executor.
    ASSERT_EQ(h.executor->calls.size(), 2u);
    // Index 1 is the third call, c: the throwing call was recorded at index 0 and the refused one
    // not at all.
    EXPECT_EQ(h.executor->calls[1].name, "snapshot");
    EXPECT_EQ(h.all<AgentEvent::AssistantText>().back().text, "Worked around it.");
    EXPECT_TRUE(wellFormed(h.loop->messages()));

    // Without a check of its own, the loop refuses tools it did not offer and inputs that are no object.
    Harness plain;
    // Two different refusals: paste_rows is not among the offered tools, while snapshot is, but
    // its input is an array.
    plain.backend->script.push_back(
        {{}, reply({toolUse("x", "paste_rows"), toolUse("y", "snapshot", JSONValue::array())}, "tool_use")});
    plain.backend->script.push_back({{}, reply({text("Ok.")})});
    ASSERT_TRUE(plain.ran("Go"));
    auto refused = plain.all<AgentEvent::ToolResult>();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0], (AgentEvent::ToolResult{"x", "Unknown tool paste_rows.", true}));
    EXPECT_EQ(refused[1], (AgentEvent::ToolResult{"y", "Tool input must be an object.", true}));
    EXPECT_TRUE(plain.executor->calls.empty());
}

TEST(AgentLoop, RetriesATransientFailureThenCarriesOn) {
    Harness h;
    auto lost = ClaudeError::network(ClaudeError::Transport::connectionLost);
    // The text streamed before the failure gives the loop partial output that must not end up in
    // the history.
    h.backend->script.push_back({{StreamDelta::textPiece("Half")}, std::nullopt, lost});
    h.backend->script.push_back({{}, std::nullopt, ClaudeError::http(529, "{\"error\":{\"type\":\"overloaded_error\"}}")});
    h.backend->script.push_back({{}, reply({text("Here.")})});
    ASSERT_TRUE(h.ran("Go"));

    auto retries = h.all<AgentEvent::Retrying>();
    ASSERT_EQ(retries.size(), 2u);
    // The first event reads as attempt 1 of 3 with the error's own message as the reason. The
    // second failure in a row raises the attempt to 2.
    EXPECT_EQ(retries[0], (AgentEvent::Retrying{1, 3, lost.message()}));
    EXPECT_EQ(retries[1].attempt, 2);
    EXPECT_EQ(retries[1].of, 3);
    EXPECT_EQ(h.backend->requests.size(), 3u);
    // Equal messages in the first and third request show that neither "Half" nor the errors were
    // added to the conversation.
    EXPECT_EQ(h.backend->requests[0].messages, h.backend->requests[2].messages);
    EXPECT_EQ(h.all<AgentEvent::AssistantText>().back().text, "Here.");
    EXPECT_TRUE(h.all<AgentEvent::Failed>().empty());
    EXPECT_TRUE(h.events.back().is<AgentEvent::Finished>());
}

TEST(AgentLoop, RetryNowEndsTheWaitAtOnce) {
    auto settings = Harness::defaults();
    // With a unit of an hour the wait cannot run out during the test, so a second request shows
    // that retryNow() ended it.
    settings.retryUnit = 1h;
    Harness h(settings);
    h.backend->script.push_back({{}, std::nullopt, ClaudeError::network(ClaudeError::Transport::offline)});
    h.backend->script.push_back({{}, reply({text("Back.")})});
    h.start("Go");
    // The event announces the wait. The single request counted below shows that the retry has not
    // gone out yet.
    ASSERT_TRUE(runUntil([&] { return !h.all<AgentEvent::Retrying>().empty(); }));
    EXPECT_EQ(h.all<AgentEvent::Retrying>()[0].reason, "The Internet connection appears to be offline.");
    EXPECT_EQ(h.backend->requests.size(), 1u);
    h.loop->retryNow();
    ASSERT_TRUE(h.finish());
    EXPECT_EQ(h.backend->requests.size(), 2u);
    EXPECT_EQ(h.all<AgentEvent::AssistantText>().back().text, "Back.");
}

TEST(AgentLoop, GivesUpAfterThreeRetriesAndAtOnceOnALastingFailure) {
    struct Case {
        ClaudeError error;
        std::size_t calls, retries;
    };
    // A timeout is retried, so one first call and three retries make 4. A 401 counts as lasting,
    // which gives 1 call and no retry.
    for (const auto& c : std::vector<Case>{
             {ClaudeError::network(ClaudeError::Transport::timedOut), 4, 3},
             {ClaudeError::http(401, "{\"error\":{\"message\":\"invalid x-api-key\"}}"), 1, 0},
         }) {
        Harness h;
        // Four errors cover the longer case; with the 401, three of them stay unused.
        for (int i = 0; i < 4; ++i) h.backend->script.push_back({{}, std::nullopt, c.error});
        ASSERT_TRUE(h.ran("Go"));
        EXPECT_EQ(h.backend->requests.size(), c.calls) << c.error.message();
        auto retries = h.all<AgentEvent::Retrying>();
        ASSERT_EQ(retries.size(), c.retries);
        for (std::size_t i = 0; i < retries.size(); ++i) EXPECT_EQ(retries[i].attempt, std::int64_t(i + 1));
        // Guards the index below: size() is unsigned, so size() - 2 would wrap around with fewer
        // than two events.
        ASSERT_GE(h.events.size(), 2u);
        EXPECT_EQ(h.events[h.events.size() - 2], AgentEvent::failed(c.error.message()));
        EXPECT_TRUE(h.events.back().is<AgentEvent::Finished>());
        EXPECT_TRUE(wellFormed(h.loop->messages()));
    }
}

TEST(AgentLoop, StopsWhenTheStepBudgetIsSpentAndGrantsRaiseIt) {
    auto settings = Harness::defaults();
    // A step is one tool call. Call a uses the single step but its grant lifts the limit to 2, b
    // uses the second, and c finds none left, so the run stops with two steps done.
    settings.stepLimit = 1;
    Harness h(settings);
    h.backend->script.push_back({{}, reply({toolUse("a", "approve")}, "tool_use")});
    h.backend->script.push_back({{}, reply({toolUse("b", "snapshot"), toolUse("c", "snapshot")}, "tool_use")});
    // Left in the script when the first run stops, and served at the end of the second.
    h.backend->script.push_back({{}, reply({text("Never asked.")})});
    ASSERT_TRUE(h.ran("Do many things"));

    EXPECT_EQ(h.executor->calls.size(), 2u);
    auto calls = h.all<AgentEvent::ToolCall>();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].id, "b");
    ASSERT_GE(h.events.size(), 2u);
    EXPECT_EQ(h.events[h.events.size() - 2], AgentEvent::failed("Stopped after 2 steps."));
    EXPECT_TRUE(h.events.back().is<AgentEvent::Finished>());
    EXPECT_EQ(h.backend->requests.size(), 2u);
    EXPECT_EQ(h.loop->stepsDone(), 2);

    // The call left out is answered in the history, so "continue" can pick up from here.
    const auto& messages = h.loop->messages();
    EXPECT_TRUE(wellFormed(messages));
    const auto& last = *messages.back()["content"]->arrayValue();
    // Two blocks, one per call: b has its real result and c an error, with no browser state after
    // them.
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(*last[1]["tool_use_id"].stringValue(), "c");
    EXPECT_EQ(last[1]["is_error"].boolValue(), true);

    // The next run has a budget of its own.
    h.backend->script.push_front({{}, reply({toolUse("d", "snapshot")}, "tool_use")});
    ASSERT_TRUE(h.ran("Continue the task from where you stopped."));
    EXPECT_EQ(h.all<AgentEvent::ToolResult>().size(), 1u);
    EXPECT_EQ(h.all<AgentEvent::AssistantText>().back().text, "Never asked.");
    EXPECT_TRUE(wellFormed(h.loop->messages()));
}

TEST(AgentLoop, AddsSteeringToTheNextMessageToTheModel) {
    Harness h;
    h.backend->script.push_back({{}, reply({toolUse("a", "snapshot")}, "tool_use")});
    h.backend->script.push_back({{StreamDelta::textPiece("Almost")}, reply({text("Done.")})});
    h.backend->script.push_back({{}, reply({text("Done, in blue.")})});
    h.loop->onMessages([](const std::vector<JSONValue>&) {});
    // Steering from inside the event handler fixes the moment it arrives: once when the tool call
    // is reported, and once while the second reply is still streaming.
    auto emit = [&](const AgentEvent& e) {
        h.events.push_back(e);
        if (e.is<AgentEvent::ToolCall>()) h.loop->steer("Only the first page");
        if (e.is<AgentEvent::TextDelta>()) h.loop->steer("Make it blue");
    };
    h.handle = spawn(h.loop->run("Go", std::nullopt, "", "", emit));
    ASSERT_TRUE(h.finish());

    ASSERT_EQ(h.backend->requests.size(), 3u);
    const auto& afterTool = *h.backend->requests[1].messages.back()["content"]->arrayValue();
    // The tool result has to come first, as wellFormed demands. The browser state follows, and the
    // steering goes last with a "[user] " prefix.
    ASSERT_EQ(afterTool.size(), 3u);
    EXPECT_EQ(*afterTool[0]["type"].stringValue(), "tool_result");
    EXPECT_TRUE(afterTool[1]["text"].stringValue()->starts_with("<browser_state>"));
    EXPECT_EQ(*afterTool[2]["text"].stringValue(), "[user] Only the first page");
    // Steering that came while the model answered makes it go on rather than being lost.
    const auto& afterAnswer = h.backend->requests[2].messages;
    // The second reply has no tool calls and would otherwise have ended the run. The steering
    // forms a user message by itself, without a browser state, and leads to a third request.
    EXPECT_EQ(afterAnswer.back(), JSONValue::object({{"role", "user"}, {"content", JSONValue::array({text("[user] Make it blue")})}}));
    EXPECT_EQ(h.all<AgentEvent::AssistantText>().back().text, "Done, in blue.");
    EXPECT_TRUE(wellFormed(h.loop->messages()));
}

TEST(AgentLoop, StopDuringStreamingLeavesAHistoryTheNextTurnCanSend) {
    Harness h;
    // With neither a response nor an error, this step streams "Part" and then hangs until it is
    // cancelled.
    h.backend->script.push_back({{StreamDelta::textPiece("Part")}, std::nullopt, std::nullopt, true});
    h.start("First");
    ASSERT_TRUE(runUntil([&] { return h.backend->hanging; }));
    h.handle.cancel();
    ASSERT_TRUE(h.finish());
    // A stop is reported as a failure and still followed by "finished". The streamed "Part" never
    // becomes an assistantText, as no full reply came.
    EXPECT_EQ(descriptions(h.events),
              (std::vector<std::string>{"userMessage(First)", "textDelta(Part)", "failed(Stopped.)", "finished"}));
    EXPECT_TRUE(wellFormed(h.loop->messages()));
    EXPECT_EQ(h.handedBack, h.loop->messages());

    h.backend->script.push_back({{}, reply({text("Second answer.")})});
    ASSERT_TRUE(h.ran("Second"));
    const auto& sent = h.backend->requests.back().messages;
    // No reply to "First" was kept, so "Second" joins the same user message. A message of its own
    // would put two user roles in a row.
    ASSERT_EQ(sent.size(), 1u);
    const auto& parts = *sent[0]["content"]->arrayValue();
    // Each of the two texts brings its own browser state, which makes four parts and puts "Second"
    // at index 2.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(*parts[0]["text"].stringValue(), "First");
    EXPECT_EQ(*parts[2]["text"].stringValue(), "Second");
    EXPECT_TRUE(wellFormed(h.loop->messages()));
}

TEST(AgentLoop, StopDuringAToolAnswersEveryCallOfTheReply) {
    Harness h;
    // Call b never starts because the stop comes during a. It still needs an answer in the
    // history, or the next request would carry an open call.
    h.backend->script.push_back({{}, reply({toolUse("a", "hang"), toolUse("b", "snapshot")}, "tool_use")});
    h.start("Go");
    ASSERT_TRUE(runUntil([&] { return h.executor->hanging; }));
    h.handle.cancel();
    ASSERT_TRUE(h.finish());

    EXPECT_TRUE(h.executor->sawCancel);
    EXPECT_EQ(h.executor->calls.size(), 1u);
    auto tail = descriptions(h.events);
    // Keeps the last four events. At least four must have been recorded, or the iterator would lie
    // before the start.
    tail.erase(tail.begin(), tail.end() - 4);
    // Call a gets a toolResult event with the stop text. Call b has no event at all; its answer
    // shows in the history alone.
    EXPECT_EQ(tail, (std::vector<std::string>{"toolCall(a, hang)", "toolResult(a, error: Stopped by the user.)",
                                              "failed(Stopped.)", "finished"}));
    const auto& messages = h.loop->messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(wellFormed(messages));
    EXPECT_EQ(h.handedBack, messages);

    h.backend->script.push_back({{}, reply({text("Fine.")})});
    ASSERT_TRUE(h.ran("Carry on"));
    const auto& sent = h.backend->requests.back().messages;
    // The count stays at three because the new text joins the message that holds the results, at
    // index 2 behind the answers to a and b.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(wellFormed(sent));
    EXPECT_EQ(*sent[2]["content"][2]["text"].stringValue(), "Carry on");
}

TEST(AgentLoop, ARunStartedWhileOneIsGoingFailsAtOnceAndChangesNothing) {
    Harness h;
    h.backend->script.push_back({{StreamDelta::textPiece("Part")}, std::nullopt, std::nullopt, true});
    h.backend->script.push_back({{}, reply({text("Third answer.")})});
    // These are declared ahead of the first run because its handler captures them by reference and
    // fills them when that run ends.
    std::vector<AgentEvent> third;
    TaskHandle thirdRun;
    // The run's last event frees the loop: a run started from its handler goes ahead.
    auto first = spawn(h.loop->run("First", std::nullopt, "", "", [&](const AgentEvent& e) {
        h.events.push_back(e);
        if (e.is<AgentEvent::Finished>())
            thirdRun = spawn(h.loop->run("Third", std::nullopt, "", "", [&](const AgentEvent& n) { third.push_back(n); }));
    }));
    ASSERT_TRUE(runUntil([&] { return h.backend->hanging; }));
    // This is a copy, so the later comparison is with the history as it was before the second run
    // was tried.
    auto before = h.loop->messages();

    std::vector<AgentEvent> refused;
    // The refusal goes to the handler of the second run, while the first keeps hanging
    // undisturbed. Neither "Second" nor its context may reach the history.
    auto second = spawn(h.loop->run("Second", "a tab", "", "", [&](const AgentEvent& e) { refused.push_back(e); }));
    ASSERT_TRUE(runUntil([&] { return second.isFinished(); }));
    EXPECT_TRUE(h.backend->hanging);
    EXPECT_EQ(descriptions(refused),
              (std::vector<std::string>{"failed(" + std::string(AgentLoop::busyText) + ")", "finished"}));
    EXPECT_EQ(h.loop->messages(), before);
    EXPECT_EQ(h.backend->requests.size(), 1u);
    EXPECT_EQ(h.executor->runsStarted, 1);

    first.cancel();
    // The first run is tested first: its handler sets thirdRun before that run ends, so by then
    // the handle stands for the third run.
    ASSERT_TRUE(runUntil([&] { return first.isFinished() && thirdRun.isFinished(); }));
    EXPECT_EQ(descriptions(h.events).back(), "finished");
    auto thirdEvents = descriptions(third);
    EXPECT_EQ(thirdEvents.front(), "userMessage(Third)");
    EXPECT_EQ(thirdEvents.back(), "finished");
    EXPECT_FALSE(h.loop->isRunning());
    // message() gives the reply in the form the history stores, so the whole last message is
    // compared and not just its text.
    EXPECT_EQ(h.loop->messages().back(), reply({text("Third answer.")}).message());
    EXPECT_TRUE(wellFormed(h.loop->messages()));
}

TEST(AgentLoop, AnswersCallsLeftOpenInAStoredHistory) {
    // The history ends with a call that has no result, a state wellFormed would reject.
    std::vector<JSONValue> history{
        JSONValue::object({{"role", "user"}, {"content", JSONValue::array({text("Earlier")})}}),
        JSONValue::object({{"role", "assistant"}, {"content", JSONValue::array({toolUse("old", "snapshot")})}}),
    };
    Harness h(Harness::defaults(), history);
    h.backend->script.push_back({{}, reply({text("Hello.")})});
    ASSERT_TRUE(h.ran("Again"));
    const auto& sent = h.backend->requests[0].messages;
    // The missing answer opens the new user message, ahead of the new text, so the history grows
    // by one message and not two.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(wellFormed(sent));
    // The innermost text is the one a tool gets when a run is stopped live, so a stored open call
    // reads like a stopped one.
    EXPECT_EQ(*sent[2]["content"][0]["content"][0]["text"].stringValue(), "Stopped by the user.");
}

TEST(AgentLoop, SummarisesToolResults) {
    std::string longText(500, 'x');
    struct Case {
        std::vector<JSONValue> content;
        std::string expected;
    };
    // An image gives a fixed label even when a caption follows it. Text is cut from 500 to 160
    // characters, an entry that is no block is passed over for the next, and no content gives an
    // empty string.
    for (const auto& c : std::vector<Case>{
             {ToolOutput::image("AAAA", std::string("caption")).content, "[screenshot]"},
             {{text(longText)}, std::string(160, 'x')},
             {{JSONValue("not a block"), text("second")}, "second"},
             {{}, ""},
         })
        EXPECT_EQ(AgentLoop::summary(c.content), c.expected);
}

}  // namespace
