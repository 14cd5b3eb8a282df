#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "MorvaneCore/LiveFolders/LiveFolderPluginError.h"

namespace morvane {

class URL;

// An origin a plug-in may fetch from with the user's session. Declared by the plug-in itself, so
// a caller permits one only after the user has confirmed it.
struct LiveFolderSessionOrigin {
    std::string scheme;  // "https" or "http"
    std::string host;    // lower case, never empty, no "*"
    std::int64_t port = 443;

    // From an origin text such as "https://example.com" or "http://localhost:8080/".
    static std::expected<LiveFolderSessionOrigin, LiveFolderPluginError> make(std::string_view text);
    // Whether an absolute address belongs to this origin; path, query and fragment play no part.
    bool permits(std::string_view address) const;
    bool permits(const URL& address) const;

    bool operator==(const LiveFolderSessionOrigin&) const = default;
};

}  // namespace morvane

template <>
struct std::hash<morvane::LiveFolderSessionOrigin> {
    std::size_t operator()(const morvane::LiveFolderSessionOrigin& o) const noexcept {
        std::size_t h = std::hash<std::string>{}(o.scheme);
        h = h * 31 + std::hash<std::string>{}(o.host);
        return h * 31 + std::hash<std::int64_t>{}(o.port);
    }
};
