#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Short tab titles written by a model: its texts and limits, and the choice among its answers.
namespace morvane::TidyTitles {

inline constexpr int responseTokenLimit = 384;
inline constexpr int contextReserve = 512;
inline constexpr std::size_t maximumTitleCharacters = 512;

extern const std::string_view instructions;

struct Answer {
    std::string filtered;   // the site name and clutter removed
    std::string rewritten;  // one to three words
    bool operator==(const Answer&) const = default;
};

// The model's reply, an object with the two strings; none for anything else.
std::optional<Answer> decodeAnswer(std::string_view reply);
std::string instructionsFor(std::string_view language);
std::string responseLanguage(std::string_view language);
std::string prompt(std::string_view title, std::string_view url, bool compact);
// Lower case without a leading "www."; empty when the address has no host.
std::string host(std::string_view url);
// At most `characters` whole characters and `bytes` UTF-8 bytes.
std::string clip(std::string_view text, std::size_t characters, std::size_t bytes);
bool fitsContext(long long inputTokens, long long contextSize);
bool shouldRetry(int attempt, bool contextOverflow, bool cancelled);
// Nothing for a text with control characters, an empty one or one over 512 characters.
std::optional<std::string> clean(std::string_view text);
std::vector<std::string> candidates(const Answer& answer);

struct Measured {
    std::string title;
    double width = 0;
};
// The widest title that fits, else the narrowest; nothing when it is the title already shown.
std::optional<std::string> select(const std::vector<Measured>& titles, double availableWidth, std::string_view shown);
bool canApply(bool enabled, bool pinned, const std::optional<std::string>& customTitle,
              const std::optional<std::string>& shown, std::string_view originalShown,
              const std::optional<std::string>& homeURL, std::string_view originalHomeURL);
template <class WindowID>
bool usesSidebarLayout(const WindowID& windowID, const WindowID& originWindowID, bool hasWindow, bool showsNewTab) {
    return hasWindow && showsNewTab && windowID == originWindowID;
}

}  // namespace morvane::TidyTitles
