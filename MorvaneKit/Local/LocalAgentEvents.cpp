/*
 * Turns each line of a program's JSON output into zero or more agent events. A line is parsed once
 * and then read in the form of the program chosen at construction, with lookups that give an empty
 * value for anything missing or of another type. The session, the end of the turn and the Codex
 * tool calls already announced are kept from line to line, so one object must be given a run's
 * lines in order.
 */
#include "MorvaneKit/Local/LocalAgentEvents.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Local/LocalAgentCLIs.h"

namespace morvane {
namespace {

// Absent and empty look the same here; code that must tell them apart calls stringValue() itself.
std::string stringAt(JSONRef ref) {
    const std::string* text = ref.stringValue();
    return text ? *text : std::string();
}

// The fallback is static because a reference to it is returned. Otherwise the result points into
// the parsed line and lasts no longer than that.
const JSONValue::Array& arrayAt(JSONRef ref) {
    static const JSONValue::Array empty;
    const JSONValue::Array* array = ref ? ref->arrayValue() : nullptr;
    return array ? *array : empty;
}

// A tool call without input gets an empty object, not null.
JSONValue inputAt(JSONRef ref) { return ref ? *ref : JSONValue(JSONValue::Object{}); }

bool isTrue(JSONRef ref) { return ref.boolValue() == true; }

}  // namespace

// In an array the first image or text item decides: a text "a" before an image gives "a", the
// other order gives "[screenshot]". The cut counts graphemes, so no visible character is split.
// Content with neither gives "".
std::string LocalAgentEvents::summary(const JSONValue* content) {
    if (!content) return "";
    if (const std::string* text = content->stringValue()) return Text::graphemePrefix(*text, 160);
    if (const auto* items = content->arrayValue())
        for (const auto& item : *items) {
            if (!item.isObject()) continue;
            if (item["type"].stringValue() && *item["type"].stringValue() == "image") return "[screenshot]";
            if (const std::string* text = item["text"].stringValue()) return Text::graphemePrefix(*text, 160);
        }
    return "";
}

// Text that is not JSON, values other than objects and "{}" give no events, so a stray output line
// doesn't fail the run.
std::vector<AgentEvent> LocalAgentEvents::events(std::string_view line) {
    auto parsed = JSONValue::parse(line);
    if (!parsed || !parsed->isObject() || parsed->objectValue()->empty()) return {};
    return cli_ == LocalAgentCLI::codex ? codex(*parsed) : claude(*parsed);
}

std::vector<AgentEvent> LocalAgentEvents::claude(const JSONValue& line) {
    // Taken before the type is looked at, so a line of an unknown type can still update the
    // session; a line without an id keeps the earlier one.
    if (const std::string* session = line["session_id"].stringValue()) session_ = *session;
    const std::string* type = line["type"].stringValue();
    if (!type) return {};
    std::vector<AgentEvent> out;
    if (*type == "system") {
        if (stringAt(line["subtype"]) != "init") return {};
        for (const auto& server : arrayAt(line["mcp_servers"])) {
            if (!server.isObject() || stringAt(server["name"]) != LocalAgentCLIs::serverName) continue;
            // Reported without setting ended_, as the turn itself may go on. An entry without a
            // status is passed over.
            if (const std::string* status = server["status"].stringValue(); status && *status != "connected")
                out.push_back(AgentEvent::failed("Claude Code couldn't reach Morvane's tools (" + *status + ")."));
            break;
        }
    } else if (*type == "stream_event") {
        auto event = line["event"];
        if (stringAt(event["type"]) != "content_block_delta") return {};
        const std::string kind = stringAt(event["delta"]["type"]);
        if (kind == "text_delta") out.push_back(AgentEvent::textDelta(stringAt(event["delta"]["text"])));
        else if (kind == "thinking_delta") out.push_back(AgentEvent::thinkingDelta(stringAt(event["delta"]["thinking"])));
    } else if (*type == "assistant") {
        // The prefix comes to "mcp__morvane__", so "mcp__morvane__click" is reported as "click";
        // names of other tools stay whole.
        const std::string prefix = "mcp__" + std::string(LocalAgentCLIs::serverName) + "__";
        for (const auto& block : arrayAt(line["message"]["content"])) {
            if (!block.isObject()) continue;
            const std::string kind = stringAt(block["type"]);
            if (kind == "text") {
                if (std::string text = stringAt(block["text"]); !text.empty()) out.push_back(AgentEvent::assistantText(text));
            } else if (kind == "tool_use") {
                std::string name = stringAt(block["name"]);
                if (name.starts_with(prefix)) name.erase(0, prefix.size());
                out.push_back(AgentEvent::toolCall(stringAt(block["id"]), std::move(name), inputAt(block["input"])));
            }
        }
    } else if (*type == "user") {
        for (const auto& block : arrayAt(line["message"]["content"])) {
            if (!block.isObject() || stringAt(block["type"]) != "tool_result") continue;
            out.push_back(AgentEvent::toolResult(stringAt(block["tool_use_id"]), summary(block["content"].get()),
                                                 isTrue(block["is_error"])));
        }
    } else if (*type == "result") {
        ended_ = true;
        const std::string* subtype = line["subtype"].stringValue();
        // Both signs are needed: subtype "success" with is_error true is still a failure.
        if (!isTrue(line["is_error"]) && subtype && *subtype == "success") {
            const std::string* reason = line["stop_reason"].stringValue();
            out.push_back(AgentEvent::turnFinished(reason ? *reason : "end_turn", line["usage"].value()));
            out.push_back(AgentEvent::finished());
            return out;
        }
        std::string message = stringAt(line["result"]);
        // The result text comes first, then the errors joined by spaces, then the subtype:
        // "error_max_turns" gives "Claude Code stopped (error_max_turns)."
        if (message.empty())
            for (const auto& error : arrayAt(line["errors"]))
                if (const std::string* text = error.stringValue()) message += (message.empty() ? "" : " ") + *text;
        if (message.empty()) message = "Claude Code stopped (" + (subtype ? *subtype : std::string("error")) + ").";
        out.push_back(AgentEvent::failed(std::move(message)));
        out.push_back(AgentEvent::finished());
    }
    return out;
}

std::vector<AgentEvent> LocalAgentEvents::codex(const JSONValue& line) {
    const std::string* type = line["type"].stringValue();
    if (!type) return {};
    std::vector<AgentEvent> out;
    auto item = line["item"];
    if (*type == "thread.started") {
        const std::string* thread = line["thread_id"].stringValue();
        // A start without a thread id clears the session, so an earlier one is not continued by
        // mistake.
        session_ = thread ? std::optional(*thread) : std::nullopt;
    } else if (*type == "item.started") {
        const std::string* id = item["id"].stringValue();
        if (stringAt(item["type"]) != "mcp_tool_call" || !id) return {};
        // Remembered so that the completed item doesn't announce the same call again.
        streamedTool_.insert(*id);
        out.push_back(AgentEvent::toolCall(*id, stringAt(item["tool"]), inputAt(item["arguments"])));
    } else if (*type == "item.completed") {
        const std::string kind = stringAt(item["type"]);
        if (kind == "agent_message") {
            if (std::string text = stringAt(item["text"]); !text.empty()) out.push_back(AgentEvent::assistantText(text));
        } else if (kind == "mcp_tool_call") {
            const std::string id = stringAt(item["id"]);
            // Any one of these signs marks a failure; an "error" that is present but null does
            // not.
            const bool failed = stringAt(item["status"]) == "failed" || (item["error"] && !item["error"].isNull()) ||
                                isTrue(item["result"]["is_error"]) || isTrue(item["result"]["isError"]);
            const std::string* message = item["error"]["message"].stringValue();
            std::string summary = failed && message ? *message : LocalAgentEvents::summary(item["result"]["content"].get());
            // A call whose start was never seen is announced now, so the result still follows its
            // call.
            if (!streamedTool_.contains(id))
                out.push_back(AgentEvent::toolCall(id, stringAt(item["tool"]), inputAt(item["arguments"])));
            streamedTool_.erase(id);
            out.push_back(AgentEvent::toolResult(id, std::move(summary), failed));
        }
    } else if (*type == "turn.completed") {
        // Set on failure too: it tells that the turn is over, not how it went.
        ended_ = true;
        out.push_back(AgentEvent::turnFinished("end_turn", line["usage"].value()));
        out.push_back(AgentEvent::finished());
    } else if (*type == "turn.failed") {
        ended_ = true;
        const std::string* message = line["error"]["message"].stringValue();
        out.push_back(AgentEvent::failed(message ? *message : "Codex stopped."));
        out.push_back(AgentEvent::finished());
    }
    return out;
}

}  // namespace morvane
