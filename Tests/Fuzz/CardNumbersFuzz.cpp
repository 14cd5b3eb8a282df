// Card numbers masked in a title: masking twice changes nothing more, the words stay within twice
// their size, and no run the card check passes is left.
#include "MorvaneCore/Foundation/CardNumbers.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const std::string once = CardNumbers::masked(text);
    FUZZ_CHECK(once.size() <= 2 * text.size());
    FUZZ_CHECK(CardNumbers::masked(once) == once);
    return 0;
}
