/*
 * Follows an attachment from raw bytes to readable content. Decoding, tidying, HTML, RTF and
 * entity handling are tested as plain functions first, then through the registry, which picks a
 * reader by format and turns errors, exceptions and empty results into a note for the user.
 * Further tests cover single entries of a zip, delimited tables and transcripts. The registry
 * returns content in every failing case here, so callers look at the note rather than handle an
 * error. The limits on bytes, characters and rows are each tested at the exact edge and one past
 * it.
 */
#include <gtest/gtest.h>

#include "Tests/MorvaneCoreTests/Attachments/AttachmentTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Attachments/AttachmentTranscriptRules.h"
#include "MorvaneCore/Attachments/DelimitedAttachmentReader.h"
#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Attachments/TextAttachmentReader.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Office/ZipWriter.h"

using namespace morvane;
using F = AttachmentFormat;
namespace fs = std::filesystem;

namespace {

// Builds the string byte by byte so that zero bytes and values above 0x7F survive; a plain literal
// passed as a C string would end at the first zero.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// The text converted by iconv, as another program would have saved it.
std::string iconvOf(const std::string& text, const std::string& charset) {
    // The process id keeps test processes running side by side out of each other's folder. Within
    // one process the folder is reused and removed at the end, so calls must not overlap.
    auto dir = fs::temp_directory_path() / ("morvane-iconv-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Fatal assertions need a void function, so failures here are recorded and the function goes
    // on; a missing output file becomes an empty string, which then fails the caller's comparison.
    EXPECT_TRUE(writeFileAtomically(dir / "in.txt", text));
    std::string command = "iconv -f UTF-8 -t " + charset + " '" + (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    auto out = readFile(dir / "out.txt").value_or("");
    fs::remove_all(dir);
    return out;
}

// Breaks the usual contract of returning an error, to show that the registry catches exceptions
// and puts their message into the note.
struct ThrowingReader : AttachmentReader {
    std::vector<AttachmentFormat> formats() const override { return {F::json}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view, std::string_view, AttachmentFormat) const override {
        throw std::runtime_error("disk on fire");
    }
};

// Returns whatever result holds at the time of the call, so a test can change the answer after the
// reader has been registered. The formats must be set before that.
struct FixedReader : AttachmentReader {
    std::vector<AttachmentFormat> fs;
    std::expected<AttachmentContent, AttachmentReadError> result;
    std::vector<AttachmentFormat> formats() const override { return fs; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view, std::string_view, AttachmentFormat) const override {
        return result;
    }
};

}  // namespace

TEST(AttachmentTextDecoding, MarksUTF8UTF16AndWindows1252) {
    struct Case { std::string in, expected; };
    // After a UTF-8 mark a bad byte becomes U+FFFD and the rest is kept. Without a mark, h 0 i 0
    // is valid UTF-8 and stays as it is, zeros included. E9 followed by 6C is not valid UTF-8, so
    // those bytes are taken as Windows-1252, where 93, 94 and 80 are the curly quotes and the euro
    // sign.
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {bytes({0xEF, 0xBB, 0xBF, 'h', 0xFF}), "h\uFFFD"},
             {bytes({0xFF, 0xFE, 'h', 0, 'i', 0}), "hi"},
             {bytes({0xFE, 0xFF, 0, 'h', 0, 'i'}), "hi"},
             {bytes({0xFF, 0xFE, 0x00, 0xD8, 'a', 0}), ""},  // a lone surrogate: the marked file does not decode
             {bytes({'h', 0, 'i', 0}), std::string("h\0i\0", 4)},
             {bytes({0x48, 0xE9, 0x6C, 0x6C, 0x6F}), "H\u00E9llo"},
             {bytes({0x93, 'q', 0x94, 0x80}), "\u201Cq\u201D\u20AC"},
         }) {
        EXPECT_EQ(AttachmentText::decode(c.in), c.expected);
    }
    const std::string sample = "Caf\u00E9 \u2014 na\u00EFve r\u00E9sum\u00E9\nZ\u00FCrich";
    // iconv writes no byte order mark for UTF-16LE and UTF-16BE, so these must be recognised by
    // their bytes. The accented letters make that possible: E9 next to a zero byte is not valid
    // UTF-8, unlike the unmarked h 0 i 0 above.
    for (const char* charset : {"UTF-16", "UTF-16LE", "UTF-16BE", "WINDOWS-1252", "UTF-8"})
        EXPECT_EQ(AttachmentText::decode(iconvOf(sample, charset)), sample) << charset;
    // ISO-8859-1 and Windows-1252 agree on these letters, so the same fallback decodes both.
    EXPECT_EQ(AttachmentText::decode(iconvOf("caf\u00E9 cr\u00E8me", "ISO-8859-1")), "caf\u00E9 cr\u00E8me");
}

