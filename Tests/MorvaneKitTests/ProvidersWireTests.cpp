#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "MorvaneKit/Providers/AnthropicMessagesWire.h"
#include "MorvaneKit/Providers/ChatCompletionsWire.h"
#include "MorvaneKit/Providers/ResponsesWire.h"

using namespace morvane;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/providers/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Played {
    std::string text, thinking;
    std::optional<ClaudeError> error;
    std::expected<ModelResponse, ClaudeError> response = std::unexpected(ClaudeError::decoding());
};

// Feeds a transcript in small chunks, as it comes off a socket.
Played play(WireStream& stream, std::string_view transcript, std::size_t chunk = 17) {
    Played p;
    SSEParser parser;
    std::vector<SSEEvent> events;
    auto onDelta = [&](const StreamDelta& d) { (d.kind == StreamDelta::Kind::text ? p.text : p.thinking) += d.text; };
    for (std::size_t at = 0; at < transcript.size() && !p.error; at += chunk) {
        events.clear();
        parser.feed(transcript.substr(at, chunk), events);
        for (const auto& e : events)
            if (auto err = stream.handle(e, onDelta)) {
                p.error = err;
                break;
            }
    }
    if (!p.error) {
        events.clear();
        parser.finish(events);
        for (const auto& e : events)
            if (auto err = stream.handle(e, onDelta)) p.error = err;
    }
    if (!p.error) p.response = stream.finish();
    return p;
}

const JSONValue navigateInput = JSONValue::object({{"url", "https://cafe.example/menu"}, {"tab", "t1a2b"}});
const JSONValue snapshotInput = JSONValue::object({{"interactive", false}, {"full", true}});

void expectTwoToolCalls(const ModelResponse& r, const std::string& firstID, const std::string& secondID) {
    auto tools = r.toolUses();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(*tools[0]["id"].stringValue(), firstID);
    EXPECT_EQ(*tools[0]["name"].stringValue(), "navigate");
    EXPECT_EQ(*tools[0]["input"], navigateInput);
    EXPECT_EQ(*tools[1]["id"].stringValue(), secondID);
    EXPECT_EQ(*tools[1]["name"].stringValue(), "snapshot");
    EXPECT_EQ(*tools[1]["input"], snapshotInput);
    EXPECT_EQ(r.stopReason, "tool_use");
    EXPECT_EQ(r.text(), "Looking up the menu — one moment 🙂");
}

}  // namespace

TEST(AnthropicMessagesStream, AccumulatesThinkingTextToolInputsAndUsage) {
    for (std::size_t chunk : {1, 5, 64, 100000}) {
        AnthropicMessagesStream stream;
        auto p = play(stream, fixture("anthropic-tools.sse"), chunk);
        ASSERT_FALSE(p.error) << p.error->message();
        ASSERT_TRUE(p.response.has_value()) << p.response.error().message();
        EXPECT_TRUE(stream.complete());
        EXPECT_EQ(p.text, "Looking up the menu — one moment 🙂");
        EXPECT_EQ(p.thinking, "The user wants the café menu. I'll search, then open it ☕.");
        const auto& r = *p.response;
        expectTwoToolCalls(r, "toolu_01T1x1fJ34qAmk2tNTrN7Up6", "toolu_01Bq2nq3kfsh1XrDcYZBvXBp");
        ASSERT_EQ(r.content.size(), 4u);
        EXPECT_EQ(*r.content[0]["type"].stringValue(), "thinking");
        EXPECT_EQ(*r.content[0]["signature"].stringValue(), "EqQBCgIYAhIM1gbcDa9GJwZA2b3hGgxBdjrkzLoky3dl1pkiMOYds");
        EXPECT_EQ(r.usage, (TokenUsage{1472, 20480, 512, 187}));
        EXPECT_EQ(r.usage.total(), 1472 + 20480 + 512 + 187);
    }
}

