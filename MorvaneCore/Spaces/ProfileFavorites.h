#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The shared favourites container of one browser profile.
struct ProfileFavorites {
    std::optional<UUID> profileID;  // none for the default profile
    UUID containerID;
    bool operator==(const ProfileFavorites&) const = default;
};

// "profileID" left out when absent, "containerID" required; throws JsonDecodingError.
void to_json(Json& j, const ProfileFavorites& favorites);
void from_json(const Json& j, ProfileFavorites& favorites);

}  // namespace morvane
