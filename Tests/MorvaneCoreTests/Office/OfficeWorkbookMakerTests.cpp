/*
 * Checks the bytes that XLSXMaker produces by reading them back with ZipArchive and comparing the
 * XML text inside. Rows of strings go through made, which builds and reopens the workbook; part
 * then pulls out one XML part by name, and sheetData narrows the worksheet to its rows. The first
 * test pins the package text in full, and the later ones search for fragments that depend on row
 * shape, cell value, header text, column length or sheet name. Because the comparisons are
 * textual, attribute order and spacing count as much as meaning.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Office/XLSXMaker.h"
#include "MorvaneCore/Office/ZipArchive.h"

using namespace morvane;

namespace {

// The trailing newline is part of the expected text, since the root element starts on the line
// after the declaration.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

ZipArchive made(const std::vector<std::vector<std::string>>& rows, std::string_view name = "Sheet1") {
    auto bytes = XLSXMaker::make(rows, name);
    EXPECT_TRUE(bytes);
    return ZipArchive::open(*bytes).value();
}

// Two layers are unwrapped: value() takes the result of the read, and value_or covers a name with
// no data. An absent part therefore becomes "(missing)", which fails the caller's comparison with
// a readable message.
std::string part(const ZipArchive& zip, std::string_view name) { return zip.dataNamed(name).value().value_or("(missing)"); }

// Returns the text between the sheetData tags. The opening tag is 11 characters long, so with the
// tags found at 100 and 150 the slice starts at 111 and runs for 39. Both tags must be present as
// a pair; a self-closed element would not be found.
std::string sheetData(const ZipArchive& zip) {
    std::string sheet = part(zip, "xl/worksheets/sheet1.xml");
    auto start = sheet.find("<sheetData>"), end = sheet.find("</sheetData>");
    return sheet.substr(start + 11, end - start - 11);
}

}  // namespace

TEST(XLSXMaker, WritesTheEightPartsExactly) {
    // The ampersand in the sheet name exercises attribute escaping, and "42" under a header gives
    // one numeric cell beside the text ones.
    auto zip = made({{"Name", "Qty"}, {"Tea", "42"}}, "R&D");
    std::vector<std::string> names;
    for (const auto& e : zip.entries()) names.push_back(e.name);
    // Vector equality fixes the order of the entries as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                               "docProps/app.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                               "xl/styles.xml", "xl/worksheets/sheet1.xml"}));
    // Row 1 is the header: its cells carry style 1, and the pane freezes above A2. "Tea" has no
    // style attribute, while 42 is written as a bare value instead of an inline string.
    EXPECT_EQ(part(zip, "xl/worksheets/sheet1.xml"),
              declaration +
                  R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                  R"(<dimension ref="A1:B2"/><sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>)"
                  R"(<sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="1" width="8.0" customWidth="1"/><col min="2" max="2" width="8.0" customWidth="1"/></cols>)"
                  R"(<sheetData><row r="1"><c r="A1" s="1" t="inlineStr"><is><t>Name</t></is></c><c r="B1" s="1" t="inlineStr"><is><t>Qty</t></is></c></row>)"
                  R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Tea</t></is></c><c r="B2"><v>42</v></c></row></sheetData>)"
                  R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)");
    // The r:id here must match a relationship Id in xl/_rels/workbook.xml.rels, or the sheet entry
    // points at nothing.
    EXPECT_EQ(part(zip, "xl/workbook.xml"),
              declaration +
                  R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView/></bookViews><sheets><sheet name="R&amp;D" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    // Targets are relative to the xl folder, so they omit the prefix that the archive entry names
    // carry.
    EXPECT_EQ(part(zip, "xl/_rels/workbook.xml.rels"),
              declaration +
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)");
    EXPECT_EQ(part(zip, "_rels/.rels"),
              declaration +
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>)");
    // Part names here start with a slash, unlike the archive entry names. The overrides replace
    // the generic XML default for the parts they list.
    EXPECT_EQ(part(zip, "[Content_Types].xml"),
              declaration +
                  R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>)");
    // The expected text holds no creation or modification time, so it does not depend on when the
    // test runs.
    EXPECT_EQ(part(zip, "docProps/core.xml"),
              declaration +
                  R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator>Morvane</dc:creator></cp:coreProperties>)");
    EXPECT_EQ(part(zip, "docProps/app.xml"),
              declaration +
                  R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Morvane</Application></Properties>)");
    // Cells refer to cellXfs by position, so the order matters: 0 is plain, 1 uses the bold font
    // for headers, and 2 applies the built-in text format. Reordering the entries would restyle
    // cells without changing the sheet XML.
    EXPECT_EQ(part(zip, "xl/styles.xml"),
              declaration +
                  R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font><font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
                  R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
                  R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="49" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
                  R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)");
}

TEST(XLSXMaker, ShapesTheSheetFromTheRows) {
    // With no rows there is no pane and no cols element, but sheetData is still written as an open
    // and close pair.
    auto none = part(made({}), "xl/worksheets/sheet1.xml");
    EXPECT_NE(none.find(R"(<dimension ref="A1"/><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="15"/><sheetData></sheetData>)"), std::string::npos);
    // A lone row is still a header, so 2024 stays text, and with nothing below it no pane is
    // frozen.
    auto one = part(made({{"2024"}}), "xl/worksheets/sheet1.xml");
    EXPECT_NE(one.find(R"(<sheetView workbookViewId="0"/>)"), std::string::npos);
    EXPECT_NE(one.find(R"(<c r="A1" s="1" t="inlineStr"><is><t>2024</t></is></c>)"), std::string::npos);
    // Freezing depends on a second row being supplied, even an empty one, while the dimension
    // still ends at row 1.
    auto twoEmpty = part(made({{"a"}, {}}), "xl/worksheets/sheet1.xml");
    EXPECT_NE(twoEmpty.find(R"(state="frozen")"), std::string::npos);
    EXPECT_NE(twoEmpty.find(R"(<dimension ref="A1:A1"/>)"), std::string::npos);

    // Row numbers follow input positions. Three blank strings leave an empty row 3, the row with
    // no cells at all is skipped, and "d" keeps row 5 instead of moving up.
    auto gaps = made({{"a"}, {"b", "c"}, {"", "", ""}, {}, {"d"}});
    EXPECT_EQ(sheetData(gaps),
              R"(<row r="1"><c r="A1" s="1" t="inlineStr"><is><t>a</t></is></c></row>)"
              R"(<row r="2"><c r="A2" t="inlineStr"><is><t>b</t></is></c><c r="B2" t="inlineStr"><is><t>c</t></is></c></row>)"
              R"(<row r="3"></row><row r="5"><c r="A5" t="inlineStr"><is><t>d</t></is></c></row>)");
    // The blank third row still widens the range to column C, but the last row stays at 2, the
    // last one holding text.
    auto rangeOnly = part(made({{"a"}, {"b", "c"}, {"", "", ""}}), "xl/worksheets/sheet1.xml");
    EXPECT_NE(rangeOnly.find(R"(<dimension ref="A1:C2"/>)"), std::string::npos);
}

TEST(XLSXMaker, TypesCellsByValueAndHeader) {
    struct Case { std::string header, value, cell; };
    // Plain integers become numbers, with -0 written as 0. A leading zero or plus sign followed by
    // digits is kept as text in style 2, because a number would lose it. Spaces, commas and
    // exponents give ordinary text. The Phone header forces style 2 even on 42, which is numeric
    // under Qty. The last case expects markup characters escaped and the form feed, which XML 1.0
    // forbids, dropped.
    for (const auto& c : std::vector<Case>{
             {"Qty", "42", R"(<c r="A2"><v>42</v></c>)"},
             {"Year", "2024", R"(<c r="A2"><v>2024</v></c>)"},
             {"Qty", "-0", R"(<c r="A2"><v>0</v></c>)"},
             {"Qty", "007", R"(<c r="A2" s="2" t="inlineStr"><is><t>007</t></is></c>)"},
             {"Qty", "+62812", R"(<c r="A2" s="2" t="inlineStr"><is><t>+62812</t></is></c>)"},
             {"Qty", "+62 812", R"(<c r="A2" t="inlineStr"><is><t>+62 812</t></is></c>)"},
             {"Qty", "1,000", R"(<c r="A2" t="inlineStr"><is><t>1,000</t></is></c>)"},
             {"Qty", "1e5", R"(<c r="A2" t="inlineStr"><is><t>1e5</t></is></c>)"},
             {"Phone", "0812", R"(<c r="A2" s="2" t="inlineStr"><is><t>0812</t></is></c>)"},
             {"Phone", "42", R"(<c r="A2" s="2" t="inlineStr"><is><t>42</t></is></c>)"},
             {"Note", "a<b & \"c\x0C\"", R"(<c r="A2" t="inlineStr"><is><t>a&lt;b &amp; &quot;c&quot;</t></is></c>)"},
         }) {
        // The header fills row 1, so the value under test is always cell A2.
        auto data = sheetData(made({{c.header}, {c.value}}));
        EXPECT_NE(data.find(c.cell), std::string::npos) << c.header << " " << c.value << "\n" << data;
    }
    // A cell past the header's width has no header and is typed by its value.
    EXPECT_NE(sheetData(made({{"Phone"}, {"1", "2"}})).find(R"(<c r="B2"><v>2</v></c>)"), std::string::npos);
}

TEST(XLSXMaker, SizesColumnsAndNamesTheSheet) {
    struct Case { std::size_t length; std::string width; };
    // The widths fit 1.1 times the length plus 2, held between 8 and 60: 10 gives 13, 30 gives 35,
    // 5 gives 7.5 and rises to 8, and 53 gives 60.3 and is capped. The header "h" is too short to
    // affect any case.
    for (const auto& c : std::vector<Case>{{0, "8.0"}, {5, "8.0"}, {10, "13.0"}, {30, "35.0"}, {53, "60.0"}, {200, "60.0"}}) {
        auto sheet = part(made({{"h"}, {std::string(c.length, 'x')}}), "xl/worksheets/sheet1.xml");
        EXPECT_NE(sheet.find(R"(<col min="1" max="1" width=")" + c.width + "\""), std::string::npos) << c.length;
    }
    // Width counts characters, not bytes.
    auto wide = part(made({{"ééééééééé€"}}), "xl/worksheets/sheet1.xml");
    // The ten characters take 21 bytes in UTF-8, so a byte count would give a width well above 13.
    EXPECT_NE(wide.find(R"(width="13.0")"), std::string::npos);
    // Excel does not allow a slash in a sheet name, so a hyphen is expected in its place.
    EXPECT_NE(part(made({{"a"}}, "Q1/Q2"), "xl/workbook.xml").find(R"(name="Q1-Q2")"), std::string::npos);
    // The empty name is passed explicitly, so the fallback comes from XLSXMaker and not from the
    // default argument of made.
    EXPECT_NE(part(made({{"a"}}, ""), "xl/workbook.xml").find(R"(name="Sheet1")"), std::string::npos);
}
