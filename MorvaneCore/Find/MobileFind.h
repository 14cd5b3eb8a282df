#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The fixed parts of find in page: the bar's measures and texts, the count line, the agent
// offer, and the two page scripts that search, mark and step, and remove the marks.
namespace MobileFind {

inline constexpr double width = 460;
inline constexpr double fieldHeight = 46;
inline constexpr double offerHeight = 36;
inline constexpr double cornerRadius = 14;
inline constexpr double gapBelowToolbar = 4;
inline constexpr double trailingInset = 12;
inline constexpr const char* placeholder = "Find on page";
inline constexpr const char* offerTitle = "Not the exact word? Ask Morvane to find it by meaning";

// Runs as the body of an async function with the arguments `q` (the query) and `step` (0 to
// search afresh, +1 or -1 to move); answers {total, current}. It searches the page and, in page
// order, the frames of its origin it can enter (eight deep), marking each match in its own frame.
extern const char* const script;
// Removes the marks and forgets the matches; the style element stays.
extern const char* const clear;

// Nothing for an empty query; "No matches" at 0; otherwise "3 of 12".
std::optional<std::string> countLabel(std::string_view query, int current, int total);
// The query has something besides spaces and tabs.
bool offersAgent(std::string_view query);
// The agent request that finds the query by meaning.
std::string meaningPrompt(std::string_view query);

}  // namespace MobileFind

}  // namespace morvane
