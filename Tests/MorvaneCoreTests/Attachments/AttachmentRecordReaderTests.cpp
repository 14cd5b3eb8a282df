// Mail, contact and calendar readers on files as their programs write them: a message made by
// Python's email package, a contact file and a calendar in the shapes phones and calendar
// services export (folded lines, quoted-printable, UTF-8), and small hand-made cases.
#include <gtest/gtest.h>

#include "Tests/MorvaneCoreTests/Attachments/AttachmentTestSupport.h"

#include <filesystem>

#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/MailText.h"
#include "MorvaneCore/Attachments/VCardAttachmentReader.h"
#include "MorvaneCore/Foundation/AtomicFile.h"

using namespace morvane;
using F = AttachmentFormat;
using Fields = std::vector<AttachmentContent::Field>;

namespace {

// Fixtures live in the mail folder under MORVANE_FIXTURES_DIR; value() unwraps the read, so a test
// works with the file's raw bytes.
std::string fixture(std::string_view name) { return readFile(std::filesystem::path(MORVANE_FIXTURES_DIR) / "mail" / name).value(); }

// The name alone picks the format through classifyAttachment, which is why the inline cases pass
// made-up names such as m.eml, c.vcf and c.ics. Going through the registered readers also covers
// the notes given for files with nothing to show.
AttachmentContent read(const std::string& bytes, std::string_view name) {
    return AttachmentReaders::foundation().read(bytes, name, classifyAttachment(name));
}

// Wraps the text part from the inside out: i counts down, so b1 ends up outermost. nested(2) puts
// the text inside b2, then that inside b1. Each level needs its own boundary, or an inner closing
// line would end an outer part too.
std::string nested(int levels) {
    std::string body = "Content-Type: text/plain\n\ndeep text\n";
    for (int i = levels; i > 0; --i)
        body = "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\n\n--b" + std::to_string(i) + "\n" + body + "--b" +
               std::to_string(i) + "--\n";
    // Goes directly in front of the outermost Content-Type line, with no blank line between, so
    // both belong to the message's own header block.
    return "Subject: deep\n" + body;
}

}  // namespace

TEST(AttachmentMail, AMessageWrittenByPythonsEmailPackage) {
    auto c = read(fixture("message.eml"), "message.eml");
    // Fields are compared as a vector, so their order counts as well as their decoded text.
    EXPECT_EQ(c.metadata, (Fields{{"From", "Zo\u00EB \u00DCnal <zoe@example.com>"},
                                  {"To", "Bob <bob@example.com>, Carol Longname-With-Many-Parts <carol.longname.with.many.parts@example.org>"},
                                  {"Date", "Tue, 02 Jan 2024 09:00:00 +0100"},
                                  {"Subject", "R\u00E9union : caf\u00E9 et croissants demain matin \u00E0 la boulangerie du coin"},
                                  {"Attachments", "ordre du jour.pdf, recette.txt"}}));
    ASSERT_EQ(c.sections.size(), 1u);
    EXPECT_EQ(c.sections[0].text, "Bonjour,\n\nLe caf\u00E9 est \u00E0 9 h.\n\u00C0 demain !");
}

