// A kept perf report and perf history, read back from disk: any text reads or is refused, never
// throws, and what reads writes as text that reads the same.
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Perf/PerfHistory.h"
#include "MorvaneCore/Perf/PerfReport.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto report = readPerfReport(text)) {
        auto written = encodePerfReport(*report, false);
        if (written) {
            auto again = readPerfReport(*written);
            FUZZ_CHECK(again);
            FUZZ_CHECK(encodePerfReport(*again, false) == written);
        }
    }
    auto json = parseJson(text);
    if (!json) return 0;
    if (auto history = decodePerfHistory(*json)) {
        auto again = decodePerfHistory(perfJson(*history));
        FUZZ_CHECK(again);
        FUZZ_CHECK(perfJson(*again) == perfJson(*history));
    }
    return 0;
}
