/*
 * Gives export formats and artifact actions their names, file endings and symbols, and finds which
 * lines of a text changed between two versions. The lookups are plain tables, with the FromRaw
 * functions reversing rawValue. Change finding trims what both texts share at the start and end,
 * then compares the middle through a table of longest common runs of lines, and reports positions
 * in the new text.
 */
#include "MorvaneCore/Artifacts/MobileArtifacts.h"

#include <algorithm>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

using namespace Text;

std::string_view rawValue(ArtifactExport e) {
    switch (e) {
    case ArtifactExport::pdf: return "pdf";
    case ArtifactExport::word: return "word";
    case ArtifactExport::markdown: return "markdown";
    case ArtifactExport::csv: return "csv";
    case ArtifactExport::excel: return "excel";
    case ArtifactExport::powerpoint: return "powerpoint";
    case ArtifactExport::html: return "html";
    }
    return "";
}

// Matching is exact and case-sensitive; an unknown word gives an empty result.
std::optional<ArtifactExport> artifactExportFromRaw(std::string_view raw) {
    for (auto e : ArtifactExports::allCases)
        if (rawValue(e) == raw) return e;
    return std::nullopt;
}

std::string_view title(ArtifactExport e) {
    switch (e) {
    case ArtifactExport::pdf: return "PDF";
    case ArtifactExport::word: return "Word";
    case ArtifactExport::markdown: return "Markdown";
    case ArtifactExport::csv: return "CSV";
    case ArtifactExport::excel: return "Excel";
    case ArtifactExport::powerpoint: return "PowerPoint";
    case ArtifactExport::html: return "HTML";
    }
    return "";
}

std::string_view fileExtension(ArtifactExport e) {
    switch (e) {
    case ArtifactExport::pdf: return "pdf";
    case ArtifactExport::word: return "docx";
    case ArtifactExport::markdown: return "md";
    case ArtifactExport::csv: return "csv";
    case ArtifactExport::excel: return "xlsx";
    case ArtifactExport::powerpoint: return "pptx";
    case ArtifactExport::html: return "html";
    }
    return "";
}

// Replaces an artifact's ending but keeps any other name whole: "Plan.deck.md" becomes "Plan.pdf",
// "Report.md" as Word becomes "Report.docx", and "v1.2 notes" becomes "v1.2 notes.pdf".
std::string fileName(ArtifactExport e, std::string_view name) {
    std::string base;
    if (asciiLowercased(name).ends_with(ArtifactKinds::deckSuffix)) {
        base = std::string(name.substr(0, name.size() - ArtifactKinds::deckSuffix.size()));
    } else if (!ArtifactKinds::of(name)) {
        base = std::string(name);
    } else {
        // of() found a kind, so the name has a dot and rfind can't fail.
        auto dot = name.rfind('.');
        base = std::string(name.substr(0, dot));
    }
    return base + "." + std::string(fileExtension(e));
}

std::string_view rawValue(ArtifactAction a) { return a == ArtifactAction::present ? "present" : "source"; }
std::optional<ArtifactAction> artifactActionFromRaw(std::string_view raw) {
    if (raw == "present") return ArtifactAction::present;
    if (raw == "source") return ArtifactAction::source;
    return std::nullopt;
}
std::string_view title(ArtifactAction a) { return a == ArtifactAction::present ? "Present" : "Source"; }
std::string_view symbol(ArtifactAction a) {
    return a == ArtifactAction::present ? "play.fill" : "chevron.left.forwardslash.chevron.right";
}

namespace {

// Returns at least one line, even for an empty text, and a final newline adds an empty last line.
// The views point into `text`, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find('\n', start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

// Ranges count from 0 and leave out their end. From lines a, b, c to a, x, c, d the shared start
// is 1 line; c is then kept, so the result is [1, 2) for x and [3, 4) for d.
std::vector<ArtifactChange::Range> ArtifactChange::changedLines(std::string_view oldText, std::string_view newText) {
    auto a = splitLines(oldText), b = splitLines(newText);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t oldEnd = a.size(), newEnd = b.size();
    // Stopping at head keeps the shared end from overlapping the shared start when lines repeat:
    // going from two equal lines to three marks just [2, 3).
    while (oldEnd > head && newEnd > head && a[oldEnd - 1] == b[newEnd - 1]) {
        --oldEnd;
        --newEnd;
    }
    std::size_t c = oldEnd - head, n = newEnd - head;
    // Lines that were only removed leave nothing to mark in the new text.
    if (n == 0) return {};
    // A pure insertion needs no comparison, and a middle over the limit is marked as one block so
    // the table's size stays bounded.
    if (c == 0 || c > diffLimit || n > diffLimit) return {{std::int64_t(head), std::int64_t(newEnd)}};

    // Values never exceed diffLimit, so 16 bits hold every cell: at most 32 MB.
    const std::size_t width = n + 1;
    // Each cell holds how many lines the two remaining tails can share. The extra row and column
    // of zeros stand for an empty tail, and filling runs backwards because a cell needs those
    // below and to its right.
    std::vector<std::uint16_t> table((c + 1) * width, 0);
    auto at = [&](std::size_t g, std::size_t m) -> std::uint16_t& { return table[g * width + m]; };
    for (std::size_t g = c; g-- > 0;)
        for (std::size_t m = n; m-- > 0;)
            at(g, m) = a[head + g] == b[head + m] ? std::uint16_t(at(g + 1, m + 1) + 1) : std::max(at(g + 1, m), at(g, m + 1));

    std::vector<bool> kept(n, false);
    // Walks forward along a best match, stepping on the side that keeps more shared lines ahead;
    // on a tie the old text advances.
    for (std::size_t j = 0, k = 0; j < c && k < n;) {
        if (a[head + j] == b[head + k]) {
            kept[k] = true;
            ++j;
            ++k;
        } else if (at(j + 1, k) < at(j, k + 1)) {
            ++k;
        } else {
            ++j;
        }
    }
    std::vector<Range> ranges;
    for (std::size_t k = 0; k < n;) {
        if (kept[k]) {
            ++k;
            continue;
        }
        std::size_t start = k;
        while (k < n && !kept[k]) ++k;
        // Neighbouring new lines merge into one range, and head is added back because `kept`
        // starts after the shared lines.
        ranges.emplace_back(std::int64_t(start + head), std::int64_t(k + head));
    }
    return ranges;
}

}  // namespace morvane
