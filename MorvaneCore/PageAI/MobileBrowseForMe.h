#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The phone's answer to a search by browsing its results: the results page read into hits, the
// sources picked, the model's texts, the answer's clean-up and the feature's own addresses.
namespace morvane::MobileBrowseForMe {

inline constexpr std::size_t sourceCount = 6;
inline constexpr std::size_t sourceTextLength = 450;
inline constexpr std::size_t selectionQueryLimit = 200;
inline constexpr std::string_view resultsHost = "html.duckduckgo.com";
inline constexpr std::string_view engineDomain = "duckduckgo.com";
inline constexpr std::string_view browseScheme = "morvane-browse:";
inline constexpr std::string_view editScheme = "morvane-edit:";
inline constexpr std::string_view makingLabel = "Making a website for you";
inline constexpr std::string_view instructions =
    "You answer a question by combining what several web pages say. Write a short title, then three or four key "
    "points (an emoji, a term of one to three words, and one sentence), then two or three sections with a heading "
    "and two or three sentences each. Use only what the pages say. Do not mention the pages or that you are "
    "summarizing.";

struct Hit {
    std::string title, url, snippet;
    // The url's host without one leading "www." (case-sensitive); empty when it has none.
    std::string host() const;
    bool operator==(const Hit&) const = default;
};

struct Source {
    Hit hit;
    std::string title, text;
    std::optional<std::string> image;
    bool operator==(const Source&) const = default;
};

struct Point {
    std::string emoji, term, text;
    bool operator==(const Point&) const = default;
};

struct Section {
    std::string heading, text;
    bool operator==(const Section&) const = default;
};

struct Answer {
    static constexpr std::size_t maxFollowUps = 3;
    std::string title;
    std::vector<Point> points;
    std::vector<Section> sections;
    std::vector<std::string> followUps;

    // Nothing when no point or section is left to show.
    std::optional<Answer> cleaned() const;
    bool operator==(const Answer&) const = default;
};

std::optional<std::string> searchURL(std::string_view query);
std::vector<Hit> hits(std::string_view resultsHTML);
// The engine's wrapped links unwrapped; its ads and anything not http(s) with a host give none.
std::optional<std::string> destination(std::string_view resultLink);
// At most one hit a site, in the engine's order.
std::vector<Hit> pick(const std::vector<Hit>& hits, std::size_t limit);
std::string prompt(std::string_view query, const std::vector<Source>& sources, std::string_view language);
Answer fakeAnswer(std::string_view query, const std::vector<Source>& sources);
std::string readingLabel(long long pages);
std::string tabAddress(std::string_view query);
std::string editAddress(std::string_view query);
std::optional<std::string> queryFromTabAddress(std::string_view address);
std::optional<std::string> queryFromEditAddress(std::string_view address);
std::string queryFromSelection(std::string_view selection);
// The answer as one self-contained page: its own style sheet, the sources' pictures its only
// loads. Its links are the sources' addresses and the feature's own browse and edit addresses,
// which only the front end showing this page may act on.
std::string pageHTML(std::string_view query, const Answer& answer, const std::vector<Source>& sources);

}  // namespace morvane::MobileBrowseForMe
