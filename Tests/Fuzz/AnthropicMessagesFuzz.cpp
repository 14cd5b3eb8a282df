// The Anthropic Messages wire read from an event stream.
#include "MorvaneKit/Providers/AnthropicMessagesWire.h"
#include "Tests/Fuzz/WireFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvane::fuzz::checkWire<morvane::AnthropicMessagesStream>(data, size);
    return 0;
}
