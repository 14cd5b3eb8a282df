/*
 * Times checksums, zip packing and unpacking, and the making, editing and opening of workbooks,
 * and measures the peak memory of making one. Inputs come from fixed seeds or plain counters, so
 * each run works on the same bytes. They are built before the timed loops, except in the memory
 * measurement, where the table belongs to what is counted. That measurement goes through the
 * shared live, peak and counting values, which must be set in order around the work. The last two
 * workbooks are written by hand as zip parts, to give the reader shapes the maker is not asked for
 * here.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "Benchmarks/CountedAllocations.h"
#include "MorvaneCore/Office/CRC32.h"
#include "MorvaneCore/Sheet/SheetWrite.h"
#include "MorvaneCore/Office/XLSXEditor.h"
#include "MorvaneCore/Office/XLSXMaker.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Office/ZipWriter.h"

using namespace morvane;
using namespace morvane::bench;

namespace {

// Each character keeps the low byte of one generator step, and the same seed gives the same bytes
// again.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

// Text-like bytes that deflate about three to one, as office parts do.
std::string textBytes(std::size_t n, unsigned seed) {
    static const char* words[] = {"<row r=\"", "\"><c r=\"A", "\" t=\"inlineStr\"><is><t>", "</t></is></c>",
                                  "Jakarta", "0812", "invoice", "tea", "milk", "</row>"};
    std::mt19937 rng(seed);
    std::string out;
    // The loop can pass n by at most 27 bytes, as the longest piece is 23 characters and five
    // digits, so the spare 32 avoid a reallocation.
    out.reserve(n + 32);
    while (out.size() < n) {
        out += words[rng() % 10];
        out += std::to_string(rng() % 100000);
    }
    out.resize(n);
    return out;
}

// Returns rows + 1 entries, the header first. The quotes and ampersand in the last column make the
// writer escape text in every data row.
std::vector<std::vector<std::string>> table(std::size_t rows) {
    std::vector<std::vector<std::string>> out{{"Name", "Phone", "City", "Qty", "Price", "Note"}};
    for (std::size_t i = 0; i < rows; ++i)
        out.push_back({"Customer " + std::to_string(i), "0812" + std::to_string(1000000 + i), "Jakarta",
                       std::to_string(i % 97), std::to_string(i % 1000) + ".25", "likes \"tea\" & milk"});
    return out;
}

void BM_CRC32(benchmark::State& state) {
    const std::string bytes = randomBytes(static_cast<std::size_t>(state.range(0)), 1);
    for (auto _ : state) benchmark::DoNotOptimize(CRC32::checksum(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CRC32)->Arg(4096)->Arg(16 << 20);

// Fifty megabytes in ten entries, deflated by the writer.
std::vector<std::string> fiftyMegabytes() {
    std::vector<std::string> parts;
    // Each part has its own seed, so no two are alike. Ten times 5 MiB is the 50 << 20 that the
    // zip benchmarks report as processed.
    for (unsigned i = 0; i < 10; ++i) parts.push_back(textBytes(5 << 20, i));
    return parts;
}

void BM_ZipDeflate50MB(benchmark::State& state) {
    const auto parts = fiftyMegabytes();
    for (auto _ : state) {
        // A new writer each round starts from an empty archive; adding the parts and finishing are
        // both timed.
        ZipWriter writer;
        for (std::size_t i = 0; i < parts.size(); ++i)
            (void)writer.add("part" + std::to_string(i) + ".xml", parts[i], ZipWriter::Method::deflated);
        benchmark::DoNotOptimize(writer.finish());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_ZipDeflate50MB)->Unit(benchmark::kMillisecond);

void BM_ZipInflate50MB(benchmark::State& state) {
    ZipWriter writer;
    // The pairs live only as long as this loop, so the unpacked text is freed before the archive
    // is read. The strings are moved into the pairs, not copied.
    for (const auto& [i, part] : [] {
             std::vector<std::pair<std::size_t, std::string>> v;
             auto parts = fiftyMegabytes();
             for (std::size_t i = 0; i < parts.size(); ++i) v.emplace_back(i, std::move(parts[i]));
             return v;
         }())
        (void)writer.add("part" + std::to_string(i) + ".xml", part, ZipWriter::Method::deflated);
    const std::string archive = writer.finish();
    for (auto _ : state) {
        // Opened anew each round, so reading the entry list is timed along with the inflating.
        auto zip = ZipArchive::open(archive).value();
        for (const auto& e : zip.entries()) benchmark::DoNotOptimize(zip.data(e).value());
    }
    // Throughput counts the unpacked bytes, not the smaller archive.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (50 << 20));
}
BENCHMARK(BM_ZipInflate50MB)->Unit(benchmark::kMillisecond);

void BM_XLSXMakerRows(benchmark::State& state) {
    const auto rows = table(static_cast<std::size_t>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = XLSXMaker::make(rows, "Customers").value();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["fileBytes"] = static_cast<double>(size);
    // Items are data rows; the header is made too but not counted.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XLSXMakerRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The most bytes live at once while one table of 100,000 rows of 5 (the header one of them, the
// most write_sheet takes) becomes a workbook: through the workbook maker alone, and through
// write_sheet's request. The table itself counts in both.
std::vector<std::vector<std::string>> fiveColumns(std::size_t rows) {
    std::vector<std::vector<std::string>> out{{"Name", "Phone", "City", "Qty", "Price"}};
    out.reserve(rows + 1);
    for (std::size_t i = 0; i < rows; ++i)
        out.push_back({"Customer " + std::to_string(i), "0812" + std::to_string(1000000 + i), "Jakarta",
                       std::to_string(i % 97), std::to_string(i % 1000) + ".25"});
    return out;
}

// Gives the highest count of live bytes while make runs, in MiB, with the input table included.
template <class Make>
double peakMiB(Make make) {
    // Cleared before counting starts, so nothing allocated earlier is in the figure.
    live = 0;
    counting = true;
    // The header is added to these, which brings the table to exactly maxRows.
    auto rows = fiveColumns(SheetWrite::maxRows - 1);
    // Set once the table stands, so the peak starts from the table's own size and forgets any
    // brief excess from building it.
    peak = live.load();
    // The table is moved in, so make owns it and may release it early. The result is dropped at
    // the end of this statement, while counting is still on.
    benchmark::DoNotOptimize(make(std::move(rows)));
    counting = false;
    return double(peak.load()) / (1024 * 1024);
}

void BM_WriteSheetPeakOverMaker(benchmark::State& state) {
    // Each round overwrites these, so the counters show the last one.
    double maker = 0, sheet = 0;
    for (auto _ : state) {
        maker = peakMiB([](std::vector<std::vector<std::string>> rows) { return XLSXMaker::make(rows, "Sheet1").value(); });
        sheet = peakMiB([](std::vector<std::vector<std::string>> rows) {
            return SheetWrite::write({.name = "out.xlsx", .rows = std::move(rows)}).value().data;
        });
    }
    state.counters["maker_MiB"] = maker;
    state.counters["write_sheet_MiB"] = sheet;
    // A ratio of 1 means write_sheet needs no more at its peak than the maker alone.
    state.counters["ratio"] = sheet / maker;
}
BENCHMARK(BM_WriteSheetPeakOverMaker)->Unit(benchmark::kMillisecond)->Iterations(2);

// Appending to a template of many rows: one sheet is deflated again, the rest copied.
void BM_TemplateAppend(benchmark::State& state) {
    const std::string book = XLSXMaker::make(table(static_cast<std::size_t>(state.range(0))), "Customers").value();
    // Holds a header as well, which the + 1 below skips: table(100) has 101 rows and 100 are
    // appended.
    const auto extra = table(static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        // Each round starts from the same template, so the workbook does not grow from one to the
        // next. Besides the new rows it changes B2, the first customer's phone.
        auto outcome = SheetWrite::write({.name = "out.xlsx",
                                          .from = SheetWrite::Template{"book.xlsx", book},
                                          .rows = {extra.begin() + 1, extra.end()},
                                          .cells = {{"B2", "0800"}}});
        benchmark::DoNotOptimize(outcome.value());
    }
}
// The second case appends ten times as many rows as the template holds.
BENCHMARK(BM_TemplateAppend)->Args({10000, 100})->Args({10000, 100000})->Unit(benchmark::kMillisecond);

// A workbook of one real sheet and many sheet elements whose parts are missing: opening
// looks each one up in the package.
void BM_WorkbookOpenManySheets(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Only rId0 points to a part that is added to the package; the loop's sheets point to
    // none1.xml, none2.xml and so on, which are not.
    std::string workbook = R"(<workbook xmlns:r="urn:r"><sheets><sheet name="S" r:id="rId0"/>)";
    std::string rels = R"(<Relationships><Relationship Id="rId0" Target="worksheets/sheet0.xml"/>)";
    for (std::size_t i = 1; i <= count; ++i) {
        const auto n = std::to_string(i);
        workbook += "<sheet name=\"S" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/none" + n + ".xml\"/>";
    }
    ZipWriter writer;
    (void)writer.add("xl/workbook.xml", workbook + "</sheets></workbook>", ZipWriter::Method::deflated);
    (void)writer.add("xl/_rels/workbook.xml.rels", rels + "</Relationships>", ZipWriter::Method::deflated);
    (void)writer.add("xl/worksheets/sheet0.xml", "<worksheet><sheetData/></worksheet>", ZipWriter::Method::deflated);
    const std::string bytes = writer.finish();
    for (auto _ : state) benchmark::DoNotOptimize(XLSXEditor::open(bytes).value());
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
    // Items are the missing sheets, so the rate shows the cost of one lookup.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WorkbookOpenManySheets)->Arg(40000)->Unit(benchmark::kMillisecond);

// One cell holding many names that only begin like its value element ("<vx").
void BM_WorkbookCellLookalikes(benchmark::State& state) {
    std::string cell;
    // At 800,000 repeats this is 2,400,000 bytes before the real "<v>7</v>". Each begins with
    // "<v", so a search must look at the next character to pass over it.
    for (std::int64_t i = 0; i < state.range(0); ++i) cell += "<vx";
    ZipWriter writer;
    (void)writer.add("xl/workbook.xml", R"(<workbook xmlns:r="urn:r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)",
                     ZipWriter::Method::deflated);
    (void)writer.add("xl/_rels/workbook.xml.rels",
                     R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)",
                     ZipWriter::Method::deflated);
    (void)writer.add("xl/worksheets/sheet1.xml",
                     R"(<worksheet><sheetData><row r="1"><c r="A1">)" + cell + "<v>7</v></c></row></sheetData></worksheet>",
                     ZipWriter::Method::deflated);
    const std::string bytes = writer.finish();
    for (auto _ : state) benchmark::DoNotOptimize(XLSXEditor::open(bytes).value());
    // The packed size, far below the size of the cell, since the repeats deflate well.
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WorkbookCellLookalikes)->Arg(800000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
