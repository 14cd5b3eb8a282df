// Office readers on files LibreOffice wrote (converted from the flat sources kept beside them),
// and on small hostile packages.
#include <gtest/gtest.h>

#include "Tests/MorvaneCoreTests/Attachments/AttachmentTestSupport.h"

#include <filesystem>

#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/OfficeReading.h"
#include "MorvaneCore/Foundation/ReadDeadline.h"
#include "MorvaneCore/Attachments/XLSXAttachmentReader.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Office/OfficeParts.h"
#include "MorvaneCore/Office/XMLNode.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Office/ZipWriter.h"

using namespace morvane;
using F = AttachmentFormat;
using Role = AttachmentSection::Role;
using Rows = std::vector<std::vector<std::string>>;

namespace {

std::string fixture(std::string_view name) {
    return readFile(std::filesystem::path(MORVANE_FIXTURES_DIR) / "office" / "readers" / name).value();
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& parts) {
    ZipWriter writer;
    for (const auto& [name, bytes] : parts) EXPECT_TRUE(writer.add(name, bytes, ZipWriter::Method::deflated));
    return writer.finish();
}

AttachmentContent read(const std::string& bytes, std::string_view name) {
    return AttachmentReaders::foundation().read(bytes, name, classifyAttachment(name));
}

const std::string workbookRels =
    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
const std::string workbook = R"(<workbook><sheets><sheet name="Sheet1" r:id="rId1"/></sheets></workbook>)";

std::string workbookWith(const std::string& sheet) {
    return zipOf({{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", workbookRels}, {"xl/worksheets/sheet1.xml", sheet}});
}

const std::string stillUploadable = " It can still be uploaded as it is.";

}  // namespace

TEST(AttachmentOfficeReaders, DocumentsFromLibreOffice) {
    const std::string text = "# Plan\nCaf\u00E9 prices rose again.\n## Scope\n- milk\n- tea\n| Name | Qty |\n| --- | --- |\n| Pen | 2 |\n\nThe end.";
    const Rows table{{"Name", "Qty"}, {"Pen", "2"}};
    for (const char* name : {"report.docx", "report.odt"}) {
        auto c = read(fixture(name), name);
        ASSERT_EQ(c.sections.size(), 2u) << name << c.note.value_or("");
        EXPECT_EQ(c.sections[0], AttachmentSection(Role::text, name, std::nullopt, text)) << name;
        EXPECT_EQ(c.sections[1], AttachmentSection(Role::sheet, "Table 1", std::nullopt, "", AttachmentTable{table})) << name;
        EXPECT_EQ(c.metadataValue("Title"), "Quarterly Report");
        EXPECT_EQ(c.metadataValue("Author"), "Ann Lee");
        EXPECT_EQ(c.metadataValue("Tables"), "1");
    }
    EXPECT_EQ(read(fixture("report.docx"), "report.docx").metadataValue("Headings"), "2");
}

TEST(AttachmentOfficeReaders, SheetsAndSlidesFromLibreOffice) {
    const Rows costs{{"Item", "Amount", "Due", "Paid"}, {"Rent", "1200.5", "2023-07-16", "1"}, {"", "", "", ""},
                     {"", "", "", ""},             {"", "", "", ""},                       {"Food", "-3", "", ""}};
    for (const char* name : {"budget.xlsx", "budget.ods"}) {
        auto c = read(fixture(name), name);
        ASSERT_EQ(c.sections.size(), 2u) << name << c.note.value_or("");
        EXPECT_EQ(c.sections[0], AttachmentSection(Role::sheet, "Costs", std::nullopt, "", AttachmentTable{costs})) << name;
        EXPECT_EQ(c.sections[1].name, "Hidden notes");  // hidden sheets are read too
        EXPECT_EQ(c.metadataValue("Title"), "Budget");
    }
    for (const char* name : {"deck.pptx", "deck.odp"}) {
        auto c = read(fixture(name), name);
        ASSERT_EQ(c.sections.size(), 2u) << name << c.note.value_or("");
        EXPECT_EQ(c.sections[0].number, 1);
        EXPECT_EQ(c.sections[0].notes, "Mention the budget") << name;
        EXPECT_EQ(c.sections[1].text, "Thanks");
        EXPECT_EQ(c.sections[1].notes, std::nullopt) << name;
        EXPECT_EQ(c.metadataValue("Slides"), "2");
    }
    EXPECT_EQ(read(fixture("deck.pptx"), "deck.pptx").sections[0].text, "Q3 plan\nGrow sales\nHire two");
    EXPECT_EQ(read(fixture("deck.odp"), "deck.odp").sections[0].text, "Q3 plan\n- Grow sales\n- Hire two");
    EXPECT_EQ(read(fixture("deck.odp"), "deck.odp").sections[0].name, "page1");
}

TEST(AttachmentOfficeReaders, WorkbookCells) {
    const std::string styles =
        R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="[h]:mm"/><numFmt numFmtId="14" formatCode="0.00"/>
           <numFmt numFmtId="165" formatCode="0.00;[Red]-0.00"/></numFmts>
           <cellXfs><xf numFmtId="0"/><xf numFmtId="15"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="165"/></cellXfs></styleSheet>)";
    const std::string sheet =
        R"(<worksheet><sheetData><row r="1"><c r="C1" t="s"><v>2</v></c></row>
           <row r="3"><c t="b"><v>1</v></c><c t="b"><v>0</v></c><c t="b"><v>2</v></c><c t="s"><v>9</v></c>
             <c s="1"><v>45123.5</v></c><c s="1"><v>n/a</v></c><c s="2"><v>0.75</v></c><c s="3"><v>45123</v></c><c s="4"><v>45123</v></c>
             <c t="inlineStr"><is><r><t>base</t></r><rPh><t>phonetic</t></rPh></is></c><c><f>1+1</f><v>2</v></c><c t="d"><v>2024-01-01</v></c></row>
           <row><c r="A1"/></row></sheetData></worksheet>)";
    auto zip = zipOf({{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", workbookRels}, {"xl/worksheets/sheet1.xml", sheet},
                      {"xl/styles.xml", styles}, {"xl/sharedStrings.xml", "<sst><si><t>a</t></si><si><t>b</t></si><si><r><t>c</t></r><r><t>d</t></r></si></sst>"},
                      {"docProps/app.xml", "<Properties><Pages>0</Pages><Words>1234</Words></Properties>"},
                      {"docProps/core.xml", "<cp:coreProperties><dc:title>  Report \n</dc:title><dc:creator></dc:creator></cp:coreProperties>"}});
    auto c = read(zip, "w.xlsx");
    ASSERT_EQ(c.sections.size(), 1u) << c.note.value_or("");
    EXPECT_EQ(c.sections[0].table->rows,
              (Rows{{"", "", "cd", "", "", "", "", "", "", "", "", ""},
                    {"", "", "", "", "", "", "", "", "", "", "", ""},
                    {"TRUE", "FALSE", "2", "", "2023-07-16T12:00:00", "n/a", "18:00:00", "45123", "45123", "base", "2", "2024-01-01"}}));
    EXPECT_EQ(c.metadata, (std::vector<AttachmentContent::Field>{{"Title", "Report"}, {"Words", "1234"}}));

    struct Date { double serial; bool date1904; std::string text; };
    for (const auto& d : std::vector<Date>{{59, false, "1900-02-28"}, {60, false, "1900-02-28"}, {61, false, "1900-03-01"},
                                          {1, false, "1900-01-01"}, {1.9999999, false, "1900-01-02"}, {0, true, "1904-01-01"},
                                          {0.5, true, "1904-01-01T12:00:00"}, {1e300, false, "1e+300"}, {45123.0 * 1e6, false, "45123000000.0"}})
        EXPECT_EQ(XLSXAttachmentReader::isoDate(d.serial, d.date1904), d.text) << d.serial;
    for (auto [code, date] : std::vector<std::pair<std::string, bool>>{
             {"[h]:mm", true}, {"m/d/yyyy", true}, {"0.00", false}, {"\"days\" 0", false}, {"\\d0", false}, {"[Red]0", false}})
        EXPECT_EQ(XLSXAttachmentReader::isDateCode(code), date) << code;
}

TEST(AttachmentOfficeReaders, SharedRules) {
    EXPECT_EQ(OfficeReading::markdownRows({{"a", "b|c"}, {"1"}}), (std::vector<std::string>{"| a | b/c |", "| --- | --- |", "| 1 |"}));
    Rows rows{{"a", "", ""}, {"", "", ""}, {}};
    OfficeReading::square(rows);
    EXPECT_EQ(rows, (Rows{{"a"}}));
    rows = {{"", "x"}, {"y"}};
    OfficeReading::square(rows);
    EXPECT_EQ(rows, (Rows{{"", "x"}, {"y", ""}}));
    for (auto [target, folder, resolved] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"worksheets/sheet1.xml", "xl", "xl/worksheets/sheet1.xml"}, {"../media/image1.png", "ppt/slides", "ppt/media/image1.png"},
             {"/xl/worksheets/sheet2.xml", "xl", "xl/worksheets/sheet2.xml"}, {"../../a.xml", "xl", "a.xml"}, {"./x//y.xml", "", "x/y.xml"}})
        EXPECT_EQ(OfficeParts::resolve(target, folder), resolved);
}

