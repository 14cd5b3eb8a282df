/*
 * Runs the provider backends over real HTTP against a local server that replays recorded event
 * streams. A test registers a reply for a path, takes a preset whose base address points at that
 * server, builds a backend from it and waits for the call to end. It then checks both sides: the
 * text, tool calls or error that came out, and the path, headers and body the server recorded.
 * Later tests break the exchange by error events, bad statuses, lost connections, silence and
 * cancelling.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Providers/AnthropicBackend.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// Read as binary so that the recorded line ends and multi-byte characters reach the backend
// unchanged. A file that can't be opened gives an empty string here, not a failure.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/providers/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Its last part is a word that can be searched for by itself, so a key hidden only in part is
// noticed too.
const std::string testKey = "sk-test-0123456789abcdefSECRET";

// A provider on 127.0.0.1 that replays recorded streams and remembers what it was sent.
class ReplayServer {
public:
    struct Seen {
        std::string path;
        HTTPHeaders headers;
        JSONValue body;
    };

    ReplayServer() {
        // EXPECT and not ASSERT, because a fatal assertion returns from its function, which a
        // constructor doesn't allow.
        auto started = LoopbackServer::start();
        EXPECT_TRUE(started.has_value());
        server_ = std::move(*started);
    }

    // Streams `transcript` in pieces of `chunk` bytes; `finish` false leaves the stream open.
    void stream(const std::string& path, std::string transcript, std::size_t chunk = 97, bool finish = true) {
        // The handler runs after this method has returned, perhaps several times, so it holds its
        // own copy of the transcript. It also holds this object's address, so the object must not
        // be moved once a handler is set.
        server_->handle(path, [this, transcript, chunk, finish](const LoopbackRequest& r, LoopbackResponder out) {
            record(r);
            out.beginStream(200);
            // Pieces are cut by byte count alone, so one may end inside an event or a character,
            // and the parser must carry the rest over. The last piece is whatever is left: 300
            // bytes go out as 97, 97, 97 and 9. A chunk of zero would never end the loop.
            for (std::size_t at = 0; at < transcript.size(); at += chunk) out.write(std::string_view(transcript).substr(at, chunk));
            if (finish) out.finish();
            else open_.push_back(out);
        });
    }

    void fail(const std::string& path, int status, std::string body) {
        server_->handle(path, [this, status, body](const LoopbackRequest& r, LoopbackResponder out) {
            record(r);
            out.send(status, body, "application/json");
        });
    }

    // Sends part of a stream, then drops the connection.
    void dropAfter(const std::string& path, std::string part) {
        server_->handle(path, [this, part](const LoopbackRequest& r, LoopbackResponder out) {
            record(r);
            out.beginStream(200);
            out.write(part);
            out.abort();
        });
    }

    ProviderPreset preset(ProviderID id) const {
        auto p = ProviderCatalog::preset(id);
        // The Anthropic backend adds "/v1/messages" to a bare base, while the other presets carry
        // "/v1" in the base itself. Handlers are therefore registered with "/v1" in both cases.
        p.baseURL = server_->baseURL() + (id == ProviderID::anthropic ? "" : "/v1");
        return p;
    }

    std::vector<Seen> seen;

private:
    void record(const LoopbackRequest& r) {
        // A body that isn't JSON is still recorded, with an empty value, so the count of requests
        // stays right.
        seen.push_back({r.path, r.headers, JSONValue::parse(r.body).value_or(JSONValue())});
    }
    std::unique_ptr<LoopbackServer> server_;
    std::vector<LoopbackResponder> open_;
};

// The tool is written in the Anthropic shape for every provider; a backend that speaks another
// format has to translate it, as the chat completions test checks.
TurnRequest simpleRequest(std::string model) {
    TurnRequest r;
    r.model = std::move(model);
    r.system = "Be brief.";
    r.messages = {JSONValue::object(
        {{"role", "user"}, {"content", JSONValue::array({JSONValue::object({{"type", "text"}, {"text", "Find the menu"}})})}})};
    r.tools = {JSONValue::object({{"name", "navigate"},
                                  {"description", "Open a page."},
                                  {"input_schema", JSONValue::object({{"type", "object"}, {"properties", JSONValue::object({})}})},
                                  {"eager_input_streaming", true}})};
    return r;
}

struct Outcome {
    std::string text, thinking;
    // Starts as an error so that a call which never finished can't pass for a reply.
    std::expected<ModelResponse, ClaudeError> result = std::unexpected(ClaudeError::decoding());
};

Outcome complete(ModelBackend& backend, TurnRequest request) {
    // Shared with the callback, which may still be held by a call that did not finish in time,
    // after this function has returned.
    auto outcome = std::make_shared<Outcome>();
    auto onDelta = [outcome](const StreamDelta& d) {
        (d.kind == StreamDelta::Kind::text ? outcome->text : outcome->thinking) += d.text;
    };
    auto result = test::runTask(backend.complete(std::move(request), onDelta));
    EXPECT_TRUE(result.has_value()) << "the call did not finish";
    if (result) outcome->result = std::move(*result);
    return *outcome;
}

std::shared_ptr<HTTPClient> client() { return std::make_shared<HTTPClient>(); }

// The recordings in the three wire formats tell the same reply, so one set of checks serves them
// all. A failed ASSERT leaves only this function; the calling test goes on.
void expectMenuReply(const Outcome& o) {
    ASSERT_TRUE(o.result.has_value()) << o.result.error().message();
    EXPECT_EQ(o.text, "Looking up the menu — one moment 🙂");
    // The pieces passed on while streaming, joined together, must equal the text of the finished
    // response.
    EXPECT_EQ(o.result->text(), o.text);
    auto tools = o.result->toolUses();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(*tools[0]["name"].stringValue(), "navigate");
    EXPECT_EQ(*tools[0]["input"]["url"].stringValue(), "https://cafe.example/menu");
    EXPECT_EQ(*tools[1]["name"].stringValue(), "snapshot");
    EXPECT_EQ(tools[1]["input"]["full"].boolValue(), true);
    EXPECT_EQ(o.result->stopReason, "tool_use");
    EXPECT_EQ(o.result->usage.cacheReadInputTokens, 20480);
    EXPECT_EQ(o.result->usage.outputTokens, 187);
}

}  // namespace

TEST(ProviderBackends, AnthropicStreamsTextThinkingAndToolCalls) {
    ReplayServer server;
    server.stream("/v1/messages", fixture("anthropic-tools.sse"));
    auto preset = server.preset(ProviderID::anthropic);
    // The list names the models that accept images: the one in it reports vision and "other" does
    // not.
    auto backend = ProviderCatalog::backend(preset, testKey, client(), {"claude-sonnet-5-5"});
    EXPECT_TRUE(backend->supportsVision("claude-sonnet-5-5"));
    EXPECT_FALSE(backend->supportsVision("other"));
    auto request = simpleRequest("claude-sonnet-5-5");
    request.effort = "low";
    auto o = complete(*backend, request);
    expectMenuReply(o);
    EXPECT_EQ(o.thinking, "The user wants the café menu. I'll search, then open it ☕.");
    ASSERT_EQ(server.seen.size(), 1u);
    const auto& seen = server.seen[0];
    EXPECT_EQ(seen.path, "/v1/messages");
    EXPECT_EQ(seen.headers.get("x-api-key"), testKey);
    EXPECT_EQ(seen.headers.get("anthropic-version"), "2023-06-01");
    EXPECT_FALSE(seen.headers.get("authorization"));
    EXPECT_EQ(*seen.body["model"].stringValue(), "claude-sonnet-5-5");
    // The effort "low" set above is sent as a thinking budget of 2048 tokens.
    EXPECT_EQ(seen.body["thinking"]["budget_tokens"].numberValue(), 2048);
    EXPECT_EQ(seen.body["stream"].boolValue(), true);
}

TEST(ProviderBackends, ChatCompletionsProvidersUseTheirBaseAndABearerKey) {
    ReplayServer server;
    // Pieces of 13 bytes are shorter than most events, so lines have to be put together from
    // several writes.
    server.stream("/v1/chat/completions", fixture("chat-tools.sse"), 13);
    auto backend = ProviderCatalog::backend(server.preset(ProviderID::deepseek), testKey, client(), {});
    auto o = complete(*backend, simpleRequest("deepseek-v4-pro"));
    expectMenuReply(o);
    EXPECT_EQ(o.thinking, "Need the café menu ☕.");
    ASSERT_EQ(server.seen.size(), 1u);
    EXPECT_EQ(server.seen[0].path, "/v1/chat/completions");
    EXPECT_EQ(server.seen[0].headers.get("authorization"), "Bearer " + testKey);
    EXPECT_FALSE(server.seen[0].headers.get("x-api-key"));
    EXPECT_EQ(*server.seen[0].body["tools"][0]["type"].stringValue(), "function");
    // The system prompt has no field of its own in this format; it goes first in the message list,
    // before the user's message.
    EXPECT_EQ(*server.seen[0].body["messages"][0]["role"].stringValue(), "system");
}

TEST(ProviderBackends, TheGatewayPicksARoutePerModel) {
    ReplayServer server;
    server.stream("/v1/messages", fixture("anthropic-tools.sse"));
    server.stream("/v1/responses", fixture("responses-tools.sse"));
    server.stream("/v1/chat/completions", fixture("chat-tools.sse"));
    auto backend = ProviderCatalog::backend(server.preset(ProviderID::opencode), testKey, client(), {}, gatewayRouteForModel);
    EXPECT_FALSE(backend->supportsVision("claude-sonnet-4-5"));
    // Each call ends before the next begins, so the recorded requests are in the order of the
    // models: messages, responses, then chat completions.
    for (std::string model : {"claude-sonnet-4-5", "gpt-5.1-codex", "qwen3-coder"}) expectMenuReply(complete(*backend, simpleRequest(model)));
    ASSERT_EQ(server.seen.size(), 3u);
    EXPECT_EQ(server.seen[0].path, "/v1/messages");
    EXPECT_EQ(server.seen[0].headers.get("x-api-key"), testKey);
    EXPECT_EQ(server.seen[1].path, "/v1/responses");
    EXPECT_EQ(server.seen[1].headers.get("authorization"), "Bearer " + testKey);
    EXPECT_EQ(server.seen[2].path, "/v1/chat/completions");

    // The route is refused before any request is made, so the message comes from the client and
    // the count below stays at three.
    auto refused = complete(*backend, simpleRequest("gemini-3-pro"));
    ASSERT_FALSE(refused.result.has_value());
    EXPECT_EQ(refused.result.error().message(), "gemini-3-pro is on the Gemini API, which the agent can't use.");
    EXPECT_EQ(server.seen.size(), 3u);  // nothing was sent
}

TEST(ProviderBackends, ErrorsMidStreamEndTheCallWithTheProvidersReason) {
    ReplayServer server;
    server.stream("/v1/messages", fixture("anthropic-overloaded.sse"));
    server.stream("/v1/chat/completions", fixture("chat-error.sse"));
    server.stream("/v1/responses", fixture("responses-error.sse"));
    auto anthropic = ProviderCatalog::backend(server.preset(ProviderID::anthropic), testKey, client(), {});
    // No route function is passed here, so the default one sends the two gateway models on their
    // way.
    auto gateway = ProviderCatalog::backend(server.preset(ProviderID::opencode), testKey, client(), {});
    struct Case {
        ModelBackend* backend;
        std::string model, prefix;
    };
    for (const auto& c : std::vector<Case>{
             {anthropic.get(), "claude-sonnet-5-5", "API error 529: "},
             {gateway.get(), "kimi-k2", "API error 429: "},
             {gateway.get(), "gpt-5", "API error 500: "},
         }) {
        auto o = complete(*c.backend, simpleRequest(c.model));
        // Text that arrived before the error has already been handed to the callback and stays
        // there, though the call itself ends in an error. The HTTP status was 200 by then, so the
        // number in the message has to come from the stream's own error event.
        EXPECT_EQ(o.text, "Partial answer");
        ASSERT_FALSE(o.result.has_value()) << c.model;
        EXPECT_TRUE(o.result.error().message().starts_with(c.prefix)) << o.result.error().message();
        EXPECT_TRUE(o.result.error().isTransient()) << c.model;
    }
}

TEST(ProviderBackends, AFailedStatusIsReportedWithItsBodyCutAndNeverTheKey) {
    // A body far past what is read still gives its start as the reason.
    for (std::size_t padding : {std::size_t(600), std::size_t(300 * 1024)}) {
        // Both paddings take the body past the 400 bytes that are quoted; the second makes it over
        // 300,000 bytes long.
        ReplayServer server;
        // Some providers echo the key they were given.
        std::string body = R"({"error":{"type":"authentication_error","message":"invalid x-api-key )" + testKey +
                           R"("},"padding":")" + std::string(padding, 'p') + "\"}";
        server.fail("/v1/messages", 401, body);
        auto backend = ProviderCatalog::backend(server.preset(ProviderID::anthropic), testKey, client(), {});
        auto o = complete(*backend, simpleRequest("claude-sonnet-5-5"));
        ASSERT_FALSE(o.result.has_value());
        auto message = o.result.error().message();
        EXPECT_TRUE(message.starts_with("API error 401: {\"error\":{\"type\":\"authentication_error\"")) << message;
        EXPECT_EQ(message.find(testKey), std::string::npos) << message;
        EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
        // The key is hidden first and the body cut afterwards. In the other order a cut through
        // the key would leave a piece that no longer matches it and would be shown.
        std::string hidden = ClaudeError::hidingSecret(body, testKey);
        EXPECT_EQ(message, "API error 401: " + hidden.substr(0, 400)) << padding;
        // Unlike the 429, 500 and 529 above, a refused key gives the same answer on a second try.
        EXPECT_FALSE(o.result.error().isTransient());
    }
}

TEST(ProviderBackends, TransportFailuresUseTheWordsTheStopCardKnows) {
    // A port nobody listens on any more.
    std::string closedBase;
    {
        // Started only to be given a free port. The server is gone at the end of this block, so
        // connecting to the copied address is refused.
        auto gone = LoopbackServer::start();
        ASSERT_TRUE(gone.has_value());
        closedBase = (*gone)->baseURL();
    }
    auto preset = ProviderCatalog::preset(ProviderID::anthropic);
    preset.baseURL = closedBase;
    // The backend is a temporary, which lives until the end of this whole statement and so through
    // the entire call.
    auto refused = complete(*ProviderCatalog::backend(preset, testKey, client(), {}), simpleRequest("claude-sonnet-5-5"));
    ASSERT_FALSE(refused.result.has_value());
    EXPECT_EQ(refused.result.error().message(), "Could not connect to the server.");
    EXPECT_TRUE(refused.result.error().isTransient());
    // The stop card is chosen from the message text, so the wording checked above is a contract:
    // changing it in one place alone would change the card.
    EXPECT_EQ(MobileAgentStop::classify(refused.result.error().message(), false).kind, MobileAgentStop::Kind::unreachable(false));

    ReplayServer server;
    std::string transcript = fixture("anthropic-tools.sse");
    // The status and the first third of the stream do arrive, so this loss happens while the body
    // is read, not while connecting.
    server.dropAfter("/v1/messages", transcript.substr(0, transcript.size() / 3));
    auto dropped = complete(*ProviderCatalog::backend(server.preset(ProviderID::anthropic), testKey, client(), {}),
                            simpleRequest("claude-sonnet-5-5"));
    ASSERT_FALSE(dropped.result.has_value());
    EXPECT_EQ(dropped.result.error().message(), "The network connection was lost.");
    EXPECT_EQ(dropped.result.error().message().find(testKey), std::string::npos);
}

TEST(ProviderBackends, CancellingMidStreamStopsTheCall) {
    ReplayServer server;
    std::string transcript = fixture("chat-tools.sse");
    // Everything up to the tool calls, then the stream stays open.
    server.stream("/v1/chat/completions", transcript.substr(0, transcript.find("call_0_8f1c")), 50, false);
    auto backend = ProviderCatalog::backend(server.preset(ProviderID::mimo), testKey, client(), {});
    auto text = std::make_shared<std::string>();
    // Two layers: the optional tells whether the completion callback ran at all, the expected
    // inside it what the call gave. The checks at the end ask them in that order.
    auto result = std::make_shared<std::optional<std::expected<ModelResponse, ClaudeError>>>();
    TaskHandle handle = spawn(backend->complete(simpleRequest("mimo-v2.6-pro"), [text](const StreamDelta& d) {
                                  if (d.kind == StreamDelta::Kind::text) *text += d.text;
                              }),
                              [result](std::expected<ModelResponse, ClaudeError> r) { result->emplace(std::move(r)); });
    // Cancelling waits for text from the stream, so it hits a call that is being read and not one
    // still connecting.
    ASSERT_TRUE(test::runUntil([&] { return text->find("one moment") != std::string::npos; }));
    EXPECT_FALSE(handle.isFinished());
    handle.cancel();
    // The end is waited for and not assumed, since the call may need further turns of the main
    // loop to wind up after the cancel.
    ASSERT_TRUE(test::runUntil([&] { return handle.isFinished(); }));
    ASSERT_TRUE(result->has_value());
    ASSERT_FALSE((*result)->has_value());
    EXPECT_TRUE((*result)->error().isCancelled());
    EXPECT_EQ((*result)->error().message(), "Stopped.");
}

TEST(ProviderBackends, AReplyThatGoesSilentTimesOut) {
    ReplayServer server;
    server.stream("/v1/messages", fixture("anthropic-tools.sse").substr(0, 300), 300, false);
    // The endpoint is built by hand to set its last field, a limit of 300 ms. The server sends 300
    // bytes in one piece and then nothing, so only that limit can end the call.
    BackendEndpoint endpoint{client(), server.preset(ProviderID::anthropic).baseURL, testKey, {}, 300ms};
    AnthropicBackend backend(endpoint);
    auto o = complete(backend, simpleRequest("claude-sonnet-5-5"));
    ASSERT_FALSE(o.result.has_value());
    EXPECT_EQ(o.result.error().message(), "The request timed out.");
    EXPECT_TRUE(o.result.error().isTransient());
}

TEST(ProviderBackends, AnErrorObjectInPlaceOfAStreamIsAnAPIError) {
    ReplayServer server;
    // The status is 200 and the body is plain JSON, not events. The 402 expected below was never
    // sent as a status, so it has to be derived from the error object.
    server.fail("/v1/chat/completions", 200, R"({"error":{"message":"Insufficient Balance","type":"unknown_error","code":"insufficient_balance"}})");
    auto backend = ProviderCatalog::backend(server.preset(ProviderID::deepseek), testKey, client(), {});
    auto o = complete(*backend, simpleRequest("deepseek-v4-pro"));
    ASSERT_FALSE(o.result.has_value());
    EXPECT_TRUE(o.result.error().message().starts_with("API error 402: {")) << o.result.error().message();
    EXPECT_NE(o.result.error().message().find("Insufficient Balance"), std::string::npos);
    EXPECT_FALSE(o.result.error().isTransient());
}
