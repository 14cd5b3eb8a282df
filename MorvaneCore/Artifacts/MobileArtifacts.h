#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Where an artifact can be exported, in menu order.
enum class ArtifactExport { pdf, word, markdown, csv, excel, powerpoint, html };
// The extra action an artifact's bar offers.
enum class ArtifactAction { present, source };

namespace ArtifactExports {
inline constexpr ArtifactExport allCases[] = {ArtifactExport::pdf,   ArtifactExport::word,       ArtifactExport::markdown,
                                              ArtifactExport::csv,   ArtifactExport::excel,      ArtifactExport::powerpoint,
                                              ArtifactExport::html};
}
std::string_view rawValue(ArtifactExport e);
std::optional<ArtifactExport> artifactExportFromRaw(std::string_view raw);
std::string_view title(ArtifactExport e);
std::string_view fileExtension(ArtifactExport e);
// "Budget.csv" to Excel is "Budget.xlsx"; "Pitch.Deck.md" to PDF "Pitch.pdf"; "notes.txt" "notes.txt.pdf".
std::string fileName(ArtifactExport e, std::string_view name);

std::string_view rawValue(ArtifactAction a);
std::optional<ArtifactAction> artifactActionFromRaw(std::string_view raw);
std::string_view title(ArtifactAction a);
std::string_view symbol(ArtifactAction a);

// Where a picked part lies: a run of text (UTF-16 code units), a block of cells (closed
// ranges of data rows and columns), a slide or one box on it, or a page element. Kept outside
// the selection so each is complete where the variant needs it.
struct ArtifactTextPart {
    std::int64_t location = 0, length = 0;
    bool operator==(const ArtifactTextPart&) const = default;
};
struct ArtifactCellsPart {
    std::pair<std::int64_t, std::int64_t> rows, columns;
    bool operator==(const ArtifactCellsPart&) const = default;
};
struct ArtifactSlidePart {
    std::int64_t index = 0;
    std::optional<std::string> box;
    bool operator==(const ArtifactSlidePart&) const = default;
};
struct ArtifactElementPart {
    std::string selector;
    bool operator==(const ArtifactElementPart&) const = default;
};

// The part of an artifact the user picked, which an ask to the agent is about.
struct ArtifactSelection {
    using Text = ArtifactTextPart;
    using Cells = ArtifactCellsPart;
    using Slide = ArtifactSlidePart;
    using Element = ArtifactElementPart;
    using Part = std::variant<Text, Cells, Slide, Element>;

    Part part;
    std::string label;
    std::string excerpt;
    bool operator==(const ArtifactSelection&) const = default;
};

// The agent's last change to an open artifact: the changed lines of the new text.
struct ArtifactChange {
    using Range = std::pair<std::int64_t, std::int64_t>;  // half-open, 0-based lines

    UUID fileID;
    std::int64_t from = 0, to = 0;
    std::vector<Range> lines;  // ascending, disjoint
    std::optional<std::string> summary;

    bool touches(std::int64_t line) const {
        for (auto [lo, hi] : lines)
            if (lo <= line && line < hi) return true;
        return false;
    }
    bool touches(Range range) const {
        if (range.first >= range.second) return false;
        for (auto [lo, hi] : lines)
            if (lo < hi && lo < range.second && range.first < hi) return true;
        return false;
    }
    bool operator==(const ArtifactChange&) const = default;

    // Middles longer than this are marked whole rather than matched line by line.
    static constexpr std::size_t diffLimit = 4000;
    // The lines of `newText` the change added or changed; lines only removed leave no mark.
    static std::vector<Range> changedLines(std::string_view oldText, std::string_view newText);
};

}  // namespace morvane
