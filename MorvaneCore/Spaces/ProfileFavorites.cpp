/*
 * Converts a profile's favourites record to and from JSON. The default profile is written without
 * a "profileID" key, and reading requires an object.
 */
#include "MorvaneCore/Spaces/ProfileFavorites.h"

namespace morvane {

void to_json(Json& j, const ProfileFavorites& favorites) {
    j = Json::object();
    jsonSetIfPresent(j, "profileID", favorites.profileID);
    j["containerID"] = favorites.containerID;
}

void from_json(const Json& j, ProfileFavorites& favorites) {
    if (!j.is_object()) throw JsonDecodingError("profile favourites must be an object");
    favorites.profileID = jsonRequireIfPresent<UUID>(j, "profileID");
    favorites.containerID = jsonRequire<UUID>(j, "containerID");
}

}  // namespace morvane
