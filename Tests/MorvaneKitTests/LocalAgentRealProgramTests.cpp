// One run of the real Claude Code program, installed from npm by the test set-up, against a
// loopback stand-in for the model service: the program reaches the browser's tools only
// through the chat's MCP endpoint, and its output becomes the agent's events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glib.h>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Local/LocalAgentProcess.h"
#include "MorvaneKit/Local/MCPHTTPListener.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Platform/PrivateFile.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::installPeer;
using test::runTask;

namespace {

// Stands in for the browser: it records the calls that reach it and answers with one fixed tab
// line. A test proves the whole path by finding that line in the agent's events and the call in
// ran.
struct Tabs : ToolExecutor {
    using ToolExecutor::execute;
    // An entry is the tool name, a space and the input as compact JSON, such as tabs
    // {"action":"list"}.
    std::vector<std::string> ran;
    Task<ToolOutput> execute(std::string name, JSONValue input) override {
        ran.push_back(name + " " + input.compactText());
        co_return ToolOutput::text("t1 \"Sign up\" http://127.0.0.1/form");
    }
    Task<std::string> environmentSummary() override { co_return "Active tab t1"; }
};

// Builds a server-sent events body: the type goes on the event line, the whole object on the data
// line, and the blank line ends the event. A value without a string type breaks the rule here,
// since the type is dereferenced unchecked.
std::string events(std::initializer_list<JSONValue> list) {
    std::string out;
    for (const auto& e : list) out += "event: " + *e["type"].stringValue() + "\ndata: " + e.compactText() + "\n\n";
    return out;
}

// The model's side of the conversation: ask for the tab list, then answer once it has it.
std::string reply(const JSONValue& request) {
    // The round is worked out from the request itself, so no state is kept between requests.
    bool hasResult = false;
    // Looks at the last message alone, which is where the program puts the result of the tool it
    // has just run. Content that is a plain string leaves hasResult false and so counts as the
    // first round. The messages array must have at least one entry, because the index is its size
    // less one.
    if (auto content = request["messages"][request["messages"]->arrayValue()->size() - 1]["content"]; content && content->isArray())
        for (const auto& block : *content->arrayValue()) hasResult = hasResult || (block["type"].stringValue() && *block["type"].stringValue() == "tool_result");
    // Both rounds open with this event. It echoes the model the request named, and its stop_reason
    // is null because the reason follows later, in message_delta.
    const JSONValue start = JSONValue::object(
        {{"type", "message_start"},
         {"message", JSONValue::object({{"id", "msg_1"}, {"type", "message"}, {"role", "assistant"}, {"model", *request["model"]},
                                        {"content", JSONValue::array()}, {"stop_reason", nullptr},
                                        {"usage", JSONValue::object({{"input_tokens", 5}, {"output_tokens", 1}})}})}});
    // The reason steers the program: tool_use makes it run the tool and ask again, while end_turn
    // lets it finish.
    const auto stop = [](const char* reason) {
        return JSONValue::object({{"type", "message_delta"}, {"delta", JSONValue::object({{"stop_reason", reason}})},
                                  {"usage", JSONValue::object({{"output_tokens", 4}})}});
    };
    // The tool's input starts as an empty object and arrives as JSON text in the delta. The name
    // carries the mcp__morvane__ prefix that Claude Code puts on an MCP server's tools, while the
    // test expects the bare name tabs further on.
    if (!hasResult)
        return events({start,
                       JSONValue::object({{"type", "content_block_start"}, {"index", 0},
                                          {"content_block", JSONValue::object({{"type", "tool_use"}, {"id", "toolu_x1"},
                                                                               {"name", "mcp__morvane__tabs"}, {"input", JSONValue::Object{}}})}}),
                       JSONValue::object({{"type", "content_block_delta"}, {"index", 0},
                                          {"delta", JSONValue::object({{"type", "input_json_delta"}, {"partial_json", R"({"action":"list"})"}})}}),
                       JSONValue::object({{"type", "content_block_stop"}, {"index", 0}}), stop("tool_use"),
                       JSONValue::object({{"type", "message_stop"}})});
    // The text block starts empty and one delta fills it, so the finished text is exactly the
    // sentence the test looks for.
    return events({start,
                   JSONValue::object({{"type", "content_block_start"}, {"index", 0},
                                      {"content_block", JSONValue::object({{"type", "text"}, {"text", ""}})}}),
                   JSONValue::object({{"type", "content_block_delta"}, {"index", 0},
                                      {"delta", JSONValue::object({{"type", "text_delta"}, {"text", "One tab is open."}})}}),
                   JSONValue::object({{"type", "content_block_stop"}, {"index", 0}}), stop("end_turn"),
                   JSONValue::object({{"type", "message_stop"}})});
}

// The same for Codex's responses stream: call the tab list, then answer.
std::string codexReply(const JSONValue& request) {
    // Unlike reply, this searches the whole input for a function_call_output, wherever it stands.
    // A request without an input array counts as the first round.
    bool hasOutput = false;
    if (const auto* input = request["input"] ? request["input"]->arrayValue() : nullptr)
        for (const auto& item : *input)
            hasOutput = hasOutput || (item["type"].stringValue() && *item["type"].stringValue() == "function_call_output");
    const JSONValue usage = JSONValue::object({{"input_tokens", 5}, {"output_tokens", 3}, {"total_tokens", 8},
                                               {"input_tokens_details", JSONValue::object({{"cached_tokens", 0}})},
                                               {"output_tokens_details", JSONValue::object({{"reasoning_tokens", 0}})}});
    // Codex offers a server's tools as one namespace of functions.
    const JSONValue item =
        hasOutput ? JSONValue::object({{"type", "message"}, {"id", "msg_1"}, {"role", "assistant"}, {"status", "completed"},
                                       {"content", JSONValue::array({JSONValue::object(
                                                       {{"type", "output_text"}, {"text", "One tab is open."}, {"annotations", JSONValue::array()}})})}})
                  : JSONValue::object({{"type", "function_call"}, {"id", "fc_1"}, {"call_id", "call_1"}, {"name", "tabs"},
                                       {"namespace", "mcp__morvane"}, {"arguments", R"({"action":"list"})"}, {"status", "completed"}});
    // The same wrapper serves the opening event, with an empty output, and the closing one, which
    // holds the finished item.
    const auto response = [&](const char* status, JSONValue::Array output) {
        return JSONValue::object({{"id", "resp_1"}, {"object", "response"}, {"status", status}, {"output", JSONValue(std::move(output))},
                                  {"usage", usage}});
    };
    // The item is sent whole in the added, done and completed events, with no text deltas between
    // them. That is why the Codex test has no deltas to filter out.
    return events({JSONValue::object({{"type", "response.created"}, {"response", response("in_progress", {})}}),
                   JSONValue::object({{"type", "response.output_item.added"}, {"output_index", 0}, {"item", item}}),
                   JSONValue::object({{"type", "response.output_item.done"}, {"output_index", 0}, {"item", item}}),
                   JSONValue::object({{"type", "response.completed"}, {"response", response("completed", {item})}})});
}

}  // namespace