TEST(AttachmentTextDecoding, TidyAndEntities) {
    // The run of blanks around the no-break space shrinks to one space. CR, CR and CR LF count as
    // three line breaks, which are cut to two, leaving at most one blank line.
    EXPECT_EQ(AttachmentText::tidy("\n\na  \u00A0 b\r\r\r\nc\n\n"), "a b\n\nc");
    EXPECT_EQ(AttachmentText::tidy(" \t x \t\n\n\n\ny\n"), "x\n\ny");
    // References are resolved in a single pass, so an escaped ampersand followed by lt; does not
    // turn into a less-than sign. Malformed references, surrogates and numbers too large for a
    // character stay as written; 4294967296 is 2 to the 32nd and would wrap to 0 in 32 bits.
    EXPECT_EQ(AttachmentText::entities("&amp;lt; &#x41;&#66; &#xD800; &#12a; &#X41; &#4294967296; &nbsp;&hellip;"),
              "&lt; AB &#xD800; &#12a; &#X41; &#4294967296;  \u2026");
    EXPECT_EQ(AttachmentText::entities("no refs"), "no refs");
}

TEST(AttachmentTextDecoding, HTMLAndRTF) {
    EXPECT_EQ(AttachmentText::fromHTML("<head><title>T</title></head><p>One</p><br/><p>Two</p>"
                                       "<table><tr><td>a</td><td>b</td></tr></table>"),
              "One\n\nTwo\na\tb");
    // Script and style go with their contents even when the two tags differ in case, and a tag
    // that never closes is kept as text instead of swallowing the rest.
    EXPECT_EQ(AttachmentText::fromHTML("<SCRIPT type=x>alert(1)</script>A<!-- c -->B<style>x</STYLE><unclosed"), "AB <unclosed");
    // The question mark after the u code is the fallback for older readers and has to be skipped,
    // or it would show up beside the apostrophe. The font table and the starred group add no text.
    EXPECT_EQ(AttachmentText::fromRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator X;}Caf\\'e9\\u8217?s\\par Next\\tab x}"),
              "Caf\u00E9\u2019s\nNext\tx");
    // RTF writes these codes as signed 16-bit numbers: -3913 + 65536 = 61623, which is F0B7.
    EXPECT_EQ(AttachmentText::fromRTF("{\\u-3913?a\\{b\\}\\\\\\~c}"), "\uF0B7a{b}\\ c");
    // Surplus closing braces, an invalid hex escape and a backslash at the very end must neither
    // stop the parser nor lead it past the input.
    EXPECT_EQ(AttachmentText::fromRTF("}}}{\\u99999999 x\\'zz y\\"), "y");  // x is the fallback of a code that is no character
}

