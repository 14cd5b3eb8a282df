/*
 * Splits a deck's Markdown into slides at "---" lines and works out what each slide holds. Deck
 * and DeckSlide keep the lines as written, so Deck::markdown gives back the text that Deck::parse
 * read. scan sorts a slide's lines into typed parts with line ranges; the accessors pick from the
 * slide's parts, and layout takes the layout the slide states or infers one from them.
 */
#include "MorvaneCore/Office/MobileDeck.h"

#include <unicode/uchar.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace DeckLayouts {

// fromRawValue searches this list, so a layout left out of it could not be named in a slide's
// layout comment.
const std::vector<DeckLayout>& allCases() {
    static const std::vector<DeckLayout> all = {DeckLayout::title, DeckLayout::points, DeckLayout::picture,
                                                DeckLayout::quote, DeckLayout::number, DeckLayout::section};
    return all;
}

std::string_view rawValue(DeckLayout layout) {
    switch (layout) {
    case DeckLayout::title: return "title";
    case DeckLayout::points: return "points";
    case DeckLayout::picture: return "picture";
    case DeckLayout::quote: return "quote";
    case DeckLayout::number: return "number";
    case DeckLayout::section: return "section";
    }
    // Reached by a value that is none of the enumerators; the switch has no default, so a compiler
    // can warn when a new layout lacks a case.
    return "points";
}

std::string_view label(DeckLayout layout) {
    switch (layout) {
    case DeckLayout::title: return "Title";
    case DeckLayout::points: return "Points";
    case DeckLayout::picture: return "Picture";
    case DeckLayout::quote: return "Quote";
    case DeckLayout::number: return "Number";
    case DeckLayout::section: return "Section";
    }
    return "Points";
}

// Each template is read back by layout as the layout it stands for. Title, points, quote and
// number are inferred from their lines. Picture needs the comment because its template has no
// image yet, and section because it is not inferred from content.
std::vector<std::string> templateLines(DeckLayout layout) {
    switch (layout) {
    case DeckLayout::title: return {"# Title", "", "A line under it"};
    case DeckLayout::points: return {"## Title", "", "- A point"};
    case DeckLayout::picture: return {"<!-- layout: picture -->", "## Title", "", "- A point"};
    case DeckLayout::quote: return {"> Words worth repeating", "— Who said them"};
    case DeckLayout::number: return {"# 100", "", "What the number is"};
    case DeckLayout::section: return {"<!-- layout: section -->", "## Part two"};
    }
    return {};
}

std::optional<DeckLayout> fromRawValue(std::string_view name) {
    for (auto layout : allCases())
        if (rawValue(layout) == name) return layout;
    return std::nullopt;
}

}  // namespace DeckLayouts

std::string DeckBox::name() const {
    switch (kind) {
    // index counts from 0 and the name from 1, so index 0 is "point 1".
    case Kind::point: return "point " + std::to_string(index + 1);
    case Kind::kicker: return "kicker";
    case Kind::title: return "title";
    case Kind::subtitle: return "subtitle";
    case Kind::notes: return "notes";
    case Kind::quote: return "quote";
    case Kind::quoteBy: return "who";
    }
    return "title";
}

namespace {

bool blank(std::string_view line) { return Text::trimmingWhitespace(line).empty(); }

std::string_view withoutLeadingSpaces(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    return line.substr(i);
}

// The space is part of each mark, so "--x" and a "---" line do not match.
constexpr std::string_view quoteByMarks[] = {"— ", "-- ", "– "};

}  // namespace

// The comment has to fill the whole line, and the name may hold letters and hyphens. The pattern
// is compiled on first use and then kept.
const Regex& DeckSlide::layoutPattern() {
    static const Regex pattern = *Regex::compile(R"(^\s*<!--\s*layout:\s*([A-Za-z-]+)\s*-->\s*$)");
    return pattern;
}

// Matches an image alone on its line; one inside a sentence stays paragraph text. The alt text
// ends at the first ] and the name at the first ).
const Regex& DeckSlide::picturePattern() {
    static const Regex pattern = *Regex::compile(R"(^\s*!\[([^\]]*)\]\(([^)]*)\)\s*$)");
    return pattern;
}

