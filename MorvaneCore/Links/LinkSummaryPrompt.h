#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Links/LinkSummaryCard.h"
#include "MorvaneCore/Links/LinkSummaryContent.h"

namespace morvane {

// What the on-device model is given for a link summary, and how its answer becomes a card.
namespace LinkSummaryPrompt {
extern const std::string_view instructions;
inline constexpr std::size_t maximumPromptBytes = 3'328;  // half of it in compact form
inline constexpr int responseTokenLimit = 1'024;
inline constexpr int contextSafetyMargin = 256;
inline constexpr std::size_t maxDetails = 4;

struct Input {
    std::string url;
    LinkSummaryContent::Extracted content;  // never an image
    std::optional<std::string> searchQuery;
    std::string language;

    std::string prompt() const;
    bool operator==(const Input&) const = default;
};

struct Answer {
    bool blocked = false;
    std::optional<std::string> userQuestion;
    std::optional<std::string> quickSummary;
    std::vector<LinkSummaryResult::Detail> details;
    bool operator==(const Answer&) const = default;
};

// Every part clipped to its budget; the body takes what the rest of the message leaves.
Input fitted(std::string_view url, const LinkSummaryContent::Extracted& content, const std::optional<std::string>& searchQuery,
             std::string_view language, bool compact);
std::string prompt(std::string_view url, const LinkSummaryContent::Extracted& content, const std::optional<std::string>& searchQuery,
                   std::string_view language);
// Whole characters within both a character count and a UTF-8 byte count.
std::string clip(std::string_view text, long characters, std::size_t bytes);
bool fitsContext(long inputTokens, long contextSize);
// The English name of the first preferred language, "English" when it has none.
std::string responseLanguage(const std::vector<std::string>& preferredLanguages);
// A card from a partial (`final` false) or complete answer, or nothing.
std::optional<LinkSummaryResult> result(std::string_view url, const std::optional<std::string>& title, const Answer& answer, bool final);
std::string displayHost(std::string_view url);
std::string clean(std::string_view text);
// An answer from the page's own sentences, without a model.
Answer fakeAnswer(const LinkSummaryContent::Extracted& content);
}  // namespace LinkSummaryPrompt

}  // namespace morvane
