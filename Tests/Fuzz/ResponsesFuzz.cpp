// The Responses wire read from an event stream; the streamed pieces add up to the reply.
#include "MorvaneKit/Providers/ResponsesWire.h"
#include "Tests/Fuzz/WireFuzz.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::checkPiecesAddUp<ResponsesStream>(data, size);
    return 0;
}
