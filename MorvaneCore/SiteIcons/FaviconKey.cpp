/*
 * Builds icon keys from addresses and walks them back from specific to general. One step function
 * does all the shortening; the chain, the host lookup and the same-host test for a tab's key all
 * loop over it, so whatever builds a key must use "#", "/" and ":" only where that function may
 * cut. The last part measures the inked pixels of a raw bitmap and judges from the results whether
 * it is a light mark.
 */
#include "MorvaneCore/SiteIcons/FaviconKey.h"

#include <algorithm>
#include <fmt/format.h>

#include "MorvaneCore/Foundation/FNV1a.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::FaviconKey {
namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The next more general key: drops an icon or tab part, then a section, then a port.
std::optional<std::string> fallback(std::string_view key) {
    // The order of the cuts matters: "host:8080/docs#tab-x" becomes "host:8080/docs", then
    // "host:8080", then "host". The "#" goes first because what follows it belongs to the
    // narrowest part.
    if (auto hash = key.find('#'); hash != std::string_view::npos) return std::string(key.substr(0, hash));
    if (auto slash = key.find('/'); slash != std::string_view::npos) return std::string(key.substr(0, slash));
    if (key.starts_with('[')) {
        if (auto close = key.rfind(']'); close != std::string_view::npos) {
            // A bracketed IPv6 host loses its port first and its brackets last: "[::1]:8080" gives
            // "[::1]", then "::1", the bare form that ends the walk.
            if (close == key.size() - 1) return std::string(key.substr(1, close - 1));
            return std::string(key.substr(0, close + 1));
        }
    }
    auto colon = key.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view before = key.substr(0, colon);
    // A second colon means a bare IPv6 host, whose last group could pass for a port: "::1" must
    // stop here and not become ":".
    if (before.find(':') != std::string_view::npos || !allDigits(key.substr(colon + 1))) return std::nullopt;
    return std::string(before);
}

std::string walkToHost(std::string key) {
    // Every step shortens the key, so the walk ends.
    while (auto next = fallback(key)) key = std::move(*next);
    return key;
}

std::optional<int> defaultPort(std::string_view scheme) {
    const std::string lower = Text::asciiLowercased(scheme);
    if (lower == "http") return 80;
    if (lower == "https") return 443;
    return std::nullopt;
}

std::optional<std::string> hostOf(const URL& url) {
    auto host = url.host();
    if (!host || host->empty()) return std::nullopt;
    return Text::lowercased(*host);
}

std::optional<std::string> sectionKey(const URL& url) {
    auto host = url.host();
    if (!host || host->empty()) return std::nullopt;
    std::string key = Text::lowercased(*host);
    // Without brackets a port or the end of an IPv6 host could not be told apart when the key is
    // shortened.
    if (key.find(':') != std::string::npos && !key.starts_with('[')) key = "[" + key + "]";
    if (auto port = url.port()) {
        auto scheme = url.scheme();
        // A scheme without a known default compares as an empty optional, which differs from every
        // number, so its port is kept.
        if (!scheme || defaultPort(*scheme) != *port) key += ":" + std::to_string(*port);
    }
    // The first component as written, decoded on its own so an encoded "/" stays inside it.
    std::string_view path = url.encodedPath();
    if (path.starts_with('/')) path.remove_prefix(1);
    std::string_view first = path.substr(0, path.find('/'));
    if (!first.empty()) {
        // A component that does not decode is used as written. The cut counts graphemes, not
        // bytes, so it does not split a character.
        std::string section = Text::graphemePrefix(percentDecode(first).value_or(std::string(first)), 64);
        // Decoding can bring back the separators that `fallback` and `siteKeyOf` cut at, so
        // "a%2Fb" is stored as "a_b".
        std::replace_if(section.begin(), section.end(), [](char c) { return c == '#' || c == '/'; }, '_');
        if (!section.empty()) key += "/" + section;
    }
    return key;
}

}  // namespace

std::optional<std::string> keyFor(std::string_view address) {
    auto url = URL::parse(address);
    return url ? hostOf(*url) : std::nullopt;
}

