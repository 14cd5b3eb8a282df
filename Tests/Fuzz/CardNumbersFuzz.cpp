// Card numbers masked in words a page wrote: masking twice changes nothing more (no card number is
// left), the words stay within twice their size, and a field's value is read to its end.
#include "MorvaneCore/CardNumbers/CardNumberRule.h"
#include "MorvaneCore/CardNumbers/CardNumbers.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const std::string once = CardNumbers::masked(text);
    FUZZ_CHECK(once.size() <= 2 * text.size());
    FUZZ_CHECK(CardNumbers::masked(once) == once);
    const std::string title = CardNumbers::maskedTitle(text);
    FUZZ_CHECK(title.size() <= 2 * text.size());
    FUZZ_CHECK(CardNumbers::maskedTitle(title) == title);
    (void)morvaneCardNumberValue(text.data(), text.size());
    return 0;
}
