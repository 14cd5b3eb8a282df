// Page blocks from a page script: any text decodes to blocks or to nothing, whatever decodes
// renders within a small multiple of the text, and what is written back reads as the same blocks.
#include <string>

#include "MorvaneCore/Page/MobilePageMarkdown.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto blocks = MobilePageMarkdown::decode(fuzz::text(data, size));
    if (!blocks) return 0;
    const std::string document = MobilePageMarkdown::render("Title", "https://a.example/", *blocks);
    FUZZ_CHECK(!document.empty() && document.back() == '\n');
    FUZZ_CHECK(document.size() <= 8 * size + 64);
    FUZZ_CHECK(MobilePageMarkdown::decode(MobilePageMarkdown::encode(*blocks)) == blocks);
    return 0;
}
