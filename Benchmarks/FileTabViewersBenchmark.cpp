// The file tab's text work on large files: colouring a 200,000-unit script or page (the
// largest the highlighter scans) and sizing a table of 5,000 rows.
#include <string>

#include <benchmark/benchmark.h>

#include "MorvaneCore/FileTabs/FileTabTable.h"
#include "MorvaneCore/FileTabs/SourceHighlight.h"

using namespace morvane;

namespace {

// Builds large inputs in memory, then times colouring them and sizing a table. Both text builders
// append whole units only while the result still fits the size asked for, so the text never ends
// inside a token and may fall a little short of the limit.
std::string script(std::size_t size) {
    const std::string unit =
        "// Totals by month\nconst rows = data.filter((r) => r.total > 1.5e3 && r.name !== \"none\");\n"
        "for (let i = 0; i < rows.length; i++) { if (rows[i].default) { console.log(`row ${i}`, 'x'); } }\n"
        "/* the end of a block */ function sum(a, b) { return a + b; }\n";
    std::string text;
    while (text.size() + unit.size() <= size) text += unit;
    return text;
}

std::string page(std::size_t size) {
    const std::string unit =
        "<!-- a row -->\n<tr class=\"row\" data-id='7'><td align=right>12</td><td><a href=\"/x?y=1\" target=_blank>Link</a></td></tr>\n";
    // The doctype is part of the length the loop checks, so the finished page still fits the size.
    std::string text = "<!DOCTYPE html>\n";
    while (text.size() + unit.size() <= size) text += unit;
    return text;
}

void HighlightScript(benchmark::State& state) {
    const std::string text = script(SourceHighlight::maxLength);
    for (auto _ : state) benchmark::DoNotOptimize(SourceHighlight::spans(text, SourceHighlight::Language::javascript));
    // Uses the text's real length, since it can be less than maxLength.
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(HighlightScript)->Unit(benchmark::kMillisecond);

void HighlightPage(benchmark::State& state) {
    const std::string text = page(SourceHighlight::maxLength);
    for (auto _ : state) benchmark::DoNotOptimize(SourceHighlight::spans(text, SourceHighlight::Language::html));
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(HighlightPage)->Unit(benchmark::kMillisecond);

void TableWidthsAndNumbers(benchmark::State& state) {
    std::string csv = "Name,Amount,Date,Note\n";
    // Row 0 holds "1,20.50", 2024-03-01 and a two-line note. The quotes keep the comma and the
    // line break inside their cells, so 5000 records span 10,000 lines after the header. The day
    // runs from 01 to 09, which keeps every date valid.
    for (int i = 0; i < 5000; ++i) csv += "Item " + std::to_string(i) + ",\"1,2" + std::to_string(i % 10) + ".50\",2024-03-0" +
                                           std::to_string(i % 9 + 1) + ",\"a note\nover two lines\"\n";
    for (auto _ : state) {
        // A fresh table is parsed on each pass, so reading the CSV is part of the time.
        auto table = FileTabTable::fromText(csv, AttachmentFormat::csv);
        benchmark::DoNotOptimize(table.columnWidths());
        benchmark::DoNotOptimize(table.numericColumns());
    }
}
BENCHMARK(TableWidthsAndNumbers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
