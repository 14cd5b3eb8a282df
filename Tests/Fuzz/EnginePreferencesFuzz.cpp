// The engine's own files and messages: its preferences file and a clear-data request. Any bytes
// give codes, a range or none, never a crash, and a file read gives at least one code.
#include "MorvaneCore/Chromium/BrowsingDataClear.h"
#include "MorvaneCore/Chromium/ChromiumStartFeatures.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto codes = BrowserLanguages::codesOfPreferencesFile(text)) {
        FUZZ_CHECK(!codes->empty());
        for (const auto& code : *codes) FUZZ_CHECK(!code.empty());
    }
    (void)BrowserLanguages::codes(text);
    (void)BrowsingDataClear::historyRange(text, Date{});
    return 0;
}
