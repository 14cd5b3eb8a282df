/*
 * Checks XLSXEditor against small workbooks built in memory. The helpers wrap rows in sheet XML,
 * add the workbook, relationship, style and shared string parts, and zip them; a test then opens
 * the bytes, may select a sheet, writes with set or append, and looks at the held rows, the
 * rendered XML or the saved archive opened again. The fixed styles, columns and strings in the
 * helpers decide many expected results, so a change there reaches most tests. Refusals are
 * compared by their exact message. A sheet has to be selected before the first write.
 */
#include <gtest/gtest.h>

#include <random>

#include "MorvaneCore/Office/XLSXEditor.h"
#include "MorvaneCore/Office/ZipWriter.h"
#include "Tests/MorvaneCoreTests/Office/OfficeTestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Tests fill this by position: name, XML, state, rowsOnly. An empty state leaves the attribute
// out, which makes the sheet visible; a test that brings a whole worksheet of its own has to pass
// false as the fourth value.
struct SheetPart {
    std::string name;
    std::string xml;  // the sheet's XML, or the sheetData's contents when `rowsOnly`
    std::string state;
    bool rowsOnly = true;
};

// A cell's style is an index into cellXfs, counted from 0. Index 1 uses the built-in text format
// 49 and index 2 the custom format 164, declared as "@", so 1 and 2 are the text styles; 0 and 3
// are not. Cells with style 1 or 2 keep digits as text in the tests below.
const char* stylesXML =
    R"(<styleSheet xmlns="urn:main"><numFmts count="1"><numFmt numFmtId="164" formatCode="@"/></numFmts>)"
    R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="49"/><xf numFmtId="164"/><xf numFmtId="2"/></cellXfs></styleSheet>)";

// Gives the rows a setting that later results depend on: columns B to D carry style 7, F carries
// style 0, and A and E have none. The dimension is a bare A1, so an updated range is easy to see,
// and mergeCells puts something after the cells that must be kept.
std::string wrapSheet(std::string_view rows) {
    return std::string(R"(<?xml version="1.0"?><worksheet xmlns="urn:main"><dimension ref="A1"/><sheetViews/><cols><col min="2" max="4" width="9" style="7"/><col min="6" max="6" style="0"/></cols><sheetData>)") +
           std::string(rows) + R"(</sheetData><mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells></worksheet>)";
}

// Builds the whole package. The sheet at index i becomes rId(i+1) and
// xl/worksheets/sheet(i+1).xml, so order in the list is order in the workbook. Extra parts go in
// last, and the test that damages a central header relies on that.
std::string workbookOf(const std::vector<SheetPart>& sheets, std::vector<std::pair<std::string, std::string>> extra = {}) {
    std::string workbook = R"(<workbook xmlns="urn:main" xmlns:r="urn:rel"><sheets>)";
    std::string rels = R"(<Relationships xmlns="urn:pkg">)";
    std::vector<std::pair<std::string, std::string>> parts{{"[Content_Types].xml", "<Types/>"}};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const auto n = std::to_string(i + 1);
        workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"" +
                    (sheets[i].state.empty() ? "" : " state=\"" + sheets[i].state + "\"") + "/>";
        rels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    workbook += "</sheets></workbook>";
    // No sheet uses this relationship; its target lies outside the package, so reading the list
    // must cope with a target that is no part.
    rels += R"(<Relationship Id="rIdX" Target="http://example.com" TargetMode="External"/></Relationships>)";
    parts.emplace_back("xl/workbook.xml", workbook);
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels);
    parts.emplace_back("xl/styles.xml", stylesXML);
    // Shared strings by index: 0 is "Name", 1 is "Phone", joined from two runs with the phonetic
    // "x" left out, and 2 is "Ann". Index 3 and above point at nothing.
    parts.emplace_back("xl/sharedStrings.xml",
                       R"(<sst xmlns="urn:main"><si><t>Name</t></si><si><r><t>Ph</t></r><r><t>one</t></r><rPh><t>x</t></rPh></si><si><t>Ann</t></si></sst>)");
    for (std::size_t i = 0; i < sheets.size(); ++i)
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                           sheets[i].rowsOnly ? wrapSheet(sheets[i].xml) : sheets[i].xml);
    for (auto& p : extra) parts.push_back(std::move(p));
    return zipOf(parts);
}

// For sheets that are expected to open; tests of refusals call XLSXEditor::open themselves to get
// at the error.
XLSXEditor editorOf(const std::vector<SheetPart>& sheets) {
    auto editor = XLSXEditor::open(workbookOf(sheets));
    EXPECT_TRUE(editor) << (editor ? "" : editor.error().message);
    return std::move(*editor);
}

// Needs a plain, unprefixed cells tag without attributes; 11 is the length of that opening tag.
std::string sheetDataOf(const std::string& xml) {
    auto start = xml.find("<sheetData>"), end = xml.find("</sheetData>");
    return xml.substr(start + 11, end - start - 11);
}

// Row 1 is the header: two shared strings and an inline one. Row 2 has a phone in text style and a
// formula with a stored result. Row 3 has a format, an empty styled cell and a formula without a
// result, so it counts as unfilled. The line break between rows 1 and 2 is there to be dropped on
// saving.
const std::string contacts =
    R"(<row r="1" spans="1:3"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>Total</t></is></c></row>)"
    "\n  "
    R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" s="1"><v>0812</v></c><c r="C2"><f>1+1</f><v>2</v></c></row>)"
    R"(<row r="3" spans="1:3" s="3" customFormat="1"><c r="A3" s="2"/><c r="C3"><f>A1</f></c></row>)";

}  // namespace

TEST(XLSXEditor, OpensTheFirstVisibleSheetAndReadsIt) {
    auto editor = editorOf({{"Hidden", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "hidden"}, {"Contacts", contacts}});
    ASSERT_EQ(editor.sheets().size(), 2u);
    EXPECT_EQ(editor.sheets()[0], (XLSXEditor::Sheet{"Hidden", "xl/worksheets/sheet1.xml", true}));
    EXPECT_EQ(editor.sheet().name, "Contacts");
    EXPECT_EQ(editor.prefix(), "");
    ASSERT_EQ(editor.rows().size(), 3u);
    const auto& row2 = editor.rows()[1];
    EXPECT_EQ(row2.cells[0].text, "Ann");
    EXPECT_EQ(row2.cells[1].style, "1");
    EXPECT_TRUE(row2.cells[2].hasFormula);
    EXPECT_TRUE(row2.cells[2].hasValue);
    EXPECT_TRUE(editor.rows()[2].cells[1].hasFormula);
    EXPECT_FALSE(editor.rows()[2].cells[1].hasValue);
    // Row 3 exists but has no value: A3 is merely styled and the formula in C3 has no stored
    // result. So row 2 is the last filled one, and the table below ends there too.
    EXPECT_EQ(editor.lastFilledRow(), 2);
    EXPECT_EQ(editor.headerRow(), 1);
    // Columns count from 0 while row numbers count from 1, as in the file.
    EXPECT_EQ(editor.headers(), (std::map<long, std::string>{{0, "Name"}, {1, "Phone"}, {2, "Total"}}));
    EXPECT_EQ(editor.textStyles(), (std::set<long>{1, 2}));
    // One range is left of the two in wrapSheet, since style 0 on column F says nothing.
    ASSERT_EQ(editor.columnStyles().size(), 1u);
    EXPECT_EQ(editor.columnStyles()[0].style, "7");
    // C2 gives the stored result 2, not its formula.
    EXPECT_EQ(editor.table().value(), (XLSXEditor::Table{{"Name", "Phone", "Total"}, {"Ann", "0812", "2"}}));
    EXPECT_TRUE(editor.head().ends_with("<sheetData>"));
    EXPECT_TRUE(editor.tail().starts_with("</sheetData><mergeCells"));

    // With no visible sheet to choose, the first one is opened rather than the workbook refused.
    auto allHidden = editorOf({{"A", "", "hidden"}, {"B", "", "veryHidden"}});
    EXPECT_EQ(allHidden.sheet().name, "A");
}

