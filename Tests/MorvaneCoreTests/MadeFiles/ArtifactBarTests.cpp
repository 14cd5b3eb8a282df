/*
 * Pins the rules behind the bar shown over a made file: how source pages are counted, which
 * versions can be listed, restored or undone, what a question about a selected part says, and what
 * the share menu offers. The helpers build files in memory with versions listed newest first, the
 * order the version tests depend on. The functions under test take their values as arguments and
 * return plain results, so no test needs setup from another. Exact strings matter here, since a
 * file name is read back out of a message built earlier.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/MadeFiles/MobileArtifactBar.h"

namespace morvane {
namespace {

// The creation time follows the number, so version 3 is dated 300 seconds in and a higher number
// is also the later version.
MadeFileVersion version(std::int64_t number, MadeFileState state, std::int64_t size = 10,
                        std::optional<MadeFileAuthor> author = std::nullopt, std::optional<std::string> note = std::nullopt) {
    MadeFileVersion v;
    v.number = number;
    v.state = state;
    v.size = size;
    v.author = author;
    v.note = note;
    v.createdAt = Date{} + std::chrono::seconds(number * 100);
    return v;
}

MadeFile fileOf(std::vector<MadeFileVersion> versions) {
    MadeFile f;
    f.id = UUID::random();
    f.name = "Budget.csv";
    f.versions = std::move(versions);
    return f;
}

TEST(ArtifactBarPages, CountsDistinctPages) {
    EXPECT_EQ(ArtifactBar::pageCount({}), 0);
    // Scheme, port, letter case of the host, a leading www, trailing slashes, outer spaces and the
    // fragment make no difference, so these four spellings are one page.
    EXPECT_EQ(ArtifactBar::pageCount({"http://Example.com/a/", " https://www.example.com/a// ", "https://example.com/a#x",
                                      "HTTPS://EXAMPLE.COM:8080/a"}),
              1);
    // The query and the letter case of the path do count, and even a bare question mark makes a
    // different page.
    EXPECT_EQ(ArtifactBar::pageCount({"https://example.com/a", "https://example.com/a?", "https://example.com/a?q=1",
                                      "https://example.com/A"}),
              4);
    // An address counts when it is http or https and has a host; anything else adds nothing to the
    // number.
    EXPECT_EQ(ArtifactBar::pageCount({"ftp://example.com/a", "example.com/a", "https:///nohost", "not a url", "file:///tmp/x"}), 0);
    // Zero and negative counts drop the page part altogether instead of printing a number.
    EXPECT_EQ(ArtifactBar::origin(-1), "Made by Morvane");
    EXPECT_EQ(ArtifactBar::origin(0), "Made by Morvane");
    EXPECT_EQ(ArtifactBar::origin(1), "Made by Morvane \u00B7 from 1 page");
    EXPECT_EQ(ArtifactBar::origin(2), "Made by Morvane \u00B7 from 2 pages");
}

TEST(ArtifactBarVersions, ListsOnlyUsableVersionsAndGuardsRestores) {
    auto file = fileOf({version(4, MadeFileState::writing, 0), version(3, MadeFileState::done),
                        version(2, MadeFileState::stopped, 0), version(1, MadeFileState::done)});
    // Version 4 is still being written and version 2 was stopped, so neither is listed, and the
    // current version is 3 although 4 has the higher number.
    auto rows = ArtifactBar::versions(file, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 3);
    EXPECT_TRUE(rows[0].isShown);
    EXPECT_TRUE(rows[0].isCurrent);
    EXPECT_EQ(rows[1].number, 1);
    EXPECT_FALSE(rows[1].isCurrent);
    // The step back passes over the stopped version 2 and lands on 1.
    EXPECT_EQ(ArtifactBar::previous(3, file), 1);
    EXPECT_EQ(ArtifactBar::previous(1, file), std::nullopt);
    // Version 1 is done and older than the current one, yet it can't be restored in this file,
    // where version 4 is still being written.
    EXPECT_FALSE(ArtifactBar::canGoBack(1, file));

    auto done = fileOf({version(3, MadeFileState::done), version(2, MadeFileState::done)});
    // Going back to the current version is refused, and so is a number the file doesn't have, such
    // as 7.
    EXPECT_FALSE(ArtifactBar::canGoBack(3, done));
    EXPECT_TRUE(ArtifactBar::canGoBack(2, done));
    EXPECT_FALSE(ArtifactBar::canGoBack(7, done));
}

TEST(ArtifactBarVersions, TitlesAndDetails) {
    // On the user's own version a note shows if it tells of a restore; other notes, like "tidied",
    // give way to the fixed text. The agent's note is trimmed and shown, and a blank note with no
    // author falls back to the version number.
    EXPECT_EQ(ArtifactBar::title(version(6, MadeFileState::done, 1, MadeFileAuthor::you, "Back to version 2")), "Back to version 2");
    EXPECT_EQ(ArtifactBar::title(version(6, MadeFileState::done, 1, MadeFileAuthor::you, "tidied")), "You edited it");
    EXPECT_EQ(ArtifactBar::title(version(6, MadeFileState::done, 1, MadeFileAuthor::you)), "You edited it");
    EXPECT_EQ(ArtifactBar::title(version(6, MadeFileState::done, 1, std::nullopt, "  ")), "Version 6");
    EXPECT_EQ(ArtifactBar::title(version(6, MadeFileState::done, 1, MadeFileAuthor::agent, " Added totals\n")), "Added totals");

    ArtifactVersionRow row{3, "t", true, Date{} + std::chrono::seconds(1000), false, false};
    auto time = [](Date) { return std::string("10:04"); };
    // Less than a minute either way reads as now: 1059 and 941 are both 59 seconds from 1000. The
    // test at 941 covers a clock that runs behind the version's date. At 60 seconds the passed
    // formatter takes over.
    EXPECT_EQ(row.detail(Date{} + std::chrono::seconds(1059), time), "v3 \u00B7 You \u00B7 now");
    EXPECT_EQ(row.detail(Date{} + std::chrono::seconds(941), time), "v3 \u00B7 You \u00B7 now");
    EXPECT_EQ(row.detail(Date{} + std::chrono::seconds(1060), time), "v3 \u00B7 You \u00B7 10:04");
}

TEST(ArtifactBarUndo, OnlyTheNewestFinishedAgentVersionWithOneBefore) {
    ArtifactChange to5{UUID::random(), 4, 5, {}, std::nullopt};
    ArtifactChange to4{UUID::random(), 3, 4, {}, std::nullopt};
    auto single = fileOf({version(5, MadeFileState::done)});
    // Undoing the change from 4 to 5 needs a version before it, and this file has none.
    EXPECT_FALSE(ArtifactBar::changeIsUndoable(to5, single));
    auto two = fileOf({version(5, MadeFileState::done, 10, MadeFileAuthor::agent), version(4, MadeFileState::done)});
    EXPECT_TRUE(ArtifactBar::changeIsUndoable(to5, two));
    EXPECT_FALSE(ArtifactBar::changeIsUndoable(to4, two));
    // The newest version goes to the front to keep the list's order. With the user's version 6 on
    // top, undoing 5 would no longer be undoing the latest change, so it is refused.
    two.versions.insert(two.versions.begin(), version(6, MadeFileState::done, 10, MadeFileAuthor::you));
    EXPECT_FALSE(ArtifactBar::changeIsUndoable(to5, two));
    auto writing = fileOf({version(5, MadeFileState::writing), version(4, MadeFileState::done)});
    EXPECT_FALSE(ArtifactBar::changeIsUndoable(to5, writing));
    EXPECT_FALSE(ArtifactBar::changeIsUndoable(to5, fileOf({})));
}

TEST(ArtifactAsk, ChipsMessagesAndTheFileAskedAbout) {
    // The empty line adds nothing, and the space before "second" stays next to the one that joins
    // the lines, which gives two spaces.
    EXPECT_EQ(ArtifactAsk::chip("first line\n\n second\u2028"), "first line  second");
    EXPECT_EQ(ArtifactAsk::chip(std::string(40, 'x')), std::string(40, 'x'));
    // The limit is 40 characters with the ellipsis included, so 41 are cut to 39 plus the
    // ellipsis.
    EXPECT_EQ(ArtifactAsk::chip(std::string(41, 'x')), std::string(39, 'x') + "\u2026");
    // 43 characters are cut to 39, which ends in two spaces; these are trimmed before the
    // ellipsis, leaving 37.
    EXPECT_EQ(ArtifactAsk::chip(std::string(37, 'x') + "  yyyy"), std::string(37, 'x') + "\u2026");

    ArtifactSelection selection{ArtifactCellsPart{{0, 1}, {1, 1}}, "B2 to B3", "b\n1\n2\n"};
    // The selected text keeps its own final newline and the message adds another, hence the empty
    // line before the closing marks. The request itself is trimmed.
    EXPECT_EQ(ArtifactAsk::message("Budget.csv", selection, "  make them euros \n", true),
              "About a part of Budget.csv (B2 to B3): make them euros\n"
              "\n"
              "The part, as it is in the file:\n"
              "<<<\n"
              "b\n1\n2\n\n"
              ">>>\n"
              "\n"
              "The user has edited Budget.csv since you wrote it: read it first with read_attachment, so their words are kept.\n"
              "Give the new version a short note on what changed.\n"
              "Change only that part of Budget.csv, with write_file under the same name, and keep everything else word for word.");
    auto plain = ArtifactAsk::message("Budget.csv", selection, "x", false);
    EXPECT_EQ(plain.find("The user has edited"), std::string::npos);
    // The name is read back from the message text, and the match runs to the very end: one extra
    // newline already gives nothing, as does an instruction with an empty name.
    EXPECT_EQ(ArtifactAsk::file(plain), "Budget.csv");
    EXPECT_EQ(ArtifactAsk::file(plain + "\n"), std::nullopt);
    EXPECT_EQ(ArtifactAsk::file(ArtifactAsk::instruction("")), std::nullopt);
    EXPECT_EQ(ArtifactAsk::bubble(selection, " euros "), "\u201CB2 to B3\u201D: euros");
}

TEST(ArtifactShareMenu, MakeFromAndExportRows) {
    using E = ArtifactExport;
    using Row = ArtifactShareMenu::ExportRow;
    EXPECT_TRUE(ArtifactShareMenu::makeFrom(ArtifactKind::page).empty());
    EXPECT_EQ(ArtifactShareMenu::makeFrom(ArtifactKind::doc), (std::vector{ArtifactKind::deck, ArtifactKind::page}));
    EXPECT_EQ(ArtifactShareMenu::makeLabel(ArtifactKind::deck, ArtifactKind::doc), "A deck of this doc");
    EXPECT_EQ(ArtifactShareMenu::makeMessage(ArtifactKind::deck, "Plan.md"), "Make a deck of Plan.md, as a new file. Keep Plan.md as it is.");
    // With the flag off, csv is the one export here that stays available; the others are still
    // listed, but marked as unavailable. With it on, each row of each kind is available.
    EXPECT_EQ(ArtifactShareMenu::exports(ArtifactKind::deck, false), (std::vector<Row>{{E::pdf, false}, {E::powerpoint, false}}));
    EXPECT_EQ(ArtifactShareMenu::exports(ArtifactKind::sheet, false), (std::vector<Row>{{E::csv, true}, {E::excel, false}}));
    for (auto kind : ArtifactKinds::allCases)
        for (auto row : ArtifactShareMenu::exports(kind, true)) EXPECT_TRUE(row.available);
}

}  // namespace
}  // namespace morvane
