/*
 * Checks which lines of an artifact's new text are marked as changed, how a change is tested
 * against a line or range, and how exports are named. Ranges count lines of the new text from zero
 * and leave out their end, and the same convention carries over into the touch test. The larger
 * texts are generated to sit at and just past the size where line-by-line matching stops.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Artifacts/MobileArtifacts.h"

namespace morvane {
namespace {

using Ranges = std::vector<ArtifactChange::Range>;

// Adds no newline at the end, because a final newline would count as one more, empty line.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

TEST(ArtifactChangeLines, MarksAddedAndChangedLinesOfTheNewText) {
    // Removed lines leave no mark, since only the new text is described. Lines are split at \n
    // alone, so "a\r" differs from "a" and is marked.
    struct Case { std::string old, fresh; Ranges expected; };
    for (const auto& c : std::vector<Case>{
             {"a\nb\nc", "a\nB\nc", {{1, 2}}},
             {"a\nb\nc", "a\nb\nc\nd", {{3, 4}}},
             {"a\nb\nc\nd", "a\nb\nc", {}},
             {"a\nb\nc", "a\nx\nb\ny\nc", {{1, 2}, {3, 4}}},
             {"", "x", {{0, 1}}},
             {"same\ntext", "same\ntext", {}},
             {"a\nb", "a\nb\n", {{2, 3}}},
             {"a\nx\ny\nb", "a\ny\nz\nb", {{2, 3}}},
             {"a\r\nb", "a\nb", {{0, 1}}},
         })
        EXPECT_EQ(ArtifactChange::changedLines(c.old, c.fresh), c.expected) << c.old << " -> " << c.fresh;
}

TEST(ArtifactChangeLines, MarksWholeMiddlesPastTheLimit) {
    std::vector<std::string> old{"head"}, fresh{"head", "new"};
    // With head and tail shared, the old middle has 4,001 lines and the new one a single line at
    // index 1, hence {1, 2}.
    for (int i = 0; i < 4001; ++i) old.push_back("o" + std::to_string(i));
    old.push_back("tail");
    fresh.push_back("tail");
    EXPECT_EQ(ArtifactChange::changedLines(joined(old), joined(fresh)), (Ranges{{1, 2}}));
}

TEST(ArtifactChangeLines, MatchesTwoFullMiddlesLineByLine) {
    // Two 4,000-line middles (first and last lines differ) that share every third line: the
    // table is built at its largest.
    std::vector<std::string> old, fresh;
    Ranges expected;
    for (std::int64_t i = 0; i < 4000; ++i) {
        bool same = i % 3 == 1;
        old.push_back(same ? "same" + std::to_string(i) : "old" + std::to_string(i));
        fresh.push_back(same ? "same" + std::to_string(i) : "new" + std::to_string(i));
        if (same) continue;
        // Neighbouring changed lines must form one range: 0 gives {0, 1}, 1 is shared, 2 opens {2,
        // 3} and 3 widens it to {2, 4}.
        if (!expected.empty() && expected.back().second == i) ++expected.back().second;
        else expected.emplace_back(i, i + 1);
    }
    EXPECT_EQ(ArtifactChange::changedLines(joined(old), joined(fresh)), expected);
}

TEST(ArtifactChange, TouchesOnlyInsideHalfOpenRanges) {
    ArtifactChange change{UUID::random(), 1, 2, {{3, 5}}, std::nullopt};
    EXPECT_TRUE(change.touches(std::int64_t(3)));
    EXPECT_FALSE(change.touches(std::int64_t(5)));
    // An empty range contains no line, so it touches nothing even at a changed position.
    EXPECT_FALSE(change.touches(ArtifactChange::Range{3, 3}));
    EXPECT_TRUE(change.touches(ArtifactChange::Range{4, 9}));
}

// Known endings are replaced whatever their case, .deck.md as a whole, while .txt stays and gets
// the new ending after it.
TEST(ArtifactExport, NamesExportsAfterTheArtifact) {
    EXPECT_EQ(fileName(ArtifactExport::excel, "Budget.csv"), "Budget.xlsx");
    EXPECT_EQ(fileName(ArtifactExport::pdf, "Pitch.Deck.md"), "Pitch.pdf");
    EXPECT_EQ(fileName(ArtifactExport::pdf, "notes.txt"), "notes.txt.pdf");
    EXPECT_EQ(fileName(ArtifactExport::powerpoint, "REPORT.DECK.MD"), "REPORT.pptx");
    EXPECT_EQ(fileName(ArtifactExport::pdf, "page.htm"), "page.pdf");
    EXPECT_EQ(fileName(ArtifactExport::html, "archive"), "archive.html");
    EXPECT_EQ(fileName(ArtifactExport::csv, "Sheet.csv"), "Sheet.csv");
    EXPECT_EQ(artifactExportFromRaw("pptx"), std::nullopt);
    EXPECT_EQ(artifactExportFromRaw("powerpoint"), ArtifactExport::powerpoint);
}

}  // namespace
}  // namespace morvane
