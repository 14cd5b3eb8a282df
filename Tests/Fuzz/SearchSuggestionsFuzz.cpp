// A search engine's suggestion reply: any body gives a list of completions, each of them text.
#include "MorvaneCore/Search/MobileSuggestions.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto completions = MobileSuggestions::completions(fuzz::text(data, size));
    MobileSuggestions::rows("caf", completions, {}, 8);
    return 0;
}
