#pragma once
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The profile a site was last opened in; none is the default profile.
struct RememberedProfile {
    std::optional<UUID> id;
    bool operator==(const RememberedProfile&) const = default;
};

// Which browser profile each website was last opened in, and the space to switch to when it is
// opened again. Values are the profile's upper-case UUID or "default".
struct SiteProfiles {
    std::map<std::string, std::string> bySite;

    // The host lower-cased, without one leading "www."; none without a host.
    static std::optional<std::string> site(std::string_view address);
    // Nothing for an unknown site or a damaged entry.
    std::optional<RememberedProfile> profile(std::string_view address) const;
    void remember(const std::optional<UUID>& profile, std::string_view address);
    // Merges entries kept by host; what is remembered already wins.
    void adopt(const std::map<std::string, RememberedProfile>& byHost);

    // The first space of the site's profile, unless the space used last already is one.
    // Spaces are anything with `id` and an optional `profileID`.
    template <class Space>
    std::optional<UUID> space(std::string_view address, const std::optional<UUID>& lastUsed,
                              const std::vector<Space>& spaces) const {
        auto remembered = profile(address);
        if (!remembered) return std::nullopt;
        std::vector<UUID> matching;
        for (const auto& s : spaces)
            if (s.profileID == remembered->id) matching.push_back(s.id);
        if (matching.empty()) return std::nullopt;
        if (lastUsed && std::find(matching.begin(), matching.end(), *lastUsed) != matching.end()) return std::nullopt;
        return matching.front();
    }

    bool operator==(const SiteProfiles&) const = default;
};

// The map itself as one object; reading throws JsonDecodingError unless every value is a string.
void from_json(const Json& j, SiteProfiles& profiles);
void to_json(Json& j, const SiteProfiles& profiles);

}  // namespace morvane
