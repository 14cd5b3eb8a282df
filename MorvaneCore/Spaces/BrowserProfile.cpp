/*
 * Converts a browser profile to and from a JSON object. Reading checks for an object first and
 * ignores other keys.
 */
#include "MorvaneCore/Spaces/BrowserProfile.h"

namespace morvane {

void to_json(Json& j, const BrowserProfile& profile) {
    j = Json::object();
    j["id"] = profile.id;
    j["name"] = profile.name;
}

void from_json(const Json& j, BrowserProfile& profile) {
    if (!j.is_object()) throw JsonDecodingError("a profile must be an object");
    profile.id = jsonRequire<UUID>(j, "id");
    profile.name = jsonRequire<std::string>(j, "name");
}

}  // namespace morvane
