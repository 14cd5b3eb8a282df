#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/PageAI/AskOnPage.h"

namespace morvane::AskOnPage {

enum class QuoteState { unverified, verified, notFound };

struct Quote {
    std::string text;  // as the model wrote it
    QuoteState state = QuoteState::unverified;
    // What to find in the page: a verified quote's own wording there, else the text.
    std::string findText;

    Quote() = default;
    Quote(std::string text, QuoteState state, std::optional<std::string> findText = std::nullopt)
        : text(std::move(text)), state(state), findText(findText ? std::move(*findText) : this->text) {}
    bool operator==(const Quote&) const = default;
};

// A location and length in UTF-16 code units.
struct UTF16Range {
    std::size_t location = 0, length = 0;
    bool operator==(const UTF16Range&) const = default;
};

struct Answer {
    std::string text;
    std::optional<std::string> keyAnswer;
    std::vector<Quote> quotes;  // at most 4
    bool isComplete = false;

    bool hasVerifiedQuote() const;
    // Where the key phrase first occurs in the text, letter case and all.
    std::optional<UTF16Range> emphasisRange() const;
    // The text and then each quote's text, one a line.
    std::string historyText() const;
    bool operator==(const Answer&) const = default;
};

inline constexpr std::size_t maximumQuotes = 4;
inline constexpr std::size_t maximumAnswerBytes = 65536;
inline constexpr std::string_view fixtureMadeUpQuote = "The moon is made of green cheese, the article says.";
inline constexpr std::size_t fixtureSummaryPoints = 28;

// What the bar shows while the draft streams: cut to the byte limit, nothing checked.
Answer partialAnswer(const Draft& draft);
// The final answer with each excerpt looked up in the page text (white space collapsed, dashes
// and quotation marks folded); nothing for a draft without excerpts or a real answer, with more
// than four excerpts, or over the byte limit.
std::optional<Answer> completeAnswer(const Draft& draft, std::string_view source);
Draft plainDraft(std::string_view reply);
// "• point" lines, without blank points or repeats that differ only in case or white space.
std::string listed(const std::vector<std::string>& points);
// Display lines, an empty one shown as a single space.
std::vector<std::string> lines(std::string_view text);
// A canned reply in place of the model, chosen by the question's wording.
Draft fixtureDraft(std::string_view question, std::string_view source, int echoed);

}  // namespace morvane::AskOnPage