TEST(AttachmentOfficeReaders, RowLimitsAndSheetNotes) {
    std::string big = "<worksheet><sheetData>";
    for (int r = 1; r <= 100'002; ++r) big += "<row><c><v>" + std::to_string(r) + "</v></c></row>";
    big += "</sheetData></worksheet>";
    const std::string twoSheets = R"(<workbook><sheets><sheet name="Sheet1" r:id="rId1"/><sheet name="Again" r:id="rId1"/></sheets></workbook>)";
    // The second sheet names the part the first one read: it is read once.
    auto c = read(zipOf({{"xl/workbook.xml", twoSheets}, {"xl/_rels/workbook.xml.rels", workbookRels}, {"xl/worksheets/sheet1.xml", big}}), "b.xlsx");
    ASSERT_EQ(c.sections.size(), 1u);
    EXPECT_EQ(c.sections[0].table->rows.size(), 100'001u);
    EXPECT_EQ(c.sections[0].table->rows.back(), std::vector<std::string>{"100001"});
    EXPECT_EQ(c.note, "Sheet1: only the first 100000 rows were read.");
}

// Small packages that name one part thousands of times, or repeat what a cell holds, are read
// once and kept within the read's caps, with a note naming the cap met.
TEST(AttachmentOfficeReaders, PartsNamedOftenAreReadOnceAndTheReadKeepsItsCaps) {
    std::string presentation = "<presentation><sldIdLst>";
    for (int i = 0; i < 2000; ++i) presentation += "<sldId r:id=\"rId1\"/>";
    presentation += "</sldIdLst></presentation>";
    const std::string presentationRels = R"(<Relationships><Relationship Id="rId1" Target="slides/slide1.xml"/></Relationships>)";
    const std::string slide = "<sld><cSld><spTree><sp><txBody><p><r><t>" + std::string(100'000, 'x') + "</t></r></p></txBody></sp></spTree></cSld></sld>";
    const auto deck = read(zipOf({{"ppt/presentation.xml", presentation}, {"ppt/_rels/presentation.xml.rels", presentationRels},
                                  {"ppt/slides/slide1.xml", slide}}), "d.pptx");
    ASSERT_EQ(deck.sections.size(), 1u);
    EXPECT_EQ(deck.sections[0].text.size(), 100'000u);
    EXPECT_EQ(deck.note, std::nullopt);

    // Fifty slides of 100,000 characters each: the text stops at 4,000,000.
    std::string fifty = "<presentation><sldIdLst>", fiftyRels = "<Relationships>";
    std::vector<std::pair<std::string, std::string>> deckParts;
    for (int i = 1; i <= 50; ++i) {
        fifty += "<sldId r:id=\"rId" + std::to_string(i) + "\"/>";
        fiftyRels += "<Relationship Id=\"rId" + std::to_string(i) + "\" Target=\"slides/slide" + std::to_string(i) + ".xml\"/>";
        deckParts.emplace_back("ppt/slides/slide" + std::to_string(i) + ".xml", slide);
    }
    deckParts.emplace_back("ppt/presentation.xml", fifty + "</sldIdLst></presentation>");
    deckParts.emplace_back("ppt/_rels/presentation.xml.rels", fiftyRels + "</Relationships>");
    const auto long_ = read(zipOf(deckParts), "l.pptx");
    ASSERT_EQ(long_.sections.size(), 40u);
    EXPECT_EQ(long_.sections.back().text.size(), 100'000u);
    EXPECT_EQ(long_.note, "Only the first 4000000 characters were read.");

    std::string manySheets = "<workbook><sheets>";
    for (int i = 0; i < 2000; ++i) manySheets += "<sheet name=\"S" + std::to_string(i) + "\" r:id=\"rId1\"/>";
    manySheets += "</sheets></workbook>";
    std::string sheet = "<worksheet><sheetData>";
    for (int r = 1; r <= 100; ++r) sheet += "<row><c><v>" + std::to_string(r) + "</v></c></row>";
    sheet += "</sheetData></worksheet>";
    const auto book = read(zipOf({{"xl/workbook.xml", manySheets}, {"xl/_rels/workbook.xml.rels", workbookRels},
                                  {"xl/worksheets/sheet1.xml", sheet}}), "m.xlsx");
    ASSERT_EQ(book.sections.size(), 1u);
    EXPECT_EQ(book.sections[0].table->rows.size(), 100u);
    EXPECT_EQ(book.note, std::nullopt);

    // One cell at column XFD in each of 400 rows pads to 6.5 million cells.
    std::string wide = "<worksheet><sheetData>";
    for (int r = 1; r <= 400; ++r) wide += "<row><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
    wide += "</sheetData></worksheet>";
    const auto padded = read(workbookWith(wide), "w.xlsx");
    ASSERT_EQ(padded.sections.size(), 1u);
    EXPECT_LT(padded.sections[0].table->rows.size(), 400u);
    EXPECT_EQ(padded.note, "Only the first 5000000 cells were read.");

    // A shared string of a million characters, used by sixty cells.
    const std::string strings = "<sst><si><t>" + std::string(1'000'000, 's') + "</t></si></sst>";
    std::string shared = "<worksheet><sheetData>";
    for (int r = 1; r <= 60; ++r) shared += "<row><c t=\"s\"><v>0</v></c></row>";
    shared += "</sheetData></worksheet>";
    const auto copies = read(zipOf({{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", workbookRels},
                                    {"xl/sharedStrings.xml", strings}, {"xl/worksheets/sheet1.xml", shared}}), "s.xlsx");
    ASSERT_EQ(copies.sections.size(), 1u);
    EXPECT_EQ(copies.sections[0].table->rows.size(), 50u);
    EXPECT_EQ(copies.note, "Only the first 50000000 characters were read.");
}

TEST(AttachmentOfficeReaders, HostilePackagesGiveTheirSentence) {
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">";
    for (char e = 'b'; e <= 'j'; ++e) {
        laughs += std::string("<!ENTITY ") + e + " \"";
        for (int i = 0; i < 10; ++i) laughs += std::string("&") + char(e - 1) + ";";
        laughs += "\">";
    }
    laughs += "]>";
    const std::string laughsSheet = laughs + "<worksheet><sheetData><row><c t=\"str\"><v>&j;</v></c></row></sheetData></worksheet>";
    const std::string laughsDoc = laughs + "<document><body><p><r><t>&j;</t></r></p></body></document>";

    // 50 MB of zeros deflated to some 50 KB, its directory claiming 1000 bytes: inflating stops there.
    ZipWriter bombWriter;
    ASSERT_TRUE(bombWriter.add("word/document.xml", std::string(50 << 20, '\0'), ZipWriter::Method::deflated));
    std::string bomb = bombWriter.finish();
    const auto central = bomb.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    bomb.replace(central + 24, 4, std::string("\xE8\x03\0\0", 4));

    // The same lie in a worksheet, which is inflated piece by piece into the parser.
    std::string sheetBomb = workbookWith("<worksheet><sheetData>" + std::string(1 << 20, ' ') + "</sheetData></worksheet>");
    const auto sheetEntry = sheetBomb.find("xl/worksheets/sheet1.xml", sheetBomb.find("PK\x01\x02"));
    ASSERT_NE(sheetEntry, std::string::npos);
    sheetBomb.replace(sheetEntry - 46 + 24, 4, std::string("\xE8\x03\0\0", 4));

    // A worksheet streamed to its end must come to the size and CRC-32 its directory declares.
    const std::string smallSheet = "<worksheet><sheetData><row><c t=\"str\"><v>a</v></c></row></sheetData></worksheet>";
    const auto sheetDeclaring = [&](int field, std::uint32_t value) {
        std::string zip = workbookWith(smallSheet);
        const auto entry = zip.find("xl/worksheets/sheet1.xml", zip.find("PK\x01\x02"));
        EXPECT_NE(entry, std::string::npos);
        for (int k = 0; k < 4; ++k) zip[entry - 46 + field + k] = static_cast<char>(value >> (8 * k) & 0xFF);
        return zip;
    };
    const std::string sheetLong = sheetDeclaring(24, static_cast<std::uint32_t>(smallSheet.size() + 1));
    const std::string sheetOtherCRC = sheetDeclaring(16, 12345);

    std::string wideRow = R"(<office:document-content><office:body><office:spreadsheet><table:table table:name="T"><table:table-row>)";
    for (int i = 0; i < 20; ++i) wideRow += R"(<table:table-cell table:number-columns-repeated="1024"><text:p>x</text:p></table:table-cell>)";
    wideRow += "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
    std::string manyRows = R"(<office:document-content><office:body><office:spreadsheet><table:table table:name="T">)";
    for (int i = 0; i < 300; ++i)
        manyRows += R"(<table:table-row table:number-rows-repeated="1024"><table:table-cell table:number-columns-repeated="1024"><text:p>x</text:p></table:table-cell></table:table-row>)";
    manyRows += "</table:table></office:spreadsheet></office:body></office:document-content>";
    const std::string trailing =
        R"(<office:document-content><office:body><office:spreadsheet><table:table table:name="T"><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell><table:table-cell table:number-columns-repeated="16000"/></table:table-row><table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>)";

    struct Case { std::string label, bytes, name, note; };
    for (const auto& c : std::vector<Case>{
             {"compound file", "\xD0\xCF\x11\xE0 rest", "a.xlsx", "It is protected by a password, or saved in the old Office format."},
             {"no workbook", zipOf({{"word/document.xml", "<document/>"}}), "a.xlsx", "It isn\u2019t an Excel workbook."},
             {"no document", workbookWith("<worksheet/>"), "a.docx", "It isn\u2019t a Word document."},
             {"no body", zipOf({{"word/document.xml", "<document/>"}}), "a.docx", "It isn\u2019t a Word document."},
             {"no presentation", zipOf({{"a.txt", "x"}}), "a.pptx", "It isn\u2019t a PowerPoint file."},
             {"no slides", zipOf({{"ppt/presentation.xml", "<presentation><sldIdLst/></presentation>"}}), "a.pptx", "The presentation has no slides."},
             {"no content", zipOf({{"a.txt", "x"}}), "a.odt", "It isn\u2019t an OpenDocument file."},
             {"encrypted", zipOf({{"content.xml", "not xml"}, {"META-INF/manifest.xml", "<manifest><file-entry><encryption-data/></file-entry></manifest>"}}),
              "a.ods", "It is protected by a password."},
             {"no sheets", zipOf({{"xl/workbook.xml", workbook}}), "a.xlsx", "The workbook has no sheets."},
             {"truncated", workbookWith("<worksheet><sheetData><row>").substr(0, 60), "a.xlsx", "It isn\u2019t a zip file, or it is cut short."},
             {"million columns", workbookWith(R"(<worksheet><sheetData><row><c r="BDWGN1"><v>1</v></c></row></sheetData></worksheet>)"), "a.xlsx",
              "A sheet is damaged (a cell lies beyond column XFD)."},
             {"row past the sheet", workbookWith(R"(<worksheet><sheetData><row r="9223372036854775807"/></sheetData></worksheet>)"), "a.xlsx",
              "A sheet is damaged (a row lies outside the sheet)."},
             {"laughs in a sheet", workbookWith(laughsSheet), "a.xlsx", "A sheet is damaged (limit on input amplification factor (from DTD and entities) breached)."},
             {"laughs in a document", zipOf({{"word/document.xml", laughsDoc}}), "a.docx",
              "Part of the file is damaged (limit on input amplification factor (from DTD and entities) breached)."},
             {"zip bomb", bomb, "a.docx", "The zip is damaged at word/document.xml."},
             {"sheet bomb", sheetBomb, "a.xlsx", "The zip is damaged at xl/worksheets/sheet1.xml."},
             {"sheet shorter than it declares", sheetLong, "a.xlsx", "The zip is damaged at xl/worksheets/sheet1.xml."},
             {"sheet of another CRC-32", sheetOtherCRC, "a.xlsx", "The zip is damaged at xl/worksheets/sheet1.xml."},
             {"wide ODF row", zipOf({{"content.xml", wideRow}}), "a.ods", "A sheet is damaged (a row is wider than 16384 columns)."},
             {"empty zip", zipOf({}), "a.zip", "The zip is empty."},
         })
        EXPECT_EQ(read(c.bytes, c.name), AttachmentContent::unreadable(c.note + stillUploadable)) << c.label;
    // The same worksheet as its directory declares it reads.
    const auto whole = read(workbookWith(smallSheet), "a.xlsx");
    ASSERT_EQ(whole.sections.size(), 1u);
    EXPECT_EQ(whole.sections[0].table->rows, (Rows{{"a"}}));
    // Repeats past the read's caps keep what fits.
    auto repeated = read(zipOf({{"content.xml", manyRows}}), "r.ods");
    ASSERT_EQ(repeated.sections.size(), 1u);
    EXPECT_EQ(repeated.sections[0].table->rows.size(), 4882u);
    EXPECT_EQ(repeated.note, "Only the first 5000000 cells were read.");
    auto trailingRead = read(zipOf({{"content.xml", trailing}}), "t.ods");
    ASSERT_EQ(trailingRead.sections.size(), 1u);
    EXPECT_EQ(trailingRead.sections[0].table->rows, (Rows{{"a"}}));
}

TEST(AttachmentOfficeReaders, ReadsStopAtTheirTimeBox) {
    // The inner loops give up once the box has run out, not only the registry after the fact.
    std::string many = "<r>";
    for (int i = 0; i < 10000; ++i) many += "<c/>";
    many += "</r>";
    const std::string big = zipOf({{"a.xml", std::string(4 << 20, 'x')}});
    {
        ReadDeadline::Scope box(std::chrono::milliseconds(0));
        EXPECT_EQ(XMLNode::parse(many).error().message, "Part of the file is damaged (too slow to read).");
        auto zip = ZipArchive::open(big).value();
        EXPECT_EQ(zip.dataNamed("a.xml").error().message, "Unpacking a.xml took too long.");
    }
    EXPECT_TRUE(XMLNode::parse(many).has_value());

    AttachmentReaders boxed = AttachmentReaders::foundation();
    boxed.setTimeBox(std::chrono::milliseconds(0));
    const auto slow = AttachmentContent::unreadable("Reading it took longer than 0 seconds, so Morvane stopped." + stillUploadable);
    for (const char* name : {"report.docx", "budget.xlsx", "deck.odp"})
        EXPECT_EQ(boxed.read(fixture(name), name, classifyAttachment(name)), slow) << name;
    EXPECT_EQ(read(fixture("report.docx"), "report.docx").sections.empty(), false);
}

TEST(AttachmentZipListing, ListsFilesNotFolders) {
    auto c = read(zipOf({{"docs/", ""}, {"docs/a.txt", std::string(1200, 'a')}, {"__MACOSX/docs/._a.txt", "x"}, {".DS_Store", "x"}}), "z.zip");
    EXPECT_EQ(c, AttachmentContent({{Role::entry, "docs/a.txt", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, 1200}},
                                   {{"Files", "1"}, {"Unpacked size", "1 KB"}}));
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 5001; ++i) many.push_back({"f" + std::to_string(i), ""});
    auto listed = read(zipOf(many), "m.zip");
    EXPECT_EQ(listed.sections.size(), 5000u);
    EXPECT_EQ(listed.metadataValue("Files"), "5001");
    EXPECT_EQ(listed.note, "Only the first 5000 of 5001 files are listed.");
    many.pop_back();
    EXPECT_EQ(read(zipOf(many), "m.zip").note, std::nullopt);
}
