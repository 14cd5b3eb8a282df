// Office readers on real packages: the first byte picks the kind, the rest is its main part,
// optionally followed by parts that each start on a line "@@ <entry name>", all put into a
// zip beside a small template whose lists name parts many times over. A read keeps within its
// caps, says why when it reads nothing, and holds valid UTF-8 only.
#include <map>
#include <string>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/Office/ZipWriter.h"
#include "Tests/Fuzz/FuzzCheck.h"
#include "Tests/Fuzz/WorkbookFuzz.h"

using namespace morvane;

namespace {

// One package to build: the main entry is the one the input fills, and the parts are the template
// entries placed beside it.
struct Kind {
    AttachmentFormat format;
    std::string main;
    std::map<std::string, std::string> parts;
};

// Built once and shared by all runs. The order matters, because the first input byte is taken
// modulo the six entries: byte 7 picks index 1, the xlsx package. Adding, removing or moving an
// entry changes which reader a saved input reaches.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all{
        {AttachmentFormat::pptx, "ppt/presentation.xml",
         {{"ppt/_rels/presentation.xml.rels",
           R"(<Relationships><Relationship Id="rId1" Target="slides/slide1.xml"/><Relationship Id="rId2" Target="/ppt/slides/slide2.xml"/></Relationships>)"},
          {"ppt/slides/slide1.xml", R"(<sld><cSld><spTree><sp><txBody><p><r><t>One</t></r></p></txBody></sp></spTree></cSld></sld>)"},
          {"ppt/slides/_rels/slide1.xml.rels", R"(<Relationships><Relationship Id="rId1" Target="../notesSlides/notesSlide1.xml"/></Relationships>)"},
          {"ppt/notesSlides/notesSlide1.xml", R"(<notes><cSld><spTree><sp><txBody><p><r><t>Say it</t></r></p></txBody></sp></spTree></cSld></notes>)"},
          {"ppt/slides/slide2.xml", R"(<sld><graphicFrame><tbl><tr><tc><t>a</t></tc><tc><t>b</t></tc></tr></tbl></graphicFrame></sld>)"}}},
        {AttachmentFormat::xlsx, "xl/workbook.xml",
         {{"xl/_rels/workbook.xml.rels",
           R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Target="/xl/worksheets/sheet2.xml"/></Relationships>)"},
          {"xl/sharedStrings.xml", R"(<sst><si><t>Name</t></si><si><r><t>rich </t></r><r><t>text</t></r></si></sst>)"},
          {"xl/styles.xml", R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)"},
          {"xl/worksheets/sheet1.xml", R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" s="1"><v>45000</v></c></row></sheetData></worksheet>)"},
          {"xl/worksheets/sheet2.xml", R"(<worksheet><sheetData><row><c r="XFD1"><v>1</v></c></row></sheetData></worksheet>)"}}},
        {AttachmentFormat::docx, "word/document.xml", {}},
        {AttachmentFormat::ods, "content.xml", {}},
        {AttachmentFormat::odt, "content.xml", {}},
        {AttachmentFormat::odp, "content.xml", {{"meta.xml", "<meta><title>T</title><initial-creator>A</initial-creator></meta>"}}},
    };
    return all;
}

std::string package(const Kind& kind, std::string_view input) {
    // A copy, so that what the input places never reaches the shared template and one run can't
    // affect the next. The map also keeps the entries in name order, so the same input gives the
    // same zip each time.
    std::map<std::string, std::string, std::less<>> parts(kind.parts.begin(), kind.parts.end());
    fuzz::placeParts(input, kind.main, parts);
    ZipWriter zip;
    // Stored entries are not compressed, so the input's bytes stand in the package as they are.
    for (const auto& [name, body] : parts) zip.add(name, body, ZipWriter::Method::stored);
    return zip.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The size check above has to come first: without it there is no byte to pick by, and size - 1
    // would wrap around to a huge length.
    const Kind& kind = kinds()[data[0] % kinds().size()];
    const std::string bytes = package(kind, fuzz::text(data + 1, size - 1));
    const auto content = AttachmentReaders::foundation().read(bytes, "file", kind.format);
    if (!content.isReadable()) FUZZ_CHECK(content.note && !content.note->empty());
    // Totals over the whole read, not per section, so many small sheets can't pass the cell cap
    // together while each stays under it.
    std::int64_t cells = 0, slides = 0, sheets = 0;
    for (const auto& s : content.sections) {
        FUZZ_CHECK(OfficeText::isValidUTF8(s.text));
        if (s.role == AttachmentSection::Role::slide) ++slides;
        if (s.role == AttachmentSection::Role::sheet) ++sheets;
        if (s.table)
            for (const auto& row : s.table->rows) cells += std::int64_t(row.size());
    }
    FUZZ_CHECK(slides <= AttachmentLimits::maxSlides);
    FUZZ_CHECK(sheets <= AttachmentLimits::maxSheets);
    FUZZ_CHECK(cells <= AttachmentLimits::maxCells);
    return 0;
}
