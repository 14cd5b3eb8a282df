/*
 * Turns a model's Draft into an Answer whose quotes are checked against the page, and holds the
 * text helpers around that. partialAnswer cuts a draft to a byte budget and leaves its quotes
 * unverified, while completeAnswer refuses a draft over the limits and looks up each excerpt. Page
 * and excerpt both pass through Prepared, so differences in white space, dashes and quotation
 * marks do not prevent a match. fixtureDraft builds predictable drafts from a question and a
 * source, without a model.
 */
#include "MorvaneCore/PageAI/AskOnPageAnswer.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/UTF16.h"

namespace morvane::AskOnPage {

bool Answer::hasVerifiedQuote() const {
    return std::any_of(quotes.begin(), quotes.end(), [](const Quote& q) { return q.state == QuoteState::verified; });
}

std::optional<UTF16Range> Answer::emphasisRange() const {
    // An empty key would be found at offset 0 and give a range of no length.
    if (!keyAnswer || keyAnswer->empty()) return std::nullopt;
    std::size_t at = text.find(*keyAnswer);
    if (at == std::string::npos) return std::nullopt;
    // find counts bytes but the range counts UTF-16 units. In "é ok" with a composed "é", the key
    // "ok" is at byte 3 and starts at unit 2.
    std::size_t start = UTF16::offset(text, at);
    return UTF16Range{start, UTF16::offset(text, at + keyAnswer->size()) - start};
}

std::string Answer::historyText() const {
    std::string out = text;
    for (const Quote& quote : quotes) out += "\n" + quote.text;
    return out;
}

Answer partialAnswer(const Draft& draft) {
    // One budget is spent in the order answer, key answer, excerpts. If 10 bytes were left for an
    // 8-byte answer and a 5-byte key in ASCII, the key would keep 2.
    std::ptrdiff_t budget = static_cast<std::ptrdiff_t>(maximumAnswerBytes);
    auto take = [&](std::string_view piece) {
        std::string cut = prefix(piece, budget);
        budget -= static_cast<std::ptrdiff_t>(cut.size());
        return cut;
    };
    Answer answer;
    answer.text = take(draft.answer.value_or(""));
    if (draft.keyAnswer) answer.keyAnswer = take(*draft.keyAnswer);
    if (draft.excerpts) {
        // Surplus excerpts are ignored here, whereas completeAnswer refuses the whole draft.
        for (std::size_t i = 0; i < draft.excerpts->size() && i < maximumQuotes; ++i) {
            std::string cut = take((*draft.excerpts)[i]);
            answer.quotes.emplace_back(cut, QuoteState::unverified);
        }
    }
    return answer;
}

namespace {

// A text after `normalized`, and the same with each character folded, with the byte offsets
// of their characters side by side.
struct Prepared {
    std::string flat, folded;
    // Entry i in both lists is where character i starts, and the last entry is the end. For “a” in
    // curly quotes flatBounds is 0, 3, 4, 7 and foldedBounds is 0, 1, 2, 3. Both lists must keep
    // the same length, since findInPage uses an index from one in the other.
    std::vector<std::size_t> flatBounds, foldedBounds;

    explicit Prepared(std::string_view text) : flat(normalized(text)) {
        flatBounds = Text::graphemeBoundaries(flat);
        folded.reserve(flat.size());
        foldedBounds.reserve(flatBounds.size());
        foldedBounds.push_back(0);
        for (std::size_t i = 0; i + 1 < flatBounds.size(); ++i) {
            std::string_view character = std::string_view(flat).substr(flatBounds[i], flatBounds[i + 1] - flatBounds[i]);
            // Only lone three-byte scalars fold; everything else is copied as it is.
            if (character.size() == 3)
                folded += AskOnPage::folded(character);
            else
                folded += character;
            foldedBounds.push_back(folded.size());
        }
    }
};

// The page's own wording of the first whole-character match of the prepared excerpt.
std::optional<std::string> findInPage(const Prepared& page, const std::string& excerpt) {
    const auto& bounds = page.foldedBounds;
    // The search resumes one byte on, not after the rejected match, so overlapping candidates are
    // tried. The excerpt must not be empty.
    for (std::size_t at = page.folded.find(excerpt); at != std::string::npos; at = page.folded.find(excerpt, at + 1)) {
        auto first = std::lower_bound(bounds.begin(), bounds.end(), at);
        // A match that starts inside a character is no match.
        if (first == bounds.end() || *first != at) continue;
        auto last = std::lower_bound(first, bounds.end(), at + excerpt.size());
        // The end must be a boundary too: "q" does not match a "q" that carries a combining mark.
        if (last == bounds.end() || *last != at + excerpt.size()) continue;
        // The shared index leads back to the unfolded text, so an excerpt with straight quotes
        // returns the page's curly ones.
        std::size_t from = page.flatBounds[static_cast<std::size_t>(first - bounds.begin())];
        std::size_t to = page.flatBounds[static_cast<std::size_t>(last - bounds.begin())];
        return page.flat.substr(from, to - from);
    }
    return std::nullopt;
}

}  // namespace

// Returns nothing if the excerpts or the answer are missing, the answer is blank, or a limit is
// passed; nothing is shortened to fit. An empty list of excerpts is accepted.
std::optional<Answer> completeAnswer(const Draft& draft, std::string_view source) {
    if (!draft.excerpts || !draft.answer || draft.excerpts->size() > maximumQuotes) return std::nullopt;
    if (Text::trimmingWhitespaceAndNewlines(*draft.answer).empty()) return std::nullopt;
    std::size_t bytes = draft.answer->size() + (draft.keyAnswer ? draft.keyAnswer->size() : 0);
    for (const std::string& excerpt : *draft.excerpts) bytes += excerpt.size();
    if (bytes > maximumAnswerBytes) return std::nullopt;

    // The page is prepared once and reused for each excerpt.
    Prepared page(source);
    Answer answer{*draft.answer, draft.keyAnswer, {}, true};
    for (const std::string& excerpt : *draft.excerpts) {
        Prepared prepared(excerpt);
        std::optional<std::string> found;
        // An excerpt of white space folds to nothing, and searching for nothing succeeds at offset
        // 0, which would mark it verified.
        if (!prepared.folded.empty()) found = findInPage(page, prepared.folded);
        if (found)
            answer.quotes.emplace_back(excerpt, QuoteState::verified, std::move(found));
        else
            answer.quotes.emplace_back(excerpt, QuoteState::notFound);
    }
    return answer;
}

// The excerpts are an empty list and not absent, because completeAnswer refuses a draft without
// them.
Draft plainDraft(std::string_view reply) {
    return Draft{std::vector<std::string>{}, Text::trimmingWhitespaceAndNewlines(reply), std::nullopt};
}

std::string listed(const std::vector<std::string>& points) {
    std::vector<std::string> seen;
    std::string out;
    for (const std::string& raw : points) {
        std::string point = Text::trimmingWhitespaceAndNewlines(raw);
        // The bullet is three bytes in UTF-8. Removing it first avoids a double bullet when one is
        // added below.
        if (point.starts_with("\u2022")) point = Text::trimmingWhitespace(std::string_view(point).substr(3));
        if (point.empty()) continue;
        // Points that differ only in case or spacing count as one, and the first wording stays:
        // "One  point" hides a later "one point".
        std::string key = Text::lowercased(normalized(point));
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        if (!out.empty()) out += '\n';
        out += "\u2022 " + point;
    }
    return out;
}

// An empty line becomes one space, so "a\n\nb" gives "a", " ", "b". Empty text gives one such
// line, and a final line feed adds one.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        std::size_t feed = text.find('\n', start);
        std::string_view piece = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
        out.emplace_back(piece.empty() ? " " : std::string(piece));
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    return out;
}