TEST(XLSXEditor, RefusesWhatIsNotAWorkbook) {
    struct Case { std::string bytes, message; };
    // The cell A1 has no closing tag before its row ends.
    std::string brokenSheet = workbookOf({{"S", R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></row></sheetData></worksheet>)", "", false}});
    // The cases run roughly from the outside in: not a zip, no workbook part, no sheets, a damaged
    // workbook part, then the sheet, its rows and its cells. Rows are numbered 1 to 1048576, so 0
    // and 1048577 fall just outside on either side.
    for (const auto& c : std::vector<Case>{
             {bytesOf({0xD0, 0xCF, 0x11, 0xE0}) + std::string(600, '\0'), "It is protected by a password, or saved in the old Office format."},
             {"hello", "It isn’t a zip file."},
             {zipOf({{"word/document.xml", "<w/>"}}), "It isn’t an Excel workbook."},
             {zipOf({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"}}), "The workbook has no sheets."},
             {zipOf({{"xl/workbook.xml", "<workbook><sheets"}}), "Part of the file is damaged (unclosed token)."},
             {workbookOf({{"Chart", "<chartsheet/>", "", false}}), "The sheet Chart has no cells part."},
             {workbookOf({{"Bytes", "<worksheet>\xFF<sheetData/></worksheet>", "", false}}), "The sheet Bytes isn’t UTF-8."},
             {workbookOf({{"Open", "<worksheet><sheetData><row/>", "", false}}), "The sheet Open is damaged."},
             {workbookOf({{"Row", "<row r=\"1\"><c r=\"A1\"><v>1</v></c>"}}), "A row of the sheet is damaged."},
             {brokenSheet, "A cell of the sheet is damaged."},
             {workbookOf({{"Far", "<row r=\"1048577\"/>"}}), "A row of the sheet is damaged."},
             {workbookOf({{"Zero", "<row r=\"0\"/>"}}), "A row of the sheet is damaged."},
             // Tags that would read otherwise once their row is written again: the rows appended
             // after them were lost on saving.
             {workbookOf({{"Tag", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r= cs="2"<//>)"}}), "A row of the sheet is damaged."},
             {workbookOf({{"Tag", R"(<row r="2" customFormat=r="C2"><c r="A2"><v>1</v></c></row>)"}}), "A row of the sheet is damaged."},
             {workbookOf({{"Tag", R"(<row r="2 customFormat="1"u><c r="A2"><v>1</v></c></row>)"}}), "A row of the sheet is damaged."},
             {workbookOf({{"Tag", R"(<row r="1" r="2"/>)"}}), "A row of the sheet is damaged."},
             {workbookOf({{"Tag", R"(<row r="1"><c r="A1" t=inlineStr><is><t>x</t></is></c></row>)"}}), "A cell of the sheet is damaged."},
             // What a comment or CDATA hides would be read, and saved, as cells.
             {workbookOf({{"Note", R"(<row r="1"><c r="A1"><v>1</v></c></row><!-- <row r="2"><c r="A2"><v>2</v></c></row> -->)"}}),
              "The sheet Note has a comment, CDATA, instruction or document type among its cells or before them, which Morvane can't keep as it is when it edits the sheet."},
             {workbookOf({{"Data", R"(<row r="1"><c r="A1" t="str"><v><![CDATA[</v></c><c r="B1"><v>]]></v></c></row>)"}}),
              "The sheet Data has a comment, CDATA, instruction or document type among its cells or before them, which Morvane can't keep as it is when it edits the sheet."},
             {workbookOf({{"Head", "<worksheet><!-- <sheetData/> --><sheetData><row r=\"1\"/></sheetData></worksheet>", "", false}}),
              "The sheet Head has a comment, CDATA, instruction or document type among its cells or before them, which Morvane can't keep as it is when it edits the sheet."},
             {workbookOf({{"Asks", R"(<row r="1"><?x <row r="2"/> ?></row>)"}}),
              "The sheet Asks has a comment, CDATA, instruction or document type among its cells or before them, which Morvane can't keep as it is when it edits the sheet."},
         }) {
        auto editor = XLSXEditor::open(c.bytes);
        ASSERT_FALSE(editor) << c.message;
        EXPECT_EQ(editor.error().message, c.message);
    }
}

TEST(XLSXEditor, ListsOnlySheetsWithAPart) {
    // Three sheets are left out: NoRel names a relationship that isn't there, NoPart's target
    // isn't in the archive, and the third has no name. Plain is kept although its id attribute has
    // no prefix.
    std::string workbook = R"(<workbook xmlns:r="urn:r"><sheets><sheet name="NoRel" r:id="rId9"/><sheet name="NoPart" r:id="rId2"/><sheet r:id="rId1"/><sheet name="Plain" id="rId1"/></sheets></workbook>)";
    // The first target starts with a slash and counts from the package root; the second counts
    // from the workbook's own folder, xl/.
    std::string rels = R"(<Relationships><Relationship Id="rId1" Target="/xl/worksheets/Sheet1.xml"/><Relationship Id="rId2" Target="worksheets/none.xml"/></Relationships>)";
    auto editor = XLSXEditor::open(zipOf({{"xl/workbook.xml", workbook},
                                          {"xl/_rels/workbook.xml.rels", rels},
                                          {"xl/worksheets/sheet1.xml", wrapSheet("<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>")}}));
    ASSERT_TRUE(editor) << editor.error().message;
    ASSERT_EQ(editor->sheets().size(), 1u);
    // The entry was found in another letter case; the sheet names the entry that is saved.
    EXPECT_EQ(editor->sheet(), (XLSXEditor::Sheet{"Plain", "xl/worksheets/sheet1.xml", false}));
    ASSERT_TRUE(editor->set("A2", "6"));
    auto saved = ZipArchive::open(editor->save().value()).value();
    // Still three entries: the changed sheet replaced the entry it came from. Saved under the
    // relationship's spelling, Sheet1.xml, it would not have matched that entry.
    EXPECT_EQ(saved.entries().size(), 3u);
    EXPECT_NE(saved.dataNamed("xl/worksheets/sheet1.xml").value()->find("<v>6</v>"), std::string::npos);
}

TEST(XLSXEditor, SelectsSheetsByNameOrNumber) {
    auto editor = editorOf({{"Data", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"},
                            {"Secret", "<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>", "hidden"},
                            {"2", "<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>"}});
    // Spaces around the name and letter case are ignored.
    ASSERT_TRUE(editor.select("  sECRET\t"));
    EXPECT_EQ(editor.sheet().name, "Secret");
    // A name goes before a number: "2" picks the third sheet, which is called 2, and not Secret in
    // second place. "1" is no sheet's name, so it counts as a position.
    ASSERT_TRUE(editor.select("2"));
    EXPECT_EQ(editor.sheet().name, "2");
    ASSERT_TRUE(editor.select("1"));
    EXPECT_EQ(editor.table().value(), (XLSXEditor::Table{{"1"}}));
    // Positions run from 1 to 3, so 0 and 4 are refused. The message repeats the request as it was
    // given, spaces included.
    for (std::string_view bad : {"0", "4", " nope "}) {
        auto refused = editor.select(bad);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "No sheet \"" + std::string(bad) + "\". Sheets: Data, Secret, 2.");
    }
    // After a write, choosing the current sheet again is fine, but moving to another is refused
    // and leaves the current one in place.
    ASSERT_TRUE(editor.set("B1", "x"));
    EXPECT_TRUE(editor.select("data"));
    EXPECT_EQ(editor.select("Secret").error().message, "Choose the sheet before writing to it.");
    EXPECT_EQ(editor.sheet().name, "Data");
}

TEST(XLSXEditor, ReadsPrefixedSheetsAndOddRows) {
    // The first row has number 4 and the second none, so that one becomes 5; its two cells without
    // references take columns 0 and 1. rowBreaks begins like "row" but is another name and must
    // not be read as a third row.
    std::string prefixed = R"(<x:worksheet xmlns:x="urn:main"><x:sheetData><x:row r="4"><x:c r="B4"><x:v>1</x:v></x:c></x:row><x:row><x:c><x:v>a</x:v></x:c><x:c><x:v>b</x:v></x:c></x:row><x:rowBreaks/></x:sheetData></x:worksheet>)";
    auto editor = editorOf({{"P", prefixed, "", false}});
    EXPECT_EQ(editor.prefix(), "x:");
    ASSERT_EQ(editor.rows().size(), 2u);
    EXPECT_EQ(editor.rows()[1].index, 5);
    EXPECT_EQ(editor.rows()[1].cells[0].column, 0);
    EXPECT_EQ(editor.rows()[1].cells[1].column, 1);

    // A self-closing cells part is held as an open and a close tag, so that rows can be put
    // between them. The head then ends with the opening tag, here without its attribute, and the
    // tail begins with the closing one.
    auto empty = editorOf({{"E", R"(<worksheet><sheetData attr="1"/><pageMargins/></worksheet>)", "", false}});
    EXPECT_TRUE(empty.rows().empty());
    EXPECT_EQ(empty.head(), "<worksheet><sheetData>");
    EXPECT_EQ(empty.tail(), "</sheetData><pageMargins/></worksheet>");

    // The last row has no number and follows row 1 in the text, so it is row 2, which its cell B2
    // agrees with. The rows are then held by number, not in text order.
    auto shuffled = editorOf({{"S", R"(<row r="3"><c r="A3"><v>3</v></c></row><row r="1"><c r="A1"><v>1</v></c></row><row><c r="B2"><v>x</v></c></row>)"}});
    std::vector<long> order;
    for (const auto& r : shuffled.rows()) order.push_back(r.index);
    EXPECT_EQ(order, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(shuffled.rows()[2].cells[0].text, "3");

    // "+2" is a number; "+-3" is not, so that row takes the next number.
    auto signs = editorOf({{"N", R"(<row r="+2"><c><v>a</v></c></row><row r="+-3"><c><v>b</v></c></row>)"}});
    ASSERT_EQ(signs.rows().size(), 2u);
    EXPECT_EQ(signs.rows()[0].index, 2);
    EXPECT_EQ(signs.rows()[1].index, 3);
}

TEST(XLSXEditor, EndsTagsAtTheAngleBracketOutsideQuotes) {
    // ">" may stand in an attribute value; a style is taken only when it is a number.
    auto editor = editorOf({{"Q", R"(<row r="1"><c r="A1" t="inlineStr" note="a>b"><is><t>h</t></is></c></row>)"
                                  R"(<row r="2" customFormat="1" s="1/>"/>)"
                                  R"(<row r="3" customFormat="1" s=" 3 "><c r="A3" s="2&quot;"/></row>)"}});
    ASSERT_EQ(editor.rows().size(), 3u);
    EXPECT_EQ(editor.rows()[0].cells[0].text, "h");
    // The tag is kept whole up to its real end; cut at the first ">", it would stop inside the
    // value of s and no longer look self-closing.
    EXPECT_EQ(editor.rows()[1].tag, R"(<row r="2" customFormat="1" s="1/>"/>)");
    EXPECT_TRUE(editor.rows()[1].selfClosing);
    // The reference decodes to a quote mark, and 2" is no number, so the cell has no style.
    EXPECT_EQ(editor.rows()[2].cells[0].style, std::nullopt);
    ASSERT_TRUE(editor.append({{"x"}, {"y"}}));
    // Row 2 was empty, so x goes there. Its s isn't a number, and column A has no style of its
    // own, so the new cell gets none.
    EXPECT_EQ(editor.rows()[1].cells[0].xml, R"(<c r="A2" t="inlineStr"><is><t>x</t></is></c>)");
    // A3's own style is unusable, so the row's applies: " 3 " is read as 3 with the spaces
    // ignored.
    EXPECT_EQ(editor.rows()[2].cells[0].xml, R"(<c r="A3" s="3" t="inlineStr"><is><t>y</t></is></c>)");
    auto again = XLSXEditor::open(editor.save().value());
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(again->table().value(), (XLSXEditor::Table{{"h"}, {"x"}, {"y"}}));

    // Column styles and the used range read past quoted ">" too.
    auto columns = editorOf({{"C", R"(<worksheet><dimension note=">" ref="A1"/><cols><col note=">" min="1" max="1" style="5"/>)"
                                   R"(<col min="2" max="2" style="6/>"/></cols><sheetData/></worksheet>)", "", false}});
    // The second range is dropped because "6/>" is no number; the first is read although a quoted
    // ">" comes before its attributes.
    ASSERT_EQ(columns.columnStyles().size(), 1u);
    EXPECT_EQ(columns.columnStyles()[0].style, "5");
    ASSERT_TRUE(columns.set("B1", "1"));
    // B1 is the one cell the sheet holds, so the range becomes B1. The note and both column tags
    // have to stay as they were.
    EXPECT_EQ(columns.updatedDimension(columns.head()), R"(<worksheet><dimension note=">" ref="B1"/>)"
                                                        R"(<cols><col note=">" min="1" max="1" style="5"/><col min="2" max="2" style="6/>"/></cols><sheetData>)");

    // Many names that only begin like "v" before the real one.
    std::string lookalikes;
    for (int i = 0; i < 20000; ++i) lookalikes += "<vx/>";
    auto cell = editorOf({{"V", R"(<row r="1"><c r="A1">)" + lookalikes + R"(<v>7</v></c></row>)"}});
    EXPECT_EQ(cell.rows()[0].cells[0].text, "7");
}

TEST(XLSXEditor, DecodesCellValues) {
    auto editor = editorOf({{"V", R"(<row r="1">)"
                                  R"(<c r="A1" t="inlineStr"><is><r><t>Ab</t></r><r><t xml:space="preserve"> c</t></r><rPh><t>x</t></rPh></is></c>)"
                                  R"(<c r="B1" t="s"><v>-1</v></c><c r="C1" t="s"><v>x</v></c><c r="D1" t="s"><v>3</v></c>)"
                                  R"(<c r="E1" t="b"><v>1</v></c><c r="F1" t="str"><f>A1</f><v>&amp;lt;</v></c><c r="G1"><f>A1</f><v/></c>)"
                                  R"(</row>)"}});
    // In A1 the runs join, the marked space stays and the phonetic text is dropped. B1, C1 and D1
    // point at shared strings -1, x and 3, none of which exists among the three, so they read as
    // empty and without a value. F1 is decoded once: &amp;lt; gives &lt; and not "<".
    const auto& cells = editor.rows()[0].cells;
    std::vector<std::string> texts;
    for (const auto& c : cells) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Ab c", "", "", "", "1", "&lt;", ""}));
    EXPECT_FALSE(cells[1].hasValue);
    EXPECT_TRUE(cells[6].hasFormula);
    struct Case { std::string in, out; };
    // References are decoded in one pass, so what a decoded "&" forms with the text after it stays
    // as it is: &#38;#65; gives &#65; and not A. A surrogate half such as D800, or a number past
    // Unicode's range, is dropped, while a reference without digits is left in the text.
    for (const auto& c : std::vector<Case>{{"&#x41;&#66;", "AB"}, {"a&#xD800;b&#99999999999;c", "abc"},
                                           {"&amp;lt;", "&lt;"}, {"&amp;#65;", "&#65;"}, {"&#38;#65;", "&#65;"}, {"&lt;&gt;&quot;&apos;", "<>\"'"},
                                           {"plain", "plain"}, {"&#;&#x;", "&#;&#x;"}})
        EXPECT_EQ(XLSXEditor::unescape(c.in), c.out) << c.in;
}

TEST(XLSXEditor, HeaderRowAndTable) {
    auto titled = editorOf({{"T", R"(<row r="1"><c r="A1"><v>Title</v></c></row><row r="2"><c r="B2"><v>h1</v></c><c r="D2"><v>h2</v></c></row><row r="5"><c r="D5"><v>x</v></c></row><row r="6"><c r="A6" s="1"/></row>)"}});
    // Row 1 has one filled cell and is passed over as a title; row 2 has two and becomes the
    // header. Its columns B and D are keys 1 and 3, with no entry for the empty C between them.
    EXPECT_EQ(titled.headerRow(), 2);
    EXPECT_EQ(titled.headers(), (std::map<long, std::string>{{1, "h1"}, {3, "h2"}}));
    auto table = titled.table().value();
    // The table runs from row 1 to the last filled row, 5, with the missing rows 3 and 4 as blank
    // ones. Row 6 has just a styled cell without a value and adds nothing. Each row is as wide as
    // the furthest value, column D.
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], (std::vector<std::string>{"Title", "", "", ""}));
    EXPECT_EQ(table[4], (std::vector<std::string>{"", "", "", "x"}));

    // Where no row has two filled cells, the first filled one is the header.
    auto single = editorOf({{"S", R"(<row r="3"><c r="C3"><v>only</v></c></row><row r="4"><c r="A4"><v>next</v></c></row>)"}});
    EXPECT_EQ(single.headerRow(), 3);
    EXPECT_EQ(single.headers().size(), 1u);
}

TEST(XLSXEditor, DoesNotBuildTheGridADimensionClaims) {
    // A sheet that claims the whole grid but holds two cells costs two cells.
    std::string claim = R"(<worksheet><dimension ref="A1:XFD1048576"/><sheetData><row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="B2"><v>2</v></c></row></sheetData></worksheet>)";
    auto editor = editorOf({{"Big", claim, "", false}});
    EXPECT_EQ(editor.table().value().size(), 2u);
    ASSERT_TRUE(editor.append({{"3"}}));
    // The range is worked out from the cells held, so the claimed A1:XFD1048576 gives way to
    // A1:B3: two columns, and three rows with the appended one.
    EXPECT_NE(editor.render().find(R"(<dimension ref="A1:B3"/>)"), std::string::npos);
    // Values that really lie at the grid's far corner are refused as text, not allocated.
    auto far = editorOf({{"Far", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>2</v></c></row>)"}});
    auto table = far.table();
    // The table would need 1048576 times 16384 cells, over 17 billion, for two values. Appending
    // fails for another reason: the last filled row is already the sheet's last.
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().message,
              "The sheet Far is too big to write as text (1048576 rows by 16384 columns); write an .xlsx instead.");
    EXPECT_EQ(far.append({{"x"}}).error().message, "That goes past the sheet's last row.");
}

TEST(XLSXEditor, WritesCellsKeepingFormats) {
    auto editor = editorOf({{"Contacts", contacts}});
    // A text format keeps digits as text; a plain column takes the number.
    ASSERT_TRUE(editor.set("B2", "00123"));
    ASSERT_TRUE(editor.set("A3", "42"));
    EXPECT_EQ(editor.rows()[1].cells[1].xml, R"(<c r="B2" s="1" t="inlineStr"><is><t>00123</t></is></c>)");
    // Style 2 is the custom text format, so it works like the built-in one: 42 is stored as text.
    EXPECT_EQ(editor.rows()[2].cells[0].xml, R"(<c r="A3" s="2" t="inlineStr"><is><t>42</t></is></c>)");
    // Columns B to D carry style 7; E has none; F's style 0 is ignored.
    ASSERT_TRUE(editor.set("D4", "5"));
    ASSERT_TRUE(editor.set("E4", "5"));
    // Row 4 did not exist, so its cells take their column's style. Style 7 isn't among the text
    // styles and D has no header, so 5 is stored as a number.
    EXPECT_EQ(editor.rows()[3].cells[0].xml, R"(<c r="D4" s="7"><v>5</v></c>)");
    EXPECT_EQ(editor.rows()[3].cells[1].xml, R"(<c r="E4"><v>5</v></c>)");
    EXPECT_EQ(editor.rows()[3].tag, R"(<row r="4">)");
    // The row's own format applies outside the column ranges when customFormat is set.
    ASSERT_TRUE(editor.set("E3", "x"));
    // E3 comes third in the row, behind A3 and C3. Column E has no style, so the row's style 3 is
    // used.
    EXPECT_EQ(editor.rows()[2].cells[2].xml, R"(<c r="E3" s="3" t="inlineStr"><is><t>x</t></is></c>)");
    // An empty value leaves an empty cell with its format.
    ASSERT_TRUE(editor.set("A2", ""));
    // The shared string type goes together with the value; left without one, it would be a
    // reference to nothing. A2 had no style, so just its reference remains.
    EXPECT_EQ(editor.rows()[1].cells[0].xml, R"(<c r="A2"/>)");
    EXPECT_FALSE(editor.rows()[1].cells[0].hasValue);

    // A formula cell is refused whether or not it has a stored result, and clearing it with an
    // empty value, as for C3, is refused as well.
    auto formula = editor.set("C2", "9");
    EXPECT_EQ(formula.error().message, "C2 holds a formula in the template; leave it, the sheet works it out.");
    EXPECT_EQ(editor.set("C3", "").error().message, "C3 holds a formula in the template; leave it, the sheet works it out.");
    // The letters and digits have the right form, but rows start at 1.
    EXPECT_EQ(editor.set("ZZZ0", "1").error().message, "ZZZ0 isn’t a cell reference like B2.");
    // A phone column keeps text even without a text format.
    ASSERT_TRUE(editor.set("B5", "42"));
    // The header decides here: column B is headed Phone. The style is the same 7 with which 5
    // became a number in D4.
    EXPECT_EQ(editor.rows()[4].cells[0].xml, R"(<c r="B5" s="7" t="inlineStr"><is><t>42</t></is></c>)");
}

TEST(XLSXEditor, RendersWrittenRowsInPlace) {
    auto editor = editorOf({{"S", R"(<row r="3" spans="1:5"><c r="A3"><v>a</v></c><c r="E3"><v>e</v></c></row><row r="7" spans='1:1'  s="2" customFormat="1" x14ac:dyDescent="0.25"/>)"}});
    ASSERT_TRUE(editor.set("C3", "c"));
    ASSERT_TRUE(editor.set("A5", "5"));
    ASSERT_TRUE(editor.set("B7", "7"));
    // C3 goes between A3 and E3, the new row 5 between 3 and 7, and the self-closing row 7 is
    // opened to take its cell. The written rows lose spans, which may no longer cover their cells;
    // the double space in row 7 is what stood around it. B7 takes the column's style 7 before the
    // row's style 2.
    EXPECT_EQ(sheetDataOf(editor.render()),
              R"(<row r="3"><c r="A3"><v>a</v></c><c r="C3" s="7" t="inlineStr"><is><t>c</t></is></c><c r="E3"><v>e</v></c></row>)"
              R"(<row r="5"><c r="A5"><v>5</v></c></row>)"
              R"(<row r="7"  s="2" customFormat="1" x14ac:dyDescent="0.25"><c r="B7" s="7"><v>7</v></c></row>)");
    EXPECT_NE(editor.render().find(R"(<dimension ref="A3:E7"/>)"), std::string::npos);
}

TEST(XLSXEditor, AppendsUnderTheLastFilledRow) {
    // Rows 2 to 20 have formats but no values, like a form waiting to be filled in, so the last
    // filled row is 1 and appending starts at row 2, not at 21.
    std::string styled = R"(<row r="1"><c r="A1"><v>h</v></c><c r="B1"><v>i</v></c></row>)";
    for (int r = 2; r <= 20; ++r)
        styled += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" s=\"3\"/><c r=\"B" + std::to_string(r) + "\" s=\"1\"/></row>";
    auto editor = editorOf({{"S", styled}});
    auto range = editor.append({{"1", "001"}, {"", ""}, {"2"}, {"3", ""}});
    ASSERT_TRUE(range);
    // Four rows were given but the blank one is skipped, so three are written: 1 and 001 to row 2,
    // 2 to row 3, and 3 to row 4.
    EXPECT_EQ(**range, std::make_pair(2L, 4L));
    EXPECT_EQ(editor.rows()[1].cells[0].xml, R"(<c r="A2" s="3"><v>1</v></c>)");
    EXPECT_EQ(editor.rows()[1].cells[1].xml, R"(<c r="B2" s="1" t="inlineStr"><is><t>001</t></is></c>)");
    // The empty value leaves B4 as it was, with its style kept.
    EXPECT_EQ(editor.rows()[3].cells[1].xml, R"(<c r="B4" s="1"/>)");
    // Row 5 is beyond what was appended, so it must not be marked as written.
    EXPECT_FALSE(editor.rows()[4].dirty);
    EXPECT_EQ(editor.lastFilledRow(), 4);

    auto unchanged = editorOf({{"S", styled}});
    // With nothing but blank rows the call succeeds, yet its result holds no range and the sheet
    // stays unchanged.
    auto none = unchanged.append({{"", ""}, {}});
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_FALSE(unchanged.changed());

    std::string nearEnd = R"(<row r="1048570"><c r="A1048570"><v>1</v></c></row>)";
    auto full = editorOf({{"S", nearEnd}});
    // Row 1048570 is filled, which leaves six rows up to 1048576. Seven rows are refused as a
    // whole before one is written, as changed() shows; six fit exactly.
    EXPECT_EQ(full.append(XLSXEditor::Table(7, {"x"})).error().message, "That goes past the sheet's last row.");
    EXPECT_FALSE(full.changed());
    auto fits = full.append(XLSXEditor::Table(6, {"x"}));
    ASSERT_TRUE(fits);
    EXPECT_EQ(**fits, std::make_pair(1048571L, 1048576L));

    // The last filled row is 1, because A3's formula has no result. So a would go to row 2 and b
    // to row 3, where it meets the formula.
    auto formulas = editorOf({{"F", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="A3"><f>A1</f></c></row>)"}});
    EXPECT_EQ(formulas.append({{"a"}, {"b"}}).error().message,
              "A3 holds a formula in the template; leave it, the sheet works it out.");
}

TEST(XLSXEditor, SavedRowsReadBackUnderTheNumbersItHolds) {
    // Rows without a number of their own follow the one before them in the text, wherever the
    // rows are held in order.
    const std::string sheet =
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row><c t="inlineStr"><is><t>Name</t></is></c></row><row r="4"/><row/><row r="2"><c><v>7</v></c></row>)"
        R"(</sheetData></worksheet>)";
    auto editor = editorOf({{"S", sheet, "", false}});
    // In the text the rows count as 1, 4, 5 and 2. Written in order, the last one still follows
    // row 4 and so reads as 5 without being given a number.
    EXPECT_EQ(sheetDataOf(editor.render()),
              R"(<row><c t="inlineStr"><is><t>Name</t></is></c></row><row r="2"><c><v>7</v></c></row><row r="4"/><row/>)");
    auto range = editor.append({{"x"}});
    ASSERT_TRUE(range);
    // The last filled row is 2, so x becomes row 3 and is put between 2 and 4. The table further
    // down ends with it, since rows 4 and 5 hold nothing.
    EXPECT_EQ(**range, std::make_pair(3L, 3L));
    auto saved = editor.save();
    ASSERT_TRUE(saved);
    auto again = XLSXEditor::open(std::move(*saved));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again->table(), (XLSXEditor::Table{{"Name"}, {"7"}, {"x"}}));

    // A number that is no integer counts on from the row before, other attributes and prefixes
    // kept; rows that read back as they are stay byte for byte.
    struct Case {
        std::string sheetData, rendered;
    };
    // By number the cases hold rows 1, 3, 4, 5, then 4, 2, 3, then 1, 5, 6, 2. In the second,
    // r='1' is part of the value of ht, so that row has no number and follows row 2 as 3.
    const std::vector<Case> cases{
        {R"(<row r="1"/><row r="3"><c><v>a</v></c></row><row r='x' spans="1:2"><c><v>b</v></c></row><row/>)",
         R"(<row r="1"/><row r="3"><c><v>a</v></c></row><row r='x' spans="1:2"><c><v>b</v></c></row><row/>)"},
        {R"(<x:row r="4"/><x:row r="2"/><x:row ht=" r='1'"/>)", R"(<x:row r="2"/><x:row ht=" r='1'"/><x:row r="4"/>)"},
        {R"(<row/><row r="5"/><row/><row r="2"><c><v>c</v></c></row>)",
         R"(<row/><row r="2"><c><v>c</v></c></row><row r="5"/><row/>)"},
    };
    for (const auto& c : cases) {
        // The worksheet tag has the prefix in each case, and the cells part takes the one its rows
        // use.
        const std::string prefix = c.sheetData.starts_with("<x:") ? "x:" : "";
        const std::string xml = "<x:worksheet xmlns:x=\"urn:main\"><" + prefix + "sheetData>" + c.sheetData + "</" +
                                prefix + "sheetData></x:worksheet>";
        auto held = editorOf({{"S", xml, "", false}});
        EXPECT_NE(held.render().find(c.rendered), std::string::npos) << c.sheetData << "\n" << held.render();
        // The real check: what was rendered, opened once more, must give the same row numbers as
        // those held, whatever the text looks like.
        auto reread = XLSXEditor::open(workbookOf({{"S", held.render(), "", false}}));
        ASSERT_TRUE(reread);
        std::vector<long> heldNumbers, rereadNumbers;
        for (const auto& row : held.rows()) heldNumbers.push_back(row.index);
        for (const auto& row : reread->rows()) rereadNumbers.push_back(row.index);
        EXPECT_EQ(rereadNumbers, heldNumbers) << c.sheetData;
    }
}

// A sheet that readers read otherwise than the editor is refused as damaged: an edit there
// would go where no reader looks, or a cell it never touched would read otherwise once saved.
// Each refused sheet here is one a reader reads otherwise: the last row or cell of a number,
// a cell by its reference, or, past markup that does not close, nothing.
TEST(XLSXEditor, RefusesASheetReadersReadOtherwise) {
    const std::string row = "A row of the sheet is damaged.", cell = "A cell of the sheet is damaged.";
    struct Case {
        const char* name;
        std::string rows;
        std::string refused;         // empty when the sheet opens
        XLSXEditor::Table edited{};  // then its cells once B2 is written and saved
    };
    // Counting can collide too: after rows 2 and 1, a row without a number becomes 2 again, and
    // after B1 and A1 a cell without a reference becomes B1 again. Rows or cells out of order are
    // fine as long as each number occurs once. In the case with spans quoted inside ht, that text
    // belongs to the value and must outlast the write.
    for (const auto& c : std::vector<Case>{
             {"two rows of one number", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1"><c r="B1"><v>2</v></c></row>)", row},
             {"a row without a number counted onto another's",
              R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="1"/><row><c r="B2"><v>2</v></c></row>)", row},
             {"two cells of one reference", R"(<row r="1"><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c></row>)", cell},
             {"a cell without a reference counted onto another's", R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"/><c><v>2</v></c></row>)", cell},
             {"a cell whose reference is in another row", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A1"><v>2</v></c></row>)", cell},
             {"a cell that does not close before the next", R"(<row r="1"><c r="A1"><v>1</v><c r="B1"><v>2</v></c></row>)", cell},
             {"a value that does not close", R"(<row r="1"><c r="A1"><v>1</c><c r="B1"><v>2</v></c></row>)", cell},
             {"an inline string that does not close", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></c></row>)", cell},
             {"a formula that does not close", R"(<row r="1"><c r="A1"><f>SUM(B1:C1)<v>3</v></c><c r="B1"><v>2</v></c></row>)", cell},
             {"a row tag holding \" spans=\" in another attribute's value",
              R"(<row r="2" ht=' spans="' s="1"><c r="A2"><v>1</v></c></row>)", "", {{"", ""}, {"1", "x"}}},
             {"a row that does not close before the next", R"(<row r="1"><c r="A1"><v>1</v></c><row r="2"><c r="A2"><v>2</v></c></row>)", row},
             {"rows and cells out of order, each once", R"(<row r="3"><c r="C3"><v>3</v></c><c r="A3"><v>1</v></c></row><row r="1"><c r="A1"><v>0</v></c></row>)", "",
              {{"0", "", ""}, {"", "x", ""}, {"1", "", "3"}}},
             {"empty values, formulas and strings", R"(<row r="1"><c r="A1"><v/></c><c r="B1"><f>A1</f><v></v></c><c r="C1" t="inlineStr"><is><t/></is></c><c r="D1"><v>4</v></c></row>)", "",
              {{"", "", "", "4"}, {"", "x", "", ""}}},
         }) {
        auto editor = XLSXEditor::open(workbookOf({{"S", c.rows, ""}}));
        if (!c.refused.empty()) {
            EXPECT_FALSE(editor) << c.name;
            if (!editor) {
                EXPECT_EQ(editor.error().message, c.refused) << c.name;
            }
            continue;
        }
        ASSERT_TRUE(editor) << c.name << ": " << editor.error().message;
        // An edit beside the cells there reads back with every other cell as it was.
        ASSERT_TRUE(editor->set("B2", "x")) << c.name;
        // Going through save and open shows what a reader gets from the file, not just what the
        // editor holds. B2 lies in column two, so tables that had a single column grow by one.
        auto again = XLSXEditor::open(editor->save().value());
        ASSERT_TRUE(again) << c.name << ": " << again.error().message;
        EXPECT_EQ(again->table().value(), c.edited) << c.name;
    }
}

// The editor writes where it reads the sheet's tags; a sheet that XML readers (the program's
// reader of attached workbooks, an office suite) read otherwise is refused, so that no edit goes
// where no reader looks or changes what they read. Each refused sheet here read back otherwise once
// edited and saved; a sheet that declares its encoding as UTF-8 still opens.
TEST(XLSXEditor, RefusesASheetXMLReadersReadOtherwise) {
    const std::string damaged = "The sheet S is damaged.";
    const std::string declares =
        "The sheet S has a comment, CDATA, instruction or document type among its cells or before them, which Morvane can't keep as "
        "it is when it edits the sheet.";
    // The two differ in their text alone, so a case that puts fake inside an instruction or an
    // entity would show at once if the editor read cells from there.
    const std::string real = R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>real</t></is></c></row></sheetData>)";
    const std::string fake = R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>fake</t></is></c></row></sheetData>)";
    struct Case {
        const char* name;
        std::string xml;
        std::string refused;  // empty when the sheet opens
    };
    // Three refusals are told apart: damaged for what isn't well-formed or puts cells where they
    // don't belong, the long message for markup that can hide cells or can't be kept, and a
    // message of its own for a declared encoding other than UTF-8. The part after the cells is
    // checked as well as the part before them.
    for (const auto& c : std::vector<Case>{
             {"a value holding NUL bytes",
              std::string(R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>08)") + std::string(2, '\0') +
                  R"(12</t></is></c></row></sheetData></worksheet>)",
              damaged},
             {"a value holding a character XML has none of", R"(<worksheet><sheetData><row r="1"><c r="A1"><v>0&#1;812</v></c></row></sheetData></worksheet>)",
              damaged},
             {"a broken end after the cells", "<worksheet>" + real + R"(<mergeCells><mergeCell ref="A1:B1"></worksheet>)", damaged},
             {"an end cut short after the cells", "<worksheet>" + real + "<pageMargins", damaged},
             {"an instruction in the head holding cells", "<worksheet><?keep " + fake + " ?>" + real + "</worksheet>", declares},
             {"an instruction after the cells", "<worksheet>" + real + "<?keep this?></worksheet>", declares},
             {"a document type whose entity holds the cells",
              "<!DOCTYPE worksheet [<!ENTITY cells '<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>real</t></is></c></row>'>]>"
              "<worksheet><sheetData>&cells;</sheetData></worksheet>",
              declares},
             {"a document type whose entity text reads as cells",
              "<!DOCTYPE worksheet [<!ENTITY note '" + fake + "'>]><worksheet>" + real + "</worksheet>", declares},
             {"an entity no document type declares", R"(<worksheet><sheetData><row r="1"><c r="A1"><v>&one;</v></c></row></sheetData></worksheet>)",
              damaged},
             {"a row under another prefix of the same namespace",
              R"(<worksheet xmlns="urn:main" xmlns:x="urn:main"><sheetData><x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c></x:row></sheetData></worksheet>)",
              damaged},
             {"a cells part inside the cells part", "<worksheet><sheetData>" + real + R"(<row r="2"><c r="A2"><v>2</v></c></row></sheetData></worksheet>)",
              damaged},
             {"a sheet in another encoding", R"(<?xml version="1.0" encoding="ISO-8859-1"?><worksheet>)" + real + "</worksheet>",
              "The sheet S isn’t UTF-8."},
             {"a sheet that says it is UTF-8", R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?><worksheet>)" + real + "</worksheet>", ""},
         }) {
        auto editor = XLSXEditor::open(workbookOf({{"S", c.xml, "", false}}));
        if (!c.refused.empty()) {
            ASSERT_FALSE(editor) << c.name;
            EXPECT_EQ(editor.error().message, c.refused) << c.name;
            continue;
        }
        ASSERT_TRUE(editor) << c.name << ": " << editor.error().message;
        // B1 is free next to "real" in A1, so one expected table serves a sheet that opens.
        ASSERT_TRUE(editor->set("B1", "0812")) << c.name;
        auto again = XLSXEditor::open(editor->save().value());
        ASSERT_TRUE(again) << c.name << ": " << again.error().message;
        EXPECT_EQ(again->table().value(), (XLSXEditor::Table{{"real", "0812"}})) << c.name;
    }
}

TEST(XLSXEditor, UpdatesOrInsertsTheUsedRange) {
    auto editor = editorOf({{"S", R"(<row r="2"><c r="B2"><v>1</v></c></row>)"}});
    ASSERT_TRUE(editor.set("B2", "2"));
    // The new value is the range of the cells held, here B2 alone. The spaces around the equals
    // sign and the single quotes are replaced with it; the prefix and the other attribute stay.
    EXPECT_EQ(editor.updatedDimension(R"(<worksheet><x:dimension ref = 'A1:Z9' other="1"/>)"),
              R"(<worksheet><x:dimension ref="B2" other="1"/>)");
    // A dimension without ref is left as it is. Where there is no dimension, one is put in front
    // of sheetViews or, without that, cols; with neither to go by, the head comes back unchanged.
    EXPECT_EQ(editor.updatedDimension(R"(<worksheet><dimension/><sheetViews/>)"), R"(<worksheet><dimension/><sheetViews/>)");
    EXPECT_EQ(editor.updatedDimension(R"(<worksheet><sheetViews/><cols/>)"), R"(<worksheet><dimension ref="B2"/><sheetViews/><cols/>)");
    EXPECT_EQ(editor.updatedDimension(R"(<worksheet><cols/><sheetData>)"), R"(<worksheet><dimension ref="B2"/><cols/><sheetData>)");
    EXPECT_EQ(editor.updatedDimension("<worksheet>"), "<worksheet>");
    ASSERT_TRUE(editor.set("D9", "x"));
    ASSERT_TRUE(editor.set("A1", "x"));
    // The range is the smallest box around the cells: A1, B2 and D9 give A1:D9.
    EXPECT_EQ(editor.updatedDimension(R"(<dimension ref="A1"/>)"), R"(<dimension ref="A1:D9"/>)");
    // Only the attribute itself: not text inside another one's value, nor a longer name ending so.
    EXPECT_EQ(editor.updatedDimension(R"(<dimension x='ref="' xref="Q" ref="A1"/>)"), R"(<dimension x='ref="' xref="Q" ref="A1:D9"/>)");
}

// What a save rewrites before the cells part is read at open as the save reads it: a sheet whose
// dimension tag runs into the cells tag is refused, and any other sheet that opens saves to one
// that opens again with the rows it was given.
TEST(XLSXEditor, OpenAndSaveAgreeOnWhereTheCellsPartStarts) {
    const std::string row = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>h</t></is></c></row>)";
    struct Case {
        const char* name;
        std::string xml;
        std::string refused;  // empty when the sheet opens
    };
    // In the first case the quote opened at ref runs on over the cells tag and closes at a="; a
    // scan that respects quotes and one that looks for the tag by name would start the cells in
    // different places. A quoted ">" or "/>" is allowed in XML, so the last two cases have to
    // open.
    for (const auto& c : std::vector<Case>{
             {"a dimension whose unclosed value holds the cells tag",
              R"(<worksheet><dimension ref="A1<sheetData a="b">)" + row + "</sheetData></worksheet>", "The sheet S is damaged."},
             {"a dimension that never closes", R"(<worksheet><dimension ref="A1 <sheetData>)" + row + "</sheetData></worksheet>",
              "The sheet S is damaged."},
             // XML has no "<" in a value: readers read none of these.
             {"a dimension quoted in the cells tag", R"(<worksheet><sheetData note="<dimension ref='A1'/>">)" + row + "</sheetData></worksheet>",
              "The sheet S is damaged."},
             {"a part's name quoted in the cells tag", R"(<worksheet><sheetData note="<cols a='b'/>">)" + row + "</sheetData></worksheet>",
              "The sheet S is damaged."},
             {"a cells tag quoted in another tag", R"(<worksheet><sheetPr note="<sheetData a='b'>"/><sheetData>)" + row + "</sheetData></worksheet>",
              "The sheet S is damaged."},
             {"a dimension with \">\" in a value", R"(<worksheet><dimension note=">" ref="A1"/><sheetData note="/>">)" + row + "</sheetData></worksheet>", ""},
             {"a dimension before the cells part", R"(<worksheet><dimension ref="A1"/><sheetData>)" + row + "</sheetData></worksheet>", ""},
         }) {
        auto editor = XLSXEditor::open(workbookOf({{"S", c.xml, "", false}}));
        if (!c.refused.empty()) {
            ASSERT_FALSE(editor) << c.name;
            EXPECT_EQ(editor.error().message, c.refused) << c.name;
            continue;
        }
        ASSERT_TRUE(editor) << c.name << ": " << editor.error().message;
        // Taken before the append, so that the check after reopening shows the sheet has grown by
        // just one row.
        const long filled = editor->lastFilledRow();
        ASSERT_TRUE(editor->append({{"x"}})) << c.name;
        auto saved = editor->save();
        ASSERT_TRUE(saved) << c.name;
        auto again = XLSXEditor::open(*saved);
        ASSERT_TRUE(again) << c.name << ": " << again.error().message;
        EXPECT_EQ(again->lastFilledRow(), filled + 1) << c.name;
        EXPECT_EQ(again->table().value(), editor->table().value()) << c.name;
    }
}

TEST(XLSXEditor, SavesEveryOtherPartAsItWas) {
    // A folder entry and a part the editor has no use for, to show that both come through a save
    // in their places.
    std::string bytes = workbookOf({{"Contacts", contacts}}, {{"xl/media/", ""}, {"xl/calcChain.xml", "<calcChain/>"}});
    auto original = ZipArchive::open(bytes).value();
    auto editor = XLSXEditor::open(bytes).value();
    auto untouched = ZipArchive::open(editor.save().value()).value();
    ASSERT_EQ(untouched.entries().size(), original.entries().size());
    for (std::size_t i = 0; i < original.entries().size(); ++i) {
        const auto& a = original.entries()[i];
        const auto& b = untouched.entries()[i];
        EXPECT_EQ(a.name, b.name);
        if (a.name == "xl/worksheets/sheet1.xml") continue;
        EXPECT_EQ(a.crc32, b.crc32) << a.name;
        // Equal stored bytes mean more than equal content: the part was copied, not deflated
        // again.
        EXPECT_EQ(original.rawData(a).value(), untouched.rawData(b).value()) << a.name;
    }
    // Unwritten, the sheet loses only the text between rows; the dimension stays.
    std::string sheet = *untouched.dataNamed("xl/worksheets/sheet1.xml").value();
    std::string expected = wrapSheet(contacts);
    // Removes the line break and two spaces between rows 1 and 2 of contacts, the first such text
    // in the sheet.
    expected.erase(expected.find("\n  "), 3);
    EXPECT_EQ(sheet, expected);

    ASSERT_TRUE(editor.append({{"Bob", "0899"}}));
    auto written = ZipArchive::open(editor.save().value()).value();
    std::string newSheet = *written.dataNamed("xl/worksheets/sheet1.xml").value();
    // The styled, empty row 3 is filled in place.
    EXPECT_NE(newSheet.find(R"(<dimension ref="A1:C3"/>)"), std::string::npos);
    // A3 keeps its text style 2, B3 is new and takes column B's style 7, and the formula in C3
    // stays behind them. The row loses spans because it was written to. Its formula also widens
    // the range to column C.
    EXPECT_NE(newSheet.find(R"(<row r="3" s="3" customFormat="1"><c r="A3" s="2" t="inlineStr"><is><t>Bob</t></is></c><c r="B3" s="7" t="inlineStr"><is><t>0899</t></is></c><c r="C3"><f>A1</f></c></row>)"),
              std::string::npos) << newSheet;
    // Saving changes nothing in the editor and writes nothing that varies between calls, so two
    // saves are equal byte for byte.
    EXPECT_EQ(editor.save().value(), editor.save().value());

    // The least a workbook needs: no content types, styles or shared strings, and a sheet without
    // rows.
    auto twice = XLSXEditor::open(zipOf({{"xl/workbook.xml", R"(<workbook xmlns:r="urn:r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
                                         {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
                                         {"xl/worksheets/sheet1.xml", wrapSheet("")}}));
    ASSERT_TRUE(twice);
}

// A part the editor never reads is copied into the saved file as it is stored, so a part the
// archive's reader refuses would make the saved workbook one its reader refuses too.
TEST(XLSXEditor, ASaveRefusesAPartTheReaderRefuses) {
    const std::string bytes = workbookOf({{"Contacts", contacts}}, {{"xl/calcChain.xml", "<calcChain/>"}});
    // This is the signature of a central directory header. The extra part is added last, so the
    // last such header belongs to it.
    const auto calcChain = bytes.rfind("PK\x01\x02");
    struct Case {
        const char* name;
        int field;  // of the part's central header: 16 the CRC-32, 24 the size
        std::uint32_t value;
    };
    for (const auto& c : std::vector<Case>{{"a size past what is stored", 24, 4000}, {"another part's CRC-32", 16, 12345}}) {
        std::string damaged = bytes;
        // Writes the value low byte first, as zip stores it: 4000 becomes A0 0F 00 00.
        for (int k = 0; k < 4; ++k) damaged[calcChain + c.field + k] = static_cast<char>(c.value >> (8 * k) & 0xFF);
        auto editor = XLSXEditor::open(damaged);
        // Opening has to work, because the editor doesn't read this part. The damage comes out at
        // the save, which must name the part and give no file.
        ASSERT_TRUE(editor) << c.name;
        ASSERT_TRUE(editor->append({{"Bob", "0899"}})) << c.name;
        auto saved = editor->save();
        ASSERT_FALSE(saved) << c.name;
        EXPECT_EQ(saved.error().message, "The zip is damaged at xl/calcChain.xml.") << c.name;
    }
}

TEST(XLSXEditor, DamagedBytesGiveErrorsNotCrashes) {
    // Flip bytes of a stored (uncompressed) template so the damage reaches the XML and the headers.
    ZipWriter writer;
    std::string stored = workbookOf({{"Contacts", contacts}});
    auto zip = ZipArchive::open(stored).value();
    // In a deflated part a changed byte would mostly break the decompression; stored, it gets
    // through to the XML as well, unless a checksum stops it first.
    for (const auto& e : zip.entries()) ASSERT_TRUE(writer.add(e.name, zip.data(e).value(), ZipWriter::Method::stored));
    const std::string clean = writer.finish();
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 rng(11);
    int opened = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = clean;
        // One to four bytes are changed, by round; every seventh round is also cut to a random
        // length, which can take away the directory at the end.
        for (int k = 0; k < 1 + round % 4; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        if (round % 7 == 0) bytes.resize(rng() % bytes.size());
        auto editor = XLSXEditor::open(bytes);
        if (!editor) {
            EXPECT_FALSE(editor.error().message.empty());
            continue;
        }
        ++opened;
        (void)editor->table();
        (void)editor->append({{"a", "1"}, {"b"}});
        (void)editor->set("B9", "x");
        (void)editor->save();
    }
    // If each round were refused at open, the calls above would go untested while the test still
    // passed.
    EXPECT_GT(opened, 0);
}
