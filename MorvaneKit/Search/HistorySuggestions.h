#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Inline completion and ranked pages for text typed into an address field, from the visits a
// front end recorded. Pure: every call starts from the visits it is given.
namespace HistorySuggestions {

using Date = std::chrono::system_clock::time_point;

struct Visit {
    std::string url;
    std::string title;
    Date date;
    bool operator==(const Visit&) const = default;
};

// One distinct page, grouped from its visits.
struct Page {
    std::string url;
    std::string title;
    int64_t visits = 1;
    Date lastVisit;
    std::string display;  // the key naming the page
    std::string host;     // the key up to its first "/" or "?"
    bool operator==(const Page&) const = default;
};

struct Completion {
    std::string text;  // what was typed, unchanged, then the completed rest
    std::string url;
    std::string title;
    int64_t visits = 0;
    bool operator==(const Completion&) const = default;
};

struct Result {
    std::optional<Completion> completion;
    std::vector<Page> pages;  // best first
    bool operator==(const Result&) const = default;
};

Result suggest(std::string_view text, std::span<const Visit> visits, std::size_t limit);
// Pages in the order of each page's first visit.
std::vector<Page> pages(std::span<const Visit> visits);
// The key of a web address with a host, or none.
std::optional<std::string> display(std::string_view address);

// 0 for a strong match, 1 for a weak one, none for no match. `needle` is lower case.
std::optional<int> tier(const Page& page, std::string_view needle);
std::optional<Completion> complete(std::string_view text, std::string_view needle, std::span<const Page> pages);
std::string siteName(std::string_view host);
// The typed text made into the needle that pages are matched against.
std::string needle(std::string_view text);

}  // namespace HistorySuggestions

}  // namespace morvane
