#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A fetched page reduced to what a summary needs, by regular expressions over the raw HTML.
namespace LinkSummaryContent {
inline constexpr std::size_t maxHTMLLength = 400'000;  // characters looked at
inline constexpr std::size_t maxContentLength = 2'400;  // characters of body text kept
inline constexpr std::size_t headFallbackLength = 64'000;

struct Extracted {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::string bodyText;
    std::optional<std::string> image;  // as the page writes it, possibly relative

    // The image resolved against the page, when it is a public web address.
    std::optional<std::string> imageURL(std::string_view page) const;
    bool operator==(const Extracted&) const = default;
};

Extracted extractText(std::string_view html);
// Entities decoded ("&amp;" last) and white space collapsed to single spaces.
std::string cleanHTMLText(std::string_view text);
// Decimal and hexadecimal references to Unicode scalars; others stay as written.
std::string decodeNumericEntities(std::string_view text);
// The cleaned content of the first of `names` the HTML's meta tags carry, non-empty.
std::optional<std::string> metaContent(std::string_view html, const std::vector<std::string>& names);
// A quoted attribute value of one tag.
std::optional<std::string> attribute(std::string_view name, std::string_view tag);
}  // namespace LinkSummaryContent

}  // namespace morvane
