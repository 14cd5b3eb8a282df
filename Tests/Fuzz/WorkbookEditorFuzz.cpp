// The workbook editor, over inputs as fuzz::package reads them: rows appended to a template's
// sheet and saved read back where the editor said it put them, and every value that was there
// before stays.
#include <string>
#include <utility>

#include "MorvaneCore/Office/XLSXEditor.h"
#include "Tests/Fuzz/FuzzCheck.h"
#include "Tests/Fuzz/WorkbookFuzz.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto workbook = XLSXEditor::open(fuzz::package(fuzz::text(data, size)));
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

    auto again = XLSXEditor::open(std::move(*saved));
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
    return 0;
}
