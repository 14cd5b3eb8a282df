#pragma once
// One model wire read from a fuzzed event stream the way a streamed call reads it.
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneKit/Providers/SSEParser.h"
#include "MorvaneKit/Providers/WireStream.h"
#include "Tests/Fuzz/FuzzCheck.h"

namespace morvane::fuzz {

struct WireOutcome {
    std::vector<StreamDelta> deltas;
    std::optional<std::expected<ModelResponse, ClaudeError>> reply;  // the error that ended it, or finish()
    bool operator==(const WireOutcome&) const = default;
};

// Chunks of the stream go through the event parser into the wire until it completes or
// fails, then the wire finishes: the order a live call keeps.
template <class Stream>
WireOutcome readWire(std::string_view stream, std::size_t chunk) {
    Stream wire;
    WireOutcome outcome;
    const StreamDeltaHandler onDelta = [&](const StreamDelta& d) { outcome.deltas.push_back(d); };
    SSEParser parser;
    std::vector<SSEEvent> events;
    for (std::size_t at = 0; at < stream.size() && !wire.complete(); at += chunk) {
        events.clear();
        parser.feed(stream.substr(at, chunk), events);
        for (const auto& e : events) {
            if (auto error = wire.handle(e, onDelta)) {
                outcome.reply = std::unexpected(*error);
                return outcome;
            }
            if (wire.complete()) break;
        }
    }
    if (!wire.complete()) {
        events.clear();
        parser.finish(events);
        for (const auto& e : events)
            if (auto error = wire.handle(e, onDelta)) {
                outcome.reply = std::unexpected(*error);
                return outcome;
            }
    }
    outcome.reply = wire.finish();
    return outcome;
}

inline std::string joined(const std::vector<StreamDelta>& deltas, StreamDelta::Kind kind) {
    std::string out;
    for (const auto& d : deltas)
        if (d.kind == kind) out += d.text;
    return out;
}

// What holds for every wire: a split stream reads as the whole one; a reply's usage is a
// count of tokens and its message is JSON; an error has a sentence.
template <class Stream>
WireOutcome checkWire(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream = text(data, size);
    const WireOutcome whole = readWire<Stream>(stream, stream.size() + 1);
    const std::size_t chunk = size ? data[0] % 16 + 1 : 1;
    FUZZ_CHECK(readWire<Stream>(stream, chunk) == whole);
    FUZZ_CHECK(whole.reply.has_value());
    if (*whole.reply) {
        const ModelResponse& reply = **whole.reply;
        FUZZ_CHECK(isTokenCount(reply.usage.inputTokens));
        FUZZ_CHECK(isTokenCount(reply.usage.cacheReadInputTokens));
        FUZZ_CHECK(isTokenCount(reply.usage.cacheCreationInputTokens));
        FUZZ_CHECK(isTokenCount(reply.usage.outputTokens));
        FUZZ_CHECK(!reply.stopReason.empty());
        FUZZ_CHECK(reply.message().encoded().has_value());
        reply.usage.json().compactText();
    } else {
        FUZZ_CHECK(!whole.reply->error().message().empty());
        whole.reply->error().isTransient();
    }
    return whole;
}

// For a wire whose reply keeps its thinking as blocks: the streamed text and thinking pieces add
// up to the reply's.
template <class Stream>
void checkPiecesAddUp(const std::uint8_t* data, std::size_t size) {
    const auto outcome = checkWire<Stream>(data, size);
    if (!*outcome.reply) return;
    const ModelResponse& reply = **outcome.reply;
    FUZZ_CHECK(joined(outcome.deltas, StreamDelta::Kind::text) == reply.text());
    std::string thinking;
    for (const auto& block : reply.content)
        if (auto type = block["type"].stringValue(); type && *type == "thinking") thinking += *block["thinking"].stringValue();
    FUZZ_CHECK(joined(outcome.deltas, StreamDelta::Kind::thinking) == thinking);
}

}  // namespace morvane::fuzz
