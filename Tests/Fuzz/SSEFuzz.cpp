// The event-stream parser: bytes split anywhere give the events the whole stream gives.
#include <algorithm>
#include <vector>

#include "MorvaneKit/Providers/SSEParser.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

// Feeds the stream in pieces whose lengths cycle through `lengths`.
std::vector<SSEEvent> events(std::string_view stream, const std::vector<std::size_t>& lengths) {
    SSEParser parser;
    std::vector<SSEEvent> out;
    std::size_t at = 0, k = 0;
    while (at < stream.size()) {
        std::size_t n = std::min(lengths[k++ % lengths.size()], stream.size() - at);
        parser.feed(stream.substr(at, n), out);
        at += n;
    }
    parser.finish(out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream = fuzz::text(data, size);
    const auto whole = events(stream, {stream.size() + 1});
    FUZZ_CHECK(events(stream, {1}) == whole);
    // Uneven pieces chosen by the input itself, so splits land between CR and LF, inside a
    // byte order mark and inside UTF-8 sequences.
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i) lengths.push_back(data[i] % 7 + 1);
    if (!lengths.empty()) FUZZ_CHECK(events(stream, lengths) == whole);
    for (const auto& e : whole) FUZZ_CHECK(!e.type.empty());
    return 0;
}