TEST(ChatCompletionsStream, AccumulatesReasoningTextSplitArgumentsAndUsage) {
    for (std::size_t chunk : {1, 7, 100000}) {
        ChatCompletionsStream stream;
        auto p = play(stream, fixture("chat-tools.sse"), chunk);
        ASSERT_FALSE(p.error) << p.error->message();
        ASSERT_TRUE(p.response.has_value()) << p.response.error().message();
        EXPECT_EQ(p.thinking, "Need the café menu ☕.");
        expectTwoToolCalls(*p.response, "call_0_8f1c", "call_1_22ab");
        EXPECT_EQ(p.response->usage, (TokenUsage{1472, 20480, 0, 187}));
    }
}

TEST(ResponsesStream, AccumulatesSummaryTextFunctionCallsAndUsage) {
    for (std::size_t chunk : {1, 9, 100000}) {
        ResponsesStream stream;
        auto p = play(stream, fixture("responses-tools.sse"), chunk);
        ASSERT_FALSE(p.error) << p.error->message();
        ASSERT_TRUE(p.response.has_value()) << p.response.error().message();
        EXPECT_EQ(p.thinking, "Need the café menu ☕.");
        expectTwoToolCalls(*p.response, "call_nav", "call_snap");
        EXPECT_EQ(p.response->usage, (TokenUsage{1472, 20480, 0, 187}));
    }
}

TEST(WireStreams, ErrorsMidStreamReadAsAPIErrorsTheStopCardUnderstands) {
    struct Case {
        std::string fixture;
        std::function<std::unique_ptr<WireStream>()> make;
        std::string prefix;
        bool transient;
    };
    for (const auto& c : std::vector<Case>{
             {"anthropic-overloaded.sse", [] { return std::make_unique<AnthropicMessagesStream>(); }, "API error 529: {", true},
             {"chat-error.sse", [] { return std::make_unique<ChatCompletionsStream>(); }, "API error 429: {", true},
             {"responses-error.sse", [] { return std::make_unique<ResponsesStream>(); }, "API error 500: {", true},
         }) {
        auto stream = c.make();
        auto p = play(*stream, fixture(c.fixture));
        EXPECT_EQ(p.text, "Partial answer") << c.fixture;
        ASSERT_TRUE(p.error) << c.fixture;
        EXPECT_TRUE(p.error->message().starts_with(c.prefix)) << p.error->message();
        EXPECT_EQ(p.error->isTransient(), c.transient) << c.fixture;
    }
    AnthropicMessagesStream overloaded;
    auto p = play(overloaded, fixture("anthropic-overloaded.sse"));
    EXPECT_NE(p.error->message().find("overloaded"), std::string::npos);
}

TEST(WireStreams, AStreamCutShortIsALostConnection) {
    for (std::string name : {"anthropic-tools.sse", "chat-tools.sse", "responses-tools.sse"}) {
        std::string text = fixture(name);
        std::unique_ptr<WireStream> stream;
        if (name.starts_with("anthropic")) stream = std::make_unique<AnthropicMessagesStream>();
        else if (name.starts_with("chat")) stream = std::make_unique<ChatCompletionsStream>();
        else stream = std::make_unique<ResponsesStream>();
        auto p = play(*stream, std::string_view(text).substr(0, text.size() / 2));
        ASSERT_FALSE(p.error) << name;
        ASSERT_FALSE(p.response.has_value()) << name;
        EXPECT_EQ(p.response.error().message(), "The network connection was lost.") << name;
        EXPECT_TRUE(p.response.error().isTransient());
    }
}

