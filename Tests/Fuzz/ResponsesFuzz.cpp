// The Responses wire read from an event stream; the streamed pieces add up to the reply.
#include "MorvaneKit/Providers/ResponsesWire.h"
#include "Tests/Fuzz/WireFuzz.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto outcome = fuzz::checkWire<ResponsesStream>(data, size);
    if (!*outcome.reply) return 0;
    const ModelResponse& reply = **outcome.reply;
    FUZZ_CHECK(fuzz::joined(outcome.deltas, StreamDelta::Kind::text) == reply.text());
    std::string thinking;
    for (const auto& block : reply.content)
        if (auto type = block["type"].stringValue(); type && *type == "thinking") thinking += *block["thinking"].stringValue();
    FUZZ_CHECK(fuzz::joined(outcome.deltas, StreamDelta::Kind::thinking) == thinking);
    return 0;
}
