// The workbook editor, over inputs as fuzz::package reads them: rows appended to a template's
// sheet and saved read back where the editor said it put them, and every value that was there
// before stays; the program's own reader of attached workbooks, which reads the sheet as XML,
// reads the appended rows as written wherever it read the sheet before, and the saved sheet is XML.
#include <string>
#include <utility>

#include "MorvaneCore/Attachments/XLSXAttachmentReader.h"
#include "MorvaneCore/Office/XLSXEditor.h"
#include "MorvaneCore/Office/XMLNode.h"
#include "Tests/Fuzz/FuzzCheck.h"
#include "Tests/Fuzz/WorkbookFuzz.h"

using namespace morvane;

namespace {

// The sheet as the attachment reader reads it from a package, or nothing where it reads none.
std::optional<fuzz::Table> readerRows(const std::string& package, const std::string& path) {
    auto zip = ZipArchive::open(package);
    if (!zip) return std::nullopt;
    auto part = zip->dataNamed(path);
    if (!part || !*part) return std::nullopt;
    auto strings = XLSXAttachmentReader::sharedStrings(*zip);
    auto dates = XLSXAttachmentReader::dateStyles(*zip);
    if (!strings || !dates) return std::nullopt;
    auto rows = XLSXAttachmentReader::sheetRows(**part, *strings, *dates, false);
    if (!rows) return std::nullopt;
    return *rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string package = fuzz::package(fuzz::text(data, size));
    auto workbook = XLSXEditor::open(package);
    if (!workbook) {
        FUZZ_CHECK(!workbook.error().message.empty());
        return 0;
    }
    const auto before = workbook->table();
    if (!before) return 0;
    const long filled = workbook->lastFilledRow();
    // Text that needs escaping, a number, and a number that must stay text.
    const fuzz::Table added{{"fuzz & <co>", "42"}, {"\"quoted\"", "007"}};
    auto placed = workbook->append(added);
    if (!placed) {
        FUZZ_CHECK(!placed.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(*placed == std::make_pair(filled + 1, filled + 2));
    FUZZ_CHECK(workbook->changed());
    auto saved = workbook->save();
    if (!saved) return 0;

    auto again = XLSXEditor::open(*saved);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->sheets() == workbook->sheets());
    FUZZ_CHECK(again->sheet() == workbook->sheet());
    FUZZ_CHECK(again->lastFilledRow() == filled + 2);
    const auto after = again->table();
    if (!after) return 0;
    fuzz::Table expected = *before;
    expected.resize(static_cast<std::size_t>(filled));
    expected.insert(expected.end(), added.begin(), added.end());
    FUZZ_CHECK(*after == fuzz::grid(expected));

    // The editor opens only a sheet that is XML, and what it saves is XML too.
    auto savedZip = ZipArchive::open(*saved);
    FUZZ_CHECK(savedZip.has_value());
    auto savedSheet = savedZip->dataNamed(workbook->sheet().path);
    FUZZ_CHECK(savedSheet && *savedSheet && XMLNode::parse(**savedSheet).has_value());
    if (!readerRows(package, workbook->sheet().path)) return 0;
    const auto read = readerRows(*saved, workbook->sheet().path);
    FUZZ_CHECK(read.has_value());
    for (std::size_t i = 0; i < added.size(); ++i) {
        const std::size_t row = static_cast<std::size_t>(filled) + i;
        FUZZ_CHECK(row < read->size());
        for (std::size_t k = 0; k < added[i].size(); ++k) FUZZ_CHECK(k < (*read)[row].size() && (*read)[row][k] == added[i][k]);
    }
    return 0;
}