TEST(WireStreams, ToolInputThatIsNotJSONFailsUnlessTheReplyWasCutAtItsLimit) {
    auto transcript = [](const std::string& stop) {
        return "data: {\"type\":\"message_start\",\"message\":{\"usage\":{\"input_tokens\":1}}}\n\n"
               "data: {\"type\":\"content_block_start\",\"index\":0,\"content_block\":{\"type\":\"tool_use\",\"id\":\"t\",\"name\":\"act\",\"input\":{}}}\n\n"
               "data: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\"{\\\"ref\\\": \\\"e1\"}}\n\n"
               "data: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"" + stop + "\"},\"usage\":{\"output_tokens\":9}}\n\n"
               "data: {\"type\":\"message_stop\"}\n\n";
    };
    AnthropicMessagesStream broken;
    auto p = play(broken, transcript("tool_use"));
    ASSERT_FALSE(p.response.has_value());
    EXPECT_EQ(p.response.error().kind, ClaudeError::Kind::decoding);
    AnthropicMessagesStream cut;
    auto q = play(cut, transcript("max_tokens"));
    ASSERT_TRUE(q.response.has_value());
    EXPECT_EQ(q.response->stopReason, "max_tokens");
    EXPECT_EQ(*q.response->toolUses()[0]["input"], JSONValue::object({}));
}

TEST(WireStreams, TokenCountsOutOfRangeReadAsMissing) {
    auto anthropic = [](const std::string& usage) {
        return R"(data: {"type":"message_start","message":{"usage":{"input_tokens":12,"output_tokens":1}}})" "\n\n"
               R"(data: {"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":)" + usage + "}\n\n"
               R"(data: {"type":"message_stop"})" "\n\n";
    };
    auto chat = [](const std::string& usage) {
        return R"(data: {"choices":[{"delta":{"content":"hi"},"finish_reason":"stop"}]})" "\n\n"
               R"(data: {"choices":[],"usage":)" + usage + "}\n\n"
               "data: [DONE]\n\n";
    };
    auto responses = [](const std::string& usage) {
        return R"(data: {"type":"response.completed","response":{"usage":)" + usage + "}}\n\n";
    };
    auto makeAnthropic = [] { return std::make_unique<AnthropicMessagesStream>(); };
    auto makeChat = [] { return std::make_unique<ChatCompletionsStream>(); };
    auto makeResponses = [] { return std::make_unique<ResponsesStream>(); };
    constexpr std::int64_t most = std::int64_t(1) << 53;
    struct Case {
        std::function<std::unique_ptr<WireStream>()> make;
        std::string transcript;
        TokenUsage expected;
    };
    std::vector<Case> cases;
    // What the start of the message said stands when a later count cannot be read.
    for (std::string bad : {"9e18", "-9e18", "1e300", "-1e300", "-1", "9007199254740994", "\"7\"", "null"})
        cases.push_back({makeAnthropic,
                         anthropic(R"({"input_tokens":)" + bad + R"(,"cache_read_input_tokens":)" + bad +
                                   R"(,"output_tokens":)" + bad + "}"),
                         {12, 0, 0, 1}});
    cases.push_back({makeAnthropic, anthropic(R"({"output_tokens":9007199254740992})"), {12, 0, 0, most}});
    cases.push_back({makeChat,
                     chat(R"({"prompt_tokens":9e18,"prompt_tokens_details":{"cached_tokens":-9e18},"completion_tokens":1e300})"),
                     {0, 0, 0, 0}});
    cases.push_back({makeChat,
                     chat(R"({"prompt_tokens":-9e18,"prompt_tokens_details":{"cached_tokens":9e18},"completion_tokens":-1})"),
                     {0, 0, 0, 0}});
    cases.push_back({makeChat,
                     chat(R"({"prompt_tokens":100,"prompt_tokens_details":{"cached_tokens":1e300},"prompt_cache_hit_tokens":30,"completion_tokens":5})"),
                     {70, 30, 0, 5}});
    cases.push_back({makeChat,
                     chat(R"({"prompt_tokens":5,"prompt_tokens_details":{"cached_tokens":9007199254740992},"completion_tokens":5})"),
                     {0, most, 0, 5}});
    cases.push_back({makeResponses,
                     responses(R"({"input_tokens":9e18,"input_tokens_details":{"cached_tokens":-9e18},"output_tokens":1e300})"),
                     {0, 0, 0, 0}});
    cases.push_back({makeResponses,
                     responses(R"({"input_tokens":100,"input_tokens_details":{"cached_tokens":-5},"output_tokens":3})"),
                     {100, 0, 0, 3}});
    for (const auto& c : cases) {
        auto stream = c.make();
        auto p = play(*stream, c.transcript);
        ASSERT_FALSE(p.error) << c.transcript;
        ASSERT_TRUE(p.response.has_value()) << c.transcript;
        EXPECT_EQ(p.response->usage, c.expected) << c.transcript;
    }

    auto stored = JSONValue::parse(
        R"({"input_tokens":1e300,"cache_read_input_tokens":-9e18,"cache_creation_input_tokens":"3","output_tokens":9007199254740992})");
    EXPECT_EQ(TokenUsage::fromJSON(*stored), (TokenUsage{0, 0, 0, most}));
}