TEST(AttachmentTextReading, TheTextReaderThroughTheRegistry) {
    const auto& registry = AttachmentReaders::foundation();
    struct Case { std::string bytes, name; F format; std::vector<AttachmentSection> sections; std::vector<AttachmentContent::Field> metadata;
                  std::optional<std::string> note; };
    using Role = AttachmentSection::Role;
    // The unmarked h 0 i 0 that decode accepts is refused here as not being text. Plain text and
    // Markdown keep their blanks and line ends untouched, whereas HTML and RTF come out tidied. A
    // title becomes metadata with its entities resolved, and an empty one adds no field. Formats
    // without a reader get a note that depends on the format.
    for (const auto& c : std::vector<Case>{
             {"", "e.txt", F::plainText, {}, {}, "Nothing readable in it. It can still be uploaded as it is."},
             {bytes({'h', 0, 'i', 0}), "w.txt", F::plainText, {}, {}, "It isn\u2019t text. It can still be uploaded as it is."},
             {bytes({0xFF, 0xFE, 'h', 0, 'i', 0}), "u.txt", F::plainText, {{Role::text, "u.txt", {}, "hi"}}, {}, {}},
             {bytes({0xFF, 0xFE, 0x00, 0xD8, 'a', 0}), "bad.txt", F::plainText, {}, {},
              "It is marked as UTF-16 text, but its characters don\u2019t decode. It can still be uploaded as it is."},
             {"  raw \r\n\n\n", "r.md", F::markdown, {{Role::text, "r.md", {}, "  raw \r\n\n\n"}}, {}, {}},
             {"<html><head><title>  A &amp; B </title></head><p>x</p>", "p.html", F::html, {{Role::text, "p.html", {}, "x"}}, {{"Title", "A & B"}}, {}},
             {"<title></title>y", "p.html", F::html, {{Role::text, "p.html", {}, "y"}}, {}, {}},
             {"{\\rtf1 hi\\par}", "a.rtf", F::rtf, {{Role::text, "a.rtf", {}, "hi"}}, {}, {}},
             {"%PDF-1.4", "a.pdf", F::pdf, {}, {}, "Morvane can\u2019t read PDFs on this iPad yet. It can still be uploaded as it is."},
             {"x", "a.mp3", F::audio, {}, {}, "Morvane can\u2019t transcribe recordings yet. It can still be uploaded as it is."},
             {"x", "a", F::unknown, {}, {}, "Morvane can\u2019t read this kind of file. It can still be uploaded as it is."},
         }) {
        auto got = registry.read(c.bytes, c.name, c.format);
        EXPECT_EQ(got, (AttachmentContent{c.sections, c.metadata, c.note})) << c.name;
    }
}

// 30 MB is 30 × 1024 × 1024 = 31457280 bytes, and a file of exactly that size is still read. Size
// is checked before format, which is why the unknown file gets the size note too.
TEST(AttachmentTextReading, LimitsOfSizeAndCharacters) {
    const auto& registry = AttachmentReaders::foundation();
    EXPECT_EQ(registry.read(std::string(31'457'281, 'a'), "big.txt", F::plainText),
              AttachmentContent::unreadable("Too big to read (over 30 MB). It can still be uploaded as it is."));
    EXPECT_EQ(registry.read(std::string(31'457'281, 'a'), "big.bin", F::unknown).note,
              "Too big to read (over 30 MB). It can still be uploaded as it is.");
    EXPECT_TRUE(registry.read(std::string(31'457'280, 'a'), "edge.txt", F::plainText).isReadable());

    // Each e with its combining accent is one character of 3 bytes. Four million of them take
    // 12000000 bytes, well under the byte limit, so only the character limit is at work. The cut
    // must count whole characters, or an accent would be parted from its letter.
    std::string accented;
    for (int i = 0; i < 4'000'000; ++i) accented += "e\u0301";
    auto whole = registry.read(accented, "a.txt", F::plainText);
    EXPECT_EQ(whole.note, std::nullopt);
    EXPECT_EQ(whole.sections.at(0).text.size(), accented.size());
    auto cut = registry.read(accented + "x", "a.txt", F::plainText);
    EXPECT_EQ(cut.note, "Only the first 4000000 characters were read.");
    EXPECT_EQ(cut.sections.at(0).text, accented);
}

TEST(AttachmentRegistry, NotesForErrorsAndReplacedReaders) {
    // A copy, because foundation hands out a shared registry and add replaces the reader of a
    // format.
    AttachmentReaders registry = AttachmentReaders::foundation();
    registry.add(std::make_shared<ThrowingReader>());
    EXPECT_EQ(registry.read("{}", "a.json", F::json).note, "Couldn\u2019t read it (disk on fire). It can still be uploaded as it is.");
    EXPECT_TRUE(AttachmentReaders::foundation().read("{}", "a.json", F::json).isReadable());  // a copy changes alone

    auto own = std::make_shared<FixedReader>();
    own->fs = {F::csv, F::pdf};
    own->result = std::unexpected(AttachmentReadError("The zip is empty."));
    // Registering takes over both claimed formats at once and leaves TSV with the reader it had.
    registry.add(own);
    EXPECT_EQ(registry.reader(F::csv), own);
    EXPECT_TRUE(registry.canRead(F::pdf));
    EXPECT_NE(registry.reader(F::tsv), own);
    EXPECT_EQ(registry.read("x", "a.csv", F::csv).note, "The zip is empty. It can still be uploaded as it is.");
    // The registry holds the same object, so this new result is seen without registering again. A
    // reader's own note is passed on unchanged, without the sentence about uploading.
    own->result = AttachmentContent{{}, {{"Pages", "0"}}, "My own note."};
    EXPECT_EQ(registry.read("x", "a.pdf", F::pdf), (AttachmentContent{{}, {{"Pages", "0"}}, "My own note."}));
    // Metadata alone does not count as readable: with no section and no note, the registry
    // supplies the note for empty files but keeps the fields.
    own->result = AttachmentContent{{}, {{"Pages", "0"}}};
    EXPECT_EQ(registry.read("x", "a.pdf", F::pdf),
              (AttachmentContent{{}, {{"Pages", "0"}}, "Nothing readable in it. It can still be uploaded as it is."}));
    // Formats that need a platform framework have no reader in the foundation registry until one
    // is added.
    for (auto f : allAttachmentFormats())
        EXPECT_EQ(AttachmentReaders::foundation().canRead(f), !needsFramework(f) && f != F::unknown) << rawValue(f);
}

