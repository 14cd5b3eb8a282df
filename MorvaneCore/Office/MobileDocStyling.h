#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/Artifacts/MobileArtifacts.h"

namespace morvane {



// How one stretch of a Markdown document shows in an editor. Positions everywhere here are
// UTF-16 code units, the units of text-view ranges.
struct DocStyle {
    enum class Kind { heading, bold, italic, code, link, quote, listItem, listMarker, codeBlock, mark };
    Kind kind = Kind::mark;
    int level = 0;       // heading
    std::string url;     // link
    bool ordered = false;  // listMarker

    static DocStyle heading(int level) { return {Kind::heading, level, {}, false}; }
    static DocStyle link(std::string url) { return {Kind::link, 0, std::move(url), false}; }
    static DocStyle listMarker(bool ordered) { return {Kind::listMarker, 0, {}, ordered}; }
    static DocStyle of(Kind kind) { return {kind, 0, {}, false}; }
    bool operator==(const DocStyle&) const = default;
};

struct DocStyledRange {
    DocStyle style;
    std::int64_t location = 0;
    std::int64_t length = 0;
    std::int64_t end() const { return location + length; }
    bool operator==(const DocStyledRange&) const = default;
};

// A half-open range of UTF-16 code units (or of line numbers).
using DocRange = std::pair<std::int64_t, std::int64_t>;

namespace DocStyling {

inline constexpr int labelWords = 7;

// The whole document's styling: block rules line by line, inline rules within each line.
std::vector<DocStyledRange> ranges(std::string_view text);
// The inline rules alone over the whole text as one stretch.
std::vector<DocStyledRange> inlineRanges(std::string_view text);
std::vector<DocRange> lineRanges(std::string_view text);
std::vector<DocRange> rangesOfLines(const std::vector<DocRange>& lines, std::string_view text);
// The text without its marks; without ranges, those of `ranges(text)`.
std::string plain(std::string_view text, const std::optional<std::vector<DocStyledRange>>& ranges = std::nullopt);
// A short label made of the first words; with `clause`, cut at the first clause mark.
std::string words(std::string_view text, bool clause);
// The selection for a picked range, widened to whole lines, with a label and an excerpt; none
// for an empty, out-of-range or blank pick.
std::optional<ArtifactSelection> selection(std::string_view text, std::int64_t location, std::int64_t length);

// UTF-16 code units of UTF-8 text (ill-formed bytes become U+FFFD) and back (lone
// surrogates become U+FFFD).
std::u16string utf16(std::string_view text);
std::string utf8(std::u16string_view units);

}  // namespace DocStyling

// A document text after a format command, with the selection to show.
struct DocEdit {
    std::string text;
    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const DocEdit&) const = default;
};

// The format commands of a Markdown document editor; each one toggles.
struct DocFormat {
    enum class Kind { bold, italic, heading, list, link };
    Kind kind = Kind::bold;

    static std::optional<DocFormat> fromRawValue(std::string_view raw);
    static const std::vector<DocFormat>& allCases();
    std::string_view rawValue() const;
    // The delimiter written around a selection: "**" for bold, "_" for italic.
    std::optional<std::string_view> marks() const;
    DocEdit apply(std::string_view text, std::int64_t location, std::int64_t length) const;
    bool operator==(const DocFormat&) const = default;
};

}  // namespace morvane