TEST(AttachmentMail, HeadersBodiesAndCharsets) {
    // White space between two neighbouring encoded words is dropped, and an underscore in a Q word
    // stands for a space: SGVsbG8= gives Hello and the second word gives wörld followed by a space
    // and the exclamation mark.
    EXPECT_EQ(MailText::headerWords("=?UTF-8?B?SGVsbG8=?= =?UTF-8?Q?w=C3=B6rld_!?="), "Hellow\u00F6rld !");
    // Spaces next to plain text stay, unlike those between two encoded words.
    EXPECT_EQ(MailText::headerWords("a =?iso-8859-1?q?caf=E9?= b"), "a caf\u00E9 b");
    // One base64 character holds only six bits, not a whole byte, so the payload is kept as
    // written and just the markers go.
    EXPECT_EQ(MailText::headerWords("=?utf-8?b?A?= x"), "A x");
    // An equals sign at a line end is a soft break and joins the lines, keeping the space before
    // it. =ZZ isn't hex and stays as it is; the lone equals sign at the very end is dropped.
    EXPECT_EQ(FoldedLines::quotedPrintable("caf=C3=A9 =\nbar=ZZ=", "utf-8"), "caf\u00E9 bar=ZZ");
    // The escape sequences switch to two-byte Japanese characters and back to ASCII; the ten bytes
    // between them make five characters.
    EXPECT_EQ(MailText::decode("\x1B$B$3$s$K$A$O\x1B(B", "ISO-2022-JP"), "\u3053\u3093\u306B\u3061\u306F");
    EXPECT_EQ(MailText::decode("\x82\xB1\x82\xF1", "Shift_JIS"), "\u3053\u3093");
    // The charset may arrive with the quotes of its header parameter still around it.
    EXPECT_EQ(MailText::decode("caf\xE9", "\"ISO-8859-1\""), "caf\u00E9");

    // An empty text means that no section at all is expected, not a section with empty text.
    struct Case { std::string label, message; std::optional<std::string> text; Fields metadata; };
    // To comes before Subject whatever their order in the message. In the parts case an attachment
    // without a name is listed as unnamed, while a text part that has a name but no disposition is
    // read as the body and not listed. Plain text wins over HTML even when it comes second, and
    // its base64 is joined across the line break before decoding. Seven nested multiparts are
    // read; with eight the text is dropped but the subject remains.
    for (const auto& c : std::vector<Case>{
             {"folded subject", "Subject: one\n   two\n\nbody", "body", {{"Subject", "one two"}}},
             {"mbox line", "From someone Tue Jan 2\nSubject: s\n\nx", "x", {{"Subject", "s"}}},
             {"headers only", "Subject: s\nTo: t", std::nullopt, {{"To", "t"}, {"Subject", "s"}}},
             {"html only", "Content-Type: text/html\n\n<p>Hi</p><p>there</p>", "Hi\nthere", {}},
             {"latin-1 body", "Content-Type: text/plain; charset=\"ISO-8859-1\"\n\ncaf\xE9", "caf\u00E9", {}},
             {"parts", "Content-Type: multipart/mixed; boundary=X\n\n--X\nContent-Disposition: attachment\n\nq\n--X\n"
                       "Content-Type: image/png; name=a.png\n\nP\n--X\nContent-Type: text/plain; name=notes.txt\n\nthe notes\n--X--\n",
              "the notes", {{"Attachments", "unnamed, a.png"}}},
             {"plain after html", "Content-Type: multipart/alternative; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/html\r\n\r\n<b>H</b>\r\n"
                                  "--B\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\nUGxh\r\naW4=\r\n--B--\r\n",
              "Plain", {}},
             {"depth 7 read", nested(7), "deep text", {{"Subject", "deep"}}},
             {"depth 8 ignored", nested(8), std::nullopt, {{"Subject", "deep"}}},
         }) {
        auto got = read(c.message, "m.eml");
        EXPECT_EQ(got.metadata, c.metadata) << c.label;
        if (c.text) {
            // Stops the whole test, later cases included, because the next line indexes the first
            // section.
            ASSERT_EQ(got.sections.size(), 1u) << c.label;
            EXPECT_EQ(got.sections[0].text, *c.text) << c.label;
        } else {
            EXPECT_TRUE(got.sections.empty()) << c.label;
        }
    }
    EXPECT_EQ(read("hello\n\nworld", "m.eml").note, "It isn\u2019t an email. It can still be uploaded as it is.");
}

TEST(AttachmentContacts, AContactFileAsPhonesExportIt) {
    auto c = read(fixture("contacts.vcf"), "contacts.vcf");
    EXPECT_EQ(c.metadata, (Fields{{"Contacts", "2"}}));
    ASSERT_EQ(c.sections.size(), 1u);
    EXPECT_EQ(c.sections[0].name, "Contacts");
    EXPECT_EQ(c.sections[0].role, AttachmentSection::Role::records);
    const auto& rows = c.sections[0].table->rows;
    // Two contacts plus the heading row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], VCardAttachmentReader::columns());
    // Several phone numbers share one cell, joined by semicolons, while the parts of an
    // organisation or address are joined by commas.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Zo\u00EB \u00DCnal", "Zo\u00EB", "\u00DCnal", "+33 6 12 34 56 78; +33 1 23 45 67 89",
                                                 "zoe@example.com", "Boulangerie du Coin, Ventes",
                                                 "G\u00E9rante de la boulangerie et responsable des ventes",
                                                 "12 rue de la Paix, Paris, 75002, France", "1990-05-17",
                                                 "Prefers mornings, croissants.\nCall before 10.", "https://example.com/zoe"}));
    // Properties a contact lacks become empty cells, so every value stays under its own heading.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"Andr\u00E9 Dupr\u00E9", "Andr\u00E9", "Dupr\u00E9", "+1 555 0100 (work)", "andre@example.org",
                                                 "", "", "", "", "Caf\u00E9 cr\u00E8me", ""}));
}