std::string iconKey(std::string_view site, std::string_view iconURL) {
    if (iconURL.empty()) return std::string(site);
    return std::string(site) + "#" + fmt::format("{:x}", fnv1a64(iconURL));
}

std::optional<std::string> iconKeyFor(std::string_view pageAddress, std::string_view iconURL) {
    auto host = keyFor(pageAddress);
    if (!host) return std::nullopt;
    return iconKey(*host, iconURL);
}

std::string tabKey(std::string_view site, const UUID& tab) { return std::string(site) + "#tab-" + tab.lowercaseString(); }

std::string siteKeyOf(std::string_view key) { return std::string(key.substr(0, key.find('#'))); }

std::optional<std::string> sectionKeyFor(std::string_view address) {
    auto url = URL::parse(address);
    return url ? sectionKey(*url) : std::nullopt;
}

std::vector<std::string> chain(std::string_view key) {
    std::vector<std::string> out{std::string(key)};
    while (auto next = fallback(out.back())) out.push_back(std::move(*next));
    return out;
}

std::string hostKeyOf(std::string_view key) { return walkToHost(std::string(key)); }

std::vector<std::string> ownKeys(std::string_view key) {
    auto keys = chain(key);
    // A host key's chain has one entry, which has to stay or the result would be empty.
    if (keys.size() >= 2) keys.pop_back();
    return keys;
}

std::optional<std::string> key(const std::optional<std::string>& current, std::string_view address) {
    auto url = URL::parse(address);
    if (!url) return current;
    auto host = url->host();
    if (!host || host->empty()) return current;
    // Only hosts are compared, so a tab with "host:8080/docs" keeps that key when it moves to
    // another port or section of the same host.
    if (current && walkToHost(*current) == Text::lowercased(*host)) return current;
    return sectionKey(*url);
}

}  // namespace morvane::FaviconKey

namespace morvane {

namespace {

// `red` and `blue` are byte offsets within a pixel; green at 1 and alpha at 3 are the same in both
// layouts. Bytes left over after the last whole pixel are ignored.
FaviconInk measure(std::string_view bytes, int red, int blue) {
    const std::size_t pixels = bytes.size() / 4;
    double inked = 0, light = 0, dark = 0, luminance = 0, chroma = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        auto at = [&](int channel) { return static_cast<unsigned char>(bytes[i * 4 + static_cast<std::size_t>(channel)]) / 255.0; };
        const double alpha = at(3);
        // An alpha byte of 128 gives about 0.502 and counts; 127 gives about 0.498 and does not.
        // This also keeps the divisions below away from zero.
        if (alpha <= 0.5) continue;
        // Undoes the premultiplication: a channel byte of 64 under alpha 128 is 0.5. The cap holds
        // back channels stored larger than their alpha.
        const double r = std::min(at(red) / alpha, 1.0), g = std::min(at(1) / alpha, 1.0), b = std::min(at(blue) / alpha, 1.0);
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        inked += 1;
        if (y > 0.6) light += 1;
        if (y < 0.4) dark += 1;
        luminance += y;
        chroma += std::max({r, g, b}) - std::min({r, g, b});
    }
    // Coverage is a share of all pixels, the other measures are shares of the inked ones. With no
    // ink the sums are zero and dividing by 1 keeps them so.
    const double over = inked >= 1 ? inked : 1;
    return {pixels ? inked / static_cast<double>(pixels) : 0, luminance / over, chroma / over, light / over, dark / over};
}

}  // namespace

FaviconInk FaviconInk::ofRGBAPremultiplied(std::string_view bytes) { return measure(bytes, 0, 2); }
FaviconInk FaviconInk::ofBGRAPremultiplied(std::string_view bytes) { return measure(bytes, 2, 0); }

bool FaviconInk::isLightMark() const {
    // The average alone would let a light icon with a small dark detail through, so dark pixels
    // have their own bound: 5 in 200 inked pass, 6 do not.
    return coverage > 0 && coverage < 0.9 && luminance > 0.75 && chroma < 0.08 && darkShare < 0.03;
}

}  // namespace morvane
