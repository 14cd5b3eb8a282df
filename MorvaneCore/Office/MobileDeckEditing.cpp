/*
 * Applies edits to a deck by changing its raw text lines. Edits inside a slide scan its lines
 * afresh into parts, take the half-open line range of the part concerned, and replace, erase or
 * insert lines there; no scan result is kept between calls. Operations on whole slides keep the
 * first slide without a separator and give the others one. They note whether the deck ended in a
 * newline before they change it, then have tidy() restore that ending and the blank lines above
 * separators.
 */
#include <algorithm>
#include <set>

#include "MorvaneCore/Artifacts/MobileArtifacts.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/MobileDeck.h"

namespace morvane {

namespace {

using K = DeckPart::Kind;
using Lines = std::vector<std::string>;

bool blank(std::string_view line) { return Text::trimmingWhitespace(line).empty(); }

// The pointer refers into the given vector, so it lasts only as long as that vector. The line
// range it holds is out of date once the slide's lines change.
const DeckPart* first(const std::vector<DeckPart>& parts, K kind) {
    for (const auto& p : parts)
        if (p.kind == kind) return &p;
    return nullptr;
}

// Gives the index at which a heading or body line may go without landing above the layout comment
// or the kicker. With a layout part at [1, 2) and a kicker at [2, 3) the result is 3; with neither
// it is the first non-blank line.
std::size_t top(const Lines& lines, const std::vector<DeckPart>& parts) {
    std::size_t at = Deck::firstContent(lines);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->kind == K::layout) {
            at = it->lines.second;
            break;
        }
    }
    if (const auto* kicker = first(parts, K::kicker); kicker && kicker->lines.second > at) at = kicker->lines.second;
    return at;
}

// The whole range goes and one line takes its place, so a part that spanned several lines shrinks
// to one.
void replace(Lines& lines, const DeckPart& part, std::string line) {
    lines.erase(lines.begin() + std::ptrdiff_t(part.lines.first), lines.begin() + std::ptrdiff_t(part.lines.second));
    lines.insert(lines.begin() + std::ptrdiff_t(part.lines.first), std::move(line));
}

void erase(Lines& lines, const DeckPart& part) {
    lines.erase(lines.begin() + std::ptrdiff_t(part.lines.first), lines.begin() + std::ptrdiff_t(part.lines.second));
}

void insertAt(Lines& lines, std::size_t at, std::string line) {
    lines.insert(lines.begin() + std::ptrdiff_t(std::min(at, lines.size())), std::move(line));
}

// At least one line stays, even if it is blank. With exactlyEmpty, a leading line of spaces counts
// as content and stops the loop.
void dropLeading(Lines& lines, bool exactlyEmpty) {
    while (lines.size() > 1 && (exactlyEmpty ? lines.front().empty() : blank(lines.front()))) lines.erase(lines.begin());
}

}  // namespace

// A slide of blank lines only gives lines.size(), so an insert at this index appends.
std::size_t Deck::firstContent(const Lines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!blank(lines[i])) return i;
    return lines.size();
}

// A missing slide, a missing part and a point index out of range all read as an empty string, so
// callers can't tell them from an empty box.
std::string Deck::text(const DeckBox& box, std::int64_t slide) const {
    if (!has(slide)) return {};
    const DeckSlide& s = slides[std::size_t(slide)];
    switch (box.kind) {
    case DeckBox::Kind::kicker: return s.kicker().value_or("");
    case DeckBox::Kind::title: return s.title().value_or("");
    case DeckBox::Kind::subtitle: return s.subtitle().value_or("");
    case DeckBox::Kind::notes: return s.notes().value_or("");
    case DeckBox::Kind::quote: return s.quote().value_or("");
    case DeckBox::Kind::quoteBy: return s.quoteBy().value_or("");
    case DeckBox::Kind::point: {
        const auto points = s.points();
        return box.index >= 0 && box.index < std::int64_t(points.size()) ? points[std::size_t(box.index)] : std::string();
    }
    }
    return {};
}

