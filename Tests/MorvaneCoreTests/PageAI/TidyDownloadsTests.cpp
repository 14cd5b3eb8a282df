/*
 * Checks how a downloaded file gets a tidier name: a request is built from the file name and the
 * tab it came from, the model's reply is cleaned into a usable name, and the file is renamed
 * without replacing another. Cleaning can refuse a reply, in which case there is no new name.
 * Finding a free name takes a callback, so it is tested without a disk, while the rename itself
 * runs in a scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/PageAI/TidyDownloads.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace morvane::TidyDownloads;

TEST(TidyDownloads, InstructionsAndPrompt) {
    const std::string& text = instructions();
    // Adding 1 steps past the line feed to the start of the first example. If the text were not
    // found, the sum would wrap to 0 and the next check would fail.
    std::size_t headEnd = text.find("\n- 'Zod-1.6.0") + 1;
    EXPECT_EQ(headEnd, 517u);
    EXPECT_EQ(std::count(text.begin() + static_cast<std::ptrdiff_t>(headEnd), text.end(), '\n'), 8);
    // The space before PM is U+202F, a narrow no-break space; an ordinary space in its place would
    // not match.
    EXPECT_NE(text.find("- 'Screenshot 2023-09-26 at 11.12.18\u202FPM', 'DM with Jorim - Twitter', 'twitter.com' -> 'Sept 26 Screenshot from Jorim.png' (keep useful info, trim date, add source from title)"), std::string::npos);
    EXPECT_TRUE(text.ends_with("-> 'Image from Jorim via Slack.png' (add info from title)"));

    TabData tab("https://files.example/report?id=1", "");
    TabData opener("https://opener.example/", "Quarterly \n\x01 numbers");
    // The tab has no title, so the opener's is used, but the address still comes from the tab
    // itself, as the domain below shows.
    Source source = Source::from(tab, &opener);
    EXPECT_EQ(source.title, "Quarterly numbers");
    // The tab in the file name turns into a space in the prompt, the source's domain wins over the
    // download's, and an empty language becomes English.
    Request request = Request::make("report\t(1).pdf", source, "https://cdn.example/x", "");
    EXPECT_EQ(request.sourceDomain, "files.example");
    EXPECT_EQ(request.responseLanguage, "English");
    EXPECT_EQ(prompt(request), "Original filename: 'report (1).pdf'\nSource tab title: 'Quarterly numbers'\nSource domain: 'files.example'");
    EXPECT_TRUE(instructionsFor(request).ends_with("\nWrite responses (but not JSON keys) in English"));

    // With no source domain, the host of the download address is used in lower case. An address
    // without a host, such as a data URL, is used whole.
    EXPECT_EQ(Request::make("f", Source{"t", ""}, "HTTPS://CDN.Example/x", "de").sourceDomain, "cdn.example");
    EXPECT_EQ(Request::make("f", std::nullopt, "data:text/plain,hi", "de").sourceDomain, "data:text/plain,hi");
    EXPECT_EQ(Source::from(TabData("u", std::string(300, 't')), nullptr).title.size(), 256u);
    std::string wide;
    // Each euro sign takes three bytes, so the 256 characters kept are 768 bytes; a limit in bytes
    // would cut far earlier.
    for (int i = 0; i < 300; ++i) wide += "\u20AC";
    EXPECT_EQ(Text::graphemeCount(Source::from(TabData("u", wide), nullptr).title), 256u);
}

TEST(TidyDownloads, CleanKeepsTheOriginalExtensionAndRefusesUnsafeNames) {
    struct Case {
        std::string reply, original;
        std::optional<std::string> expected;
    };
    // The original's extension is put back exactly, .PDF included, and when the original has none,
    // the reply's ending stays, as in Release 2.5. Slashes and colons become hyphens, but a reply
    // that starts with ../ is refused. A name equal to the original gives nothing, even if its
    // accent is composed differently. The limit of 80 characters includes the extension: 76 + 4
    // passes, 77 + 4 does not.
    for (const auto& c : std::vector<Case>{
             {"\u201CBrooklyn Bridge Sept 2022.jpg\u201D", "Brooklyn_Bridge_September_2022_008.jpg", "Brooklyn Bridge Sept 2022.jpg"},
             {"Line LA Folio, Aug 14.pdf", "folio_option3_6691488.PDF", "Line LA Folio, Aug 14.PDF"},
             {"Release 2.5", "download", "Release 2.5"},
             {"Notes.", "n.txt", "Notes.txt"},
             {".png", "a.png", std::nullopt},
             {"\n\n  'Second line'\nthird", "x.md", "Second line.md"},
             {"Meeting 10:30/notes", "m.txt", "Meeting 10-30-notes.txt"},
             {"../../etc/passwd", "p.txt", std::nullopt},
             {"a/b: c", "p.txt", "a-b- c.txt"},
             {"same", "same", std::nullopt},
             {"Cafe\u0301", "Café", std::nullopt},
             {"Bad\x01name\x7f", "b.bin", "Badname.bin"},
             {std::string("\0", 1), "b.bin", std::nullopt},
             {std::string(76, 'a'), "x.pdf", std::string(76, 'a') + ".pdf"},
             {std::string(77, 'a'), "x.pdf", std::nullopt},
             {"  \"\u2018 \u2019\"  ", "x.pdf", std::nullopt},
         }) {
        EXPECT_EQ(clean(c.reply, c.original), c.expected) << c.reply;
    }
    // With .png this is 74 characters, within the character limit, so the refusal comes from its
    // size in bytes.
    std::string tall;
    for (int i = 0; i < 70; ++i) tall += "\U0001F44D\U0001F3FD";  // 70 characters, 560 bytes
    EXPECT_EQ(clean(tall, "x.png"), std::nullopt);
}

TEST(TidyDownloads, UniqueNamesAndRenamesNeverOverwrite) {
    std::set<std::string> taken{"report.pdf", "report (1).pdf", "README"};
    auto existing = [&](std::string_view name) { return taken.contains(std::string(name)); };
    // The number goes before the extension and counts up from 1 until a name is free; (1) is
    // taken, so (2) is used.
    EXPECT_EQ(unique("report.pdf", existing), "report (2).pdf");
    EXPECT_EQ(unique("README", existing), "README (1)");
    EXPECT_EQ(unique("free.txt", existing), "free.txt");
    // When no name is ever free, the search gives up instead of running forever.
    EXPECT_EQ(unique("x", [](std::string_view) { return true; }), std::nullopt);

    test::ScratchFolder scratch("tidy-downloads");
    const auto& folder = scratch.folder;
    ASSERT_TRUE(writeFileAtomically(folder / "a.bin", "new"));
    ASSERT_TRUE(writeFileAtomically(folder / "Report.bin", "kept"));
    // The returned path is where the file really ended up. It can differ from the name asked for,
    // so a caller must go on with this one.
    auto moved = renameFile(folder / "a.bin", "Report.bin");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->filename(), "Report (1).bin");
    EXPECT_EQ(readFile(folder / "Report.bin").value_or(""), "kept");
    EXPECT_EQ(readFile(*moved).value_or(""), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / "a.bin"));
    EXPECT_EQ(renameFile(folder / "missing.bin", "Other.bin"), std::nullopt);
}