TEST(WireStreams, BlockAndCallIndexesOutOfRangeReadAsMissing) {
    for (std::string bad : {"1e300", "-1e300", "-1", "2147483648", "-2147483649", "\"1\"", "null"}) {
        AnthropicMessagesStream anthropic;
        auto a = play(anthropic,
                      R"(data: {"type":"content_block_start","index":0,"content_block":{"type":"text","text":"a"}})" "\n\n"
                      R"(data: {"type":"content_block_delta","index":)" + bad +
                          R"(,"delta":{"type":"text_delta","text":"x"}})" "\n\n"
                      R"(data: {"type":"message_delta","delta":{"stop_reason":"end_turn"}})" "\n\n"
                      R"(data: {"type":"message_stop"})" "\n\n");
        ASSERT_TRUE(a.response.has_value()) << bad;
        EXPECT_EQ(a.response->content.size(), 1u) << bad;
        EXPECT_EQ(a.response->text(), "ax") << bad;

        // A call without a usable index is the next call.
        ChatCompletionsStream chat;
        auto c = play(chat,
                      R"(data: {"choices":[{"delta":{"tool_calls":[{"index":0,"id":"a","function":{"name":"navigate","arguments":"{}"}}]}}]})" "\n\n"
                      R"(data: {"choices":[{"delta":{"tool_calls":[{"index":)" + bad +
                          R"(,"id":"b","function":{"name":"snapshot","arguments":"{}"}}]},"finish_reason":"tool_calls"}]})" "\n\n"
                      "data: [DONE]\n\n");
        ASSERT_TRUE(c.response.has_value()) << bad;
        auto tools = c.response->toolUses();
        ASSERT_EQ(tools.size(), 2u) << bad;
        EXPECT_EQ(*tools[0]["id"].stringValue(), "a") << bad;
        EXPECT_EQ(*tools[1]["id"].stringValue(), "b") << bad;
    }
}

TEST(ChatCompletionsStream, ANumericErrorCodeIsTheStatusOnlyWhenItIsAnHTTPStatus) {
    struct Case {
        std::string code, prefix;
        bool transient;
    };
    for (const auto& c : std::vector<Case>{
             {"429", "API error 429: {", true},
             {"404.0", "API error 404: {", false},
             {"1e300", "API error 500: {", true},
             {"-2147483649", "API error 500: {", true},
             {"0", "API error 500: {", true},
             {"1000", "API error 500: {", true},
         }) {
        ChatCompletionsStream stream;
        auto p = play(stream, R"(data: {"error":{"code":)" + c.code + R"(,"message":"no"}})" "\n\n");
        ASSERT_TRUE(p.error) << c.code;
        EXPECT_TRUE(p.error->message().starts_with(c.prefix)) << p.error->message();
        EXPECT_EQ(p.error->isTransient(), c.transient) << c.code;
    }
}

