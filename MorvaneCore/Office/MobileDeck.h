#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Artifacts/MobileArtifacts.h"

namespace morvane {

class Regex;



enum class DeckLayout { title, points, picture, quote, number, section };

namespace DeckLayouts {
const std::vector<DeckLayout>& allCases();
std::string_view rawValue(DeckLayout);
std::string_view label(DeckLayout);
// The lines of a new slide of this layout.
std::vector<std::string> templateLines(DeckLayout);
// Exactly one of the six lower-case names.
std::optional<DeckLayout> fromRawValue(std::string_view name);
}  // namespace DeckLayouts

// One recognised piece of a slide's lines.
struct DeckPart {
    enum class Kind { layout, title, picture, kicker, paragraph, point, quote, quoteBy, notes };
    Kind kind = Kind::paragraph;
    int level = 0;         // title
    std::string alt;       // picture
    std::string name;      // layout (its name) or picture (its reference)
    std::pair<std::size_t, std::size_t> lines;  // half-open line indexes within the slide
    std::string text;
    bool operator==(const DeckPart&) const = default;
};

// An editable box of a slide.
struct DeckBox {
    enum class Kind { point, kicker, title, subtitle, notes, quote, quoteBy };
    Kind kind = Kind::title;
    std::int64_t index = 0;  // point
    std::string name() const;  // "point 1", "kicker", …, "who" for the attribution
    bool operator==(const DeckBox&) const = default;
};

// One slide: its raw lines and the separator line that opened it. Everything else is read
// from the lines on demand, so what the user typed is never reformatted.
struct DeckSlide {
    std::optional<std::string> separator;
    std::vector<std::string> lines;

    static std::vector<DeckPart> scan(const std::vector<std::string>& lines);
    std::vector<DeckPart> parts() const { return scan(lines); }
    std::optional<std::string> statedLayout() const;
    DeckLayout layout() const;
    std::optional<std::string> kicker() const;
    std::optional<std::string> title() const;
    std::optional<std::string> quote() const;
    std::optional<std::string> quoteBy() const;
    std::optional<std::string> notes() const;
    std::vector<std::string> paragraphs() const;
    std::vector<std::string> points() const;
    std::optional<std::string> subtitle() const;
    std::optional<std::pair<std::string, std::string>> picture() const;  // alt, reference
    // The slide's text without the blank lines around it.
    std::string markdown() const;

    static std::optional<std::pair<int, std::string>> heading(std::string_view line);
    static std::optional<std::string> pointMark(std::string_view line);
    static bool isQuoteBy(std::string_view line);
    static std::string quoteByText(std::string_view line);
    static bool isFigure(std::string_view text);
    static std::optional<std::vector<std::string>> match(const Regex& pattern, std::string_view line);
    static const Regex& layoutPattern();
    static const Regex& picturePattern();

    bool operator==(const DeckSlide&) const = default;
};

// A slide deck kept as Markdown text: slides split at lines that read "---".
// Edits change only the lines of the part concerned (and the blank lines around separators),
// so the rest of what the user typed stays byte for byte; out-of-range indexes change nothing.
struct Deck {
    std::vector<DeckSlide> slides;

    static Deck parse(std::string_view text);
    // Byte for byte the text parsed.
    std::string markdown() const;

    std::string text(const DeckBox& box, std::int64_t slide) const;
    // The 0-based file lines the slide takes: its separator line, then its lines.
    std::pair<std::size_t, std::size_t> fileLines(std::int64_t slide) const;
    std::vector<std::int64_t> slidesTouched(const ArtifactChange& change) const;
    std::optional<ArtifactSelection> selection(std::int64_t slide, const std::optional<DeckBox>& box) const;

    void set(const DeckBox& box, std::int64_t slide, std::string_view text);
    void insertPoint(std::int64_t slide, std::int64_t after, std::string_view text);
    void removePoint(std::int64_t slide, std::int64_t at);
    void setLayout(std::int64_t slide, DeckLayout layout);
    std::int64_t addSlide(std::int64_t after, DeckLayout layout);
    std::int64_t duplicateSlide(std::int64_t index);
    void deleteSlide(std::int64_t index);
    void moveSlide(std::int64_t from, std::int64_t to);

    static std::size_t firstContent(const std::vector<std::string>& lines);
    bool operator==(const Deck&) const = default;

private:
    std::int64_t insert(DeckSlide slide, std::int64_t at);
    void tidy(bool endsWithNewline);
    bool endsWithNewline() const;
    bool has(std::int64_t slide) const { return slide >= 0 && slide < std::int64_t(slides.size()); }
};

}  // namespace morvane
