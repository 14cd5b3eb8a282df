// Real peers read what we write and write what we read: LibreOffice opens our workbooks,
// unzip and Python's zipfile check our archives, and archives from zip and LibreOffice
// open through our reader.
#include <gtest/gtest.h>

#include "Tests/MorvaneCoreTests/Office/PeerProgram.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Sheet/SheetWrite.h"
#include "MorvaneCore/Office/XLSXEditor.h"
#include "MorvaneCore/Office/XLSXMaker.h"
#include "MorvaneCore/Office/XMLNode.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Office/ZipWriter.h"

using namespace morvane;
namespace fs = std::filesystem;
using Table = std::vector<std::vector<std::string>>;

namespace {

using test::Ran;
using test::run;
using test::quoted;

// Returns the file's bytes as they are, so the same call serves as a SheetWrite template and as an
// archive to open.
std::string fixture(std::string_view name) {
    return readFile(fs::path(MORVANE_FIXTURES_DIR) / "office" / name).value();
}

// Every workbook the peer tests make, with the table LibreOffice must read back from it.
struct Workbook {
    std::string file;
    std::string bytes;
    Table expected;
};

// Positions in the result matter: out[0], made.xlsx, is the template for the refilled and quoted
// books below, and the archive test takes books[2], filled.xlsx, by index. Add new workbooks at
// the end.
std::vector<Workbook> workbooks() {
    std::vector<Workbook> out;
    // Several values would change if stored as numbers: 0812 and 007 have leading zeros, +62812 a
    // sign and 1e5 an exponent, and each must come back spelled the same. The comma, quotes and
    // line break test the CSV quoting, and the empty fifth row must keep its place between filled
    // ones.
    Table rows{{"Name", "Phone", "Qty", "Price", "Note"},
               {"Ann", "0812", "3", "-2.5", "tea, milk"},
               {"Bö", "+62812", "12", "0.25", "says \"hi\""},
               {"Çé ☃", "42", "007", "1e5", "a&b <c>"},
               {"", "", "", "", ""},
               {"Dee", "", "", "", "line one\nline two"}};
    Table seen = rows;
    seen.erase(seen.begin() + 4);
    seen.insert(seen.begin() + 4, std::vector<std::string>(5));
    out.push_back({"made.xlsx", XLSXMaker::make(rows, "Q1/Q2: plan").value(), seen});

    // A table without rows and an empty sheet name must still give a workbook that opens, and its
    // CSV must parse to no rows.
    out.push_back({"empty.xlsx", XLSXMaker::make({}, "").value(), {}});

    auto filled = SheetWrite::write({.name = "filled.xlsx",
                                     .from = SheetWrite::Template{"contacts.xlsx", fixture("libreoffice-contacts.xlsx")},
                                     .rows = {{"Cy", "0777", "5", "x"}},
                                     .cells = {{"C2", "4"}, {"D3", "fresh"}}});
    EXPECT_TRUE(filled) << (filled ? "" : filled.error().message);
    // When the write failed, empty bytes are stored under the same name, so the books after this
    // one keep their positions. The fixture had 3 in C2 and nothing in D3; Cy lands in row 4,
    // under Bo.
    out.push_back({"filled.xlsx", filled ? filled->data : "",
                   {{"Name", "Phone", "Qty", "Note"},
                    {"Ann", "0812", "4", "likes tea, milk"},
                    {"Bo", "0899", "12", "fresh"},
                    {"Cy", "0777", "5", "x"}}});

    // Our own workbook filled in again: rows appended under the header, one cell replaced.
    auto refilled = SheetWrite::write({.name = "refilled.xlsx",
                                       .from = SheetWrite::Template{"made.xlsx", out[0].bytes},
                                       .rows = {{"Eve", "0811", "1", "9.75", "last"}},
                                       .cells = {{"E2", "tea only"}}});
    EXPECT_TRUE(refilled) << (refilled ? "" : refilled.error().message);
    // E2 is row index 1, column index 4. Eve goes to row 7, under Dee, and not into the empty row
    // 5, because rows are appended after the last filled one.
    Table after = seen;
    after[1][4] = "tea only";
    after.push_back({"Eve", "0811", "1", "9.75", "last"});
    out.push_back({"refilled.xlsx", refilled ? refilled->data : "", after});

    // Row tags holding ">" inside a quoted value, one of them an empty row, written to.
    auto made = ZipArchive::open(out[0].bytes).value();
    ZipWriter quotedTemplate;
    for (const auto& e : made.entries()) {
        std::string part = made.data(e).value();
        if (e.name == "xl/worksheets/sheet1.xml") {
            // The count 11 is the length of the tag being replaced. If XLSXMaker stopped writing
            // the tag in just this form, find would give npos and replace would throw, so the test
            // can't go on quietly without its special tags.
            part.replace(part.find(R"(<row r="2">)"), 11, R"(<row r="2" customFormat="1" s="1/>">)");
            // The added row 7 is self-closing and holds no cells, so it counts as empty and the
            // row appended below has to be written into it.
            part.replace(part.find("</sheetData>"), 12, R"(<row r="7" customFormat="1" s="1/>"/></sheetData>)");
        }
        EXPECT_TRUE(quotedTemplate.add(e.name, part, ZipWriter::Method::deflated));
    }
    auto quotedBook = SheetWrite::write({.name = "quoted.xlsx",
                                         .from = SheetWrite::Template{"quoted.xlsx", quotedTemplate.finish()},
                                         .rows = {{"Fay", "0822", "2", "1.5", "new"}},
                                         .cells = {{"E2", "tea only"}}});
    EXPECT_TRUE(quotedBook) << (quotedBook ? "" : quotedBook.error().message);
    // Same table as for the refilled book, except that Fay takes row 7 in place of Eve.
    Table quotedRows = after;
    quotedRows.pop_back();
    quotedRows.push_back({"Fay", "0822", "2", "1.5", "new"});
    out.push_back({"quoted.xlsx", quotedBook ? quotedBook->data : "", quotedRows});
    return out;
}

// The workbooks are made and written once for the suite, and the tests share them and the
// directory. Tests read the books and add files under names of their own, so they can run in any
// order.
class OfficePeers : public ::testing::Test {
protected:
    static inline fs::path dir;
    static inline std::vector<Workbook> books;