namespace {

std::vector<std::string> sentences(std::string_view source) {
    std::vector<std::string> out;
    std::string current;
    auto retain = [&] {
        std::string sentence = Text::trimmingWhitespaceAndNewlines(current);
        // The count includes the end mark: "Yes, it does." has 13 characters and is kept, "No, it
        // does." has 12 and is dropped.
        if (Text::graphemeCount(sentence) >= 13) out.push_back(std::move(sentence));
        current.clear();
    };
    for (const std::string& character : Text::graphemes(source)) {
        current += character;
        if (character == "." || character == "!" || character == "?" || character == "\n") retain();
    }
    // Keeps a last sentence that has no end mark.
    retain();
    return out;
}

}  // namespace

Draft fixtureDraft(std::string_view question, std::string_view source, int echoed) {
    std::string lower = Text::lowercased(question);
    // Applies only while echoed is 0; with a higher value the same question goes on to the
    // branches below.
    if (lower.find("repeat the page") != std::string::npos && echoed == 0) {
        return Draft{std::vector<std::string>{},
                     "<url>https://example.com/page</url>\n<current-date>today</current-date>\n" +
                         Text::graphemePrefix(source, 200),
                     std::nullopt};
    }
    if (lower.find("make up") != std::string::npos || lower.find("made-up") != std::string::npos)
        return Draft{std::vector<std::string>{std::string(fixtureMadeUpQuote)}, "A guess.", "guess"};

    std::vector<std::string> found = sentences(source);
    if (form(question) == Form::summary) {
        std::string text = "Here are the key points of the page:\n";
        for (std::size_t i = 0; i < found.size() && i < fixtureSummaryPoints; ++i)
            text += (i ? "\n\u2022 " : "\u2022 ") + found[i];
        return Draft{std::vector<std::string>{}, text, std::nullopt};
    }
    if (found.empty())
        return Draft{std::vector<std::string>{}, "I think it is not on the page, so this is just a guess.", std::nullopt};

    std::vector<std::string> words;
    // Words of up to three characters are left out, so that "the" or "is" does not choose the
    // sentence.
    for (std::string& word : Text::letterAndNumberWords(lower))
        if (Text::graphemeCount(word) > 3) words.push_back(std::move(word));
    // The first sentence stands if no word matches. The pointer stays valid because found is not
    // changed after this.
    const std::string* chosen = &found.front();
    for (const std::string& sentence : found) {
        std::string lowerSentence = Text::lowercased(sentence);
        if (std::any_of(words.begin(), words.end(),
                        [&](const std::string& w) { return lowerSentence.find(w) != std::string::npos; })) {
            chosen = &sentence;
            break;
        }
    }
    // Takes up to four words from the start: "The tower opened in 1889." gives "The tower opened
    // in".
    std::string key;
    std::size_t taken = 0;
    for (std::size_t start = 0; start < chosen->size() && taken < 4;) {
        std::size_t space = chosen->find(' ', start);
        if (space == std::string::npos) space = chosen->size();
        if (space > start) {
            key += (taken++ ? " " : "") + chosen->substr(start, space - start);
        }
        start = space + 1;
    }
    return Draft{std::vector<std::string>{*chosen}, *chosen, key};
}

}  // namespace morvane::AskOnPage
