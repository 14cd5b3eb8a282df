#include "MorvaneKit/Providers/ResponsesWire.h"

#include <array>
#include <cctype>

#include "MorvaneKit/Providers/AgentBlocks.h"
#include "MorvaneKit/Providers/WireNumbers.h"

namespace morvane {

namespace {

using namespace AgentBlocks;

bool isRole(const JSONValue& m, std::string_view role) {
    auto r = m["role"].stringValue();
    return r && *r == role;
}

JSONValue inputText(std::string text) { return JSONValue::object({{"type", "input_text"}, {"text", std::move(text)}}); }

void appendUser(JSONValue::Array& items, const std::vector<JSONValue>& parts, bool vision) {
    JSONValue::Array content;
    for (const auto& p : parts) {
        if (isType(p, "text")) {
            if (auto t = p["text"].stringValue(); t && !t->empty()) content.push_back(inputText(*t));
        } else if (isType(p, "image")) {
            if (vision)
                content.push_back(JSONValue::object({{"type", "input_image"}, {"image_url", imageDataURL(p)}}));
            else
                content.push_back(inputText(std::string(imageOmittedText)));
        }
    }
    if (!content.empty()) items.push_back(JSONValue::object({{"role", "user"}, {"content", std::move(content)}}));
}

}  // namespace

bool ResponsesWire::reasons(std::string_view model) {
    std::string id(model.substr(model.rfind('/') == std::string_view::npos ? 0 : model.rfind('/') + 1));
    for (auto& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view p : std::array<std::string_view, 5>{"gpt-5", "o1", "o3", "o4", "codex"})
        if (id.starts_with(p)) return true;
    return false;
}

JSONValue ResponsesWire::body(const TurnRequest& request, const Options& options) {
    JSONValue::Array items;
    for (const auto& m : request.messages) {
        auto content = m["content"] ? blocks(*m["content"]) : std::vector<JSONValue>{};
        if (isRole(m, "assistant")) {
            for (const auto& b : content) {
                if (isType(b, "text")) {
                    if (auto t = b["text"].stringValue(); t && !t->empty())
                        items.push_back(JSONValue::object(
                            {{"role", "assistant"},
                             {"content", JSONValue::array({JSONValue::object({{"type", "output_text"}, {"text", *t}})})}}));
                } else if (isType(b, "tool_use")) {
                    items.push_back(JSONValue::object({{"type", "function_call"},
                                                       {"call_id", b["id"].value().value_or("")},
                                                       {"name", b["name"].value().value_or("")},
                                                       {"arguments", argumentsText(b["input"].value().value_or(nullptr))}}));
                }
            }
            continue;
        }
        std::vector<JSONValue> rest;
        for (const auto& b : content) {
            if (!isType(b, "tool_result")) {
                rest.push_back(b);
                continue;
            }
            std::string text;
            if (b["content"]) {
                text = joinedText(*b["content"], "\n");
                for (const auto& inner : blocks(*b["content"]))
                    if (isType(inner, "image")) rest.insert(rest.begin(), inner);
            }
            if (b["is_error"].boolValue() == true) text = "Error: " + text;
            items.push_back(JSONValue::object(
                {{"type", "function_call_output"}, {"call_id", b["tool_use_id"].value().value_or("")}, {"output", std::move(text)}}));
        }
        appendUser(items, rest, options.vision);
    }
    JSONValue body = JSONValue::object({
        {"model", request.model},
        {"input", std::move(items)},
        {"stream", true},
        {"store", false},
        {"max_output_tokens", request.maxTokens},
    });
    if (!request.system.empty()) body.set("instructions", request.system);
    if (!request.tools.empty()) {
        JSONValue::Array tools;
        for (const auto& t : request.tools)
            tools.push_back(JSONValue::object({{"type", "function"},
                                               {"name", t["name"].value().value_or("")},
                                               {"description", t["description"].value().value_or("")},
                                               {"parameters", t["input_schema"].value().value_or(JSONValue::object({}))},
                                               {"strict", false}}));
        body.set("tools", std::move(tools));
    }
    if (request.effort && reasons(request.model))
        body.set("reasoning", JSONValue::object({{"effort", *request.effort}, {"summary", "auto"}}));
    return body;
}

WireHeaders ResponsesWire::headers(std::string_view apiKey) {
    return {
        {"authorization", "Bearer " + std::string(apiKey)},
        {"content-type", "application/json"},
        {"accept", "text/event-stream"},
    };
}

ResponsesStream::Call* ResponsesStream::call(std::string_view itemID) {
    for (auto& c : calls_)
        if (c.itemID == itemID) return &c;
    return nullptr;
}

void ResponsesStream::readUsage(const JSONRef& u) {
    if (!u || !u->isObject()) return;
    auto n = [](const JSONRef& v) { return WireNumbers::tokens(v).value_or(0); };
    std::int64_t cached = n(u["input_tokens_details"]["cached_tokens"]);
    usage_.inputTokens = std::max<std::int64_t>(0, n(u["input_tokens"]) - cached);
    usage_.cacheReadInputTokens = cached;
    usage_.outputTokens = n(u["output_tokens"]);
}

std::optional<ClaudeError> ResponsesStream::handle(const SSEEvent& event, const StreamDeltaHandler& onDelta) {
    auto parsed = JSONValue::parse(event.data);
    if (!parsed) return ClaudeError::decoding("an event was not JSON");
    const JSONValue& e = *parsed;
    auto typeText = e["type"].stringValue();
    std::string_view type = typeText ? std::string_view(*typeText) : std::string_view(event.type);

    if (type == "response.output_text.delta") {
        if (auto d = e["delta"].stringValue(); d && !d->empty()) {
            text_ += *d;
            if (onDelta) onDelta(StreamDelta::textPiece(*d));
        }
    } else if (type == "response.reasoning_summary_text.delta" || type == "response.reasoning_text.delta") {
        if (auto d = e["delta"].stringValue(); d && !d->empty()) {
            reasoning_ += *d;
            if (onDelta) onDelta(StreamDelta::thinkingPiece(*d));
        }
    } else if (type == "response.output_item.added" || type == "response.output_item.done") {
        auto item = e["item"];
        if (auto t = item["type"].stringValue(); t && *t == "function_call") {
            std::string itemID = item["id"].stringValue() ? *item["id"].stringValue() : "";
            Call* c = call(itemID);
            if (!c) {
                calls_.push_back(Call{itemID, {}, {}, {}});
                c = &calls_.back();
            }
            if (auto s = item["call_id"].stringValue(); s && !s->empty()) c->callID = *s;
            if (auto s = item["name"].stringValue(); s && !s->empty()) c->name = *s;
            // The finished item carries the whole arguments text.
            if (auto s = item["arguments"].stringValue(); s && (type == "response.output_item.done" || c->arguments.empty()))
                c->arguments = *s;
        }
    } else if (type == "response.function_call_arguments.delta") {
        auto id = e["item_id"].stringValue();
        if (Call* c = call(id ? *id : std::string())) {
            if (auto d = e["delta"].stringValue()) c->arguments += *d;
        }
    } else if (type == "response.function_call_arguments.done") {
        auto id = e["item_id"].stringValue();
        if (Call* c = call(id ? *id : std::string()))
            if (auto a = e["arguments"].stringValue()) c->arguments = *a;
    } else if (type == "response.completed") {
        readUsage(e["response"]["usage"]);
        finished_ = true;
    } else if (type == "response.incomplete") {
        readUsage(e["response"]["usage"]);
        stopReason_ = "max_tokens";
        finished_ = true;
    } else if (type == "response.failed") {
        auto err = e["response"]["error"];
        auto code = err["code"].stringValue();
        return ClaudeError::streamed(code ? *code : std::string("server_error"), event.data);
    } else if (type == "error") {
        auto code = e["code"].stringValue();
        if (!code) code = e["error"]["code"].stringValue();
        if (!code) code = e["error"]["type"].stringValue();
        return ClaudeError::streamed(code ? *code : std::string("server_error"), event.data);
    }
    return std::nullopt;
}

std::expected<ModelResponse, ClaudeError> ResponsesStream::finish() {
    if (!finished_) return std::unexpected(ClaudeError::network(ClaudeError::Transport::connectionLost));
    ModelResponse r;
    r.usage = usage_;
    bool truncated = stopReason_ == "max_tokens";
    if (!reasoning_.empty()) r.content.push_back(JSONValue::object({{"type", "thinking"}, {"thinking", reasoning_}, {"signature", ""}}));
    if (!text_.empty()) r.content.push_back(JSONValue::object({{"type", "text"}, {"text", text_}}));
    for (auto& c : calls_) {
        auto input = AgentBlocks::parseArguments(c.arguments);
        if (!input && !truncated) return std::unexpected(ClaudeError::decoding("a tool's arguments were not JSON"));
        r.content.push_back(JSONValue::object({{"type", "tool_use"},
                                               {"id", c.callID.empty() ? c.itemID : c.callID},
                                               {"name", c.name},
                                               {"input", input ? std::move(*input) : JSONValue::object({})}}));
    }
    r.stopReason = !stopReason_.empty() ? stopReason_ : calls_.empty() ? "end_turn" : "tool_use";
    return r;
}

}  // namespace morvane
