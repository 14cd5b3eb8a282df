#include "MorvaneCore/SiteIcons/FaviconKey.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::FaviconKey {
namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The next more general key: drops an icon or tab part, then a section, then a port.
std::optional<std::string> fallback(std::string_view key) {
    if (auto hash = key.find('#'); hash != std::string_view::npos) return std::string(key.substr(0, hash));
    if (auto slash = key.find('/'); slash != std::string_view::npos) return std::string(key.substr(0, slash));
    if (key.starts_with('[')) {
        if (auto close = key.rfind(']'); close != std::string_view::npos) {
            if (close == key.size() - 1) return std::string(key.substr(1, close - 1));
            return std::string(key.substr(0, close + 1));
        }
    }
    auto colon = key.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view before = key.substr(0, colon);
    if (before.find(':') != std::string_view::npos || !allDigits(key.substr(colon + 1))) return std::nullopt;
    return std::string(before);
}

std::string hostKeyOf(std::string key) {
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

std::optional<std::string> sectionKey(const URL& url) {
    auto host = url.host();
    if (!host || host->empty()) return std::nullopt;
    std::string key = Text::lowercased(*host);
    if (key.find(':') != std::string::npos && !key.starts_with('[')) key = "[" + key + "]";
    if (auto port = url.port()) {
        auto scheme = url.scheme();
        if (!scheme || defaultPort(*scheme) != *port) key += ":" + std::to_string(*port);
    }
    // The first component as written, decoded on its own so an encoded "/" stays inside it.
    std::string_view path = url.encodedPath();
    if (path.starts_with('/')) path.remove_prefix(1);
    std::string_view first = path.substr(0, path.find('/'));
    if (!first.empty()) {
        std::string section = Text::graphemePrefix(percentDecode(first).value_or(std::string(first)), 64);
        std::replace_if(section.begin(), section.end(), [](char c) { return c == '#' || c == '/'; }, '_');
        if (!section.empty()) key += "/" + section;
    }
    return key;
}

}  // namespace

std::optional<std::string> key(const std::optional<std::string>& current, std::string_view address) {
    auto url = URL::parse(address);
    if (!url) return current;
    auto host = url->host();
    if (!host || host->empty()) return current;
    if (current && hostKeyOf(*current) == Text::lowercased(*host)) return current;
    return sectionKey(*url);
}

}  // namespace morvane::FaviconKey
