// The workbook reader, over inputs as fuzz::package reads them: package parts, shared strings
// and styles read or fail cleanly, and a sheet it reads, written again as a new workbook,
// reads back with the same values.
#include <algorithm>
#include <string>

#include "MorvaneCore/Attachments/XLSXAttachmentReader.h"
#include "MorvaneCore/Office/OfficeParts.h"
#include "MorvaneCore/Office/XLSXEditor.h"
#include "MorvaneCore/Office/XLSXMaker.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "Tests/Fuzz/FuzzCheck.h"
#include "Tests/Fuzz/WorkbookFuzz.h"

using namespace morvane;

namespace {

// Sheets past the first few add time, not new paths.
constexpr std::size_t sheetsRead = 4;

void writeAndReadBack(const fuzz::Table& read) {
    fuzz::Table rows = read;
    for (auto& row : rows)
        for (auto& cell : row) cell = fuzz::storable(cell);
    rows = fuzz::grid(rows);
    if (rows.empty() || fuzz::cellCount(rows) > fuzz::roundTripCells) return;
    auto made = XLSXMaker::make(rows, "Sheet1");
    FUZZ_CHECK(made.has_value());
    auto again = XLSXEditor::open(std::move(*made));
    FUZZ_CHECK(again.has_value());
    auto table = again->table();
    FUZZ_CHECK(table.has_value());
    FUZZ_CHECK(*table == rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::package(fuzz::text(data, size));
    if (auto zip = ZipArchive::open(bytes)) {
        XLSXAttachmentReader::sharedStrings(*zip);
        XLSXEditor::textStyles(*zip);
        if (auto parts = OfficeParts::relationships(*zip, "xl/workbook.xml"))
            for (const auto& [id, path] : *parts) OfficeParts::relationships(*zip, path);
    }
    auto workbook = XLSXEditor::open(bytes);
    if (!workbook) {
        FUZZ_CHECK(!workbook.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(!workbook->sheets().empty());
    const std::size_t sheets = std::min(workbook->sheets().size(), sheetsRead);
    for (std::size_t i = 0; i < sheets; ++i) {
        if (i > 0 && !workbook->select(std::to_string(i + 1))) continue;
        workbook->headers();
        if (auto table = workbook->table()) writeAndReadBack(*table);
    }
    return 0;
}
