#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The pieces of an absolute address as GLib's strict parser reads it; none when it does not parse.
struct AppAddressParts {
    std::string scheme;  // lower-cased
    std::optional<std::string> host;
    std::string path;
    std::optional<std::string> query;

    static std::optional<AppAddressParts> parse(std::string_view text);
    std::vector<std::string> pathPieces() const;  // split at slashes, empty pieces dropped
    // The value of the first query item with that name (undecoded items are compared as written).
    std::optional<std::string> queryItem(std::string_view name) const;
};

}  // namespace morvane