namespace {

// A history in the agent's shape: a question, a reply with thinking and a tool call, and a
// tool result holding a screenshot followed by the browser state.
TurnRequest historyRequest() {
    TurnRequest r;
    r.model = "m";
    r.system = "Be brief.";
    r.maxTokens = 4096;
    r.effort = "medium";
    r.tools = {JSONValue::object({{"name", "snapshot"},
                                  {"description", "Read the page."},
                                  {"input_schema", JSONValue::object({{"type", "object"},
                                                                      {"properties", JSONValue::object({})},
                                                                      {"required", JSONValue::array({})},
                                                                      {"additionalProperties", false}})},
                                  {"eager_input_streaming", true}})};
    auto text = [](std::string t) { return JSONValue::object({{"type", "text"}, {"text", std::move(t)}}); };
    auto image = JSONValue::object({{"type", "image"},
                                    {"source", JSONValue::object({{"type", "base64"}, {"media_type", "image/jpeg"}, {"data", "QUJD"}})}});
    r.messages = {
        JSONValue::object({{"role", "user"}, {"content", JSONValue::array({text("Find the menu")})}}),
        JSONValue::object({{"role", "assistant"},
                           {"content", JSONValue::array({JSONValue::object({{"type", "thinking"}, {"thinking", "Look first."}, {"signature", "sig"}}),
                                                         text("Looking."),
                                                         JSONValue::object({{"type", "tool_use"}, {"id", "tu1"}, {"name", "screenshot"}, {"input", JSONValue::object({})}})})}}),
        JSONValue::object({{"role", "user"},
                           {"content", JSONValue::array({JSONValue::object({{"type", "tool_result"},
                                                                            {"tool_use_id", "tu1"},
                                                                            {"content", JSONValue::array({image, text("Menu page")})},
                                                                            {"is_error", false}}),
                                                         text("<browser_state>\nt1a2b\n</browser_state>")})}}),
    };
    return r;
}

}  // namespace

TEST(AnthropicMessagesWire, SendsTheHistoryAsItIsWithThinkingCachingAndHeaders) {
    auto request = historyRequest();
    auto body = AnthropicMessagesWire::body(request);
    EXPECT_EQ(*body["model"].stringValue(), "m");
    EXPECT_EQ(body["max_tokens"].numberValue(), 4096 + 8192);
    EXPECT_EQ(body["thinking"]["budget_tokens"].numberValue(), 8192);
    EXPECT_EQ(body["stream"].boolValue(), true);
    EXPECT_EQ(*body["system"][0]["text"].stringValue(), "Be brief.");
    EXPECT_TRUE(body["system"][0]["cache_control"]);
    EXPECT_TRUE(body["tools"][0]["cache_control"]);
    EXPECT_EQ(body["tools"][0]["eager_input_streaming"].boolValue(), true);
    EXPECT_EQ(*body["messages"][1]["content"][0]["signature"].stringValue(), "sig");
    EXPECT_EQ(*body["messages"][2]["content"][0]["content"][0]["type"].stringValue(), "image");
    EXPECT_TRUE(body["messages"][2]["content"][1]["cache_control"]);
    EXPECT_FALSE(body["messages"][0]["content"][0]["cache_control"]);

    request.effort.reset();
    auto plain = AnthropicMessagesWire::body(request);
    EXPECT_FALSE(plain["thinking"]);
    EXPECT_EQ(plain["max_tokens"].numberValue(), 4096);
    EXPECT_EQ(*plain["messages"][1]["content"][0]["type"].stringValue(), "text");  // thinking left out

    auto headers = AnthropicMessagesWire::headers("sk-ant-secret", request);
    auto has = [&](const std::string& k, const std::string& v) {
        return std::ranges::find(headers, std::pair<std::string, std::string>{k, v}) != headers.end();
    };
    EXPECT_TRUE(has("x-api-key", "sk-ant-secret"));
    EXPECT_TRUE(has("anthropic-version", "2023-06-01"));
    EXPECT_TRUE(has("anthropic-beta", "fine-grained-tool-streaming-2025-05-14"));
}

