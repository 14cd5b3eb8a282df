// A send as the web process reads it, with field names the page chose: what reads writes back as
// a line that reads the same, is within itself, and tells no difference from itself.
#include "MorvaneCore/Page/PageSendShape.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto shape = PageSendShape::parse(text)) {
        FUZZ_CHECK(shape->line().size() <= text.size() + 1);
        FUZZ_CHECK(PageSendShape::parse(shape->line()) == shape);
        FUZZ_CHECK(shape->within(*shape));
        FUZZ_CHECK(!PageSendShape::differs(*shape, {*shape}));
        FUZZ_CHECK(shape->described().size() <= 2 * text.size() + 80);
        FUZZ_CHECK(PageSendShape::cardReading({*shape}, false).size() <= 2 * text.size() + 160);
    }
    return 0;
}
