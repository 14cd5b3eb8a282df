/*
 * Parses short delimited texts into a SheetGrid, edits them and compares csv() with the whole
 * expected string, so quoting, line ends and a missing final newline are checked together. Data
 * rows count from 0 below the header while records includes it, so row r is records[r + 1] and row
 * -1 reads the header. Edits change the grid in place, so several tests copy one parsed grid
 * before each edit. Later tests cover what is derived from the cells: sort order, numeric columns,
 * line ranges, selection labels, totals and widths.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sheet/SheetGrid.h"

namespace morvane {
namespace {

TEST(SheetGrid, WritesEveryUntouchedTextBackExactly) {
    for (const char* text : {"", "\xEF\xBB\xBF", "a,b\r\n1,2", "a,b\n\"x\"\"y\",\"l1\r\nl2\"\n", "a;b\r1;2\r",
                             "\"open,rest\nof\ntext", "ab\"cd,\"q\"tail\n", "a,b\n\n1\n,\n", "a\tb\n1\t2\n3",
                             "\xEF\xBB\xBFname,n\r\nx,1\r\ny,2\n"}) {
        SheetGrid grid(text);
        EXPECT_EQ(grid.csv(), text) << text;
    }
    SheetGrid empty("");
    EXPECT_TRUE(empty.records.empty());
    EXPECT_EQ(empty.columnCount(), 0);
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_TRUE(empty.header().empty());
    SheetGrid bomOnly("\xEF\xBB\xBF");
    EXPECT_TRUE(bomOnly.bom);
    EXPECT_TRUE(bomOnly.records.empty());
}

TEST(SheetGrid, ReadsQuotesAndLineEndsAsTheScannerSays) {
    // Quotes inside a cell: a doubled quote reads as one, text after a closing quote is appended
    // ("ab"cd gives abcd), and an unclosed quote runs to the end of the text. value() turns the
    // quoted CRLF into \n, though csv() must still write it back unchanged.
    SheetGrid grid("h1,h2\n\"a\"\"b\",\"x\r\ny\"\n\"ab\"cd,\"unterminated\nrest");
    EXPECT_EQ(grid.value(0, 0), "a\"b");
    EXPECT_EQ(grid.value(0, 1), "x\ny");
    EXPECT_EQ(grid.value(1, 0), "abcd");
    EXPECT_EQ(grid.value(1, 1), "unterminated\nrest");
    EXPECT_EQ(grid.records.back().end, "");
    EXPECT_EQ(grid.value(-1, 1), "h2");
    EXPECT_EQ(grid.value(7, 0), "");
    EXPECT_EQ(grid.value(0, 9), "");

    EXPECT_EQ(SheetGrid("a,b\r\n1,2").lineEnd, "\r\n");
    EXPECT_EQ(SheetGrid("a\r\nb\nc").lineEnd, "\r\n");
    // The first ending does not decide: a lone CR comes first here, yet CRLF is the result.
    EXPECT_EQ(SheetGrid("a\rb\r\nc").lineEnd, "\r\n");
    EXPECT_EQ(SheetGrid("a\nb\nc\r\n").lineEnd, "\n");
    EXPECT_EQ(SheetGrid("a").lineEnd, "\n");
    EXPECT_EQ(SheetGrid("a;b;c\n1;2;3\n").delimiter, ';');
}

TEST(SheetGrid, SettingCellsKeepsQuotingAndUntouchedRecords) {
    SheetGrid grid("a,b\n\"a\"\"b\",\"plain\"\nkeep, me \n");
    // Setting the value a cell already has must leave its written form alone, here the quotes
    // around plain.
    grid.set(0, 1, "plain");
    EXPECT_EQ(grid.csv(), "a,b\n\"a\"\"b\",\"plain\"\nkeep, me \n");
    grid.set(0, 0, "c");
    EXPECT_EQ(grid.csv(), "a,b\n\"c\",\"plain\"\nkeep, me \n");
    // The comma, quote and newline force quoting with doubled quotes. The neighbour keeps its
    // leading and trailing space because it is not rewritten.
    grid.set(1, 0, "x,\"y\"\nz");
    EXPECT_EQ(grid.csv(), "a,b\n\"c\",\"plain\"\n\"x,\"\"y\"\"\nz\", me \n");
    // Column 3 lies past the two cells of this record, so it is padded to four even for an empty
    // value.
    grid.set(1, 3, "");
    EXPECT_EQ(grid.records[2].cells.size(), 4u);
    grid.rename(0, "A");
    EXPECT_EQ(grid.header()[0], "A");
    grid.set(9, 0, "nothing");
    grid.set(0, -1, "nothing");
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST(SheetGrid, RowsAndColumnsKeepTheFileShape) {
    SheetGrid grid("a,b\r\n1,2");
    auto appended = grid;
    // Index 5 is clamped to the end. The old last record gains the grid's CRLF and the new one
    // ends the text without a line end, as before.
    appended.insertRow(5);
    EXPECT_EQ(appended.csv(), "a,b\r\n1,2\r\n,");
    auto deleted = grid;
    deleted.deleteRow(0);
    EXPECT_EQ(deleted.csv(), "a,b");
    auto first = grid;
    first.insertRow(-3);
    EXPECT_EQ(first.csv(), "a,b\r\n,\r\n1,2");

    SheetGrid ragged("a,b\n1\n1,2,3\n");
    auto right = ragged;
    // Index 9 is clamped to the widest record's 3 cells. The header is padded to reach that place,
    // while the shorter data rows stay as they are.
    right.insertColumn(9, "New column");
    EXPECT_EQ(right.csv(), "a,b,,New column\n1\n1,2,3\n");
    auto middle = ragged;
    middle.insertColumn(1, "m");
    EXPECT_EQ(middle.csv(), "a,m,b\n1\n1,,2,3\n");
    auto removed = ragged;
    removed.deleteColumn(2);
    EXPECT_EQ(removed.csv(), "a,b\n1\n1,2\n");
    SheetGrid one("a\n1\n");
    // The last remaining column cannot be deleted.
    one.deleteColumn(0);
    EXPECT_EQ(one.csv(), "a\n1\n");

    SheetGrid none("");
    // A row needs a header above it, so an empty grid gets two blank records.
    none.insertRow(0);
    EXPECT_EQ(none.csv(), "\n\n");
    SheetGrid named("");
    named.insertColumn(0, "x");
    EXPECT_EQ(named.csv(), "x\n");
}

TEST(SheetGrid, SortsNumbersThenTextWithEmptyCellsLast) {
    // Numbers compare by value, so 9 precedes 10, and text follows them. Descending reverses both
    // groups but still leaves the empty cell last.
    SheetGrid grid("k,i\n10,a\n9,b\nabc,c\n,d\n");
    auto up = grid;
    up.sort(0, true);
    EXPECT_EQ(up.csv(), "k,i\n9,b\n10,a\nabc,c\n,d\n");
    auto down = grid;
    down.sort(0, false);
    EXPECT_EQ(down.csv(), "k,i\nabc,c\n10,a\n9,b\n,d\n");

    // The missing final newline belongs to the end of the text, not to the record that moves.
    SheetGrid endless("k\nb\na");
    endless.sort(0, true);
    EXPECT_EQ(endless.csv(), "k\na\nb");
    // All three read as 1, so they tie and must keep their order.
    SheetGrid stable("k,v\n$1,x\n1,y\n1.0,z\n");
    stable.sort(0, true);
    EXPECT_EQ(stable.csv(), "k,v\n$1,x\n1,y\n1.0,z\n");
    SheetGrid single("k\n2\n");
    single.sort(0, false);
    EXPECT_EQ(single.csv(), "k\n2\n");
}

TEST(SheetGrid, FindsNumericColumnsAtFourFifths) {
    // 4 of 5 cells is exactly 0.8 and passes; 3 of 4 is 0.75 and fails. Blank cells are not
    // counted, and a column with nothing but blanks is not numeric.
    EXPECT_TRUE(SheetGrid("n\n1\n2\n3\n4\nx\n").isNumeric(0));
    EXPECT_FALSE(SheetGrid("n\n1\n2\n3\nx\n").isNumeric(0));
    EXPECT_TRUE(SheetGrid("n\n1\n\n \n2\n").isNumeric(0));
    EXPECT_FALSE(SheetGrid("n\n\n").isNumeric(0));
    EXPECT_FALSE(SheetGrid("n\n").isNumeric(0));
}

TEST(SheetGrid, MapsRecordsToTheLinesAChangeNames) {
    SheetGrid grid("a,b\r\n\"x\r\ny\",2\n3,4\n");
    EXPECT_EQ(grid.recordLines(), (std::vector<ArtifactChange::Range>{{0, 1}, {1, 3}, {3, 4}}));
    ArtifactChange change{UUID::random(), 1, 2, {{2, 3}}, std::nullopt};
    EXPECT_EQ(grid.touchedRecords(change), (std::set<std::int64_t>{1}));
    // {3, 3} is empty and touches nothing, though record 2 starts there.
    change.lines = {{0, 1}, {3, 3}};
    EXPECT_EQ(grid.touchedRecords(change), (std::set<std::int64_t>{0}));

    SheetGrid cr("a\rb\rc\r");
    change.lines = {{0, 1}};
    EXPECT_EQ(cr.touchedRecords(change), (std::set<std::int64_t>{0, 1, 2}));
    change.lines = {{0, 0}};
    EXPECT_TRUE(cr.touchedRecords(change).empty());
}

TEST(SheetGrid, NamesAndTotalsSelections) {
    using S = SheetSelection;
    // Labels count from 1 and include the header, so data row 1 is sheet row 3.
    EXPECT_EQ(SheetGrid::label(S::cell(1, 1)), "B3");
    EXPECT_EQ(SheetGrid::label(S::range({5, 3}, {1, 1})), "B3 to D7");
    EXPECT_EQ(SheetGrid::label(S::rows({0, 0})), "Row 2");
    EXPECT_EQ(SheetGrid::label(S::rows({1, 3})), "Rows 3 to 5");
    EXPECT_EQ(SheetGrid::label(S::columns({1, 3})), "Columns B to D");
    EXPECT_EQ(SheetGrid::label(S::columns({27, 27})), "Column AB");

    SheetGrid grid("a,b\n1,\"x,y\"\n");
    EXPECT_EQ(grid.excerpt(S::cell(0, 1)), "b\n\"x,y\"\n");
    EXPECT_EQ(grid.excerpt(S::rows({0, 4})), "a,b\n1,\"x,y\"\n");

    SheetGrid money("p,q\n\"$1,200\",1\n$34.5,2.5\nx,x\n");
    EXPECT_EQ(money.footer(S::columns({0, 0})), "Sum $1,234.5 \u00B7 2 cells");
    EXPECT_EQ(money.footer(S::columns({1, 1})), "Sum 3.5 \u00B7 2 cells");
    EXPECT_EQ(money.footer(S::cell(0, 1)), "Sum 1 \u00B7 1 cell");
    EXPECT_EQ(money.footer(S::cell(2, 0)), std::nullopt);
    // 1200 + 1 + 34.5 + 2.5 = 1238.0. The cells do not share a prefix, so the $ is dropped, while
    // grouping and one decimal remain.
    EXPECT_EQ(money.footer(S::range({0, 0}, {1, 1})), "Sum 1,238.0 \u00B7 4 cells");
    EXPECT_EQ(money.values(S::range({2, 0}, {9, 0})), (std::vector<std::string>{"x"}));

    EXPECT_EQ(money.bounds(S::rows({1, 1})), std::make_pair(S::Range{1, 1}, S::Range{0, 1}));
    EXPECT_EQ(money.bounds(S::columns({1, 1})), std::make_pair(S::Range{0, 2}, S::Range{1, 1}));
    EXPECT_TRUE(money.contains(S::columns({1, 1}), 2, 1));
    auto picked = money.artifactSelection(S::cell(0, 0));
    EXPECT_EQ(picked.label, "A2");
    EXPECT_EQ(picked.excerpt, "p\n\"$1,200\"\n");
    EXPECT_EQ(picked.part, ArtifactSelection::Part(ArtifactCellsPart{{0, 0}, {0, 0}}));
}

TEST(SheetGrid, MeasuresColumnsFromTheLongestLine) {
    // A cell is measured by its longest line: the second column counts nine characters, not the
    // eleven of the whole cell.
    SheetGrid grid("abcdefghij,b,c\nx,\"123456789\n1\",\"" + std::string(41, 'w') + "\"\n");
    auto widths = grid.columnWidths();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_DOUBLE_EQ(widths[0], 100);
    EXPECT_DOUBLE_EQ(widths[1], 96);
    EXPECT_DOUBLE_EQ(widths[2], 320);
}

}  // namespace
}  // namespace morvane