TEST(ChatCompletionsWire, TranslatesToolCallsResultsAndImages) {
    auto request = historyRequest();
    auto body = ChatCompletionsWire::body(request, {.vision = true, .sendReasoningBack = true});
    auto messages = *body["messages"]->arrayValue();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(*messages[0]["role"].stringValue(), "system");
    EXPECT_EQ(*messages[1]["content"].stringValue(), "Find the menu");
    EXPECT_EQ(*messages[2]["content"].stringValue(), "Looking.");
    EXPECT_EQ(*messages[2]["tool_calls"][0]["function"]["arguments"].stringValue(), "{}");
    EXPECT_EQ(*messages[2]["tool_calls"][0]["id"].stringValue(), "tu1");
    EXPECT_EQ(*messages[2]["reasoning_content"].stringValue(), "Look first.");
    EXPECT_EQ(*messages[3]["role"].stringValue(), "tool");
    EXPECT_EQ(*messages[3]["tool_call_id"].stringValue(), "tu1");
    EXPECT_EQ(*messages[3]["content"].stringValue(), "Menu page");
    EXPECT_EQ(*messages[4]["role"].stringValue(), "user");
    EXPECT_EQ(*messages[4]["content"][0]["image_url"]["url"].stringValue(), "data:image/jpeg;base64,QUJD");
    EXPECT_EQ(*messages[4]["content"][1]["text"].stringValue(), "<browser_state>\nt1a2b\n</browser_state>");
    EXPECT_EQ(*body["tools"][0]["function"]["name"].stringValue(), "snapshot");
    EXPECT_EQ(*body["tools"][0]["function"]["parameters"]["type"].stringValue(), "object");
    EXPECT_FALSE(body["tools"][0]["eager_input_streaming"]);
    EXPECT_EQ(body["stream_options"]["include_usage"].boolValue(), true);

    // Without vision a note stands in for the picture, and the user text stays plain.
    auto blind = ChatCompletionsWire::body(request, {.vision = false, .sendReasoningBack = false});
    auto last = *blind["messages"][4]["content"].stringValue();
    EXPECT_TRUE(last.starts_with("[An image was left out")) << last;
    EXPECT_FALSE(blind["messages"][2]["reasoning_content"]);
    EXPECT_EQ(blind.compactText().find("QUJD"), std::string::npos);
}

TEST(ResponsesWire, TranslatesHistoryIntoItems) {
    auto request = historyRequest();
    request.model = "gpt-5.1-codex";
    auto body = ResponsesWire::body(request, {.vision = true});
    EXPECT_EQ(*body["instructions"].stringValue(), "Be brief.");
    EXPECT_EQ(body["store"].boolValue(), false);
    EXPECT_EQ(*body["reasoning"]["effort"].stringValue(), "medium");
    auto items = *body["input"]->arrayValue();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(*items[0]["content"][0]["type"].stringValue(), "input_text");
    EXPECT_EQ(*items[1]["content"][0]["type"].stringValue(), "output_text");
    EXPECT_EQ(*items[2]["type"].stringValue(), "function_call");
    EXPECT_EQ(*items[2]["call_id"].stringValue(), "tu1");
    EXPECT_EQ(*items[3]["type"].stringValue(), "function_call_output");
    EXPECT_EQ(*items[3]["output"].stringValue(), "Menu page");
    EXPECT_EQ(*items[4]["content"][0]["type"].stringValue(), "input_image");
    EXPECT_EQ(*body["tools"][0]["type"].stringValue(), "function");
    EXPECT_EQ(body["tools"][0]["strict"].boolValue(), false);
    request.model = "qwen3-coder";
    EXPECT_FALSE(ResponsesWire::body(request, {})["reasoning"]);
}
