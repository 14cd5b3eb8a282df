// Delimited text: records read with any delimiter write out as CSV that reads back the same,
// and a limit keeps exactly the first records.
#include <algorithm>

#include "MorvaneCore/Attachments/DelimitedText.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const char delimiter = DelimitedText::sniffDelimiter(text);
    FUZZ_CHECK(delimiter == ',' || delimiter == ';' || delimiter == '\t' || delimiter == '|');
    const auto records = DelimitedText::parse(text, delimiter);
    FUZZ_CHECK(DelimitedText::parse(DelimitedText::csv(records), ',') == records);
    const std::size_t limit = size ? data[0] % 4 : 0;
    const auto first = DelimitedText::parse(text, delimiter, limit);
    FUZZ_CHECK(first.size() == std::min(limit, records.size()));
    FUZZ_CHECK(std::equal(first.begin(), first.end(), records.begin()));
    return 0;
}