TEST(AttachmentRegistry, EntriesOfAZip) {
    ZipWriter writer;
    ASSERT_TRUE(writer.add("docs/Report.TXT", std::string(300, 'h'), ZipWriter::Method::deflated));
    ASSERT_TRUE(writer.add("data.csv", "a,b\n1,2", ZipWriter::Method::stored));
    std::string zip = writer.finish();
    const auto& registry = AttachmentReaders::foundation();
    // An entry is found by its last path part and without regard to case; the name handed back is
    // the one stored in the zip.
    auto entry = registry.readEntry("report.txt", zip);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->first, "docs/Report.TXT");
    EXPECT_EQ(entry->second.sections.at(0).text, std::string(300, 'h'));
    EXPECT_EQ(registry.readEntry("DATA.CSV", zip)->second.tables().size(), 1u);
    // A missing entry and bytes that are no zip both give nothing, whereas an entry that is found
    // but damaged gives content with a note.
    EXPECT_EQ(registry.readEntry("missing.txt", zip), std::nullopt);
    EXPECT_EQ(registry.readEntry("a.txt", "not a zip"), std::nullopt);

    // A deflated entry that claims fewer bytes than it unpacks to is damaged, not read past its size.
    std::string lying = zip;
    auto central = lying.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // The size field is little-endian, and 300 is 0x012C, stored as 2C 01. Both low bytes must be
    // rewritten to make it 2.
    lying[central + 24] = 2;  // the uncompressed size of "docs/Report.TXT": 2 in place of 300
    lying[central + 25] = 0;
    EXPECT_EQ(registry.readEntry("docs/Report.TXT", lying)->second.note, "Couldn\u2019t open docs/Report.TXT in the zip.");
}

