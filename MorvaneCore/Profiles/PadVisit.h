#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One visit to a page on the tablet: where, under which title, when, in which space and under
// which browser profile (none: the default profile).
struct PadVisit {
    UUID id = UUID::random();
    std::string url;
    std::string title;
    Date date;
    std::optional<UUID> spaceID;
    std::optional<UUID> profileID;

    // The visits of one profile, in order; compared directly, so a deleted profile's visits
    // belong to no profile.
    static std::vector<PadVisit> visits(const std::vector<PadVisit>& all, const std::optional<UUID>& profile);
    bool operator==(const PadVisit&) const = default;
};

// Reading throws JsonDecodingError on a missing or unreadable required key.
void from_json(const Json& j, PadVisit& visit);
void to_json(Json& j, const PadVisit& visit);

}  // namespace morvane