TEST(LocalAgentRealProgram, ClaudeCodeCallsTheBrowsersToolsThroughTheEndpoint) {
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    // A returned value is the reason the install failed; an empty one means the program is in
    // place. Both tests install into the same npm-peers folder.
    if (auto problem = installPeer(peers, "@anthropic-ai/claude-code@2"))
        MORVANE_PEER_MISSING("Claude Code (@anthropic-ai/claude-code from npm) could not be installed here: " + *problem);
    const std::string program = (peers / "node_modules" / ".bin" / "claude").string();

    auto model = std::move(*LoopbackServer::start());
    std::vector<std::string> asked;
    // Registered on the root but reached for /v1/messages too, so the handler has to tell the
    // paths apart itself.
    model->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        asked.push_back(request.path);
        auto body = JSONValue::parse(request.body);
        // Other paths, unreadable bodies and bodies without messages get a small JSON success, so
        // a side request does not end the run with an error.
        if (request.path != "/v1/messages" || !body || !(*body)["messages"]) {
            responder.send(200, R"({"input_tokens":10})", "application/json");
            return;
        }
        responder.send(200, reply(*body), "text/event-stream");
    });

    // Shared with the server, so that ran can still be read here after the run.
    auto tools = std::make_shared<Tabs>();
    auto server = std::make_shared<MCPToolServer>(tools, BrowserTools::macDefinitions(BrowserTools::macNames()), 90s);
    auto listener = *MCPHTTPListener::create(server, MCPHTTPListener::makeToken());
    LocalAgentCLIs::Run run;
    run.prompt = "Which tabs are open?";
    // The listener must be started before the configuration is written, because the configuration
    // is built from run, which needs the URL and the token.
    run.mcpURL = *listener->start();
    run.token = listener->token();
    run.systemPrompt = "You work in the user's browser through its tools.";
    auto config = *PrivateFile::write("mcp.json", LocalAgentCLIs::mcpConfig(run));

    // Declared before the process, so the folder outlives it. It serves both as HOME and as the
    // last argument of the process.
    const test::ScratchFolder homeScratch("claude");
    const std::filesystem::path& home = homeScratch.folder;
    // A home of its own, the model service on loopback, and nothing sent anywhere else.
    std::map<std::string, std::string> base{{"PATH", "/usr/bin:/bin"},
                                            {"HOME", home.string()},
                                            {"ANTHROPIC_BASE_URL", model->baseURL()},
                                            {"ANTHROPIC_API_KEY", "sk-test"},
                                            {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
                                            {"DISABLE_AUTOUPDATER", "1"}};
    LocalAgentProcess process(LocalAgentCLI::claudeCode, program,
                              LocalAgentCLIs::arguments(LocalAgentCLI::claudeCode, run, config.path()),
                              LocalAgentCLIs::environment(LocalAgentCLI::claudeCode, base, run.token), home.string());
    std::vector<AgentEvent> seen;
    // An empty session means the run did not end within the 120 seconds. The assertion has to stop
    // the test there, because the checks below dereference it.
    auto session = runTask(process.run(run.prompt, [&](const AgentEvent& e) { seen.push_back(e); }), 120s);
    ASSERT_TRUE(session) << "the run did not end";

    // Text and thinking deltas are dropped, so the expected list does not depend on how the
    // program cuts up its stream.
    std::vector<std::string> kept;
    for (const auto& e : seen)
        if (!e.is<AgentEvent::TextDelta>() && !e.is<AgentEvent::ThinkingDelta>()) kept.push_back(e.description());
    EXPECT_EQ(kept, (std::vector<std::string>{"toolCall(toolu_x1, tabs)", "toolResult(toolu_x1, t1 \"Sign up\" http://127.0.0.1/form)",
                                              "assistantText(One tab is open.)", "turnFinished(end_turn)", "finished"}));
    // The outer optional says that the run ended, the inner one that it produced a session, which
    // must not be empty.
    EXPECT_TRUE(*session && !(*session)->empty());
    EXPECT_EQ(tools->ran, (std::vector<std::string>{"tabs {\"action\":\"list\"}"}));
    EXPECT_EQ(server->calls(), 1);
}

