// Inline Markdown of an answer: any text reads into runs that never hold more text than it,
// neighbours differ in style, links are never empty, and text without marks reads as written.
#include <string>

#include "MorvaneCore/Markdown/MarkdownInline.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto runs = MarkdownInline::parse(text);
    FUZZ_CHECK(MarkdownInline::plain(runs).size() <= text.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].link) FUZZ_CHECK(!runs[i].link->empty());
        if (i == 0) continue;
        const auto& a = runs[i - 1];
        const auto& b = runs[i];
        FUZZ_CHECK(a.bold != b.bold || a.italic != b.italic || a.strike != b.strike || a.code != b.code || a.link != b.link);
    }
    if (text.find_first_of("\\`[<*_~") == std::string_view::npos) FUZZ_CHECK(MarkdownInline::plain(runs) == text);
    // A mark-free prefix changes nothing after it.
    const std::string prefixed = "plain " + std::string(text);
    const auto again = MarkdownInline::parse(prefixed);
    FUZZ_CHECK(MarkdownInline::plain(again) == "plain " + MarkdownInline::plain(runs));
    return 0;
}