TEST(AttachmentDelimited, ReaderPicksTheDelimiterAndCutsRows) {
    DelimitedAttachmentReader reader;
    struct Case { std::string bytes, name; F format; std::string delimiter; std::vector<std::vector<std::string>> rows; };
    // TSV always splits at tabs, even if that leaves one column and commas would give two. For CSV
    // the delimiter is picked from the content, with the comma as the answer for a blank file,
    // which yields no section. The tab is reported by name because the character itself would be
    // invisible.
    for (const auto& c : std::vector<Case>{
             {"a;b;c\nx;y;z", "report.csv", F::csv, ";", {{"a", "b", "c"}, {"x", "y", "z"}}},
             {"a,b\tc\nd,e\tf", "t.tsv", F::tsv, "tab", {{"a,b", "c"}, {"d,e", "f"}}},
             {"a,b\nc,d", "t.tsv", F::tsv, "tab", {{"a,b"}, {"c,d"}}},
             {"\n\n", "blank.csv", F::csv, ",", {}},
             {bytes({0xFF, 0xFE, 'a', 0, '|', 0, 'b', 0}), "noext", F::csv, "|", {{"a", "b"}}},
         }) {
        auto got = reader.read(c.bytes, c.name, c.format).value();
        EXPECT_EQ(got.metadata, (std::vector<AttachmentContent::Field>{{"Delimiter", c.delimiter}})) << c.name;
        if (c.rows.empty()) {
            EXPECT_TRUE(got.sections.empty());
            continue;
        }
        ASSERT_EQ(got.sections.size(), 1u);
        EXPECT_EQ(got.sections[0].name, c.name == "report.csv" ? "report" : attachmentStem(c.name));
        EXPECT_EQ(got.sections[0].table->rows, c.rows) << c.name;
    }
    // The header is not counted towards the limit, so h plus 100000 rows is still complete, and
    // the final line break adds no row.
    std::string rows = "h\n";
    for (int i = 0; i < 100'000; ++i) rows += "r\n";
    EXPECT_EQ(reader.read(rows, "a.csv", F::csv)->note, std::nullopt);
    auto cut = reader.read(rows + "last\n", "a.csv", F::csv).value();
    EXPECT_EQ(cut.note, "Only the first 100000 of 100001 rows were read.");
    // The header and 100000 data rows are kept, and the last kept row is an r, which shows that
    // the extra one was dropped.
    EXPECT_EQ(cut.sections[0].table->rows.size(), 100'001u);
    EXPECT_EQ(cut.sections[0].table->rows.back(), std::vector<std::string>{"r"});
}

TEST(AttachmentTranscripts, ClockParagraphsAndNotes) {
    namespace T = AttachmentTranscriptRules;
    struct Clock { double s; std::string text; };
    // Fractions are cut, not rounded, so 59.9 stays at 0:59. Hours appear from 3600 seconds on,
    // and negative times count as zero.
    for (const auto& c : std::vector<Clock>{{0, "0:00"}, {59.9, "0:59"}, {61, "1:01"}, {3599.9, "59:59"}, {3600, "1:00:00"},
                                            {3725.5, "1:02:05"}, {-3, "0:00"}, {5700, "1:35:00"}})
        EXPECT_EQ(T::clock(c.s), c.text) << c.s;
    // Segments are sorted by start, trimmed, and dropped when blank. A new paragraph starts once
    // 60 seconds have passed since the last stamp: 61 is 61 after 0 and gets one, 65 is only 4
    // after 61 and joins it.
    EXPECT_EQ(T::transcript({{"part", 65}, {" Hello ", 0}, {"Next", 61}, {"there.", 2.5}, {" \n ", 200}}),
              "[0:00] Hello there.\n[1:01] Next part");
    EXPECT_EQ(T::transcript({{"a", 0}, {"b", 59.9}, {"c", 60}}), "[0:00] a b\n[1:00] c");
    // The blank segment at 5 sets no stamp, so the count starts at 30, and 80 is just 50 seconds
    // later.
    EXPECT_EQ(T::transcript({{"  ", 5}, {"late", 30}, {"later", 80}}), "[0:30] late later");  // stamps go by the last stamp, not by minute marks

    const std::vector<T::Segment> some{{"hi", 0}};
    // The arguments after the segments are the full duration, the point reached, the reason for
    // stopping and the time allowed, all in seconds. 600 reads as 10 minutes, 45 stays in seconds,
    // and 150 is cut down to 2 minutes.
    EXPECT_EQ(T::content(some, 3490.2, 252.7, T::Stop::time, 600).note, "Stopped after 10 minutes: transcribed 0:00\u20134:12 of 58:10.");
    EXPECT_EQ(T::content(some, 100, 10, T::Stop::time, 45).note, "Stopped after 45 seconds: transcribed 0:00\u20130:10 of 1:40.");
    EXPECT_EQ(T::content(some, 100, 10, T::Stop::time, 150).note, "Stopped after 2 minutes: transcribed 0:00\u20130:10 of 1:40.");
    auto capped = T::content(some, 5700, 3600, T::Stop::length);
    EXPECT_EQ(capped.metadata, (std::vector<AttachmentContent::Field>{{"Duration", "1:35:00"}}));
    EXPECT_EQ(capped.note, "Transcribed the first 1:00:00 of 1:35:00; the rest wasn\u2019t transcribed.");
    EXPECT_EQ(capped.sections.at(0).name, "Transcript");
    // Having no speech outranks the reason for stopping: the blank segment leaves no text, so
    // neither a section nor a note about the time appears.
    auto silent = T::content({{" ", 1}}, 3600, 3600, T::Stop::time);
    EXPECT_EQ(silent, (AttachmentContent{{}, {{"Duration", "1:00:00"}}, "No speech was heard in it."}));
    EXPECT_EQ(T::content(some, 10, 10, std::nullopt).note, std::nullopt);
    EXPECT_EQ(T::noSoundTrack(59.9), (AttachmentContent{{}, {{"Duration", "0:59"}}, "It has no sound track to transcribe."}));
}
