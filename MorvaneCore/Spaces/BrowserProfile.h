#pragma once
#include <string>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// A browser profile other than the default one.
struct BrowserProfile {
    UUID id;
    std::string name;

    // The profile's own data folder: "Profile " and the id in upper case; stable for the id.
    std::string directoryName() const { return "Profile " + id.string(); }
    bool operator==(const BrowserProfile&) const = default;
};

// "id" and "name", both required; throws JsonDecodingError.
void to_json(Json& j, const BrowserProfile& profile);
void from_json(const Json& j, BrowserProfile& profile);

}  // namespace morvane
