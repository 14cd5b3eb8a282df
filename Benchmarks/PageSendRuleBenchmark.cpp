// What an approval's rule costs on the largest form a page can make: 100,000 fields, read into a
// line once and matched against a card's line, and what the program does with the lines after.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <string>

#include "MorvaneCore/Page/PageSendApprovals.h"
#include "MorvaneCore/Page/PageSendRule.h"
#include "MorvaneCore/Page/PageSendShape.h"

using namespace morvane;

namespace {

std::string entriesOf(int fields, const char* amount) {
    std::string out;
    for (int i = 0; i < fields; ++i) out += (i ? "&" : "") + std::string(20, 'f') + std::to_string(i) + "=" + amount;
    return out;
}

std::string lineOf(const std::string& entries) {
    char* line = morvaneSendFormLine("post", "https://shop.example/pay", "", entries.c_str(), "Pay");
    std::string out = line;
    g_free(line);
    return out;
}

void FormLine(benchmark::State& state) {
    const std::string entries = entriesOf(static_cast<int>(state.range(0)), "5.00");
    for (auto _ : state) benchmark::DoNotOptimize(lineOf(entries));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(FormLine)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// The gate's question, and the program's: the card's line against the sent one, changed in its
// last field.
void Shown(benchmark::State& state) {
    const std::string card = lineOf(entriesOf(static_cast<int>(state.range(0)), "5.00"));
    const std::string sent = lineOf(entriesOf(static_cast<int>(state.range(0)), "5.00") + "&last=499.00");
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvaneSendShown(sent.c_str(), card.c_str()));
        const auto a = PageSendShape::parse(sent);
        const auto b = PageSendShape::parse(card);
        benchmark::DoNotOptimize(PageSendShape::differs(*a, {*b}));
        PageSendApprovals approvals;
        const UUID tab = UUID::random();
        approvals.approve(tab, "shop.example", {card});
        benchmark::DoNotOptimize(approvals.shows(tab, "shop.example"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Shown)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