    static void SetUpTestSuite() {
        // The process id keeps test processes running side by side out of each other's files; the
        // removal that follows clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("morvane-office-peers-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "csv");
        books = workbooks();
        for (const auto& b : books) ASSERT_TRUE(writeFileAtomically(dir / b.file, b.bytes));
    }

    static void TearDownTestSuite() { fs::remove_all(dir); }
};

// LibreOffice writes no trailing empty fields of a row; compare rows padded alike.
Table squared(Table t, std::size_t width) {
    for (auto& row : t) row.resize(std::max(width, row.size()));
    return t;
}

}  // namespace

TEST_F(OfficePeers, LibreOfficeReadsBackEveryWorkbook) {
    // One LibreOffice start for every workbook, with a profile of its own.
    std::string files;
    for (const auto& b : books) files += " " + quoted(dir / b.file);
    // The separate profile keeps this start from being handed to a LibreOffice that is already
    // running. The filter's options have to give comma-separated fields with quoted text, since
    // the parse below splits on ',' and the last checks look for the quotes.
    auto office = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                      " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir " +
                      quoted(dir / "csv") + files);
    ASSERT_EQ(office.status, 0) << office.output;
    std::map<std::string, Table> readBack;
    std::map<std::string, std::string> rawCSV;
    for (const auto& b : books) {
        // The export is named after the workbook's stem, so made.xlsx becomes csv/made.csv. A
        // missing export is passed over here and reported in the next loop, together with what
        // LibreOffice printed.
        auto text = readFile(dir / "csv" / (fs::path(b.file).stem().string() + ".csv"));
        if (!text) continue;
        readBack[b.file] = DelimitedText::parse(*text, ',');
        rawCSV[b.file] = *text;
    }
    for (const auto& b : books) {
        ASSERT_TRUE(readBack.contains(b.file)) << b.file << "\n" << office.output;
        std::size_t width = b.expected.empty() ? 0 : b.expected[0].size();
        EXPECT_EQ(squared(readBack[b.file], width), squared(b.expected, width)) << b.file;
    }
    // LibreOffice quotes text and leaves numbers bare: identifiers stayed text, amounts became numbers.
    EXPECT_NE(rawCSV["made.xlsx"].find("\"Ann\",\"0812\",3,-2.5,\"tea, milk\""), std::string::npos) << rawCSV["made.xlsx"];
    // The parsed table can't show this, because parsing drops the quotes: 5 without quotes was
    // stored as a number, 0777 with them as text.
    EXPECT_NE(rawCSV["filled.xlsx"].find("\"Cy\",\"0777\",5,\"x\""), std::string::npos) << rawCSV["filled.xlsx"];
}

