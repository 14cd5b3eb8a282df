/*
 * Exercises the path from a sheet request to file bytes and a summary sentence, along with the
 * delimited text parser and writer it is checked against. A request names a target file and may
 * carry a template, rows to append and single cells to set; the rows go in first and the cells on
 * top. Results are reopened with the workbook editor, the zip reader or the text parser, so the
 * tests see what was really stored. The exact wording of summaries and refusals is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Attachments/TablePaste.h"
#include "MorvaneCore/Sheet/SheetWrite.h"
#include "MorvaneCore/Office/XLSXEditor.h"
#include "MorvaneCore/Office/XLSXMaker.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "Tests/MorvaneCoreTests/Office/OfficeTestSupport.h"

using namespace morvane;
using namespace morvane::test;
using SheetWrite::Request;

namespace {

// A request that unexpectedly succeeds returns its summary in brackets, so the failed comparison
// shows what was written.
std::string refusal(const Request& request) {
    auto outcome = SheetWrite::write(request);
    return outcome ? "(written: " + outcome->summary + ")" : outcome.error().message;
}

// A fatal assertion cannot be used in a function that returns a value, so a refusal is recorded as
// a failure and an empty outcome is returned. The caller's own checks then run on empty data.
SheetWrite::Outcome written(const Request& request) {
    auto outcome = SheetWrite::write(request);
    EXPECT_TRUE(outcome) << (outcome ? "" : outcome.error().message);
    return outcome ? *outcome : SheetWrite::Outcome{};
}

std::string workbook(const std::vector<std::vector<std::string>>& rows, std::string_view name = "Data") {
    return XLSXMaker::make(rows, name).value();
}

std::vector<std::vector<std::string>> tableOf(const std::string& xlsx) {
    return XLSXEditor::open(xlsx).value().table().value();
}

}  // namespace

// Quotes are special just at the start of a field: in ab"c the quote is kept, while "ab"c joins up
// as abc, and an unclosed quote runs to the end of the text. A line break inside quotes becomes a
// single newline. Blank lines and a lone pair of quotes give no record, but a lone comma gives one
// with two empty fields.
TEST(DelimitedText, ParsesQuotesAndLineBreaks) {
    using R = DelimitedText::Records;
    struct Case { std::string text; R rows; };
    for (const auto& c : std::vector<Case>{
             {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
             {"a,\"b,c\",d", {{"a", "b,c", "d"}}},
             {"\"He said \"\"hi\"\"\"", {{"He said \"hi\""}}},
             {"\"one\r\ntwo\",x", {{"one\ntwo", "x"}}},
             {"a\n\n\nb", {{"a"}, {"b"}}},
             {"a,\n", {{"a", ""}}},
             {",", {{"", ""}}},
             {"\"\"", {}},
             {"ab\"c", {{"ab\"c"}}},
             {"\"ab\"c", {{"abc"}}},
             {"\"open,\nrest", {{"open,\nrest"}}},
         }) {
        EXPECT_EQ(DelimitedText::parse(c.text, ','), c.rows) << c.text;
    }
    // The third argument caps the number of records, so the third line is dropped.
    EXPECT_EQ(DelimitedText::parse("a\nb\nc", ',', 2), (R{{"a"}, {"b"}}));
    EXPECT_EQ(DelimitedText::sniffDelimiter("a;b;c\nx;y;z"), ';');
    EXPECT_EQ(DelimitedText::sniffDelimiter("a,b\nx,y,z\nw"), ',');
    EXPECT_EQ(DelimitedText::sniffDelimiter("hello"), ',');
    // One comma against one semicolon is a tie, which goes to the comma, as does text with no
    // delimiter.
    EXPECT_EQ(DelimitedText::sniffDelimiter("a,b;c"), ',');
    EXPECT_EQ(DelimitedText::sniffDelimiter("a\tb\tc\n1\t2\t3\n"), '\t');
    EXPECT_EQ(DelimitedText::csv({{"a", "b,c"}, {"x\"y", ""}}), "a,\"b,c\"\r\n\"x\"\"y\",\r\n");
    // Records end in CRLF, the last one included, and an empty table still gives one line ending.
    EXPECT_EQ(DelimitedText::csv({}), "\r\n");
    EXPECT_EQ(DelimitedText::quote("a\r\nb"), "\"a\r\nb\"");
    // Text for pasting differs from a file: rows are separated by a bare newline with none at the
    // end, and a comma needs no quotes because the tab is the delimiter.
    EXPECT_EQ(TablePaste::tsv({{"a", "b\tc"}, {"q\"", "x,y"}}), "a\t\"b\tc\"\n\"q\"\"\"\tx,y");
}

TEST(SheetWrite, ChoosesTheTargetByName) {
    // The last extension decides, in any case. A name that is nothing but an extension, such as
    // ".xlsx", is refused below like a text file.
    EXPECT_EQ(SheetWrite::target("Report.XLSX"), SheetWrite::Target::xlsx);
    EXPECT_EQ(SheetWrite::target("a.csv"), SheetWrite::Target::csv);
    EXPECT_EQ(SheetWrite::target("a.b.tsv"), SheetWrite::Target::tsv);
    EXPECT_EQ(SheetWrite::target("data.numbers").error().message,
              "Morvane can’t write .numbers files; it reads them only. Write data.xlsx instead (most sites that take "
              ".numbers take .xlsx too) and tell the user it is an .xlsx.");
    EXPECT_EQ(SheetWrite::target("Old.XLS").error().message,
              "Morvane can’t write .xls files; it reads them only. Write Old.xlsx instead (most sites that take .xls "
              "take .xlsx too) and tell the user it is an .xlsx.");
    for (std::string_view name : {"notes.txt", "sheet", ".xlsx"})
        EXPECT_EQ(SheetWrite::target(name).error().message,
                  "write_sheet makes .xlsx or .csv files. For other text files use write_file.")
            << name;
}

TEST(SheetWrite, ChecksInOrder) {
    std::vector<std::vector<std::string>> tooMany(100001, {"x"});
    // This request is wrong twice, in its name and its row count, and the name is reported. The
    // next one shows that the row count comes before the template check.
    EXPECT_EQ(refusal({.name = "a.txt", .rows = tooMany}),
              "write_sheet makes .xlsx or .csv files. For other text files use write_file.");
    EXPECT_EQ(refusal({.name = "a.csv", .from = SheetWrite::Template{"x.pdf", "%PDF"}, .rows = tooMany}),
              "That is more than 100000 rows; split it into several files.");
    // Dropping one row leaves exactly 100000, the largest count accepted.
    tooMany.pop_back();
    EXPECT_TRUE(SheetWrite::write({.name = "a.csv", .rows = tooMany}));
    EXPECT_EQ(refusal({.name = "a.csv"}), "write_sheet needs rows or cells to write.");
    EXPECT_EQ(refusal({.name = "a.csv", .from = SheetWrite::Template{"scan.pdf", "%PDF-1.4"}, .rows = {{"a"}}}),
              "scan.pdf can’t be used as a template: Morvane edits .xlsx and .csv files. Read it with read_attachment, "
              "then call write_sheet without from, with its header as the first row.");
    // The data begins with the zip signature, yet the .ods template is refused. Other zipped files
    // are tried as workbooks, as a later test shows.
    EXPECT_EQ(refusal({.name = "a.csv", .from = SheetWrite::Template{"book.ods", "PK\x03\x04rest"}, .rows = {{"a"}}}),
              "book.ods can’t be used as a template: Morvane edits .xlsx and .csv files. Read it with read_attachment, "
              "then call write_sheet without from, with its header as the first row.");
    // The column letters are also past XFD, and rows count from 1, so row 0 does not exist.
    EXPECT_EQ(refusal({.name = "a.csv", .cells = {{"ZZZ0", "1"}}}), "ZZZ0 isn’t a cell reference like B2.");
}

TEST(SheetWrite, WritesANewTable) {
    // The explicit length of 4 keeps the NUL inside the string; a plain literal would end after
    // "A". The NUL is dropped on writing, giving "Ann", and the row of empty cells is left out, so
    // two rows are counted.
    auto csv = written({.name = "t.csv", .rows = {{"Name", "Note"}, {std::string("A\0nn", 4), "x,y"}, {"", ""}, {"Bo", "say \"hi\""}}});
    EXPECT_EQ(csv.data, "Name,Note\r\nAnn,\"x,y\"\r\nBo,\"say \"\"hi\"\"\"\r\n");
    EXPECT_EQ(csv.summary, "2 rows under a header of 2 columns.");
    auto tsv = written({.name = "t.tsv", .rows = {{"a", "b"}, {"c"}}});
    // A short row is not padded to the header's width, so there is no tab after "c".
    EXPECT_EQ(tsv.data, "a\tb\nc\n");
    EXPECT_EQ(tsv.summary, "1 row under a header of 2 columns.");
    auto empty = written({.name = "e.xlsx", .rows = {{"", ""}}});
    EXPECT_EQ(empty.summary, "An empty sheet.");
    EXPECT_TRUE(tableOf(empty.data).empty());
    // Setting C3 on a table of one row extends it to three: row 2 is written as an empty line and
    // row 3 gets two empty cells before the "x". Cell references may be in lower case, and a1
    // overwrites the header already placed by the rows.
    auto padded = written({.name = "p.csv", .rows = {{"h"}}, .cells = {{"C3", "x"}, {"a1", "H"}}});
    EXPECT_EQ(padded.data, "H\r\n\r\n,,x\r\n");
    EXPECT_EQ(padded.summary, "2 rows under a header of 1 columns. 2 cells set.");
    auto named = written({.name = "n.xlsx", .sheet = "Q1/Q2", .rows = {{"a"}, {"1"}}});
    // A slash is not allowed in a sheet name, so it is replaced by a dash.
    EXPECT_EQ(XLSXEditor::open(named.data).value().sheet().name, "Q1-Q2");
    EXPECT_EQ(XLSXEditor::open(written({.name = "n.xlsx", .rows = {{"a"}}}).data).value().sheet().name, "Sheet1");
}

TEST(SheetWrite, ExtendsADelimitedTemplate) {
    // The template is named .csv but uses tabs and starts with a byte order mark. The delimiter is
    // therefore taken from the content, and the mark must not end up in the first header cell.
    std::string text = "\xEF\xBB\xBFName\tPhone\n";
    for (int i = 0; i < 9; ++i) text += "P" + std::to_string(i) + "\t0" + std::to_string(i) + "\n";
    text += "\n\t\n";
    SheetWrite::Template contacts{"contacts.csv", text};
    auto added = written({.name = "out.csv", .from = contacts, .rows = {{"A", "1"}, {"", ""}, {"B", "2"}, {"C", "3"}}});
    // The header, nine people and the line holding just a tab make 11 records; the fully blank
    // line makes none. New rows start at row 11, over the record of empty cells, so the result has
    // 10 + 3 = 13 records. The empty row in the request is skipped.
    EXPECT_EQ(added.summary, "3 rows added under the 11 rows of contacts.csv (from row 11).");
    auto records = DelimitedText::parse(added.data, ',');
    ASSERT_EQ(records.size(), 13u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"Name", "Phone"}));
    EXPECT_EQ(records[12], (std::vector<std::string>{"C", "3"}));

    SheetWrite::Template exact{"contacts.csv", "Name,Phone\n" + std::string("a,1\n") + "b,2\n"};
    EXPECT_EQ(written({.name = "o.csv", .from = exact, .cells = {{"B2", "9"}}}).summary,
              "0 rows added under the 3 rows of contacts.csv. 1 cell set.");
    // Setting A5 under three rows makes rows 4 and 5, so both count as added even though row 4
    // stays empty. B2 above lies inside the table and adds none.
    EXPECT_EQ(written({.name = "o.csv", .from = exact, .cells = {{"A5", "x"}}}).summary,
              "2 rows added under the 3 rows of contacts.csv (from row 4). 1 cell set.");
    EXPECT_EQ(written({.name = "o.csv", .from = exact, .rows = {{"c", "3"}}}).summary,
              "1 row added under the 3 rows of contacts.csv (from row 4).");
    EXPECT_EQ(written({.name = "o.csv", .from = SheetWrite::Template{"one.txt", "h\n"}, .rows = {{"x"}}}).summary,
              "1 row added under the 1 row of one.txt (from row 2).");
    auto asWorkbook = written({.name = "o.xlsx", .from = exact, .rows = {{"c", "0812"}}});
    // The leading zero of 0812 has to survive the move from text to workbook.
    EXPECT_EQ(tableOf(asWorkbook.data),
              (std::vector<std::vector<std::string>>{{"Name", "Phone"}, {"a", "1"}, {"b", "2"}, {"c", "0812"}}));
}

TEST(SheetWrite, FillsAWorkbookTemplate) {
    std::vector<std::string> header{"Name", "Phone"};
    // Brings the header to 13 columns, one more than the 12 the summary lists before it cuts off
    // with an ellipsis.
    for (int i = 3; i <= 13; ++i) header.push_back("H" + std::to_string(i));
    std::vector<std::vector<std::string>> rows{header};
    for (int i = 0; i < 9; ++i) rows.push_back({"P" + std::to_string(i), "0" + std::to_string(i)});
    SheetWrite::Template book{"book.xlsx", workbook(rows, "Data")};

    std::vector<SheetWrite::CellValue> cells;
    // Nine references, c2 to c10, go one past the eight that the summary names, while its count
    // still says 9.
    for (int i = 0; i < 9; ++i) cells.push_back({"c" + std::to_string(i + 2), std::to_string(i)});
    auto outcome = written({.name = "out.xlsx", .from = book, .rows = {{"New", "0899"}, {"Two", "1"}}, .cells = cells});
    EXPECT_EQ(outcome.summary,
              "2 rows added on sheet \"Data\" (rows 11 to 12) under the header in row 1 (A Name, B Phone, C H3, D H4, "
              "E H5, F H6, G H7, H H8, I H9, J H10, K H11, L H12, …). 9 cells set (c2, c3, c4, c5, c6, c7, c8, c9). "
              "Everything else in book.xlsx is as it was.");
    auto table = tableOf(outcome.data);
    ASSERT_EQ(table.size(), 12u);
    // Indexes count from 0, so this is B11, the phone number of the first added row, and the next
    // line is C3.
    EXPECT_EQ(table[10][1], "0899");
    EXPECT_EQ(table[2][2], "1");
    auto zip = ZipArchive::open(outcome.data).value();
    // Looks at the raw XML because the table view returns text either way. Under the Phone header
    // the value must be stored as a string, or its leading zero would be lost.
    EXPECT_NE(zip.dataNamed("xl/worksheets/sheet1.xml").value()->find(
                  R"(<c r="B11" t="inlineStr"><is><t>0899</t></is></c>)"),
              std::string::npos);

    SheetWrite::Template small{"s.xlsx", workbook({{"Qty"}})};
    EXPECT_EQ(written({.name = "o.xlsx", .from = small, .rows = {{"5"}}}).summary,
              "1 row added on sheet \"Data\" (row 2) under the header in row 1 (A Qty). Everything else in s.xlsx is as it was.");
    // A row of empty cells adds nothing, so the summary has no sentence about added rows.
    EXPECT_EQ(written({.name = "o.xlsx", .from = small, .rows = {{""}}}).summary, "Everything else in s.xlsx is as it was.");
    SheetWrite::Template blank{"b.xlsx", workbook({})};
    // An empty sheet has no header, so the rows start at row 1 and the header part is left out.
    EXPECT_EQ(written({.name = "o.xlsx", .from = blank, .rows = {{"a"}, {"b"}}}).summary,
              "2 rows added on sheet \"Data\" (rows 1 to 2). Everything else in b.xlsx is as it was.");
    EXPECT_EQ(refusal({.name = "o.xlsx", .from = small, .sheet = "Nope", .rows = {{"1"}}}),
              "No sheet \"Nope\". Sheets: Data.");
    // An empty sheet name counts as none given, unlike an unknown name, which is refused with a
    // list of the sheets.
    EXPECT_TRUE(SheetWrite::write({.name = "o.xlsx", .from = small, .sheet = "", .rows = {{"1"}}}));

    // Any zipped file that is not an OpenDocument sheet is tried as a workbook.
    auto zipped = written({.name = "o.csv", .from = SheetWrite::Template{"book.bin", workbook({{"a", "b"}, {"1", "2"}, {"3"}})},
                           .rows = {{"x", "y"}}, .cells = {{"B4", "z"}}});
    // The new row lands in row 4, then B4 replaces its "y" with "z". Rows read from a workbook are
    // padded to the table's width, hence the comma after the 3.
    EXPECT_EQ(zipped.data, "a,b\r\n1,2\r\n3,\r\nx,z\r\n");
    EXPECT_EQ(zipped.summary,
              "Sheet \"Data\" of book.bin as CSV, 3 rows under its header. 1 row added on sheet \"Data\" (row 4) under "
              "the header in row 1 (A a, B b). 1 cell set (B4).");
    auto tsv = written({.name = "o.tsv", .from = small, .rows = {{"7"}}});
    EXPECT_EQ(tsv.data, "Qty\n7\n");
    EXPECT_TRUE(tsv.summary.starts_with("Sheet \"Data\" of s.xlsx as TSV, 1 rows under its header. "));
}

TEST(SheetWrite, WritesTheFarCornerWithoutBuildingTheGrid) {
    // XFD1048576 is the last cell a worksheet can have: 16384 columns by 1048576 rows, about 17
    // billion cells. This works because just the filled rows and cells are held.
    auto far = written({.name = "far.xlsx", .rows = {{"h"}}, .cells = {{"XFD1048576", "end"}}});
    auto editor = XLSXEditor::open(far.data).value();
    EXPECT_NE(editor.head().find(R"(<dimension ref="A1:XFD1048576"/>)"), std::string::npos);
    EXPECT_EQ(editor.lastFilledRow(), 1048576);
    EXPECT_EQ(editor.rows().back().cells.back().text, "end");
    // Delimited text has to spell out the empty cells too, so the same sheet is refused as CSV.
    EXPECT_EQ(refusal({.name = "far.csv", .from = SheetWrite::Template{"far.xlsx", far.data}, .cells = {{"A2", "x"}}}),
              "The sheet Sheet1 is too big to write as text (1048576 rows by 16384 columns); write an .xlsx instead.");
}

TEST(SheetWrite, TypesCellsByTheHeaderTheyMake) {
    // The header row appears only as the cells are set; later cells are typed under it.
    SheetWrite::Template titled{"t.xlsx", workbook({{"Title"}})};
    // The order of the cells matters. A3 and B3 form the header first, so 42 under Phone becomes
    // text and 7 under Qty a number. Changing the title in A1 afterwards must not move the header,
    // and A5 is still typed as a phone number.
    auto outcome = written({.name = "o.xlsx", .from = titled,
                            .cells = {{"A3", "Phone"}, {"B3", "Qty"}, {"A4", "42"}, {"B4", "7"}, {"A1", "Report"}, {"A5", "43"}}});
    auto sheet = *ZipArchive::open(outcome.data).value().dataNamed("xl/worksheets/sheet1.xml").value();
    EXPECT_NE(sheet.find(R"(<c r="A4" t="inlineStr"><is><t>42</t></is></c><c r="B4"><v>7</v></c>)"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(R"(<c r="A5" t="inlineStr"><is><t>43</t></is></c>)"), std::string::npos) << sheet;
}

TEST(SheetWrite, RefusesRowsWiderThanTheSheet) {
    // One cell more than a worksheet row can hold. The refusal counts the header as row 1, so the
    // wide row is row 2; CSV has no such limit and takes it.
    std::vector<std::string> wide(16385, "x");
    EXPECT_EQ(refusal({.name = "w.xlsx", .rows = {{"h"}, wide}}),
              "Row 2 has more than 16384 cells, past the sheet's last column XFD; split it.");
    EXPECT_TRUE(SheetWrite::write({.name = "w.csv", .rows = {wide}}));
}
