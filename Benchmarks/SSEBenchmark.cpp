// Event-stream parsing and reply accumulation over a long streamed reply.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "MorvaneKit/Providers/AnthropicMessagesWire.h"
#include "MorvaneKit/Providers/ChatCompletionsWire.h"

using namespace morvane;

namespace {

// A floor, not an exact size: the builders append whole events until they reach it, then add
// closing events, so a transcript ends slightly above 10,485,760 bytes.
constexpr std::size_t streamBytes = 10 * 1024 * 1024;
// Chunks are cut by byte count, so an event, a line or a multi-byte character such as é can be
// split between two feeds, and the parser has to carry the unfinished part over. A transcript
// takes 641 feeds: 640 full ones and a short last one.
constexpr std::size_t chunkBytes = 16 * 1024;

std::string anthropicStream() {
    std::string s =
        "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{\"usage\":{\"input_tokens\":1200,\"output_tokens\":1}}}\n\n"
        "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":0,\"content_block\":{\"type\":\"text\",\"text\":\"\"}}\n\n";
    // The first half is text for block 0. It holds é both raw and as a JSON escape, so the reader
    // decodes both forms.
    while (s.size() < streamBytes / 2)
        s += "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"text_delta\","
             "\"text\":\"The menu lists soups, salads and a café special \\u00e9 — \"}}\n\n";
    // The tool input opens here with {"text": " and is closed by the last fragment, "}, after the
    // loop. Only the joined fragments are valid JSON; no single one is, so the order of these
    // appends matters.
    s += "event: content_block_start\ndata: {\"type\":\"content_block_start\",\"index\":1,\"content_block\":{\"type\":\"tool_use\",\"id\":\"t\",\"name\":\"write_file\",\"input\":{}}}\n\n"
         "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\"{\\\"text\\\": \\\"\"}}\n\n";
    while (s.size() < streamBytes)
        s += "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"input_json_delta\","
             "\"partial_json\":\"row one, row two, row three \"}}\n\n";
    s += "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\"\\\"}\"}}\n\n"
         "event: message_delta\ndata: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"tool_use\"},\"usage\":{\"output_tokens\":90000}}\n\n"
         "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n";
    return s;
}

std::string chatStream() {
    std::string s;
    // Unlike the other transcript, lines here end in CRLF and events carry no event field.
    while (s.size() < streamBytes)
        s += "data: {\"id\":\"c1\",\"object\":\"chat.completion.chunk\",\"model\":\"m\",\"choices\":[{\"index\":0,"
             "\"delta\":{\"content\":\"The menu lists soups, salads and a café special — \"},\"finish_reason\":null}]}\r\n\r\n";
    s += "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}],\"usage\":{\"prompt_tokens\":10,\"completion_tokens\":5}}\r\n\r\n"
         "data: [DONE]\r\n\r\n";
    return s;
}

// Stream needs a handle(event, onDelta) and a finish() whose result tests false when the reply
// could not be read.
template <class Stream>
void run(benchmark::State& state, const std::string& transcript) {
    std::size_t deltaBytes = 0;
    for (auto _ : state) {
        // Parser and stream hold the state of one reply, so each iteration starts with new ones.
        SSEParser parser;
        Stream stream;
        std::vector<SSEEvent> events;
        auto onDelta = [&](const StreamDelta& d) { deltaBytes += d.text.size(); };
        for (std::size_t at = 0; at < transcript.size(); at += chunkBytes) {
            events.clear();
            // The view avoids copying the chunk, and substr shortens the last one to what is left.
            parser.feed(std::string_view(transcript).substr(at, chunkBytes), events);
            for (const auto& e : events) benchmark::DoNotOptimize(stream.handle(e, onDelta));
        }
        events.clear();
        parser.finish(events);
        auto reply = stream.finish();
        if (!reply) state.SkipWithError("the stream did not read");
        benchmark::DoNotOptimize(reply);
    }
    // Uses the transcript's real size, so the reported throughput includes the bytes above the
    // floor.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * transcript.size()));
    benchmark::DoNotOptimize(deltaBytes);
}

void BM_AnthropicStream10MB(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the transcript is built once, outside the timed loop.
    static const std::string transcript = anthropicStream();
    run<AnthropicMessagesStream>(state, transcript);
}

void BM_ChatCompletionsStream10MB(benchmark::State& state) {
    static const std::string transcript = chatStream();
    run<ChatCompletionsStream>(state, transcript);
}

// Feeds the same text as the Anthropic run but handles no events, so the gap between the two times
// is the cost of decoding and accumulating the reply.
void BM_SSEParserOnly10MB(benchmark::State& state) {
    static const std::string transcript = anthropicStream();
    for (auto _ : state) {
        SSEParser parser;
        std::vector<SSEEvent> events;
        std::size_t count = 0;
        for (std::size_t at = 0; at < transcript.size(); at += chunkBytes) {
            events.clear();
            parser.feed(std::string_view(transcript).substr(at, chunkBytes), events);
            count += events.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * transcript.size()));
}

}  // namespace

BENCHMARK(BM_SSEParserOnly10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnthropicStream10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatCompletionsStream10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
