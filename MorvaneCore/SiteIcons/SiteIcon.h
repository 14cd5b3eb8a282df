#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// The rules an icon loader follows: which addresses to try for a page, and which hosts and
// addresses a public page may never make the browser reach (this machine, the local network).
namespace SiteIcon {

const std::set<std::string>& imageTypes();

// The page's icon links, best first (bitmaps before SVG, larger first, then document order),
// then the origin's "/favicon.ico" unless already listed.
std::vector<URL> candidates(std::string_view html, const URL& base);
// By the host names alone; the loader also asks `mayConnect` with what they resolve to.
bool mayFetch(const URL& icon, const URL& page);
bool mayConnect(const std::vector<std::string>& addresses, const URL& page);
bool isLocal(std::string_view host);
bool isIcon(const std::optional<std::string>& imageType, std::string_view data);
// Reads at most the first 4,096 bytes.
bool isSVG(std::string_view data);

}  // namespace SiteIcon

}  // namespace morvane
