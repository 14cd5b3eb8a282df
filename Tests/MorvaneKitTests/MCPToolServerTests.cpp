/*
 * Sends parsed JSON-RPC messages straight to the tool server, with a recording executor in place
 * of a browser. A tool call takes the next mcp-N id, raises the call event, passes an argument
 * check, runs under a time limit, raises the result event and is answered with the browser state
 * added at the end. Most tests run one message to its end with runTask. The cancellation test
 * keeps two calls open at once and waits on the main loop between steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/MCPToolServer.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::runTask;

namespace {

// Answers every tool at once, except "navigate" and "run_script", which take `slow`.
struct Recorder : ToolExecutor {
    using ToolExecutor::execute;
    // One entry for each run, as id, name and input, in the order the runs began.
    std::vector<std::string> ran;
    std::chrono::milliseconds slow = 0ms;
    ToolOutput next = ToolOutput::text("done");
    Task<ToolOutput> execute(std::string id, std::string name, JSONValue input) override {
        // Recorded before any sleep, so a test can see that a call has begun while it is still
        // waiting.
        ran.push_back(id + " " + name + " " + input.compactText());
        if (name == "navigate" || name == "run_script") {
            // A sleep that is cut short gives a false value. That is how cancelling reaches the
            // tool.
            auto slept = co_await sleepFor(slow);
            if (!slept) co_return ToolOutput::text("cancelled", true);
        }
        co_return next;
    }
    Task<ToolOutput> execute(std::string name, JSONValue input) override { return execute("", std::move(name), std::move(input)); }
    std::string summary = "tab: Example";
    Task<std::string> environmentSummary() override { co_return summary; }
};

// The server answers "Unknown tool" for a name that has no definition, so run_script is added here
// with nothing but its name.
std::vector<JSONValue> definitions() {
    auto all = BrowserTools::macDefinitions(BrowserTools::macNames());
    all.push_back(JSONValue::object({{"name", "run_script"}}));
    return all;
}

// Members are built in the order they are declared: tools must exist before the server takes it,
// and events before a callback can add to it. The callbacks hold this, so a Server must stay where
// it was built.
struct Server {
    std::shared_ptr<Recorder> tools = std::make_shared<Recorder>();
    std::vector<std::string> events;
    MCPToolServer server{tools, definitions(), 100ms,
                         [this](const std::string& id, const std::string& name, const JSONValue&) {
                             events.push_back("call " + id + " " + name);
                         },
                         [this](const std::string& id, const ToolOutput& out) {
                             events.push_back("result " + id + (out.isError ? " error" : ""));
                         }};
    std::optional<JSONValue> send(const std::string& message) {
        // The message must be valid JSON, since the parse result is used unchecked. A run that
        // doesn't finish becomes a JSON string, which keeps it apart from the empty result of a
        // message that gets no reply.
        return runTask(server.handle(*JSONValue::parse(message))).value_or(JSONValue("(timed out)"));
    }
    std::string reply(const std::string& message) {
        auto r = send(message);
        return r ? r->compactText() : "(none)";
    }
};

// This is the text as it looks inside compact JSON: keys in alphabetical order, and line breaks as
// a backslash and an n.
const std::string state = "{\"text\":\"<browser_state>\\ntab: Example\\n</browser_state>\",\"type\":\"text\"}";

}  // namespace

TEST(MCPToolServer, AnswersTheFourMethodsAndEchoesIdsOfAnyKind) {
    Server s;
    struct Case {
        std::string message, reply;
    };
    // A version string must match exactly: "2025-06-18 " with its trailing space counts as unknown
    // and gets the newest one. A version that isn't a string, such as 7, gets 2025-06-18 instead.
    // An id may be any JSON value but null, so false still gets a reply, while a null id is
    // treated like a missing one.
    for (const auto& c : std::vector<Case>{
             // A version the server speaks comes back; another gets the newest it speaks.
             {R"({"id":1,"method":"initialize","params":{"protocolVersion":"1999-01-01"}})",
              R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},"protocolVersion":"2025-11-25","serverInfo":{"name":"morvane","version":"1"}}})"},
             {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})",
              R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},"protocolVersion":"2024-11-05","serverInfo":{"name":"morvane","version":"1"}}})"},
             {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18 "}})",
              R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},"protocolVersion":"2025-11-25","serverInfo":{"name":"morvane","version":"1"}}})"},
             {R"({"id":"a","method":"initialize","params":{"protocolVersion":7}})",
              R"({"id":"a","jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},"protocolVersion":"2025-06-18","serverInfo":{"name":"morvane","version":"1"}}})"},
             {R"({"id":[1,{"x":true}],"method":"ping"})", R"({"id":[1,{"x":true}],"jsonrpc":"2.0","result":{}})"},
             {R"({"id":false,"method":"ping","params":3})", R"({"id":false,"jsonrpc":"2.0","result":{}})"},
             {R"({"id":{"k":2}})", R"({"error":{"code":-32601,"message":"Method not found: "},"id":{"k":2},"jsonrpc":"2.0"})"},
             {R"({"id":3,"method":"Ping"})", R"({"error":{"code":-32601,"message":"Method not found: Ping"},"id":3,"jsonrpc":"2.0"})"},
             {R"({"id":4,"method":"tools/call"})", R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":4,"jsonrpc":"2.0"})"},
             {R"({"id":5,"method":"tools/call","params":{"name":"open_terminal"}})",
              R"({"error":{"code":-32602,"message":"Unknown tool: open_terminal"},"id":5,"jsonrpc":"2.0"})"},
             // Notifications and values that are no message get nothing, and nothing runs.
             {R"({"method":"tools/call","params":{"name":"snapshot"}})", "(none)"},
             {R"({"id":null,"method":"tools/call","params":{"name":"snapshot"}})", "(none)"},
             {R"({"method":"notifications/initialized"})", "(none)"},
             {R"([1,2])", "(none)"},
         }) {
        EXPECT_EQ(s.reply(c.message), c.reply) << c.message;
    }
    // One server took all the rows, so this covers the whole table: unknown tools and calls
    // without an id neither reach the executor nor use up a call number.
    EXPECT_TRUE(s.tools->ran.empty());
    EXPECT_EQ(s.server.calls(), 0);
}

TEST(MCPToolServer, ListsEveryDefinitionInOrderWithDefaults) {
    auto tools = std::make_shared<Recorder>();
    MCPToolServer server(tools,
                         {JSONValue::object({{"name", "a"}, {"description", "A."}, {"input_schema", JSONValue::object({{"type", "object"}, {"required", JSONValue::array({"x"})}})}}),
                          JSONValue::object({{"name", "b"}}), JSONValue("junk")},
                         1s);
    auto reply = runTask(server.handle(*JSONValue::parse(R"({"id":1,"method":"tools/list"})")));
    ASSERT_TRUE(reply && *reply);
    // The entry "junk" is no object, yet it stays in the list with an empty name and the default
    // schema. Nothing is filtered or reordered, and a definition's input_schema comes out as
    // inputSchema.
    EXPECT_EQ((*reply)->compactText(),
              R"({"id":1,"jsonrpc":"2.0","result":{"tools":[{"description":"A.","inputSchema":{"required":["x"],"type":"object"},"name":"a"},{"description":"","inputSchema":{"type":"object"},"name":"b"},{"description":"","inputSchema":{"type":"object"},"name":""}]}})");
}

TEST(MCPToolServer, CallsRunThroughTheExecutorAndEndWithTheBrowserState) {
    Server s;
    // The message has no arguments, and the executor is handed an empty object, as the recorded
    // "{}" shows below.
    EXPECT_EQ(s.reply(R"({"id":1,"method":"tools/call","params":{"name":"snapshot"}})"),
              R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"done","type":"text"},)" + state + R"(],"isError":false}})");
    // The argument check refuses before the tool runs, and still uses up an id.
    EXPECT_EQ(s.reply(R"({"id":2,"method":"tools/call","params":{"name":"navigate","arguments":{}}})"),
              R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"navigate requires url or query.","type":"text"},)" +
                  state + R"(],"isError":true}})");
    s.reply(R"({"id":3,"method":"tools/call","params":{"name":"tabs","arguments":{"action":"list"}}})");
    // mcp-2 is missing here because the argument check stopped it before the executor.
    EXPECT_EQ(s.tools->ran, (std::vector<std::string>{"mcp-1 snapshot {}", "mcp-3 tabs {\"action\":\"list\"}"}));
    // The refused call still has both of its events, so a listener that pairs calls with results
    // is never left with an open one.
    EXPECT_EQ(s.events, (std::vector<std::string>{"call mcp-1 snapshot", "result mcp-1", "call mcp-2 navigate",
                                                  "result mcp-2 error", "call mcp-3 tabs", "result mcp-3"}));
}

// A tab's title is the page's words: a card number in it reads as dots in every answer's state.
TEST(MCPToolServer, TheBrowserStateShowsNoCardNumberOfATitle) {
    Server s;
    // The executor returns this text as it is, so the masking must happen in the server.
    s.tools->summary = "Active tab: t1 \"Paying with 4000 0566 5566 5556\" https://pay.test/";
    const std::string reply = s.reply(R"({"id":1,"method":"tools/call","params":{"name":"snapshot"}})");
    // The dots must follow the title's words directly, and the last four digits must not turn up
    // anywhere in the reply.
    EXPECT_NE(reply.find("Paying with \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("5556"), std::string::npos) << reply;
}

TEST(MCPToolServer, ACallPastItsLimitIsGivenUpUnlessTheToolKeepsItsOwn) {
    Server s;
    // Two seconds is far past the limit of 100 ms that Server sets. The message says 0s because
    // 100 ms holds no whole second.
    s.tools->slow = 2s;
    EXPECT_EQ(s.reply(R"({"id":1,"method":"tools/call","params":{"name":"navigate","arguments":{"url":"https://a.example"}}})"),
              R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"navigate did not finish within 0s. The page may be stuck; take a snapshot or try another approach.","type":"text"},)" +
                  state + R"(],"isError":true}})");
    s.tools->slow = 300ms;  // past the 100 ms limit, which run_script does not keep
    // The same executor delay would end a navigate call; run_script gets to finish and returns its
    // normal result.
    EXPECT_EQ(s.reply(R"({"id":2,"method":"tools/call","params":{"name":"run_script","arguments":{"code":"1"}}})"),
              R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"done","type":"text"},)" + state + R"(],"isError":false}})");
}

TEST(MCPToolServer, ACancelledCallStopsItsWorkAndOnlyThatCall) {
    auto tools = std::make_shared<Recorder>();
    // The sleep and the limit are both a minute, so within the test nothing but a cancel notice
    // can end either call.
    tools->slow = 60s;
    std::vector<std::string> results;
    MCPToolServer server(tools, definitions(), 60s, {},
                         [&](const std::string& id, const ToolOutput& out) { results.push_back(id + (out.isError ? " error" : "")); });
    const auto send = [&](const std::string& message) {
        auto reply = runTask(server.handle(*JSONValue::parse(message)));
        return reply && *reply ? (*reply)->compactText() : std::string("(none)");
    };
    // The outer optional tells whether the call has ended, the inner one whether it gave a reply.
    std::optional<std::optional<JSONValue>> first, second;
    auto a = spawn(server.handle(*JSONValue::parse(
                       R"({"id":"n1","method":"tools/call","params":{"name":"navigate","arguments":{"url":"https://a.example"}}})")),
                   [&](std::optional<JSONValue> reply) { first = std::move(reply); });
    auto b = spawn(server.handle(*JSONValue::parse(
                       R"({"id":"n2","method":"tools/call","params":{"name":"run_script","arguments":{"code":"1"}}})")),
                   [&](std::optional<JSONValue> reply) { second = std::move(reply); });
    // Both calls must have reached the executor before any notice is sent, otherwise there would
    // be no running work to stop. It also settles the numbering: n1 is mcp-1 and n2 is mcp-2.
    ASSERT_TRUE(test::runUntil([&] { return tools->ran.size() == 2; }));
    // A notice for an id that is not running, or of another kind, changes nothing.
    EXPECT_EQ(send(R"({"method":"notifications/cancelled","params":{"requestId":"n3"}})"), "(none)");
    // The number 1 is not the string "n1", so it matches no running call.
    EXPECT_EQ(send(R"({"method":"notifications/cancelled","params":{"requestId":1}})"), "(none)");
    EXPECT_EQ(send(R"({"method":"notifications/cancelled","params":{"requestId":"n1","reason":"user"}})"), "(none)");
    ASSERT_TRUE(test::runUntil([&] { return first.has_value(); }));
    ASSERT_TRUE(*first);
    // The reply carries the server's own wording and not the executor's "cancelled". The client
    // still gets an answer, marked as an error and ending with the browser state.
    EXPECT_EQ((*first)->compactText(),
              R"({"id":"n1","jsonrpc":"2.0","result":{"content":[{"text":"navigate was cancelled by the client.","type":"text"},)" +
                  state + R"(],"isError":true}})");
    // The other call is still asleep: the notice touched n1 alone.
    EXPECT_FALSE(second.has_value());
    // A cancelled call still raises its result event, once, as an error.
    EXPECT_EQ(results, std::vector<std::string>{"mcp-1 error"});
    // Ends the second call too, so that no minute-long sleep outlives the test.
    EXPECT_EQ(send(R"({"method":"notifications/cancelled","params":{"requestId":"n2"}})"), "(none)");
    ASSERT_TRUE(test::runUntil([&] { return second.has_value(); }));
    EXPECT_EQ(results, (std::vector<std::string>{"mcp-1 error", "mcp-2 error"}));
}

TEST(MCPToolServer, ContentBlocksBecomeMCPItems) {
    struct Case {
        std::string block, item;
    };
    // Missing details are filled in where a harmless default exists: no text becomes empty text,
    // and no media type becomes image/jpeg. An image without data has nothing to show and is
    // dropped, as are unknown types and values that aren't typed objects.
    for (const auto& c : std::vector<Case>{
             {R"({"type":"text","text":"hi"})", R"({"text":"hi","type":"text"})"},
             {R"({"type":"text"})", R"({"text":"","type":"text"})"},
             {R"({"type":"image","source":{"data":"QUJD","media_type":"image/png"}})", R"({"data":"QUJD","mimeType":"image/png","type":"image"})"},
             {R"({"type":"image","source":{"data":"QUJD"}})", R"({"data":"QUJD","mimeType":"image/jpeg","type":"image"})"},
             {R"({"type":"image","source":{}})", "(none)"},
             {R"({"type":"document"})", "(none)"},
             {R"({"text":"x"})", "(none)"},
             {R"("text")", "(none)"},
         }) {
        auto item = MCPToolServer::mcpContent(*JSONValue::parse(c.block));
        EXPECT_EQ(item ? item->compactText() : "(none)", c.item) << c.block;
    }
}