// The separator counts as one line. If slide 0 has 3 lines and no separator, and slide 1 has a
// separator and 2 lines, the ranges are {0, 3} and {3, 6}. An unknown slide gets an empty range at
// the end of the file.
std::pair<std::size_t, std::size_t> Deck::fileLines(std::int64_t slide) const {
    std::size_t start = 0, total = 0;
    for (std::size_t k = 0; k < slides.size(); ++k) {
        const std::size_t size = (slides[k].separator ? 1 : 0) + slides[k].lines.size();
        if (std::int64_t(k) == slide) return {total, total + size};
        total += size;
    }
    start = total;
    return {start, start};
}

// Lists the slides with a changed line, in deck order and each once. Changed lines that are blank
// don't count, so adjusting the spacing around a separator marks no slide.
std::vector<std::int64_t> Deck::slidesTouched(const ArtifactChange& change) const {
    const std::string text = markdown();
    Lines file;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find('\n', from);
        // Text after the last newline is pushed too, even when empty, so a text ending in a
        // newline yields a final empty line.
        file.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    std::vector<std::int64_t> touched;
    for (std::size_t k = 0; k < slides.size(); ++k) {
        const auto [lo, hi] = fileLines(std::int64_t(k));
        for (std::size_t n = lo; n < hi; ++n) {
            if (change.touches(std::int64_t(n)) && (n >= file.size() || !blank(file[n]))) {
                touched.push_back(std::int64_t(k));
                break;
            }
        }
    }
    return touched;
}

// The stored slide index is 0-based and the label 1-based: slide 2 with its kicker box reads
// "Slide 3 · kicker". The text handed over is the whole slide, even when a box is given.
std::optional<ArtifactSelection> Deck::selection(std::int64_t slide, const std::optional<DeckBox>& box) const {
    if (!has(slide)) return std::nullopt;
    return ArtifactSelection{ArtifactSelection::Slide{slide, box ? std::optional<std::string>(box->name()) : std::nullopt},
                             "Slide " + std::to_string(slide + 1) + (box ? " · " + box->name() : ""), slides[std::size_t(slide)].markdown()};
}

// Writes one box. For the kicker, subtitle, notes and attribution an empty value removes the part;
// for the title, quote and points the marker line stays.
void Deck::set(const DeckBox& box, std::int64_t slide, std::string_view text) {
    if (!has(slide)) return;
    std::string value(text);
    // Each box is written as one raw line. A line break would make the next scan see extra lines,
    // so "a\nb" is stored as "a b".
    std::replace(value.begin(), value.end(), '\n', ' ');
    Lines& lines = slides[std::size_t(slide)].lines;
    const auto parts = DeckSlide::scan(lines);
    const DeckPart* title = first(parts, K::title);
    switch (box.kind) {
    case DeckBox::Kind::kicker: {
        const DeckPart* kicker = first(parts, K::kicker);
        if (value.empty()) {
            if (kicker) erase(lines, *kicker);
        } else if (kicker) {
            replace(lines, *kicker, "### " + value);
        } else {
            // A new kicker goes directly above the title, or to the top position if the slide has
            // no title.
            insertAt(lines, title ? title->lines.first : top(lines, parts), "### " + value);
        }
        break;
    }
    case DeckBox::Kind::title: {
        // An existing title keeps its heading level; a new one gets level 2.
        std::string line = std::string(std::size_t(title ? title->level : 2), '#') + " " + value;
        if (title) replace(lines, *title, std::move(line));
        else insertAt(lines, top(lines, parts), std::move(line));
        break;
    }
    case DeckBox::Kind::subtitle: {
        const DeckPart* paragraph = first(parts, K::paragraph);
        if (value.empty()) {
            if (paragraph) erase(lines, *paragraph);
        } else if (paragraph) {
            replace(lines, *paragraph, value);
        } else {
            const std::size_t at = title ? title->lines.second : top(lines, parts);
            insertAt(lines, at, "");
            insertAt(lines, at + 1, value);
        }
        break;
    }
    case DeckBox::Kind::notes: {
        const DeckPart* notes = first(parts, K::notes);
        if (value.empty()) {
            if (notes) erase(lines, *notes);
        } else if (notes) {
            replace(lines, *notes, "Notes: " + value);
        } else {
            std::size_t at = 0;
            // Finds the index just after the last non-blank line, so new notes follow the content
            // and trailing blank lines stay below them. {"## A", "", ""} becomes {"## A", "",
            // "Notes: x", "", ""}.
            for (std::size_t i = lines.size(); i > 0; --i)
                if (!blank(lines[i - 1])) {
                    at = i;
                    break;
                }
            insertAt(lines, at, "");
            insertAt(lines, at + 1, "Notes: " + value);
        }
        break;
    }
    case DeckBox::Kind::quote: {
        const DeckPart* quote = first(parts, K::quote);
        if (quote) replace(lines, *quote, "> " + value);
        else insertAt(lines, top(lines, parts), "> " + value);
        break;
    }
    case DeckBox::Kind::quoteBy: {
        const DeckPart* by = first(parts, K::quoteBy);
        const DeckPart* quote = first(parts, K::quote);
        if (value.empty()) {
            if (by) erase(lines, *by);
        } else if (by) {
            replace(lines, *by, "— " + value);
        } else {
            insertAt(lines, quote ? quote->lines.second : top(lines, parts), "— " + value);
        }
        break;
    }
    case DeckBox::Kind::point: {
        std::vector<const DeckPart*> points;
        for (const auto& p : parts)
            if (p.kind == K::point) points.push_back(&p);
        if (box.index >= 0 && box.index < std::int64_t(points.size())) {
            std::string& line = lines[points[std::size_t(box.index)]->lines.first];
            // Keeps the mark the line already has, so editing a point's text doesn't change its
            // list style.
            line = DeckSlide::pointMark(line).value_or("- ") + value;
        } else {
            // An index outside the list adds a point after the last one. With no points this
            // passes -1, and insertPoint() then chooses the place from the other parts.
            insertPoint(slide, std::int64_t(points.size()) - 1, value);
        }
        break;
    }
    }
}

