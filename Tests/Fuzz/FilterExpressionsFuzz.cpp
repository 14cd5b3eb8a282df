// The two small languages inside block-list lines: regular expressions rewritten for the
// content blocker, and "!#if" conditions. Both read any text without exhausting the stack.
#include <string>

#include "MorvaneCore/ContentBlocking/FilterConditions.h"
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/ContentBlocking/RegexExpander.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);

    if (auto expanded = RegexExpander::expand(text)) {
        FUZZ_CHECK(!expanded->empty() && expanded->size() <= RegexExpander::maxAlternatives);
        for (const auto& alternative : *expanded) {
            FUZZ_CHECK(!alternative.empty() && alternative.size() <= RegexExpander::maxLength);
            FUZZ_CHECK(RegexExpander::anchorsAtEnds(alternative));
        }
        FUZZ_CHECK(RegexExpander::expand(text) == expanded);
    }

    const bool holds = FilterConditions::holds(text);
    FUZZ_CHECK(FilterConditions::holds(text) == holds);
    // As a block's condition: its lines are kept exactly when it holds.
    const std::string ifLine = "!#if " + std::string(text);
    if (ifLine.find_first_of("\r\n") == std::string::npos && ParsedBlocklist::trimmed(ifLine) == ifLine) {
        const auto active = FilterConditions::active({ifLine, "x", "!#endif"});
        FUZZ_CHECK(active.lines.size() == (holds ? 1u : 0u));
    }
    return 0;
}
