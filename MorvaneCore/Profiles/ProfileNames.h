#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Spaces/BrowserProfile.h"

namespace morvane {

class Space;

// Naming rules of browser profiles.
namespace ProfileNames {
inline constexpr std::string_view defaultName = "Default";

// Trimmed of white space and line breaks; nothing when nothing is left.
std::optional<std::string> cleaned(std::string_view name);
// What to store as the default profile's name: nothing for a blank name or "Default".
std::optional<std::string> stored(std::string_view defaultProfileName);
// The display name: the default profile's stored name (or "Default"); a listed profile's name as
// stored; "Default" for an id no profile has.
std::string name(const std::optional<UUID>& profile, const std::vector<BrowserProfile>& profiles,
                 const std::optional<std::string>& defaultProfileName);

struct ChromiumPref {
    std::string pref;  // dotted key path in the engine profile's preferences
    std::string json;  // JSON text to place there
    bool operator==(const ChromiumPref&) const = default;
};
// The preference entries that name a Chromium profile after a browser profile; the name goes
// through a JSON writer, so quotes and control characters arrive escaped.
std::vector<ChromiumPref> chromiumPrefs(std::string_view name);
}  // namespace ProfileNames

namespace SpaceProfiles {
// A new space keeps its source space's profile while that profile is listed.
std::optional<UUID> forNewSpace(const Space* from, const std::vector<BrowserProfile>& profiles);
}  // namespace SpaceProfiles

}  // namespace morvane
