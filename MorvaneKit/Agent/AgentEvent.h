/*
 * Defines the events an agent run reports, as a variant with one small struct for each kind.
 * Producers build events through the static functions, and receivers test them with is or read
 * them with as. Each event owns its strings and JSON, so it can be kept after the run has moved
 * on, and events compare by value.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// What the agent reports during a run, in the order things happen. A run the user stopped
// ends with `failed("Stopped.")`, then `finished`.
struct AgentEvent {
    struct UserMessage {
        std::string text;
        bool operator==(const UserMessage&) const = default;
    };
    // A piece of the reply as it streams in; AssistantText later carries the text in one.
    struct TextDelta {
        std::string text;
        bool operator==(const TextDelta&) const = default;
    };
    struct ThinkingDelta {
        std::string text;
        bool operator==(const ThinkingDelta&) const = default;
    };
    // The whole text of one model reply.
    struct AssistantText {
        std::string text;
        bool operator==(const AssistantText&) const = default;
    };
    struct ToolCall {
        std::string id;
        std::string name;
        JSONValue input;
        bool operator==(const ToolCall&) const = default;
    };
    // Carries the id of the ToolCall it answers, which is how the two are paired.
    struct ToolResult {
        std::string id;
        // A short text for display, not the full output that the model receives.
        std::string summary;
        bool isError = false;
        bool operator==(const ToolResult&) const = default;
    };
    struct TurnFinished {
        // None when the model's reply named no reason.
        std::optional<std::string> stopReason;
        std::optional<JSONValue> usage;
        bool operator==(const TurnFinished&) const = default;
    };
    struct Retrying {
        // Counts from 1: the first retry is reported as 1 of the largest number allowed.
        std::int64_t attempt = 0;
        std::int64_t of = 0;
        std::string reason;
        bool operator==(const Retrying&) const = default;
    };
    struct Failed {
        std::string text;
        bool operator==(const Failed&) const = default;
    };
    // Says only that the run is over. A Failed event before it tells that it went wrong.
    struct Finished {
        bool operator==(const Finished&) const = default;
    };

    // In the order of the cases.
    using Value = std::variant<UserMessage, TextDelta, ThinkingDelta, AssistantText, ToolCall, ToolResult, TurnFinished,
                               Retrying, Failed, Finished>;
    // Exactly one case is held. A default-made event is an empty UserMessage, the first
    // alternative.
    Value value;

    static AgentEvent userMessage(std::string text) { return {UserMessage{std::move(text)}}; }
    static AgentEvent textDelta(std::string text) { return {TextDelta{std::move(text)}}; }
    static AgentEvent thinkingDelta(std::string text) { return {ThinkingDelta{std::move(text)}}; }
    static AgentEvent assistantText(std::string text) { return {AssistantText{std::move(text)}}; }
    static AgentEvent toolCall(std::string id, std::string name, JSONValue input) {
        return {ToolCall{std::move(id), std::move(name), std::move(input)}};
    }
    static AgentEvent toolResult(std::string id, std::string summary, bool isError) {
        return {ToolResult{std::move(id), std::move(summary), isError}};
    }
    static AgentEvent turnFinished(std::optional<std::string> stopReason, std::optional<JSONValue> usage) {
        return {TurnFinished{std::move(stopReason), std::move(usage)}};
    }
    static AgentEvent retrying(std::int64_t attempt, std::int64_t of, std::string reason) {
        return {Retrying{attempt, of, std::move(reason)}};
    }
    static AgentEvent failed(std::string text) { return {Failed{std::move(text)}}; }
    static AgentEvent finished() { return {Finished{}}; }

    // Null when another case is held. The pointer leads into this event, so it must not outlive
    // the event or a change of its value.
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }
    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(value);
    }

    // "toolCall(t1, snapshot)", "failed(Stopped.)": for test messages and logs.
    std::string description() const;

    bool operator==(const AgentEvent&) const = default;
};

// The text a run the user stopped fails with.
inline constexpr std::string_view agentStoppedText = "Stopped.";

}  // namespace morvane