TEST_F(OfficePeers, UnzipAndPythonAcceptEveryArchive) {
    // These entries cover the writer's edge cases: a directory, a name outside ASCII, a body that
    // shrinks well, and bodies of zero and two bytes for which deflating gains nothing.
    ZipWriter writer;
    ASSERT_TRUE(writer.add("dir/", "", ZipWriter::Method::stored));
    ASSERT_TRUE(writer.add("dir/ünï ☃.txt", std::string(3000, 'u'), ZipWriter::Method::deflated));
    ASSERT_TRUE(writer.add("empty.bin", "", ZipWriter::Method::deflated));
    ASSERT_TRUE(writer.add("short", "ab", ZipWriter::Method::deflated));
    auto template_ = ZipArchive::open(books[2].bytes).value();
    // Entries copied from another archive go in beside added ones, so both ways of filling a
    // ZipWriter are checked in one file.
    for (const auto& e : template_.entries()) ASSERT_TRUE(writer.copy(e, template_));
    ASSERT_TRUE(writeFileAtomically(dir / "plain.zip", writer.finish()));

    std::vector<fs::path> archives{dir / "plain.zip"};
    for (const auto& b : books) archives.push_back(dir / b.file);
    std::string list;
    for (const auto& a : archives) {
        auto tested = run("unzip -t " + quoted(a));
        EXPECT_EQ(tested.status, 0) << a << "\n" << tested.output;
        EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;
        list += " " + quoted(a);
    }
    // zipfile checks every CRC and prints each entry's name and size as it read them.
    auto python = run("/usr/bin/python3 -c 'import sys, zipfile\n"
                      "for p in sys.argv[1:]:\n"
                      "    z = zipfile.ZipFile(p)\n"
                      "    assert z.testzip() is None, p\n"
                      "    for i in z.infolist(): print(i.filename, len(z.read(i)))\n' " + list);
    ASSERT_EQ(python.status, 0) << python.output;
    // zipfile reads a name as UTF-8 only when the entry's flag says so; without that flag the name
    // would print garbled and this line would not be found.
    EXPECT_NE(python.output.find("dir/ünï ☃.txt 3000\n"), std::string::npos) << python.output;
    EXPECT_NE(python.output.find("empty.bin 0\n"), std::string::npos);
    EXPECT_NE(python.output.find("xl/worksheets/sheet1.xml"), std::string::npos);
}

