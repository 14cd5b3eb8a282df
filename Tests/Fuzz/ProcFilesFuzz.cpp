// The /proc files of the engine's processes, which change under the reader: any text gives a
// reading or the reason, never a crash, and a reading is in range.
#include <cmath>

#include "MorvaneCore/Perf/ProcFiles.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto stat = ProcFiles::stat(text, 100)) FUZZ_CHECK(text.find(stat->name) != std::string_view::npos);
    if (auto type = ProcFiles::engineType(text)) FUZZ_CHECK(text.find(*type) != std::string_view::npos);
    if (auto bytes = ProcFiles::footprintBytes(text)) FUZZ_CHECK(*bytes >= 0);
    if (auto disk = ProcFiles::disk(text)) FUZZ_CHECK(disk->read >= 0 && disk->written >= 0);
    const auto half = text.substr(0, text.size() / 2), rest = text.substr(text.size() / 2);
    auto before = ProcFiles::machineCPU(half), after = ProcFiles::machineCPU(rest);
    if (auto cpu = ProcFiles::machineCPU(text)) FUZZ_CHECK(cpu->busy <= cpu->total);
    if (before && after)
        if (auto percent = ProcFiles::cpuPercent(*before, *after)) FUZZ_CHECK(std::isfinite(*percent) && *percent >= 0 && *percent <= 100);
    return 0;
}
