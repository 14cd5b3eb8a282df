// Markdown blocks: any text splits into blocks, the same with CR LF line ends as with LF.
#include <string>

#include "MorvaneCore/Markdown/MarkdownBlock.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto blocks = MarkdownBlock::parse(text);
    for (const auto& block : blocks)
        if (const auto* heading = std::get_if<MarkdownBlock::Heading>(&block.value))
            FUZZ_CHECK(heading->level >= 1 && heading->level <= 6);
    if (auto title = MarkdownBlock::lastBoldHeading(text)) FUZZ_CHECK(title->find('\n') == std::string::npos);
    // Only text free of CR is compared, since putting a CR before each LF of text that already has
    // CR LF would give CR CR LF, a different text. Here "a\nb" becomes "a\r\nb", and both must
    // parse to equal blocks, not just equally many.
    if (text.find('\r') == std::string_view::npos) {
        std::string crlf;
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        FUZZ_CHECK(MarkdownBlock::parse(crlf) == blocks);
    }
    return 0;
}