TEST_F(OfficePeers, ReadsArchivesMadeByZip) {
    fs::path source = dir / "zip-source";
    fs::create_directories(source / "sub" / "deeper");
    // The lines come to 208890 bytes, more than deflate's 32 KiB window and more than a 16-bit
    // size can hold.
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
    ASSERT_TRUE(writeFileAtomically(source / "sub" / "big.txt", big));
    ASSERT_TRUE(writeFileAtomically(source / "sub" / "deeper" / "tiny.txt", "t"));
    ASSERT_TRUE(writeFileAtomically(source / "empty.txt", ""));
    std::map<std::string, std::string> expected{{"sub/big.txt", big}, {"sub/deeper/tiny.txt", "t"}, {"empty.txt", ""}};
    struct Way { std::string name, command; };
    // Each command changes into the source directory first, so the stored names are relative to
    // it. The comment lies behind the archive's end record, so a reader has to look back past it,
    // and the "PK" in it must not be taken for a record's signature.
    for (const auto& way : std::vector<Way>{
             {"deflated", "cd " + quoted(source) + " && zip -q -r -9 " + quoted(dir / "deflated.zip") + " ."},
             {"stored", "cd " + quoted(source) + " && zip -q -r -0 " + quoted(dir / "stored.zip") + " ."},
             // From a pipe: data descriptors after each body; the central directory still has the sizes.
             {"streamed", "cd " + quoted(source) + " && find . -type f | sort | zip -q -@ - > " + quoted(dir / "streamed.zip")},
             {"commented", "cd " + quoted(source) + " && zip -q -r " + quoted(dir / "commented.zip") +
                               " . && echo 'a comment with PK inside' | zip -q -z " + quoted(dir / "commented.zip")},
         }) {
        auto made = run(way.command);
        ASSERT_EQ(made.status, 0) << way.name << "\n" << made.output;
        auto zip = ZipArchive::open(readFile(dir / (way.name + ".zip")).value());
        ASSERT_TRUE(zip) << way.name << ": " << zip.error().message;
        for (const auto& [name, bytes] : expected) {
            // A name may be stored with or without the leading "./", depending on how zip was
            // given it, so both spellings are tried.
            auto found = zip->entry(name);
            if (!found) found = zip->entry("./" + name);
            ASSERT_TRUE(found) << way.name << " " << name;
            auto data = zip->data(*found);
            ASSERT_TRUE(data) << way.name << " " << name << ": " << data.error().message;
            EXPECT_EQ(*data, bytes) << way.name << " " << name;
        }
        if (way.name == "deflated") {
            // Methods 8 and 0 are the zip format's numbers for deflated and stored; checking them
            // proves that the two runs really used both ways of reading.
            EXPECT_EQ(zip->entry("sub/big.txt")->method, 8);
        }
        if (way.name == "stored") {
            EXPECT_EQ(zip->entry("sub/big.txt")->method, 0);
        }
    }
}

TEST_F(OfficePeers, ReadsWorkbooksMadeByLibreOffice) {
    auto editor = XLSXEditor::open(fixture("libreoffice-contacts.xlsx"));
    ASSERT_TRUE(editor) << editor.error().message;
    EXPECT_EQ(editor->sheet().name, "contacts");
    EXPECT_EQ(editor->table().value(),
              (Table{{"Name", "Phone", "Qty", "Note"}, {"Ann", "0812", "3", "likes tea, milk"}, {"Bo", "0899", "12", ""}}));
    EXPECT_EQ(editor->textStyles(), (std::set<long>{1}));
    // Saved untouched, every entry but the sheet keeps its stored bytes.
    auto original = ZipArchive::open(fixture("libreoffice-contacts.xlsx")).value();
    auto saved = ZipArchive::open(editor->save().value()).value();
    // The sizes are compared first because the loop below pairs entries by index; it also requires
    // that saving keeps their order.
    ASSERT_EQ(saved.entries().size(), original.entries().size());
    for (std::size_t i = 0; i < saved.entries().size(); ++i)
        if (saved.entries()[i].name != "xl/worksheets/sheet1.xml") {
            EXPECT_EQ(saved.rawData(saved.entries()[i]).value(), original.rawData(original.entries()[i]).value());
        }
}

TEST_F(OfficePeers, ReadsOpenDocumentPackagesMadeByLibreOffice) {
    auto zip = ZipArchive::open(fixture("libreoffice-contacts.ods"));
    ASSERT_TRUE(zip) << zip.error().message;
    EXPECT_EQ(zip->entries().front().name, "mimetype");
    // There are two layers to the result: the outer one tells whether reading worked, the inner
    // optional whether the archive has such an entry.
    EXPECT_EQ(zip->dataNamed("mimetype").value(), std::optional<std::string>("application/vnd.oasis.opendocument.spreadsheet"));
    // The package has entries that files() leaves out, so the two counts must differ.
    EXPECT_LT(zip->files().size(), zip->entries().size());
    auto content = XMLNode::parse(zip->dataNamed("content.xml").value().value());
    ASSERT_TRUE(content) << content.error().message;
    std::vector<std::string> cells;
    // Cells are taken in document order, so the flat list runs row by row, and Bo's empty note
    // still counts as the twelfth cell.
    for (const auto& cell : (*content)->descendants("table-cell")) cells.push_back(cell->allText());
    EXPECT_EQ(cells, (std::vector<std::string>{"Name", "Phone", "Qty", "Note", "Ann", "0812", "3", "likes tea, milk",
                                               "Bo", "0899", "12", ""}));
}