void Deck::insertPoint(std::int64_t slide, std::int64_t after, std::string_view text) {
    if (!has(slide)) return;
    Lines& lines = slides[std::size_t(slide)].lines;
    const auto parts = DeckSlide::scan(lines);
    std::vector<const DeckPart*> points;
    for (const auto& p : parts)
        if (p.kind == K::point) points.push_back(&p);
    if (!points.empty()) {
        // A value past the end is clamped to the last point: with 3 points, 9 becomes 2. A
        // negative value uses point 0 for its mark, but the new line goes above it.
        const auto k = std::size_t(std::clamp<std::int64_t>(after, 0, std::int64_t(points.size()) - 1));
        std::string line = DeckSlide::pointMark(lines[points[k]->lines.first]).value_or("- ") + std::string(text);
        insertAt(lines, after < 0 ? points.front()->lines.first : points[k]->lines.second, std::move(line));
        return;
    }
    // Without points to follow, the new one goes below the last layout, title, kicker or paragraph
    // part in the scan, or at the first content if there is none of these.
    std::size_t at = firstContent(lines);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->kind == K::layout || it->kind == K::title || it->kind == K::kicker || it->kind == K::paragraph) {
            at = it->lines.second;
            break;
        }
    }
    // The blank line sets the list off from the text above; at index 0 there is nothing to set it
    // off from.
    if (at > 0) {
        insertAt(lines, at, "");
        ++at;
    }
    insertAt(lines, at, "- " + std::string(text));
}

void Deck::removePoint(std::int64_t slide, std::int64_t at) {
    if (!has(slide) || at < 0) return;
    Lines& lines = slides[std::size_t(slide)].lines;
    std::int64_t seen = 0;
    for (const auto& p : DeckSlide::scan(lines)) {
        if (p.kind != K::point) continue;
        // The index counts points only, not parts. The method must return after erasing, because
        // the remaining ranges no longer match the lines.
        if (seen++ == at) {
            erase(lines, p);
            return;
        }
    }
}

void Deck::setLayout(std::int64_t slide, DeckLayout layout) {
    if (!has(slide)) return;
    Lines& lines = slides[std::size_t(slide)].lines;
    const auto parts = DeckSlide::scan(lines);
    std::string line = "<!-- layout: " + std::string(DeckLayouts::rawValue(layout)) + " -->";
    if (const auto* stated = first(parts, K::layout)) replace(lines, *stated, std::move(line));
    else insertAt(lines, firstContent(lines), std::move(line));
}

