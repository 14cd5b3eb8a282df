#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The keys site icons are stored under. A key names a host, optionally narrowed to a port and a
// section (the first path component), then to one icon address ("#" and its hash) or one tab
// ("#tab-" and its id); each key falls back through ever more general keys to the host key.
namespace FaviconKey {

// The lower-cased host of an address; none without one.
std::optional<std::string> keyFor(std::string_view address);
// The site key itself when the icon address is empty.
std::string iconKey(std::string_view site, std::string_view iconURL);
std::optional<std::string> iconKeyFor(std::string_view pageAddress, std::string_view iconURL);
std::string tabKey(std::string_view site, const UUID& tab);
// The part before the first "#".
std::string siteKeyOf(std::string_view key);
// Host, then ":port" when not the scheme's default, then "/section".
std::optional<std::string> sectionKeyFor(std::string_view address);
// Most specific first, ending at the host key.
std::vector<std::string> chain(std::string_view key);
std::string hostKeyOf(std::string_view key);
// The chain without the host key, unless the key is the host key.
std::vector<std::string> ownKeys(std::string_view key);
// The icon key a tab keeps after going to `address`: its current key while it stays on the same
// host (or the address has no host), else the section key of the new address.
std::optional<std::string> key(const std::optional<std::string>& current, std::string_view address);

}  // namespace FaviconKey

// Measures of an icon's inked pixels (alpha above one half), each from 0 to 1.
struct FaviconInk {
    double coverage = 0, luminance = 0, chroma = 0, lightShare = 0, darkShare = 0;

    // Pixels in red, green, blue, alpha order, colour premultiplied by alpha.
    static FaviconInk ofRGBAPremultiplied(std::string_view bytes);
    // GDK's default memory layout: blue, green, red, alpha, premultiplied.
    static FaviconInk ofBGRAPremultiplied(std::string_view bytes);
    // A light, colourless mark on a transparent ground.
    bool isLightMark() const;
    bool operator==(const FaviconInk&) const = default;
};

}  // namespace morvane
