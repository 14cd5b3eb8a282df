// Word documents made from Markdown, checked by what they hold and by real readers:
// xmllint, LibreOffice Writer and python-docx.
#include <gtest/gtest.h>

#include "Tests/MorvaneCoreTests/Office/PeerProgram.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Office/DocWord.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Matches raw text, so the checks below also depend on the attribute order and spacing of the
// written XML.
bool has(const std::string& text, std::string_view piece) { return text.find(piece) != std::string::npos; }
// Counts matches that do not overlap, since each search resumes after the last match. The piece
// must not be empty, or the search would never move on.
std::size_t count(const std::string& text, std::string_view piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}
// Returns the XML alone; tests that also need the links or list starts call DocWord::document
// themselves.
std::string body(std::string_view markdown) { return DocWord::document(MarkdownBlock::parse(markdown)).xml; }

TEST(DocWord, BlocksBecomeStyledParagraphsListsAndTables) {
    auto empty = DocWord::document({});
    EXPECT_TRUE(has(empty.xml, "<w:body><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));
    // Without ordered lists the numbering ends at id 1, the one that bullet lists use.
    EXPECT_TRUE(has(DocWord::numbering({}), "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>"));

    // Heading levels below the third share the Heading3 style.
    EXPECT_TRUE(has(body("##### Deep"), "<w:pStyle w:val=\"Heading3\"/>"));
    EXPECT_TRUE(has(body("# Top"), "<w:pStyle w:val=\"Heading1\"/>"));

    // Each ordered list gets an id of its own, counted from 2 in the order of orderedStarts, so
    // the list starting at 4 is id 3. Both bullet lists reuse id 1, which is why it is counted
    // twice.
    auto lists = DocWord::document(MarkdownBlock::parse("1. a\n\n4. b\n\n- c\n\nx\n\n- d"));
    EXPECT_EQ(lists.orderedStarts, (std::vector<long long>{1, 4}));
    EXPECT_TRUE(has(lists.xml, "<w:numId w:val=\"2\"/>"));
    EXPECT_TRUE(has(lists.xml, "<w:numId w:val=\"3\"/>"));
    EXPECT_EQ(count(lists.xml, "<w:numId w:val=\"1\"/>"), 2u);
    const std::string numbering = DocWord::numbering(lists.orderedStarts);
    EXPECT_TRUE(has(numbering, "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"4\"/>"));
    // A negative start is raised to 0.
    EXPECT_TRUE(has(DocWord::numbering({-5}), "<w:startOverride w:val=\"0\"/>"));

    // The widest row sets the grid: the third cell of the last row makes three columns, and the
    // two-cell header is padded, giving 2 rows of 3 cells.
    const std::string table = body("| a | b |\n|---|---|\n| 1 | 2 | 3 |");
    EXPECT_EQ(count(table, "<w:gridCol w:w=\"3212\"/>"), 3u);
    EXPECT_EQ(count(table, "<w:tc>"), 6u);
    EXPECT_EQ(count(table, "<w:b/>"), 2u) << "the missing header cell is empty, not bold";

    // Code is escaped for XML but not parsed as Markdown, so the stars stay in the text. The
    // preserve attribute keeps the leading spaces, which a reader may otherwise drop.
    const std::string code = body("```\n  if a < b && *x*\n```");
    EXPECT_TRUE(has(code, "<w:t xml:space=\"preserve\">  if a &lt; b &amp;&amp; *x*</w:t>"));
    EXPECT_FALSE(has(code, "<w:i/>"));

    EXPECT_TRUE(has(body("a\fb"), ">ab</w:t>"));
}

TEST(DocWord, LinksShareRelationshipsAndOnlyWebAndMailAddressesStayLinks) {
    // The escaped bracket belongs to the script address, so the link ends at the bracket after it.
    auto doc = DocWord::document(MarkdownBlock::parse(
        "[one](https://a.example/) and [**two** more](https://a.example/) [mail](mailto:x@y.example)\n\n"
        "[local](file:///etc/passwd) [run](javascript:alert(1\\)) [empty]()"));
    // Addresses are listed once, in order of first use, and the list position gives the id: the
    // first is rId10, the next rId11. The ids in the body must match those in the relationships,
    // because readers look links up by id.
    EXPECT_EQ(doc.links, (std::vector<std::string>{"https://a.example/", "mailto:x@y.example"}));
    EXPECT_EQ(count(doc.xml, "<w:hyperlink r:id=\"rId10\">"), 3u) << "a style change splits a link into two wrappers";
    EXPECT_EQ(count(doc.xml, "<w:hyperlink r:id=\"rId11\">"), 1u);
    EXPECT_TRUE(has(doc.xml, ">local</w:t>"));
    // A refused address leaves no trace in the body, though its label stays as plain text.
    EXPECT_FALSE(has(doc.xml, "passwd"));
    const std::string rels = DocWord::documentRels(doc.links);
    EXPECT_TRUE(has(rels, "Id=\"rId11\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                          "Target=\"mailto:x@y.example\" TargetMode=\"External\""));
}

TEST(DocWord, EscapingDropsWhatXMLCannotHold) {
    EXPECT_EQ(DocWord::escape("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;");
    // Of the control characters below space, XML 1.0 accepts just tab, newline and carriage
    // return. The others, and U+FFFE and U+FFFF, are not allowed even as character references, so
    // they are dropped.
    EXPECT_EQ(DocWord::escape("a\x01\x1f\t\n\r\uFFFE\uFFFFb"), "a\t\n\rb");
    // The lead byte lacks its continuation and is replaced; the bracket after it is kept.
    EXPECT_EQ(DocWord::escape("\xc3("), "\uFFFD(");
}

using test::Ran;
using test::run;
using test::quoted;

TEST(DocWord, RealReadersOpenEveryDocumentWithHostileTextIntact) {
    // The process id keeps parallel runs apart, and the removal clears what an earlier process
    // with the same id left behind. A failed ASSERT returns before the cleanup at the end, so the
    // files then remain.
    const fs::path dir = fs::temp_directory_path() / ("morvane-docx-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "txt");
    const std::string main =
        "# Plan ☃\n\nSome **bold** and *italic* with `code` and [a link](https://example.com/a?b=1&c=2).\n\n"
        "## Steps\n\n1. First\n2. Second\n\n- Bullet\n\n> Quoted\n\n| Name | Qty |\n|---|---|\n| Tea | 3 |\n\n---\n\n```\nx < y\n```\n";
    // Each extra document targets one hazard: "]]>" and tag-like text, control characters, broken
    // UTF-8, and no content at all.
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"main", main},
        {"cdata", "Close ]]> here and <w:p> there & \"quotes\""},
        {"controls", "bell \x07 escape \x1b nul-free \x0b\x0c done"},
        {"broken", "cut \xe2\x82 and \xff\xfe lone"},
        {"empty", ""},
    };
    // Collects the quoted paths so that one office run converts all the documents.
    std::string files;
    for (const auto& [name, text] : documents) {
        auto bytes = DocWord::docx(text);
        ASSERT_TRUE(bytes) << name;
        ASSERT_TRUE(writeFileAtomically(dir / (name + ".docx"), *bytes));
        files += " " + quoted(dir / (name + ".docx"));
        // Every part is well-formed XML.
        auto archive = ZipArchive::open(*bytes);
        ASSERT_TRUE(archive) << name;
        for (auto part : DocWord::parts) {
            auto entry = archive->entry(std::string(part));
            ASSERT_TRUE(entry) << name << " " << part;
            auto data = archive->data(*entry);
            ASSERT_TRUE(data);
            // Part names contain slashes, so a hash of the name stands in for it in the file name.
            const fs::path xml = dir / (name + "-" + std::to_string(std::hash<std::string_view>{}(part)) + ".xml");
            ASSERT_TRUE(writeFileAtomically(xml, *data));
            auto lint = run("xmllint --noout " + quoted(xml));
            EXPECT_EQ(lint.status, 0) << name << " " << part << "\n" << lint.output;
        }
    }
    // A profile inside the test folder keeps the run apart from the user's own settings and any
    // open office window. The filter name is in single quotes because the shell would otherwise
    // act on its spaces and brackets.
    auto office = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                      " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " + quoted(dir / "txt") + files);
    ASSERT_EQ(office.status, 0) << office.output;
    // A missing output file reads as "(none)", so the check fails with a clear message instead of
    // throwing.
    auto text = [&](const std::string& name) { return readFile(dir / "txt" / (name + ".txt")).value_or("(none)"); };
    EXPECT_TRUE(has(text("main"), "Plan ☃")) << text("main");
    EXPECT_TRUE(has(text("main"), "Some bold and italic with code and a link."));
    EXPECT_TRUE(has(text("main"), "x < y"));
    EXPECT_TRUE(has(text("cdata"), "Close ]]> here and <w:p> there & \"quotes\"")) << text("cdata");
    // The dropped characters leave the spaces on both sides, hence the double gaps.
    EXPECT_TRUE(has(text("controls"), "bell  escape  nul-free  done")) << text("controls");
    EXPECT_TRUE(has(text("broken"), "cut \uFFFD and \uFFFD\uFFFD lone")) << text("broken");

    // The script sits in single quotes for the shell, so it must use double quotes alone. It
    // prints paragraphs as style and text, then table rows, then external links.
    auto python = run("/usr/bin/python3 -c 'import sys, docx\n"
                      "d = docx.Document(sys.argv[1])\n"
                      "for p in d.paragraphs: print(p.style.name, \"|\", p.text)\n"
                      "for t in d.tables:\n"
                      "    for r in t.rows: print(\"row\", [c.text for c in r.cells])\n"
                      "for r in d.part.rels.values():\n"
                      "    if r.is_external: print(\"link\", r.target_ref)\n' " +
                      quoted(dir / "main.docx"));
    ASSERT_EQ(python.status, 0) << python.output;
    // The style names show that python-docx resolves the styles, and the plain "&" in the link
    // shows that it was escaped exactly once.
    for (std::string_view line : {"Heading 1 | Plan ☃", "Heading 2 | Steps", "List Number | First", "List Number | Second",
                                  "List Bullet | Bullet", "Quote | Quoted", "row ['Name', 'Qty']", "row ['Tea', '3']",
                                  "link https://example.com/a?b=1&c=2"})
        EXPECT_TRUE(has(python.output, line)) << line << "\n" << python.output;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace morvane
