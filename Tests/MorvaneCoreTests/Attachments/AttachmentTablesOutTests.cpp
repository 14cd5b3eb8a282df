/*
 * Checks the two ways an attachment table leaves the app's own model: as a paste (tab-separated
 * text, HTML and a one-line summary) and as contact files for Google Contacts. The paste tests go
 * through make, which picks rows, and then call the two renderers directly on awkward cells. The
 * contact tests first pin the header and cell helpers one by one, then run convert, whose expected
 * files, notes and summary fit those helpers' results. Expected strings are compared whole, so a
 * change of wording, column order or line ending shows up here.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Attachments/GoogleContactsCSV.h"
#include "MorvaneCore/Attachments/TablePaste.h"

using namespace morvane;
using Rows = std::vector<std::vector<std::string>>;
namespace G = GoogleContactsCSV;

// Data rows are numbered from 1, with the header outside that numbering: from 2 with count 5 finds
// just row 2, and from 0 starts at row 1. The header adds one to rowCount but takes nothing from
// count, so a count of -4 still leaves it. INT64_MAX checks that from plus count does not
// overflow. The short row 4, 5 is padded to three cells, hence its trailing tab.
TEST(AttachmentTablePaste, ChosenRowsAndSummaries) {
    const AttachmentTable t{{{"A", "B", "C"}, {"1", "2", "3"}, {"4", "5"}}};
    struct Case { bool header; std::optional<std::int64_t> from, count; std::int64_t rows; std::string summary, tsv; };
    for (const auto& c : std::vector<Case>{
             {true, std::nullopt, std::nullopt, 3, "3 rows \u00D7 3 columns (the header and rows 1\u20132)", "A\tB\tC\n1\t2\t3\n4\t5\t"},
             {false, 2, 5, 1, "1 row \u00D7 3 columns (row 2)", "4\t5\t"},
             {false, 0, std::nullopt, 2, "2 rows \u00D7 3 columns (rows 1\u20132)", "1\t2\t3\n4\t5\t"},
             {true, 3, std::nullopt, 1, "1 row \u00D7 3 columns (the header)", "A\tB\tC"},
             {false, 3, std::nullopt, 0, "0 rows \u00D7 3 columns (no rows)", ""},
             {true, 1, -4, 1, "1 row \u00D7 3 columns (the header)", "A\tB\tC"},
             {true, 2, INT64_MAX, 2, "2 rows \u00D7 3 columns (the header and row 2)", "A\tB\tC\n4\t5\t"},
         }) {
        auto p = TablePaste::make(t, c.header, c.from, c.count);
        EXPECT_EQ(p.rowCount, c.rows) << c.summary;
        EXPECT_EQ(p.columnCount, 3);
        EXPECT_EQ(p.summary, c.summary);
        EXPECT_EQ(p.tsv, c.tsv) << c.summary;
    }
    // Asking for the header of a table without rows must not count one: both sizes stay 0 and the
    // HTML keeps its empty shell.
    EXPECT_EQ(TablePaste::make(AttachmentTable{}, true),
              (TablePaste::Paste{"", "<table><tbody></tbody></table>", 0, 0, "0 rows \u00D7 0 columns (no rows)"}));
    // A TSV cell is quoted when it holds a quote, tab, CR or LF, with inner quotes doubled. In
    // HTML the CR LF pair becomes one br, while a lone CR passes through.
    const Rows odd{{"say \"hi\"", "a\r\nb", "\t", "<&>", "x\ry"}};
    EXPECT_EQ(TablePaste::tsv(odd), "\"say \"\"hi\"\"\"\t\"a\r\nb\"\t\"\t\"\t<&>\t\"x\ry\"");
    EXPECT_EQ(TablePaste::html(odd),
              "<table><tbody><tr><td>say &quot;hi&quot;</td><td>a<br>b</td><td>\t</td><td>&lt;&amp;&gt;</td><td>x\ry</td></tr></tbody></table>");
}

TEST(AttachmentGoogleContacts, RecognisingHeaders) {
    EXPECT_EQ(G::normalise("E-Mail (Work)"), "e mail work");
    EXPECT_EQ(G::normalise("  Téléphone__Bureau "), "telephone bureau");
    struct Case { std::string header; std::optional<G::Field> field; };
    // Where a header holds words of two fields, one has to win: Company Phone is an organization,
    // not a phone.
    for (const auto& c : std::vector<Case>{{"Company Phone", G::Field::organization}, {"Nama Lengkap", G::Field::fullName},
                                           {"No. HP", G::Field::mobile}, {"Work Email", G::Field::email},
                                           {"Phone number (home)", G::Field::phone}, {"Kode Pos", G::Field::postalCode},
                                           {"Favourite colour", std::nullopt}, {"--", std::nullopt}})
        EXPECT_EQ(G::field(c.header), c.field) << c.header;
    EXPECT_EQ(G::label("Home Phone", std::nullopt), "Home");
    // A word in the header beats the label passed as second argument, so kantor gives Work even
    // though Mobile was offered.
    EXPECT_EQ(G::label("HP kantor", "Mobile"), "Work");
    EXPECT_EQ(G::label("Email", std::nullopt), std::nullopt);
    // The last word becomes the last name and all before it the first name, with runs of blanks
    // collapsed.
    EXPECT_EQ(G::splitName("Ann  Marie Smith"), (std::pair<std::string, std::string>{"Ann Marie", "Smith"}));
    EXPECT_EQ(G::splitName("Cher"), (std::pair<std::string, std::string>{"Cher", ""}));
    // Semicolons and line breaks separate values, commas do not, and blank pieces are dropped.
    EXPECT_EQ(G::multi("0812; 0813,9\n \n0814"), "0812 ::: 0813,9 ::: 0814");
}

TEST(AttachmentGoogleContacts, ConvertingTables) {
    // Four data rows give two contacts. Lonely Co has neither name, email nor phone and counts as
    // skipped; the last row is blank throughout and is not counted at all, so skippedRows is 1.
    auto c = G::convert(AttachmentTable{{{"Name", "Email", "Phone", "Company", "Birthday", "Colour"},
                                         {"Ann Marie Smith", "ann@example.com", "0812; 0813", "Acme", "1990-05-17T00:00:00", "red"},
                                         {"Cher", "", "", "", "17/05/1990", ""},
                                         {"", "", "", "Lonely Co", "", ""},
                                         {" ", "", "", "", "", ""}}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->files, (std::vector<std::string>{DelimitedText::csv(
                            {{"First Name", "Last Name", "Organization Name", "Birthday", "Notes", "E-mail 1 - Value", "Phone 1 - Value"},
                             {"Ann Marie", "Smith", "Acme", "1990-05-17", "Colour: red", "ann@example.com", "0812 ::: 0813"},
                             {"Cher", "", "", "17/05/1990", "", "", ""}})}));
    EXPECT_EQ(c->skippedRows, 1);
    EXPECT_EQ(c->summary(),
              "2 contacts in Google Contacts CSV. Columns: Name \u2192 First Name + Last Name, Email \u2192 E-mail 1 - Value, Phone \u2192 "
              "Phone 1 - Value, Company \u2192 Organization Name, Birthday \u2192 Birthday. Into Notes: Colour. Left out 1 rows with no name, "
              "email or phone.");

    // A full name column pushes First Name into the notes. Work Email and the three Email columns
    // make four email columns, and Email is expected among the headers that end up in the notes.
    auto labels = G::convert(AttachmentTable{{{"Name", "First Name", "Work Email", "Home Phone", "Mobile", "E1", "Email", "Email", "Email"},
                                              {"Full", "", "w@x", "1", "2", "", "a", "b", "c"}}});
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->intoNotes, (std::vector<std::string>{"First Name", "E1", "Email"}));
    EXPECT_NE(labels->files[0].find("Work,w@x"), std::string::npos);
    EXPECT_NE(labels->files[0].find("Home,1,Mobile,2"), std::string::npos);

    // Numbering starts at p0, so p3000 is contact 3001, the first past the limit of 3000. The
    // second file repeats the header row to be importable by itself.
    AttachmentTable many{{{"Email"}}};
    for (int i = 0; i < 3001; ++i) many.rows.push_back({"p" + std::to_string(i) + "@x"});
    auto split = G::convert(many);
    ASSERT_EQ(split->files.size(), 2u);
    EXPECT_EQ(split->files[1], "E-mail 1 - Value\r\np3000@x\r\n");
    EXPECT_TRUE(split->summary().ends_with(" Split into 2 files of up to 3000 (Google's limit per import)."));
    EXPECT_EQ(G::convert(AttachmentTable{{{"City", "Notes"}}}).error().message,
              "No column looks like a name, an email or a phone number. Columns: City, Notes.");
    EXPECT_EQ(G::convert(AttachmentTable{}).error().message, "No column looks like a name, an email or a phone number. Columns: .");
}
