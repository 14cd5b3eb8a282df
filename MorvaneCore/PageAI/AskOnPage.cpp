/*
 * Tracks one find, decides when its text may become a question, picks the form of the answer from
 * the question's words, and bounds the conversation kept. FindState::begin issues a request id,
 * accept records the updates that carry it, and canAsk reads what the last accepted update left,
 * so they work in that order. The text functions at the end hold no state.
 */
#include "MorvaneCore/PageAI/AskOnPage.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane::AskOnPage {

FindRequest FindState::begin(std::string_view query, bool matchCase, FindPurpose purpose) {
    // Canonical equivalence makes a composed and a decomposed "é" the same query. Returning the
    // stored request keeps its id, so updates still on their way are accepted.
    if (request_ && Text::canonicallyEquivalent(request_->query, query) && request_->matchCase == matchCase &&
        request_->purpose == purpose)
        return *request_;
    *this = FindState{};
    // The fresh id makes accept refuse late updates of the find before.
    request_ = FindRequest{UUID::random(), std::string(query), matchCase, purpose};
    return *request_;
}

bool FindState::accept(const UUID& request, bool quote, int identifier, int count, int activeMatch,
                       bool finalUpdate) {
    if (!request_ || request_->id != request || quote != (request_->purpose == FindPurpose::quote)) return false;
    identifier_ = identifier;
    finalUpdate_ = finalUpdate;
    if (count >= 0) count_ = count;
    if (activeMatch >= 0) activeMatch_ = activeMatch;
    // Uses this update's count, not the stored one: a final update with count -1 leaves an earlier
    // 0 in count_ but does not open asking.
    finalZero_ = finalUpdate && count == 0;
    return true;
}

// The query is compared with the one searched for, so editing the text closes asking until a find
// for the new text has ended with no match.
bool FindState::canAsk(std::string_view query, bool enabled, bool forward) const {
    return enabled && forward && finalZero_ && request_ && request_->purpose == FindPurpose::ordinary &&
           Text::canonicallyEquivalent(request_->query, query) &&
           !Text::trimmingWhitespaceAndNewlines(query).empty();
}

namespace {

constexpr std::array<std::string_view, 13> quoteWords{"quote",     "quotes",    "quoted",     "quoting",  "cite",
                                                      "citing",    "citation",  "citations",  "excerpt",  "excerpts",
                                                      "references", "sources",  "evidence"};
constexpr std::array<std::string_view, 22> summaryPhrases{
    "summary",   "summaries",  "summarize", "summarise",   "summarizing", "summarising", "sum up",   "tldr",
    "bullet",    "bullets",    "bulleted",  "key points",  "main points", "takeaways",   "highlights", "overview",
    "outline",   "list out",   "list all",  "list the",    "list every",  "a list"};

// Matches whole words standing side by side: "sum up" is in "please sum up this" but not in "sum
// it up".
bool containsRun(const std::vector<std::string>& words, std::string_view phrase) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= phrase.size();) {
        std::size_t space = phrase.find(' ', start);
        if (space == std::string_view::npos) space = phrase.size();
        if (space > start) parts.push_back(phrase.substr(start, space - start));
        start = space + 1;
    }
    // An empty phrase would match everywhere, as std::equal is true for an empty range.
    if (parts.empty() || parts.size() > words.size()) return false;
    for (std::size_t i = 0; i + parts.size() <= words.size(); ++i)
        if (std::equal(parts.begin(), parts.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
}

}  // namespace

// The order of the tests decides mixed questions: "list the sources" is quoted, because "sources"
// is looked for before "list the".
Form form(std::string_view question) {
    std::string lower = Text::lowercased(question);
    std::vector<std::string> words = Text::letterAndNumberWords(lower);
    for (const std::string& word : words)
        if (std::find(quoteWords.begin(), quoteWords.end(), word) != quoteWords.end()) return Form::quoted;
    if (lower.find("where does it say") != std::string::npos) return Form::quoted;
    for (std::string_view phrase : summaryPhrases)
        if (containsRun(words, phrase)) return Form::summary;
    if (lower.find("tl;dr") != std::string::npos) return Form::summary;
    if (words.empty()) return Form::quoted;
    // A lone "list" counts only as the first word: "list prices" is a summary, "price list" is
    // quoted.
    if (words.front() == "list") return Form::summary;
    return Form::quoted;
}

// Gives one fallback at most: quoted or summary leads to plain, and plain ends the chain.
std::optional<Form> afterRefusal(Form form) {
    if (form == Form::plain) return std::nullopt;
    return Form::plain;
}

void History::append(Turn turn) {
    turns_.push_back(std::move(turn));
    auto size = [](const Turn& t) { return t.question.size() + t.answer.size(); };
    std::size_t total = 0;
    for (const Turn& t : turns_) total += size(t);
    std::size_t dropped = 0;
    // Stops by itself once all turns are dropped, since both the number left and the total are
    // then zero. A single turn above the byte limit is therefore dropped too, leaving the history
    // empty.
    while (turns_.size() - dropped > maximumTurns || total > maximumBytes) {
        total -= size(turns_[dropped]);
        ++dropped;
        olderMessagesHidden_ = true;
    }
    turns_.erase(turns_.begin(), turns_.begin() + static_cast<std::ptrdiff_t>(dropped));
}

// The budget is signed so that a value below zero gives an empty text instead of turning into a
// huge unsigned size.
std::string prefix(std::string_view text, std::ptrdiff_t maximumBytes) {
    if (maximumBytes <= 0) return {};
    return Text::graphemePrefixWithinBytes(text, static_cast<std::size_t>(maximumBytes));
}

std::string normalized(std::string_view text) { return Text::joinedWords(Text::nfc(text)); }

// A folded mark shrinks from three bytes to one, so offsets in folded text do not fit the
// original.
std::string folded(std::string_view character) {
    std::u32string_view dashes = U"\u2010\u2011\u2012\u2013\u2014\u2015\u2212\uFE58\uFE63\uFF0D";
    std::u32string_view singles = U"\u2018\u2019\u201A\u201B\u2032\uFF07";
    std::u32string_view doubles = U"\u201C\u201D\u201E\u201F\u2033\uFF02";
    char32_t c = Text::firstScalar(character);
    // Only a lone scalar folds: a dash carrying a mark is another character. Each is 3 bytes.
    if (c < 0x2000 || character.size() != 3) return std::string(character);
    if (dashes.find(c) != std::u32string_view::npos) return "-";
    if (singles.find(c) != std::u32string_view::npos) return "'";
    if (doubles.find(c) != std::u32string_view::npos) return "\"";
    return std::string(character);
}

}  // namespace morvane::AskOnPage