std::optional<std::vector<std::string>> DeckSlide::match(const Regex& pattern, std::string_view line) {
    auto m = pattern.firstMatch(line);
    if (!m) return std::nullopt;
    std::vector<std::string> groups;
    // Skips group 0, the whole match, so result 0 is the first parenthesis. A group that took no
    // part becomes "", which keeps the later positions in place.
    for (std::size_t g = 1; g < m->groups.size(); ++g) groups.push_back(m->groups[g].value_or(""));
    return groups;
}

// Takes one to six # at the very start of the line, followed by a space or the line's end.
// "#Title" is refused, while "##" alone is a heading with empty text.
std::optional<std::pair<int, std::string>> DeckSlide::heading(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == '#') ++n;
    if (n < 1 || n > 6) return std::nullopt;
    if (n < line.size() && line[n] != ' ') return std::nullopt;
    std::size_t at = n;
    while (at < line.size() && line[at] == ' ') ++at;
    return std::pair{int(n), std::string(line.substr(at))};
}

// Returns the indentation together with the mark, "  - " for "  - x", so that the caller can cut
// the text by its size. Sizes are in bytes: the round bullet takes three, plus its space.
std::optional<std::string> DeckSlide::pointMark(std::string_view line) {
    const std::string_view rest = withoutLeadingSpaces(line);
    const std::size_t spaces = line.size() - rest.size();
    for (std::string_view mark : {std::string_view("- "), std::string_view("* "), std::string_view("• ")})
        if (rest.starts_with(mark)) return std::string(line.substr(0, spaces + mark.size()));
    return std::nullopt;
}

bool DeckSlide::isQuoteBy(std::string_view line) {
    const std::string trimmed = Text::trimmingWhitespace(line);
    for (auto mark : quoteByMarks)
        if (trimmed.starts_with(mark)) return true;
    return false;
}

std::string DeckSlide::quoteByText(std::string_view line) {
    std::string_view rest = withoutLeadingSpaces(line);
    for (auto mark : quoteByMarks) {
        if (rest.starts_with(mark)) {
            rest.remove_prefix(mark.size());
            break;
        }
    }
    return std::string(withoutLeadingSpaces(rest));
}

// Tells whether a title is a figure to show large: at most 16 characters, at least one of them
// numeric, and fewer than four letters. "$4.5M" passes; "2024 plan" has four letters and does not.
bool DeckSlide::isFigure(std::string_view text) {
    const std::string trimmed = Text::trimmingWhitespace(text);
    if (trimmed.empty()) return false;
    const auto characters = Text::graphemes(trimmed);
    if (characters.size() > 16) return false;
    bool numeric = false;
    int letters = 0;
    for (const auto& character : characters) {
        // A character's properties are those of its first scalar.
        UChar32 c = 0;
        int32_t at = 0;
        U8_NEXT(character.data(), at, int32_t(character.size()), c);
        // Ill-formed UTF-8 decodes to a negative value and counts as neither a number nor a
        // letter.
        if (c < 0) continue;
        // The numeric type covers more than digits, so "½" counts too.
        if (u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE) numeric = true;
        if (u_isalpha(c)) ++letters;
    }
    return numeric && letters < 4;
}

