/*
 * Checks the steps that turn typed text into spreadsheet cells: reading and naming references,
 * choosing between empty, text and number, and writing the choice as XML. It also covers scanning
 * existing start tags and making sheet names. The tests are mostly tables of an input and its
 * exact result, with std::nullopt where the input must be refused.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Attachments/XLSXAttachmentReader.h"
#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Office/SheetValue.h"
#include "MorvaneCore/Office/SheetXML.h"

using namespace morvane;

TEST(CellRef, ParsesReferences) {
    struct Case { std::string text; std::optional<CellRef> expected; };
    // Columns count from 0 and rows from 1, so B2 is (1, 2) and XFD1048576 is the last cell
    // accepted. Dollar signs, lower case and leading zeros in the row are allowed, but spaces are
    // not. A row number too long for an integer is refused, not wrapped. "ß" becomes "SS" in upper
    // case, which gives 19 * 26 + 19 - 1 = 512.
    for (const auto& c : std::vector<Case>{
             {"B2", CellRef(1, 2)},         {"b2", CellRef(1, 2)},       {"$B$2", CellRef(1, 2)},
             {"B$2", CellRef(1, 2)},        {"A01", CellRef(0, 1)},      {"XFD1048576", CellRef(16383, 1048576)},
             {"AA10", CellRef(26, 10)},     {"AAAA1", std::nullopt},     {"A0", std::nullopt},
             {"A1048577", std::nullopt},    {"XFE1", std::nullopt},      {"B", std::nullopt},
             {"2", std::nullopt},           {" B2", std::nullopt},       {"B2 ", std::nullopt},
             {"", std::nullopt},            {"B99999999999999999999999", std::nullopt},
             {"É2", std::nullopt},          {"B-2", std::nullopt},       {"ß1", CellRef(512, 1)},
         }) {
        EXPECT_EQ(CellRef::parse(c.text), c.expected) << c.text;
    }
}

TEST(CellRef, NamesColumnsAndCells) {
    struct Case { long column; std::string letters; };
    // Column letters have no zero digit, so the width grows after Z and ZZ: 701 is 26 * 26 + 26 -
    // 1, and 702 starts AAA. A negative column gives an empty name.
    for (const auto& c : std::vector<Case>{{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}, {-1, ""}})
        EXPECT_EQ(CellRef::letters(c.column), c.letters) << c.column;
    EXPECT_EQ(CellRef(27, 10).name(), "AB10");
    // Reads the letters at the front and ignores the row: "ab" is 1 * 26 + 2 - 1 = 27.
    EXPECT_EQ(XLSXAttachmentReader::column("ab12"), 27);
    EXPECT_EQ(XLSXAttachmentReader::column("1A"), std::nullopt);
}

TEST(SheetValue, FindsPlainNumbers) {
    struct Case { std::string text; std::optional<std::string> number; };
    // A number may have at most 15 digits, with the point not counted, because a double cannot
    // hold every longer one exactly. Leading zeros are refused so that codes such as 007 keep
    // their form. "-0" becomes "0", but "-0.0" is kept as typed, and digits outside ASCII do not
    // count.
    for (const auto& c : std::vector<Case>{
             {"42", "42"},           {"-3.5", "-3.5"},        {"0.25", "0.25"},        {"0", "0"},
             {"-0", "0"},            {"-0.0", "-0.0"},        {"007", std::nullopt},   {"01.5", std::nullopt},
             {"1,000", std::nullopt}, {"1e5", std::nullopt},  {"+5", std::nullopt},    {" 5", std::nullopt},
             {"5.", std::nullopt},   {".5", std::nullopt},    {"1.2.3", std::nullopt}, {"-", std::nullopt},
             {"123456789012345", "123456789012345"},          {"1234567890123456", std::nullopt},
             {"1234567890.12345", "1234567890.12345"},        {"1234567890.123456", std::nullopt},
             {"١٢", std::nullopt},   {"", std::nullopt},
         }) {
        EXPECT_EQ(SheetValue::plainNumber(c.text), c.number) << c.text;
    }
}

TEST(SheetValue, KeepsIdentifierColumnsAsText) {
    struct Case { std::string header; bool keeps; };
    // Headers are matched word by word, split at spaces, punctuation, underscores and a capital
    // after a small letter. So "phoneNumber" matches, but "PHONENUMBER" is a single unknown word,
    // and "Paid" and "IDENTITY" do not match through the "id" inside them.
    for (const auto& c : std::vector<Case>{
             {"Phone", true},          {"Phone Number", true},  {"phoneNumber", true},   {"No. HP", true},
             {"Zip/Postal", true},     {"Customer ID", true},   {"kode_pos", true},      {"telephoneNumber", true},
             {"PHONENUMBER", false},   {"Amount", false},       {"Paid", false},         {"Mobilephone", false},
             {"IDENTITY", false},      {"NIK Pelanggan", true}, {"", false},
         }) {
        EXPECT_EQ(SheetValue::headerKeepsText(c.header), c.keeps) << c.header;
    }
    struct Decide { std::string text; std::optional<std::string> header; bool textColumn; SheetValue expected; };
    // Empty text wins over everything. Next, a text column or an identifier header keeps the text,
    // and only then is a plain number tried. That is why "42" under "Phone" stays text, and "0812"
    // stays text even under "Amount".
    for (const auto& c : std::vector<Decide>{
             {"", "Phone", false, SheetValue::empty()},
             {"", std::nullopt, true, SheetValue::empty()},
             {"0812", "Amount", false, SheetValue::text("0812")},
             {"42", "Phone", false, SheetValue::text("42")},
             {"42", "Amount", true, SheetValue::text("42")},
             {"42", "Amount", false, SheetValue::number("42")},
             {"-0", std::nullopt, false, SheetValue::number("0")},
             {"abc", std::nullopt, false, SheetValue::text("abc")},
         }) {
        EXPECT_EQ(SheetValue::decide(c.text, c.header, c.textColumn), c.expected) << c.text;
    }
}

TEST(SheetXML, EscapesAndWritesCells) {
    // The apostrophe stays as it is, unlike in DocWord::escape, so attributes written with this
    // need double quotes.
    EXPECT_EQ(SheetXML::escape("a\"&<>'\t\n\r\x0C\x01z\uFFFE\uFFFFé"), "a&quot;&amp;&lt;&gt;'\t\n\rzé");
    struct Case { SheetValue value; std::optional<std::string> style; std::string prefix; std::string xml; };
    // The prefix goes on every element, nested ones included, but not on attributes. Space is
    // marked as preserved only where it could be lost, at an edge or with a newline, so "x y" goes
    // without the mark.
    for (const auto& c : std::vector<Case>{
             {SheetValue::empty(), std::nullopt, "", R"(<c r="B2"/>)"},
             {SheetValue::empty(), "4", "x:", R"(<x:c r="B2" s="4"/>)"},
             {SheetValue::number("-3.5"), std::nullopt, "", R"(<c r="B2"><v>-3.5</v></c>)"},
             {SheetValue::number("7"), "2", "x:", R"(<x:c r="B2" s="2"><x:v>7</x:v></x:c>)"},
             {SheetValue::text("a&b"), std::nullopt, "", R"(<c r="B2" t="inlineStr"><is><t>a&amp;b</t></is></c>)"},
             {SheetValue::text("x y"), std::nullopt, "", R"(<c r="B2" t="inlineStr"><is><t>x y</t></is></c>)"},
             {SheetValue::text(" x"), std::nullopt, "", R"(<c r="B2" t="inlineStr"><is><t xml:space="preserve"> x</t></is></c>)"},
             {SheetValue::text("x "), std::nullopt, "", R"(<c r="B2" t="inlineStr"><is><t xml:space="preserve">x </t></is></c>)"},
             {SheetValue::text("a\nb"), "1", "x:",
              "<x:c r=\"B2\" s=\"1\" t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\">a\nb</x:t></x:is></x:c>"},
         }) {
        EXPECT_EQ(SheetXML::cell("B2", c.value, c.style, c.prefix), c.xml);
    }
    // Attribute values are escaped like any text written.
    EXPECT_EQ(SheetXML::cell("A\"1", SheetValue::empty(), std::string("1/>\"<"), ""), R"(<c r="A&quot;1" s="1/&gt;&quot;&lt;"/>)");
}

TEST(SheetXML, EndsATagOutsideQuotedValues) {
    struct Case { std::string text; std::size_t end; };
    // The result is the index of the closing ">" itself. In the first case the ">" at 10 lies
    // inside the quoted value, so the tag ends at 13. Either quote character works, and spaces
    // around "=" are allowed. A tag or value that never closes gives npos.
    for (const auto& c : std::vector<Case>{
             {R"(<row s="1/>"/>)", 13},
             {R"(<c a='>' b = ">">)", 16},
             {R"(<c r="A1">x>)", 9},
             {R"(<c title"x>)", 10},  // a quote not after "=" opens no value
             {R"(<c a="never closed>)", std::string::npos},
             {"<c", std::string::npos},
         })
        EXPECT_EQ(SheetXML::tagEnd(c.text, 0), c.end) << c.text;
}

TEST(SheetXML, ReadsStartTagAttributes) {
    // The unquoted t=x is skipped without losing the attributes before it.
    auto a = SheetXML::attributes(R"(<c r="A1" s='3' t=x>)");
    EXPECT_EQ(a, (std::map<std::string, std::string>{{"r", "A1"}, {"s", "3"}}));
    // When an attribute is repeated, the later value replaces the earlier one.
    EXPECT_EQ(SheetXML::attributes(R"(<c r="A1" r="B2"/>)").at("r"), "B2");
    // Values come back as written, so "&amp;" is not decoded here.
    EXPECT_EQ(SheetXML::attributes(R"(<c v="&amp;" w = "sp aced" />)"),
              (std::map<std::string, std::string>{{"v", "&amp;"}, {"w", "sp aced"}}));
    EXPECT_TRUE(SheetXML::attributes("<row").empty());
    // A bare name is skipped, and a value without a closing quote runs to the end of the text.
    EXPECT_EQ(SheetXML::attributes(R"(<c flag r="1" open="unclosed)"),
              (std::map<std::string, std::string>{{"r", "1"}, {"open", "unclosed"}}));
}

TEST(SheetXML, MakesLegalSheetNames) {
    struct Case { std::string text, name; };
    // Each forbidden character becomes one hyphen, and a name with nothing left falls back to
    // "Sheet1". The cut at 31 counts a letter and its combining accent as one: thirty e's and the
    // accented one fill the limit, and the x is dropped.
    for (const auto& c : std::vector<Case>{
             {"Q1/Q2: [plan]", "Q1-Q2- -plan-"},
             {"  'Sales' ", "Sales'"},
             {std::string(40, 'x'), std::string(31, 'x')},
             {"   ", "Sheet1"},
             {"", "Sheet1"},
             {"''", "Sheet1"},
             {"a*b?c\\d", "a-b-c-d"},
             {std::string(30, 'e') + "e\u0301x", std::string(30, 'e') + "e\u0301"},
         }) {
        EXPECT_EQ(SheetXML::sheetName(c.text), c.name) << c.text;
    }
}
