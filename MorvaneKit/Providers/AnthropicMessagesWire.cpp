/*
 * Translates in both directions between the agent's turns and the Anthropic Messages wire.
 * Outgoing, a request becomes a JSON body and headers, with blocks that cannot be sent back
 * filtered out and cache marks added. Incoming, the stream object is fed one event at a time: it
 * passes text and thinking pieces to the delta handler while gathering blocks by index, usage and
 * the stop reason. Finishing comes after the last event and turns that gathered state into the
 * response, or into an error when the stream ended early.
 */
#include "MorvaneKit/Providers/AnthropicMessagesWire.h"

#include "MorvaneKit/Providers/AgentBlocks.h"
#include "MorvaneKit/Providers/WireNumbers.h"

namespace morvane {

namespace {

JSONValue ephemeral() { return JSONValue::object({{"type", "ephemeral"}}); }

// A counter missing from an event keeps its earlier value. If the start event reports 100 input
// and 1 output token and a later event only 40 output, the result is 100 and 40.
void readUsage(const JSONRef& u, TokenUsage& usage) {
    if (!u) return;
    if (auto n = WireNumbers::tokens(u["input_tokens"])) usage.inputTokens = *n;
    if (auto n = WireNumbers::tokens(u["cache_read_input_tokens"])) usage.cacheReadInputTokens = *n;
    if (auto n = WireNumbers::tokens(u["cache_creation_input_tokens"])) usage.cacheCreationInputTokens = *n;
    // Output tokens are cumulative in every event that carries them.
    if (auto n = WireNumbers::tokens(u["output_tokens"])) usage.outputTokens = *n;
}

}  // namespace

// No effort, or a word not listed here, turns thinking off; the body then carries no thinking
// settings and earlier thinking blocks are dropped.
std::optional<int> AnthropicMessagesWire::thinkingBudget(const std::optional<std::string>& effort) {
    if (!effort) return std::nullopt;
    if (*effort == "low") return 2048;
    if (*effort == "medium") return 8192;
    if (*effort == "high") return 16384;
    return std::nullopt;
}

// Works on copies of the messages and tools, so the request stays unchanged. Content that is a
// plain string skips both the filtering and the cache mark, since those apply only to block lists.
JSONValue AnthropicMessagesWire::body(const TurnRequest& request) {
    auto budget = thinkingBudget(request.effort);
    JSONValue::Array messages;
    for (const auto& m : request.messages) {
        JSONValue message = m;
        if (auto* content = message.objectValue() ? (*message.objectValue())["content"].arrayValue() : nullptr) {
            std::erase_if(*content, [&](const JSONValue& b) {
                if (AgentBlocks::isType(b, "text")) return !b["text"].stringValue() || b["text"].stringValue()->empty();
                // Thinking goes back only while thinking is on, and only with the signature that proves it.
                if (AgentBlocks::isType(b, "thinking"))
                    return !budget || !b["signature"].stringValue() || b["signature"].stringValue()->empty();
                if (AgentBlocks::isType(b, "redacted_thinking")) return !budget;
                return false;
            });
        }
        messages.push_back(std::move(message));
    }
    // Cache the conversation so far: the next turn repeats all of it.
    if (!messages.empty())
        if (auto* content = messages.back().objectValue() ? (*messages.back().objectValue())["content"].arrayValue() : nullptr)
            if (!content->empty() && content->back().isObject() && !AgentBlocks::isType(content->back(), "thinking") &&
                !AgentBlocks::isType(content->back(), "redacted_thinking"))
                content->back().set("cache_control", ephemeral());

    // The thinking budget counts against max_tokens on this interface, so it is added on top to
    // leave the answer its full allowance: 4096 with "medium" effort gives 4096 + 8192 = 12288.
    JSONValue body = JSONValue::object({
        {"model", request.model},
        {"max_tokens", request.maxTokens + budget.value_or(0)},
        {"messages", std::move(messages)},
        {"stream", true},
    });
    if (!request.system.empty())
        body.set("system", JSONValue::array({JSONValue::object(
                               {{"type", "text"}, {"text", request.system}, {"cache_control", ephemeral()}})}));
    if (!request.tools.empty()) {
        JSONValue::Array tools = request.tools;
        // A cache mark covers everything up to the element that carries it, so marking the last
        // tool is enough for the whole list.
        tools.back().set("cache_control", ephemeral());
        body.set("tools", std::move(tools));
    }
    if (budget) body.set("thinking", JSONValue::object({{"type", "enabled"}, {"budget_tokens", *budget}}));
    return body;
}

WireHeaders AnthropicMessagesWire::headers(std::string_view apiKey, const TurnRequest& request, bool bearer) {
    WireHeaders h{
        {"x-api-key", std::string(apiKey)},
        {"anthropic-version", std::string(version)},
        {"content-type", "application/json"},
        {"accept", "text/event-stream"},
    };
    if (bearer) h.emplace_back("authorization", "Bearer " + std::string(apiKey));
    // One tool asking for eager streaming is enough; the loop stops there so the header is added
    // only once.
    for (const auto& t : request.tools)
        if (t["eager_input_streaming"].boolValue() == true) {
            h.emplace_back("anthropic-beta", std::string(toolStreamingBeta));
            break;
        }
    return h;
}

// Returns an error to report, or nullopt when the event was taken in. Event types not named here
// are ignored once they parse as JSON.
std::optional<ClaudeError> AnthropicMessagesStream::handle(const SSEEvent& event, const StreamDeltaHandler& onDelta) {
    if (event.type == "ping") return std::nullopt;
    auto parsed = JSONValue::parse(event.data);
    if (!parsed) return ClaudeError::decoding("an event was not JSON");
    const JSONValue& e = *parsed;
    auto typeText = e["type"].stringValue();
    // The type inside the JSON wins over the event's own name, which serves only when the JSON has
    // none.
    std::string_view type = typeText ? std::string_view(*typeText) : std::string_view(event.type);

    if (type == "message_start") {
        started_ = true;
        readUsage(e["message"]["usage"], usage_);
    } else if (type == "content_block_start") {
        int index = WireNumbers::index(e["index"]).value_or(0);
        auto cb = e["content_block"];
        Block b;
        if (auto t = cb["type"].stringValue()) b.type = *t;
        if (auto s = cb["text"].stringValue()) b.text = *s;
        if (auto s = cb["thinking"].stringValue()) b.text = *s;
        if (auto s = cb["signature"].stringValue()) b.signature = *s;
        if (auto s = cb["id"].stringValue()) b.id = *s;
        if (auto s = cb["name"].stringValue()) b.name = *s;
        if (b.type == "redacted_thinking" && cb["data"]) b.data = *cb["data"];
        // Text already present in the start event is reported at once, because later deltas carry
        // only what follows it.
        if (!b.text.empty() && onDelta) {
            if (b.type == "text") onDelta(StreamDelta::textPiece(b.text));
            if (b.type == "thinking") onDelta(StreamDelta::thinkingPiece(b.text));
        }
        // Replaces whatever was gathered under this index. A tool's input is not read here; it
        // comes from the deltas.
        blocks_[index] = std::move(b);
    } else if (type == "content_block_delta") {
        int index = WireNumbers::index(e["index"]).value_or(0);
        // A delta may arrive for an index with no start event. Text and thinking deltas then set
        // the block's type themselves; without a type, finishing would leave the block out.
        auto& b = blocks_[index];
        auto d = e["delta"];
        auto dt = d["type"].stringValue();
        std::string_view deltaType = dt ? std::string_view(*dt) : std::string_view();
        if (deltaType == "text_delta") {
            if (auto s = d["text"].stringValue()) {
                if (b.type.empty()) b.type = "text";
                b.text += *s;
                if (onDelta && !s->empty()) onDelta(StreamDelta::textPiece(*s));
            }
        } else if (deltaType == "thinking_delta") {
            if (auto s = d["thinking"].stringValue()) {
                if (b.type.empty()) b.type = "thinking";
                b.text += *s;
                if (onDelta && !s->empty()) onDelta(StreamDelta::thinkingPiece(*s));
            }
        } else if (deltaType == "signature_delta") {
            if (auto s = d["signature"].stringValue()) b.signature += *s;
        } else if (deltaType == "input_json_delta") {
            // The pieces of a tool's input are not valid JSON one by one, so they are joined in
            // the block's text and parsed only at the end: {"a" and :1} become {"a":1}.
            if (auto s = d["partial_json"].stringValue()) b.text += *s;
        }
    } else if (type == "message_delta") {
        if (auto s = e["delta"]["stop_reason"].stringValue()) stopReason_ = *s;
        readUsage(e["usage"], usage_);
    } else if (type == "message_stop") {
        stopped_ = true;
    } else if (type == "error") {
        auto et = e["error"]["type"].stringValue();
        return ClaudeError::streamed(et ? *et : std::string("api_error"), event.data);
    }
    return std::nullopt;
}

// Call once, after the last event, since it moves the gathered text out of the blocks.
std::expected<ModelResponse, ClaudeError> AnthropicMessagesStream::finish() {
    // Either a stop event or a stop reason proves the reply ended. With neither, the partial
    // blocks are not returned and the result is a lost connection.
    if (!stopped_ && stopReason_.empty()) return std::unexpected(ClaudeError::network(ClaudeError::Transport::connectionLost));
    ModelResponse r;
    r.usage = usage_;
    r.stopReason = stopReason_;
    bool truncated = stopReason_ == "max_tokens";
    // Blocks of any type other than the four below are left out of the response.
    for (auto& [index, b] : blocks_) {
        if (b.type == "text") {
            if (!b.text.empty()) r.content.push_back(JSONValue::object({{"type", "text"}, {"text", std::move(b.text)}}));
        } else if (b.type == "thinking") {
            r.content.push_back(JSONValue::object(
                {{"type", "thinking"}, {"thinking", std::move(b.text)}, {"signature", std::move(b.signature)}}));
        } else if (b.type == "redacted_thinking") {
            r.content.push_back(JSONValue::object({{"type", "redacted_thinking"}, {"data", std::move(b.data)}}));
        } else if (b.type == "tool_use") {
            // Blank text parses to an empty object, so a tool called without arguments succeeds.
            // Input cut off by the token limit, such as {"path":"a, also becomes an empty object,
            // and the "max_tokens" stop reason tells the caller why.
            auto input = AgentBlocks::parseArguments(b.text);
            // A reply cut at its token limit may end inside a tool's input.
            if (!input && !truncated) return std::unexpected(ClaudeError::decoding("a tool's input was not JSON"));
            r.content.push_back(JSONValue::object({{"type", "tool_use"},
                                                   {"id", std::move(b.id)},
                                                   {"name", std::move(b.name)},
                                                   {"input", input ? std::move(*input) : JSONValue::object({})}}));
        }
    }
    // When the stream stopped without giving a reason, it is deduced from the content: "tool_use"
    // if a tool was called, otherwise "end_turn".
    if (r.stopReason.empty()) r.stopReason = r.toolUses().empty() ? "end_turn" : "tool_use";
    return r;
}

}  // namespace morvane
