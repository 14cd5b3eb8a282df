// Cell references: what reads lies inside the sheet and writes back as a name that reads the
// same; column letters and numbers convert both ways.
#include "MorvaneCore/Attachments/XLSXAttachmentReader.h"
#include "MorvaneCore/Office/CellRef.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto ref = CellRef::parse(text)) {
        FUZZ_CHECK(ref->column >= 0 && ref->column <= CellRef::lastColumn);
        FUZZ_CHECK(ref->row >= 1 && ref->row <= CellRef::lastRow);
        FUZZ_CHECK(CellRef::parse(ref->name()) == ref);
        FUZZ_CHECK(XLSXAttachmentReader::column(CellRef::letters(ref->column)) == ref->column);
    }
    if (auto column = XLSXAttachmentReader::column(text)) {
        FUZZ_CHECK(*column >= 0);
        if (*column <= CellRef::lastColumn) FUZZ_CHECK(XLSXAttachmentReader::column(CellRef::letters(*column)) == *column);
    }
    return 0;
}
