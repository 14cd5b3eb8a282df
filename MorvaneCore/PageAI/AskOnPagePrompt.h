#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/PageAI/AskOnPage.h"

// The instructions and the user prompt of a question about the page, fitted to the model's
// input limit: the oldest turns go first, then the page text is cut, at a line end if it can be.
namespace morvane::AskOnPagePrompt {

inline constexpr int contextTokens = 4096;
inline constexpr int maximumInputTokens = 3072;
inline constexpr int maximumResponseTokens = 768;
inline constexpr int framingReserve = 256;
inline constexpr int summaryPoints = 8;
inline constexpr int echoRetries = 2;
inline constexpr std::size_t maximumQuestionBytes = 8192;
inline constexpr std::string_view summaryPointsGuide =
    "The points CURRENT QUESTION asks for, most important first: each a short phrase in your own words, under "
    "fifteen words, never a copied page sentence.";
inline constexpr std::string_view unreadable = "Sorry, I can\u2019t read this type of page.";
inline constexpr std::string_view failed = "Sorry, I encountered an error";

struct Page {
    std::string url, title, text;  // within 512, 256 and 65,536 bytes
    bool wasTruncated = false;     // the text is only the start of the page's

    // Clips each text on whole characters; clipping the text marks it truncated.
    static Page make(std::string_view url, std::string_view title, std::string_view text, bool wasTruncated);
    bool operator==(const Page&) const = default;
};

struct Fitted {
    std::string instructions, prompt, question;
    AskOnPage::Form form = AskOnPage::Form::quoted;
    std::vector<AskOnPage::Turn> turns;  // kept, oldest first
    std::string source;                  // the page text placed in the prompt
    long long inputTokens = 0;
    bool estimatedTokenCount = false;
    bool olderMessagesHidden = false;
    bool isPartialPage = false;
    std::optional<double> fractionRead;  // absent when the page was already truncated
    bool operator==(const Fitted&) const = default;
};

std::string instructions(std::string_view language, AskOnPage::Form form);
// "This page was long, so I read the first N%." for a fraction below 1.
std::optional<std::string> fractionLine(std::optional<double> fraction);
// Whether a reply merely repeats the prompt.
bool echoesPrompt(std::string_view reply);
// A JSON string as the platform's writer makes one: "/" written as "\/", non-ASCII kept.
std::string jsonString(std::string_view text);

// One fit, a count at a time, so a caller with an asynchronous counter can drive it: while
// `measured()` holds a text, count it with `instructions()` and hand the count to `take`.
class Fit {
public:
    // Nothing for a blank question, one over 8,192 bytes, or a limit outside 1...3,072.
    static std::optional<Fit> start(const Page& page, std::string_view question, const AskOnPage::History& history,
                                    std::string_view language, std::string_view currentDate, int inputLimit,
                                    bool estimatedTokenCount, std::optional<AskOnPage::Form> form);

    const std::string& instructions() const { return instructions_; }
    // The text to count next; none once the fit is decided.
    const std::optional<std::string>& measured() const { return measured_; }
    void take(long long count);
    // Once decided: the fitted prompt, or none when not even an empty page fits.
    const std::optional<Fitted>& result() const { return result_; }

private:
    enum class Stage { minimal, whole, dropping, empty, search, lineEnd, done };
    Fit() = default;
    std::string request(std::string_view source, bool hidden) const;
    std::string measuredText(std::size_t firstTurn, const std::string& request) const;
    std::string prefixOf(std::size_t characters) const;
    void ask(std::string source, bool hidden, std::size_t firstTurn);
    void finishWith(std::size_t firstTurn, bool hidden, long long count);
    void searchNext();
    void finishCut();

    Page page_;
    std::string question_, date_, instructions_;
    AskOnPage::Form form_ = AskOnPage::Form::quoted;
    std::vector<AskOnPage::Turn> turns_;
    bool historyHidden_ = false, estimated_ = false;
    int limit_ = 0;
    std::vector<std::size_t> bounds_;  // the page text's character boundaries

    Stage stage_ = Stage::minimal;
    std::size_t dropped_ = 0;
    bool cutHidden_ = false;
    std::size_t low_ = 0, high_ = 0, mid_ = 0;
    std::string candidateSource_, candidatePrompt_;
    std::string bestSource_, bestPrompt_;
    long long bestCount_ = 0;
    std::optional<std::string> measured_;
    std::optional<Fitted> result_;
};

// Counts the instructions and the measured text together; when absent, their UTF-8 bytes.
using TokenCounter = std::function<long long(std::string_view instructions, std::string_view measured)>;
// `fit` with a counter that answers at once; what the counter throws is passed on.
std::optional<Fitted> fit(const Page& page, std::string_view question, const AskOnPage::History& history,
                          std::string_view language, std::string_view currentDate, int inputLimit,
                          const TokenCounter& countTokens, bool estimatedTokenCount,
                          std::optional<AskOnPage::Form> form);

}  // namespace morvane::AskOnPagePrompt