TEST(AttachmentContacts, PropertyLinesTypesAndRows) {
    struct Case { std::string card; std::size_t column; std::string cell; };
    // The number is the column of the cell under test. pref and INTERNET are left out of the
    // label, so TYPE=pref,cell shows just cell. Without a formatted name, column 0 is built from N
    // with the given name first. Unfolding removes the line break and exactly one space, so a
    // second space survives as in abc def. A doubled backslash before n is the card's own escaped
    // line break, not a fold.
    for (const auto& c : std::vector<Case>{
             {"TEL;TYPE=pref,cell:0100", 3, "0100 (cell)"},
             {"EMAIL;TYPE=INTERNET:x", 4, "x"},
             {"item1.EMAIL;type=work:x", 4, "x (work)"},
             {"N:Doe;Jane;;;", 0, "Jane Doe"},
             {"ADR;TYPE=home:;;1 Main St;Springfield;;12345;USA\nADR:;;2 Side Rd;;;;", 7, "1 Main St, Springfield, 12345, USA; 2 Side Rd"},
             {"NOTE:line one\\nline two\\, more", 9, "line one\nline two, more"},
             {"NOTE:abc\n def", 9, "abcdef"},
             {"NOTE:abc\n  def", 9, "abc def"},
             {"ORG:A\\;B;C", 5, "A, B, C"},
             {"URL:a\nURL:b", 10, "a; b"},
         }) {
        // Row 0 holds the headings, so the card's own values are in row 1.
        auto got = read("BEGIN:VCARD\n" + c.card + "\nEND:VCARD\n", "c.vcf");
        ASSERT_EQ(got.sections.size(), 1u) << c.card;
        EXPECT_EQ(got.sections[0].table->rows.at(1).at(c.column), c.cell) << c.card;
    }
    // The colon inside quotes doesn't start the value. A parameter without a name (=WORK) and a
    // bare word (PREF) both count as TYPE and are joined by a comma; the empty one between
    // semicolons is skipped. Parameter names are upper-cased, quotes included, and the item1 group
    // is removed.
    auto p = FoldedLines::property("item1.TEL;=WORK;;\"x:y\"=1;PREF:+1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "TEL");
    EXPECT_EQ(p->value, "+1");
    EXPECT_EQ(p->params, (std::map<std::string, std::string>{{"TYPE", "WORK,PREF"}, {"\"X:Y\"", "1"}}));
    EXPECT_EQ(FoldedLines::property("no colon"), std::nullopt);
    // A card that is never closed by END:VCARD isn't counted as a contact.
    EXPECT_EQ(read("BEGIN:VCARD\nFN:x\n", "c.vcf").note, "It has no contacts in it. It can still be uploaded as it is.");
}

TEST(AttachmentCalendar, ACalendarAsAServiceExportsIt) {
    auto c = read(fixture("team.ics"), "team.ics");
    EXPECT_EQ(c.metadata, (Fields{{"Calendar", "Team"}, {"Events", "3"}}));
    ASSERT_EQ(c.sections.size(), 1u);
    // Local times carry their zone in brackets, UTC times end in Z and whole days have no time. An
    // entry without a start still gets a row and counts among the three events.
    EXPECT_EQ(c.sections[0].table->rows,
              (std::vector<std::vector<std::string>>{
                  {"Summary", "Start", "End", "Location", "Description", "Repeats"},
                  {"Lunch, team", "2024-01-02T09:00:00 (Europe/Paris)", "2024-01-02T10:00:00 (Europe/Paris)", "Caf\u00E9 du Coin, Paris",
                   "Agenda:\n1. Budget\n2. Hiring and a long line that the calendar client folded", "FREQ=WEEKLY;BYDAY=TU"},
                  {"Holiday", "2024-01-05", "", "", "", ""},
                  {"Send report", "", "2024-01-10T17:00:00Z", "", "", ""}}));
}

TEST(AttachmentCalendar, DatesAndComponents) {
    using P = std::optional<std::pair<std::string, std::map<std::string, std::string>>>;
    struct Case { P property; std::string text; };
    // The zone is appended, never used to shift the time. A time without seconds is cut back to
    // its date, and a value too short for a date comes back unchanged.
    for (const auto& c : std::vector<Case>{{P{{"20240102T090000Z", {}}}, "2024-01-02T09:00:00Z"},
                                           {P{{"20240102T090000", {{"TZID", "Europe/Paris"}}}}, "2024-01-02T09:00:00 (Europe/Paris)"},
                                           {P{{"20240102", {{"VALUE", "DATE"}}}}, "2024-01-02"},
                                           {P{{"20240102T0900", {}}}, "2024-01-02"},
                                           {P{{"2024", {}}}, "2024"},
                                           {std::nullopt, ""}})
        EXPECT_EQ(ICalendarAttachmentReader::iso(c.property), c.text) << c.text;
    // Component names match in any letter case, but the BEGIN line with a trailing space opens no
    // event, so b isn't counted. A calendar name inside an event isn't taken for the calendar's
    // own.
    auto lower = read("begin:vevent\nSUMMARY:a\nX-WR-CALNAME:inside\nend:vevent\nBEGIN:VEVENT \nSUMMARY:b\nEND:VEVENT\n", "c.ics");
    EXPECT_EQ(lower.metadata, (Fields{{"Events", "1"}}));
    EXPECT_EQ(lower.sections.at(0).table->rows.at(1).at(0), "a");
    // A time zone definition is a component too, but it yields no row.
    EXPECT_EQ(read("BEGIN:VCALENDAR\nBEGIN:VTIMEZONE\nTZID:X\nEND:VTIMEZONE\nEND:VCALENDAR\n", "c.ics").note,
              "It has no events in it. It can still be uploaded as it is.");
}