// A final newline shows up as an exactly empty last line in the last slide; a line of spaces
// doesn't count.
bool Deck::endsWithNewline() const { return !slides.empty() && !slides.back().lines.empty() && slides.back().lines.back().empty(); }

void Deck::tidy(bool endsWithNewline) {
    if (slides.empty()) return;
    // In Markdown, "---" directly below text turns that text into a heading, so every slide but
    // the last must end in a blank line.
    for (std::size_t k = 0; k + 1 < slides.size(); ++k)
        if (slides[k].lines.empty() || !blank(slides[k].lines.back())) slides[k].lines.emplace_back();
    Lines& last = slides.back().lines;
    if (endsWithNewline) {
        if (last.empty() || !last.back().empty()) last.emplace_back();
    } else if (last.size() >= 2) {
        while (last.size() > 1 && last.back().empty()) last.pop_back();
    }
}

// Clamps the position and returns the one used, so in a deck of 3 slides a request for 10 appends
// at 3. At position 0 the new slide loses its separator and the former first slide gains one, with
// a blank line below it.
std::int64_t Deck::insert(DeckSlide slide, std::int64_t at) {
    const bool newline = endsWithNewline();
    const auto position = std::size_t(std::clamp<std::int64_t>(at, 0, std::int64_t(slides.size())));
    if (position == 0) {
        dropLeading(slide.lines, true);
        if (!slides.empty()) {
            slides.front().separator = "---";
            slides.front().lines.insert(slides.front().lines.begin(), "");
        }
        slide.separator.reset();
    }
    slides.insert(slides.begin() + std::ptrdiff_t(position), std::move(slide));
    tidy(newline);
    return std::int64_t(position);
}

std::int64_t Deck::addSlide(std::int64_t after, DeckLayout layout) {
    DeckSlide slide{"---", {""}};
    for (auto& line : DeckLayouts::templateLines(layout)) slide.lines.push_back(std::move(line));
    slide.lines.emplace_back();
    return insert(std::move(slide), after + 1);
}

std::int64_t Deck::duplicateSlide(std::int64_t index) {
    if (!has(index)) return index;
    Lines copy = slides[std::size_t(index)].lines;
    // The first slide has no separator, so its text may start on its first line. The copy gets a
    // separator and needs a blank line beneath it.
    if (index == 0 && (copy.empty() || !blank(copy.front()))) copy.insert(copy.begin(), "");
    return insert(DeckSlide{"---", std::move(copy)}, index + 1);
}

void Deck::deleteSlide(std::int64_t index) {
    // The only slide of a deck can't be deleted.
    if (slides.size() < 2 || !has(index)) return;
    const bool newline = endsWithNewline();
    slides.erase(slides.begin() + std::ptrdiff_t(index));
    if (index == 0) {
        slides.front().separator.reset();
        dropLeading(slides.front().lines, false);
    }
    tidy(newline);
}

// The target is the index the slide has afterwards: moving 0 to 2 in A B C D gives B C A D.
void Deck::moveSlide(std::int64_t from, std::int64_t to) {
    if (!has(from) || !has(to) || from == to) return;
    const bool newline = endsWithNewline();
    // Read before the slides move, so a slide that needs a separator gets the deck's own spelling
    // of it, or "---" if there is none to copy.
    const std::string separator = slides.size() > 1 && slides[1].separator ? *slides[1].separator : "---";
    DeckSlide moving = std::move(slides[std::size_t(from)]);
    slides.erase(slides.begin() + std::ptrdiff_t(from));
    slides.insert(slides.begin() + std::ptrdiff_t(to), std::move(moving));
    // Only slides without a separator are changed here, such as the former first slide after it
    // has moved down.
    for (std::size_t k = 1; k < slides.size(); ++k) {
        if (slides[k].separator) continue;
        slides[k].separator = separator;
        if (slides[k].lines.empty() || !blank(slides[k].lines.front())) slides[k].lines.insert(slides[k].lines.begin(), "");
    }
    if (slides.front().separator) {
        slides.front().separator.reset();
        dropLeading(slides.front().lines, false);
    }
    tidy(newline);
}

}  // namespace morvane
