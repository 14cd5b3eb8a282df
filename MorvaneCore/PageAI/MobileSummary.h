#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The phone and tablet page summary: the model's texts, the page text it reads, the answer's
// clean-up and its plain-text form.
namespace morvane::MobileSummary {

inline constexpr std::size_t maxSections = 5;
inline constexpr std::size_t maxTextLength = 6000;
inline constexpr std::size_t minimumTextLength = 200;
inline constexpr std::string_view credit = "Summarized for you by Morvane";
inline constexpr std::string_view instructions =
    "You summarize a web page for someone who has not read it. Write one short paragraph that says what the page is "
    "about, then three to five sections, each with a short title and two or three sentences. Stay with what the page "
    "says. Keep the writer's point of view. Do not mention that you are summarizing.";

struct Section {
    std::string title, body;
    std::optional<std::string> symbol;
    const std::string& id() const { return title; }
    bool operator==(const Section&) const = default;
};

struct Answer {
    std::string overview;
    std::vector<Section> sections;

    // Trimmed, without empty sections, at most five; nothing when no content is left.
    std::optional<Answer> cleaned() const;
    std::string plainText(std::string_view title, const std::optional<std::string>& address) const;
    bool operator==(const Answer&) const = default;
};

// Lines without empty ones, spaces collapsed, within `limit` characters, cut after the last
// sentence mark when that lies beyond half the limit.
std::string clipped(std::string_view text, std::size_t limit);
std::string prompt(std::string_view title, std::string_view text, std::string_view language);
bool canSummarize(std::string_view text);
// An answer from the page's own sentences, in place of the model.
Answer fakeAnswer(std::string_view title, std::string_view text);

}  // namespace morvane::MobileSummary
