// Redacting a crash or performance report before it leaves the machine, over 100,000 bytes of
// the runs a hostile page or file name can put in one (target under 100 ms each; the time grows
// with the length, never with its square).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/Diagnostics/DiagnosticsRedaction.h"

using namespace morvane;

namespace {

std::string repeated(const std::string& unit, std::size_t size) {
    std::string out;
    while (out.size() < size) out += unit;
    return out;
}

const std::vector<std::string>& units() {
    static const std::vector<std::string> list{"a.", "x://", "x://a", "a-", "a:", "token ", "key=a", "1.", "a@", "/home/a", "%", "\\\"", "Bearer "};
    return list;
}

void BM_RedactingLongRuns(benchmark::State& state) {
    const std::string& unit = units()[std::size_t(state.range(0))];
    const std::string text = repeated(unit, std::size_t(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(DiagnosticsRedaction::redact(text, "/home/ada"));
    state.SetLabel(unit);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RedactingLongRuns)->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1), {25'000, 100'000, 400'000}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