TEST(LocalAgentRealProgram, CodexCallsTheBrowsersToolsThroughTheEndpoint) {
    const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
    if (auto problem = installPeer(peers, "@openai/codex@0"))
        MORVANE_PEER_MISSING("Codex (@openai/codex from npm) could not be installed here: " + *problem);
    const std::string program = (peers / "node_modules" / ".bin" / "codex").string();

    auto model = std::move(*LoopbackServer::start());
    // Here other paths and unreadable bodies get a 404, so the run can succeed through
    // /v1/responses alone.
    model->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        auto body = JSONValue::parse(request.body);
        if (request.path != "/v1/responses" || !body) {
            responder.send(404, "", "application/json");
            return;
        }
        responder.send(200, codexReply(*body), "text/event-stream");
    });

    auto tools = std::make_shared<Tabs>();
    auto server = std::make_shared<MCPToolServer>(tools, BrowserTools::macDefinitions(BrowserTools::macNames()), 90s);
    auto listener = *MCPHTTPListener::create(server, MCPHTTPListener::makeToken());
    LocalAgentCLIs::Run run;
    run.prompt = "Which tabs are open?";
    run.mcpURL = *listener->start();
    run.token = listener->token();
    run.systemPrompt = "You work in the user's browser through its tools.";

    const test::ScratchFolder homeScratch("codex");
    const std::filesystem::path& home = homeScratch.folder;
    // The folder must exist first, because an ofstream does not create directories and would fail
    // without a word.
    std::filesystem::create_directories(home / ".codex");
    // A server of the user's own, which the run switches off.
    const std::string config = "[mcp_servers.github]\ncommand = \"/nonexistent/github-mcp\"\n";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program starts.
    std::ofstream(home / ".codex" / "config.toml") << config;
    // Has to come before arguments is called, since the servers to switch off are passed in
    // through run.
    run.otherServers = LocalAgentCLIs::codexServers(config);
    // The model service is the loopback stand-in, named by the program's own provider settings.
    auto arguments = LocalAgentCLIs::arguments(LocalAgentCLI::codex, run);
    // Inserted ahead of the last argument, which keeps its place at the end; the list must
    // therefore not be empty. The values are TOML, hence the inner quotes. The base URL ends in
    // /v1 and the program adds /responses, which gives the path the handler accepts. env_key names
    // the variable set in base below.
    arguments.insert(arguments.end() - 1,
                     {"-c", "model_providers.standin={name=\"standin\",base_url=\"" + model->baseURL() +
                                "/v1\",wire_api=\"responses\",env_key=\"STANDIN_KEY\"}",
                      "-c", "model_provider=\"standin\"", "-c", "model=\"standin-model\""});
    std::map<std::string, std::string> base{{"PATH", "/usr/bin:/bin"}, {"HOME", home.string()},
                                            {"CODEX_HOME", (home / ".codex").string()}, {"STANDIN_KEY", "sk-test"}};
    LocalAgentProcess process(LocalAgentCLI::codex, program, arguments,
                              LocalAgentCLIs::environment(LocalAgentCLI::codex, base, run.token), home.string());
    std::vector<std::string> seen;
    auto session = runTask(process.run(run.prompt, [&](const AgentEvent& e) { seen.push_back(e.description()); }), 120s);
    ASSERT_TRUE(session) << "the run did not end";
    EXPECT_EQ(seen, (std::vector<std::string>{"toolCall(item_1, tabs)", "toolResult(item_1, t1 \"Sign up\" http://127.0.0.1/form)",
                                              "assistantText(One tab is open.)", "turnFinished(end_turn)", "finished"}));
    EXPECT_TRUE(*session && !(*session)->empty());
    EXPECT_EQ(tools->ran, (std::vector<std::string>{"tabs {\"action\":\"list\"}"}));
}
