/*
 * Prepares page text for a summary model and turns the answer into something to show or share. The
 * text sent in prompt, the length test in canSummarize and the sentences of fakeAnswer all come
 * from clipped with the same limit, so they work on the same text. An Answer goes through cleaned
 * to drop blank parts, and plainText then writes it out without trimming its fields again.
 */
#include "MorvaneCore/PageAI/MobileSummary.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/CleanURL.h"

namespace morvane::MobileSummary {

namespace {

// Splits at the space character only, so tabs stay. Empty slices between neighbouring spaces are
// skipped: "  a  b " becomes "a b".
std::string spacesCollapsed(std::string_view line) {
    std::string out;
    for (std::size_t start = 0; start < line.size();) {
        std::size_t space = line.find(' ', start);
        if (space == std::string_view::npos) space = line.size();
        if (space > start) {
            if (!out.empty()) out += ' ';
            out += line.substr(start, space - start);
        }
        start = space + 1;
    }
    return out;
}

}  // namespace

std::string clipped(std::string_view text, std::size_t limit) {
    std::vector<std::string> characters = Text::graphemes(text);
    std::string joined, line;
    auto flush = [&] {
        std::string collapsed = spacesCollapsed(line);
        line.clear();
        if (collapsed.empty()) return;
        if (!joined.empty()) joined += '\n';
        joined += collapsed;
    };
    for (const std::string& c : characters) {
        if (Text::isLineBreak(Text::firstScalar(c)))
            flush();
        else
            line += c;
    }
    flush();

    // Counted again after the clean-up, so dropped blanks do not use up the limit.
    std::vector<std::string> kept = Text::graphemes(joined);
    if (kept.size() <= limit) return joined;
    std::size_t cut = limit;
    // Only the last sentence mark within the limit is looked at. With a limit of 100, a mark at
    // index 70 keeps 71 characters, while one at index 50 is too early and all 100 are kept.
    for (std::size_t i = limit; i-- > 0;) {
        const std::string& c = kept[i];
        if (c == "." || c == "!" || c == "?") {
            if (i > limit / 2) cut = i + 1;
            break;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < cut; ++i) out += kept[i];
    return out;
}

std::string prompt(std::string_view title, std::string_view text, std::string_view language) {
    return "Answer in " + std::string(language) + ".\n\nWEB PAGE:\n<webpage>\nTitle: " + std::string(title) + "\n" +
           clipped(text, maxTextLength) + "\n</webpage>";
}

bool canSummarize(std::string_view text) { return Text::graphemeCount(clipped(text, maxTextLength)) >= minimumTextLength; }

std::optional<Answer> Answer::cleaned() const {
    Answer out{Text::trimmingWhitespaceAndNewlines(overview), {}};
    for (const Section& section : sections) {
        Section s{Text::trimmingWhitespaceAndNewlines(section.title), Text::trimmingWhitespaceAndNewlines(section.body), std::nullopt};
        if (s.title.empty() || s.body.empty()) continue;
        if (section.symbol) {
            std::string symbol = Text::trimmingWhitespaceAndNewlines(*section.symbol);
            if (!symbol.empty()) s.symbol = symbol;
        }
        out.sections.push_back(std::move(s));
    }
    // An overview alone is enough for an answer, and so is a single section.
    if (out.sections.empty() && out.overview.empty()) return std::nullopt;
    // Cutting after the blank sections are gone keeps them from taking one of the places.
    if (out.sections.size() > maxSections) out.sections.resize(maxSections);
    return out;
}

std::string Answer::plainText(std::string_view title, const std::optional<std::string>& address) const {
    std::vector<std::string> parts;
    if (std::string t = Text::trimmingWhitespaceAndNewlines(title); !t.empty()) parts.push_back(t);
    if (!overview.empty()) parts.push_back(overview);
    for (const Section& section : sections) parts.push_back(section.title + "\n" + section.body);
    // The credit is added whatever else is empty, with the address on the line below it.
    std::string last(credit);
    if (address && !address->empty()) last += "\n" + CleanURL::withoutTrackers(*address);
    parts.push_back(last);
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "\n\n") + part;
    return out;
}

// "A. B! C" gives the overview "A." and the sections "B." and "C."; text without a sentence leaves
// the title as the overview.
Answer fakeAnswer(std::string_view title, std::string_view text) {
    std::vector<std::string> sentences;
    std::string piece;
    auto flush = [&] {
        std::string s = Text::trimmingWhitespace(piece);
        piece.clear();
        if (!s.empty()) sentences.push_back(std::move(s));
    };
    for (const std::string& c : Text::graphemes(clipped(text, maxTextLength))) {
        if (c == "." || c == "!" || c == "?" || c == "\n")
            flush();
        else
            piece += c;
    }
    flush();
    Answer answer{sentences.empty() ? std::string(title) : sentences[0] + ".", {}};
    for (std::size_t i = 1; i < sentences.size() && i <= 3; ++i)
        answer.sections.push_back({"Point " + std::to_string(i), sentences[i] + ".", std::nullopt});
    return answer;
}

}  // namespace morvane::MobileSummary
