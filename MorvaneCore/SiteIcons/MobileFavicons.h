#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// The rules for site icons: which icon links a page's HTML names, which are worth fetching and
// in which order (the site's /favicon.ico always offered), and whether an icon is a dark mark.
namespace MobileFavicons {

// One link tag that has both a rel and an href; values have "&amp;" decoded, href unresolved.
struct IconLink {
    std::string rel;
    std::string href;
    std::optional<std::string> sizes;
    std::optional<std::string> type;
    bool operator==(const IconLink&) const = default;
};

// The icon links of the page's head (of all the text when it has no "</head>"), as absolute
// addresses, best first.
std::vector<std::string> iconLinks(std::string_view html, const URL& page);

// The links that name an http(s) icon other than SVG, ranked by declared size (24 without one),
// touch icons last and the site's /favicon.ico at rank 0 unless a link named it; equal ranks keep
// their order and each address appears once.
std::vector<std::string> bestFirst(const std::vector<IconLink>& links, const URL& page);

// The links read out of the HTML, unranked (exposed for tests and the benchmark).
std::vector<IconLink> readLinks(std::string_view html);

// A dark, colourless glyph that does not fill its box: all four bounds strict.
bool drawsAsMark(double coverage, double luminance, double chroma, double lightShare);

}  // namespace MobileFavicons

}  // namespace morvane
