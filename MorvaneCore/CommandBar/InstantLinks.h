#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Search/ChromiumSearchEngine.h"

namespace morvane {

// Typed requests turned into web searches whose top results open at once. A language model
// proposes the searches; the phrase itself decides the counts, the format and the sites, so
// the model's answer is never taken on trust.
namespace InstantLinks {

enum class Format { tab, folder, split };
std::string_view rawValue(Format format);
std::optional<Format> formatFromRaw(std::string_view text);  // exactly "tab", "folder", "split"

struct Search {
    std::string query;
    std::int64_t count = 1;  // how many top results to open
    bool operator==(const Search&) const = default;
};

struct Plan {
    std::string title;
    Format format = Format::tab;
    std::vector<Search> searches;
    bool operator==(const Plan&) const = default;
};

struct Results {
    std::vector<URL> links;
    bool blocked = false;  // the results page asked for a human check
    bool operator==(const Results&) const = default;
};

inline constexpr std::string_view settingsTitle = "Instant Links";
inline constexpr std::string_view settingsDetail =
    "Press Shift + Enter for any web search to instantly open the top result. You can also search multiple queries!";
inline constexpr std::string_view searchingTitle = "Searching the web for you\u2026";
inline constexpr std::string_view errorTitle = "Oops, something went wrong.";
// What the model is told; its answer gives the title, format and searches of `plan`.
const std::string& instructions();

// Reading the phrase. Tokens are the lower-cased pieces between spaces and commas.
std::vector<std::string> tokens(std::string_view text);
// How many results the phrase asks for, when it states a number from 2 to 10 or a few.
std::optional<std::int64_t> statedCount(std::string_view phrase);
// Whether the number at `index` counts the plural thing that ends the words after it.
bool countsThings(std::size_t index, const std::vector<std::string>& tokens);
// The model's format where the phrase asks for it, or the one a fixed wording asks for.
Format checkedFormat(Format model, std::string_view phrase);
// Whether token `index` names a website by a pointer word before it or by its place.
bool namesSite(std::ptrdiff_t index, const std::vector<std::string>& tokens);
// The domain a site name stands for ("youtube" -> "youtube.com").
std::optional<std::string> siteDomain(std::string_view name);

struct Signature {
    std::set<std::string> words;
    std::set<std::string> sites;  // "site:" tokens
    bool operator==(const Signature&) const = default;
};
Signature signature(std::string_view query);
std::string titleCase(std::string_view text);

// The model's answer checked against the phrase.
Plan plan(std::string_view title, Format format, const std::vector<Search>& searches, std::string_view phrase);
// A plan from the phrase alone, when no model answer is at hand.
Plan plainPlan(std::string_view phrase);
// How many results to open from each search: a split opens at most 4, the others at most 10.
std::vector<Search> openings(const Plan& plan);

// Reading the results pages.
// Whether this engine's results pages are Google's, which `resultsScript` can read.
bool readsResults(const std::optional<ChromiumSearchEngine>& engine);
URL googleURL(std::string_view query);
// An async function called at once: evaluating it gives a promise of the JSON answer
// {"links": [...], "blocked": bool}.
std::string resultsScript(std::int64_t limit);
// At most `limit` http(s) links, Google's redirects followed and its own pages dropped.
Results results(std::string_view json, std::int64_t limit);

}  // namespace InstantLinks

}  // namespace morvane
