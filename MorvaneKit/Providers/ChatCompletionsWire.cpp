/*
 * Translates between the agent's block-shaped history and the Chat Completions wire, in both
 * directions. On the way out, body() walks the messages in order and splits blocks into assistant,
 * tool and user messages. On the way back, handle() takes one event at a time and gathers text,
 * reasoning, tool call fragments and usage in the stream's members. finish() then turns what was
 * gathered into blocks of the same shape the history uses, so it belongs after the last event.
 */
#include "MorvaneKit/Providers/ChatCompletionsWire.h"

#include "MorvaneKit/Providers/AgentBlocks.h"
#include "MorvaneKit/Providers/WireNumbers.h"

namespace morvane {

namespace {

using namespace AgentBlocks;

bool isRole(const JSONValue& m, std::string_view role) {
    auto r = m["role"].stringValue();
    return r && *r == role;
}

// Index of the last user message that answers no tool call: the start of the current tool loop.
std::size_t turnStart(const std::vector<JSONValue>& messages) {
    // A message that mixes text with a tool result still counts as answering tools. With a
    // question at 0, a tool call at 1 and its result at 2, the scan skips 2 and returns 0. An
    // empty history, or one with no such message, also gives 0.
    for (std::size_t i = messages.size(); i-- > 0;) {
        if (!isRole(messages[i], "user")) continue;
        bool answersTools = false;
        if (messages[i]["content"])
            for (const auto& b : blocks(*messages[i]["content"])) answersTools = answersTools || isType(b, "tool_result");
        if (!answersTools) return i;
    }
    return 0;
}

void appendUser(JSONValue::Array& out, const std::vector<JSONValue>& parts, bool vision) {
    bool hasImage = false;
    for (const auto& p : parts) hasImage = hasImage || isType(p, "image");
    if (parts.empty()) return;
    // The array form is used only when an image will really be sent; text alone goes out as a
    // plain string even to a vision model.
    if (vision && hasImage) {
        JSONValue::Array content;
        for (const auto& p : parts) {
            if (isType(p, "text"))
                content.push_back(JSONValue::object({{"type", "text"}, {"text", p["text"].value().value_or("")}}));
            else if (isType(p, "image"))
                content.push_back(JSONValue::object(
                    {{"type", "image_url"}, {"image_url", JSONValue::object({{"url", imageDataURL(p)}})}}));
        }
        out.push_back(JSONValue::object({{"role", "user"}, {"content", std::move(content)}}));
        return;
    }
    // Pieces are joined by a blank line, with the omission note where an image stood. Blocks of
    // other types add nothing, and if no text results, no message is sent.
    std::string text;
    for (const auto& p : parts) {
        std::string piece;
        if (isType(p, "text"))
            piece = p["text"].stringValue() ? *p["text"].stringValue() : "";
        else if (isType(p, "image"))
            piece = std::string(imageOmittedText);
        if (piece.empty()) continue;
        if (!text.empty()) text += "\n\n";
        text += piece;
    }
    if (!text.empty()) out.push_back(JSONValue::object({{"role", "user"}, {"content", std::move(text)}}));
}

}  // namespace

JSONValue ChatCompletionsWire::body(const TurnRequest& request, const Options& options) {
    JSONValue::Array messages;
    if (!request.system.empty()) messages.push_back(JSONValue::object({{"role", "system"}, {"content", request.system}}));
    std::size_t start = turnStart(request.messages);
    for (std::size_t i = 0; i < request.messages.size(); ++i) {
        const auto& m = request.messages[i];
        // A message without content is treated as having no blocks.
        auto content = m["content"] ? blocks(*m["content"]) : std::vector<JSONValue>{};
        if (isRole(m, "assistant")) {
            std::string text, reasoning;
            JSONValue::Array calls;
            for (const auto& b : content) {
                if (isType(b, "text") && b["text"].stringValue()) text += *b["text"].stringValue();
                if (isType(b, "thinking") && b["thinking"].stringValue()) reasoning += *b["thinking"].stringValue();
                // This interface carries arguments as a string of JSON, not as an object, so the
                // input is written out as text here and parsed again in finish().
                if (isType(b, "tool_use"))
                    calls.push_back(JSONValue::object({
                        {"id", b["id"].value().value_or("")},
                        {"type", "function"},
                        {"function", JSONValue::object({{"name", b["name"].value().value_or("")},
                                                        {"arguments", argumentsText(b["input"].value().value_or(nullptr))}})},
                    }));
            }
            JSONValue message = JSONValue::object({{"role", "assistant"}, {"content", text}});
            if (!calls.empty()) message.set("tool_calls", std::move(calls));
            // Strictly after the start, so only assistant messages of the running tool loop carry
            // reasoning. With start at 4, the one at 5 sends it and the one at 3 does not.
            if (options.sendReasoningBack && i > start && !reasoning.empty()) message.set("reasoning_content", reasoning);
            messages.push_back(std::move(message));
            continue;
        }
        // A user message: tool results first (they must follow the assistant's calls), then
        // everything else, with the results' images, in one user message.
        std::vector<JSONValue> rest;
        // Tool messages here carry text only, so images found inside results are kept aside for
        // the user message that follows.
        std::vector<JSONValue> resultImages;
        for (const auto& b : content) {
            if (!isType(b, "tool_result")) {
                rest.push_back(b);
                continue;
            }
            // Stays empty when the result has no content; the tool message is still sent, because
            // each call needs an answer with its id.
            std::string text;
            if (b["content"]) {
                text = joinedText(*b["content"], "\n");
                for (const auto& inner : blocks(*b["content"]))
                    if (isType(inner, "image")) resultImages.push_back(inner);
            }
            // The tool message has no error flag, so the failure has to be told in the text: "not
            // found" becomes "Error: not found".
            if (b["is_error"].boolValue() == true) text = "Error: " + text;
            messages.push_back(JSONValue::object(
                {{"role", "tool"}, {"tool_call_id", b["tool_use_id"].value().value_or("")}, {"content", std::move(text)}}));
        }
        // Result images come before the user's own blocks. If there are neither, appendUser gets
        // an empty list and adds no message.
        resultImages.insert(resultImages.end(), rest.begin(), rest.end());
        appendUser(messages, resultImages, options.vision);
    }

    // include_usage asks for token counts in the stream; without it an OpenAI-style server leaves
    // them out and usage_ would stay at its defaults.
    JSONValue body = JSONValue::object({
        {"model", request.model},
        {"messages", std::move(messages)},
        {"stream", true},
        {"stream_options", JSONValue::object({{"include_usage", true}})},
        {"max_tokens", request.maxTokens},
    });
    // The key is left out altogether when there are no tools, rather than sent as an empty array.
    if (!request.tools.empty()) {
        JSONValue::Array tools;
        for (const auto& t : request.tools)
            tools.push_back(JSONValue::object({
                {"type", "function"},
                {"function", JSONValue::object({{"name", t["name"].value().value_or("")},
                                                {"description", t["description"].value().value_or("")},
                                                {"parameters", t["input_schema"].value().value_or(JSONValue::object({}))}})},
            }));
        body.set("tools", std::move(tools));
    }
    return body;
}

WireHeaders ChatCompletionsWire::headers(std::string_view apiKey) {
    return {
        {"authorization", "Bearer " + std::string(apiKey)},
        {"content-type", "application/json"},
        {"accept", "text/event-stream"},
    };
}

std::optional<ClaudeError> ChatCompletionsStream::handle(const SSEEvent& event, const StreamDeltaHandler& onDelta) {
    std::string_view data = event.data;
    // The end marker is not JSON, so it must be caught before parsing.
    if (data == "[DONE]") {
        done_ = true;
        return std::nullopt;
    }
    auto parsed = JSONValue::parse(data);
    if (!parsed) return ClaudeError::decoding("an event was not JSON");
    const JSONValue& e = *parsed;
    // A string code wins over a string type, and a number is tried last: {"code": 429} with no
    // type becomes HTTP status 429.
    if (auto err = e["error"]) {
        std::string kind;
        if (auto c = err["code"].stringValue()) kind = *c;
        else if (auto t = err["type"].stringValue()) kind = *t;
        else if (auto status = WireNumbers::status(err["code"])) return ClaudeError::http(*status, data);
        return ClaudeError::streamed(kind, data);
    }
    // Read before the choices check below, since the usage chunk usually comes with an empty
    // choices array. Values are assigned, not added, so a later report replaces an earlier one.
    if (auto u = e["usage"]; u && u->isObject()) {
        std::int64_t prompt = WireNumbers::tokens(u["prompt_tokens"]).value_or(0);
        std::int64_t cached = WireNumbers::tokens(u["prompt_tokens_details"]["cached_tokens"])
                                  .or_else([&] { return WireNumbers::tokens(u["prompt_cache_hit_tokens"]); })
                                  .value_or(0);
        // The prompt count includes cached tokens, while usage_ keeps the two apart: 1000 prompt
        // tokens with 800 cached give 200 input and 800 cache reads. The floor of 0 covers a
        // cached count larger than the prompt.
        usage_.inputTokens = std::max<std::int64_t>(0, prompt - cached);
        usage_.cacheReadInputTokens = cached;
        usage_.outputTokens = WireNumbers::tokens(u["completion_tokens"]).value_or(0);
    }
    auto choice = e["choices"][0];
    if (!choice) return std::nullopt;
    auto delta = choice["delta"];
    // Providers differ in the field's name. Only one of the two is taken per chunk, so reasoning
    // sent under both names is not doubled.
    if (auto s = delta["reasoning_content"].stringValue(); s && !s->empty()) {
        reasoning_ += *s;
        if (onDelta) onDelta(StreamDelta::thinkingPiece(*s));
    } else if (auto r = delta["reasoning"].stringValue(); r && !r->empty()) {
        reasoning_ += *r;
        if (onDelta) onDelta(StreamDelta::thinkingPiece(*r));
    }
    if (auto s = delta["content"].stringValue(); s && !s->empty()) {
        text_ += *s;
        if (onDelta) onDelta(StreamDelta::textPiece(*s));
    }
    if (auto calls = delta["tool_calls"]; calls && calls->arrayValue()) {
        for (const auto& c : *calls->arrayValue()) {
            // Fragments of one call share an index. Without a usable index the map's size serves
            // as the key: with calls 0 and 1 present, it is 2.
            int index = WireNumbers::index(c["index"]).value_or(static_cast<int>(calls_.size()));
            auto& call = calls_[index];
            // The first non-empty id and name are kept, while arguments grow with each fragment:
            // {"a" followed by :1} becomes {"a":1}.
            if (auto id = c["id"].stringValue(); id && !id->empty() && call.id.empty()) call.id = *id;
            if (auto name = c["function"]["name"].stringValue(); name && !name->empty() && call.name.empty()) call.name = *name;
            if (auto args = c["function"]["arguments"].stringValue()) call.arguments += *args;
        }
    }
    // Only noted, not treated as the end, because the usage chunk and the end marker may still
    // follow.
    if (auto f = choice["finish_reason"].stringValue()) finishReason_ = *f;
    return std::nullopt;
}

std::expected<ModelResponse, ClaudeError> ChatCompletionsStream::finish() {
    // Either the end marker or a finish reason proves the reply ended. With neither, it counts as
    // a lost connection, which isTransient() reports as worth retrying.
    if (!done_ && finishReason_.empty()) return std::unexpected(ClaudeError::network(ClaudeError::Transport::connectionLost));
    ModelResponse r;
    r.usage = usage_;
    bool truncated = finishReason_ == "length";
    if (!reasoning_.empty()) r.content.push_back(JSONValue::object({{"type", "thinking"}, {"thinking", reasoning_}, {"signature", ""}}));
    if (!text_.empty()) r.content.push_back(JSONValue::object({{"type", "text"}, {"text", text_}}));
    // The map is ordered by index, so calls come out in index order whatever order their fragments
    // arrived in.
    for (auto& [index, call] : calls_) {
        auto input = AgentBlocks::parseArguments(call.arguments);
        // A reply stopped by the token limit may end in the middle of a call's JSON. That call is
        // kept with an empty object as input; with any other finish reason, unreadable arguments
        // fail the whole reply.
        if (!input && !truncated) return std::unexpected(ClaudeError::decoding("a tool's arguments were not JSON"));
        r.content.push_back(JSONValue::object({{"type", "tool_use"},
                                               {"id", call.id.empty() ? "call_" + std::to_string(index) : call.id},
                                               {"name", call.name},
                                               {"input", input ? std::move(*input) : JSONValue::object({})}}));
    }
    // Maps to the stop reasons of the Messages interface and passes unknown ones through. If only
    // the end marker came, the presence of calls decides. "length" stays "max_tokens" even with
    // calls.
    if (finishReason_ == "stop") r.stopReason = "end_turn";
    else if (finishReason_ == "tool_calls" || finishReason_ == "function_call") r.stopReason = "tool_use";
    else if (finishReason_ == "length") r.stopReason = "max_tokens";
    else if (!finishReason_.empty()) r.stopReason = finishReason_;
    else r.stopReason = calls_.empty() ? "end_turn" : "tool_use";
    // Some providers say "stop" even when the reply calls tools; the calls decide.
    if (r.stopReason == "end_turn" && !calls_.empty()) r.stopReason = "tool_use";
    return r;
}

}  // namespace morvane