// The first test that fits decides a line's kind, so the order of tests matters. Line ranges are
// half-open, and each turn of the loop uses up at least one line. Blank lines give no part but do
// end a paragraph.
std::vector<DeckPart> DeckSlide::scan(const std::vector<std::string>& lines) {
    std::vector<DeckPart> parts;
    bool titleSeen = false;
    const std::size_t count = lines.size();
    auto startsQuote = [](std::string_view line) { return Text::trimmingWhitespace(line).starts_with('>'); };
    std::size_t i = 0;
    while (i < count) {
        const std::string& line = lines[i];
        if (blank(line)) {
            ++i;
            continue;
        }
        if (auto layout = match(layoutPattern(), line)) {
            parts.push_back(DeckPart{.kind = DeckPart::Kind::layout, .name = (*layout)[0], .lines = {i, i + 1}, .text = (*layout)[0]});
            ++i;
            continue;
        }
        if (auto h = heading(line)) {
            DeckPart part{.lines = {i, i + 1}, .text = h->second};
            // "### Results", "# Growth", "## More" give a kicker, the title and a paragraph. A
            // level 3 heading is a kicker if no title came before it; headings of level 4 to 6 are
            // paragraphs wherever they stand.
            if (h->first == 3 && !titleSeen) {
                part.kind = DeckPart::Kind::kicker;
            } else if (h->first <= 2 && !titleSeen) {
                part.kind = DeckPart::Kind::title;
                part.level = h->first;
                titleSeen = true;
            } else {
                part.kind = DeckPart::Kind::paragraph;
            }
            parts.push_back(std::move(part));
            ++i;
            continue;
        }
        if (auto picture = match(picturePattern(), line)) {
            parts.push_back(DeckPart{.kind = DeckPart::Kind::picture, .alt = (*picture)[0], .name = (*picture)[1], .lines = {i, i + 1},
                                     .text = (*picture)[0]});
            ++i;
            continue;
        }
        // A point is one line long; a plain line below it starts a paragraph of its own.
        if (auto mark = pointMark(line)) {
            parts.push_back(DeckPart{.kind = DeckPart::Kind::point, .lines = {i, i + 1},
                                     .text = std::string(withoutLeadingSpaces(std::string_view(line).substr(mark->size())))});
            ++i;
            continue;
        }
        if (startsQuote(line)) {
            const std::size_t start = i;
            std::string text;
            while (i < count && startsQuote(lines[i])) {
                std::string_view piece = withoutLeadingSpaces(lines[i]);
                std::size_t one = 1;  // one whole character, however many bytes it takes
                while (one < piece.size() && (static_cast<unsigned char>(piece[one]) & 0xC0) == 0x80) ++one;
                piece.remove_prefix(one);
                piece = withoutLeadingSpaces(piece);
                // A bare ">" adds no text, so "> a", ">", "> b" read as "a b" in one part.
                if (!piece.empty()) {
                    if (!text.empty()) text += ' ';
                    text += piece;
                }
                ++i;
            }
            parts.push_back(DeckPart{.kind = DeckPart::Kind::quote, .lines = {start, i}, .text = std::move(text)});
            // i already stands on the first line after the quote.
            continue;
        }
        if (isQuoteBy(line)) {
            parts.push_back(DeckPart{.kind = DeckPart::Kind::quoteBy, .lines = {i, i + 1}, .text = quoteByText(line)});
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::string text(withoutLeadingSpaces(line));
        ++i;
        while (i < count) {
            const std::string& next = lines[i];
            // This must list the tests made above. A kind tested there but missing here would be
            // swallowed when it follows a paragraph line without a blank between them.
            if (blank(next) || heading(next) || pointMark(next) || match(layoutPattern(), next) || match(picturePattern(), next) ||
                startsQuote(next) || isQuoteBy(next))
                break;
            text += ' ';
            text += withoutLeadingSpaces(next);
            ++i;
        }
        // Tested after the lines are joined, so the lines that continue a "Notes:" paragraph
        // belong to the notes as well. The match is case-sensitive, and 6 is the length of
        // "Notes:".
        if (text.starts_with("Notes:"))
            parts.push_back(DeckPart{.kind = DeckPart::Kind::notes, .lines = {start, i},
                                     .text = std::string(withoutLeadingSpaces(std::string_view(text).substr(6)))});
        else
            parts.push_back(DeckPart{.kind = DeckPart::Kind::paragraph, .lines = {start, i}, .text = std::move(text)});
    }
    return parts;
}

namespace {

// The result points into the vector passed in, so callers keep the parts in a local for as long as
// they use it.
const DeckPart* first(const std::vector<DeckPart>& parts, DeckPart::Kind kind) {
    for (const auto& p : parts)
        if (p.kind == kind) return &p;
    return nullptr;
}

std::optional<std::string> firstText(const DeckSlide& slide, DeckPart::Kind kind) {
    const auto parts = slide.parts();
    if (const auto* p = first(parts, kind)) return p->text;
    return std::nullopt;
}

std::vector<std::string> allTexts(const DeckSlide& slide, DeckPart::Kind kind) {
    std::vector<std::string> out;
    for (const auto& p : slide.parts())
        if (p.kind == kind) out.push_back(p.text);
    return out;
}

}  // namespace

std::optional<std::string> DeckSlide::statedLayout() const { return firstText(*this, DeckPart::Kind::layout); }
std::optional<std::string> DeckSlide::kicker() const { return firstText(*this, DeckPart::Kind::kicker); }
std::optional<std::string> DeckSlide::title() const { return firstText(*this, DeckPart::Kind::title); }
std::optional<std::string> DeckSlide::quote() const { return firstText(*this, DeckPart::Kind::quote); }
std::optional<std::string> DeckSlide::quoteBy() const { return firstText(*this, DeckPart::Kind::quoteBy); }
std::optional<std::string> DeckSlide::notes() const { return firstText(*this, DeckPart::Kind::notes); }
std::vector<std::string> DeckSlide::paragraphs() const { return allTexts(*this, DeckPart::Kind::paragraph); }
std::vector<std::string> DeckSlide::points() const { return allTexts(*this, DeckPart::Kind::point); }

// The first paragraph, which paragraphs also returns. A further heading counts as a paragraph, so
// it can be the subtitle.
std::optional<std::string> DeckSlide::subtitle() const {
    auto all = paragraphs();
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::optional<std::pair<std::string, std::string>> DeckSlide::picture() const {
    const auto parts = this->parts();
    if (const auto* p = first(parts, DeckPart::Kind::picture)) return std::pair{p->alt, p->name};
    return std::nullopt;
}

DeckLayout DeckSlide::layout() const {
    const auto parts = this->parts();
    if (const auto* stated = first(parts, DeckPart::Kind::layout))
        return DeckLayouts::fromRawValue(Text::lowercased(stated->text)).value_or(DeckLayout::points);
    std::size_t points = 0, paragraphs = 0;
    for (const auto& p : parts) {
        if (p.kind == DeckPart::Kind::point) ++points;
        if (p.kind == DeckPart::Kind::paragraph) ++paragraphs;
    }
    const DeckPart* title = first(parts, DeckPart::Kind::title);
    // From here the order decides. A picture wins over the rest, and a quote counts when there is
    // neither title nor point. Notes and kickers are not looked at, so adding them leaves the
    // layout as it was.
    if (first(parts, DeckPart::Kind::picture)) return DeckLayout::picture;
    if (first(parts, DeckPart::Kind::quote) && points == 0 && !title) return DeckLayout::quote;
    if (!title) return DeckLayout::points;
    // Must come before the title test: "# 100" with one paragraph fits both. A level 2 title can
    // be a number as well.
    if (points == 0 && paragraphs == 1 && isFigure(title->text)) return DeckLayout::number;
    // A level 1 heading with at most one paragraph is a title slide; the same lines under a level
    // 2 heading are points.
    if (title->level == 1 && paragraphs < 2 && points == 0) return DeckLayout::title;
    return DeckLayout::points;
}

// Gives the slide's own text without its separator or the blank lines at either end. Blank lines
// inside stay, and a slide of blank lines gives "".
std::string DeckSlide::markdown() const {
    std::size_t from = 0, to = lines.size();
    while (from < to && blank(lines[from])) ++from;
    while (to > from && blank(lines[to - 1])) --to;
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += '\n';
        out += lines[i];
    }
    return out;
}

// A separator belongs to the slide it opens, so the first slide has none: "a\n---\nb" gives a,
// then b with its separator. The result has at least one slide, even for empty text, and a final
// "---" opens an empty one.
Deck Deck::parse(std::string_view text) {
    Deck deck;
    DeckSlide current;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (Text::trimmingWhitespace(line) == "---") {
            deck.slides.push_back(std::move(current));
            // Keeps the separator line as written, with any spaces around it, for markdown to put
            // back. The assignment also gives the moved-from slide a fresh value.
            current = DeckSlide{std::string(line), {}};
        } else {
            current.lines.emplace_back(line);
        }
        // Checked after the line is stored, so text that ends in a line feed gets a last empty
        // line, from which markdown restores that line feed.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    deck.slides.push_back(std::move(current));
    return deck;
}

std::string Deck::markdown() const {
    std::string out;
    bool firstLine = true;
    auto add = [&](const std::string& line) {
        // Asking whether out is empty would not do: after an empty first line it still is, and
        // "\na" would come back as "a".
        if (!firstLine) out += '\n';
        out += line;
        firstLine = false;
    };
    for (const auto& slide : slides) {
        if (slide.separator) add(*slide.separator);
        for (const auto& line : slide.lines) add(line);
    }
    return out;
}

}  // namespace morvane
