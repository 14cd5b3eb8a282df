/*
 * Applies one trimming rule to profile names, for storing and for display, and turns a name into
 * preference entries for the engine. Everything works on the arguments alone, with no state kept.
 */
#include "MorvaneCore/Profiles/ProfileNames.h"

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

std::optional<std::string> ProfileNames::cleaned(std::string_view name) {
    auto trimmed = Text::trimmingWhitespaceAndNewlines(name);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<std::string> ProfileNames::stored(std::string_view defaultProfileName) {
    auto name = cleaned(defaultProfileName);
    // None stands for the built-in name, so " Default " trims to "Default" and isn't stored.
    if (!name || *name == defaultName) return std::nullopt;
    return name;
}

std::string ProfileNames::name(const std::optional<UUID>& profile, const std::vector<BrowserProfile>& profiles,
                               const std::optional<std::string>& defaultProfileName) {
    // The stored name is cleaned again on reading, so a blank one still shows as "Default".
    if (!profile) return cleaned(defaultProfileName.value_or("")).value_or(std::string(defaultName));
    for (const auto& p : profiles)
        if (p.id == *profile) return p.name;
    return std::string(defaultName);
}

std::optional<UUID> SpaceProfiles::forNewSpace(const Space* from, const std::vector<BrowserProfile>& profiles) {
    if (!from || !from->profileID) return std::nullopt;
    for (const auto& p : profiles)
        if (p.id == *from->profileID) return p.id;
    return std::nullopt;
}

std::vector<ProfileNames::ChromiumPref> ProfileNames::chromiumPrefs(std::string_view name) {
    std::string array = "[\"\"]";
    try {
        // Invalid UTF-8 in the name is repaired rather than refused.
        array = Json::array({std::string(name)}).dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
    }
    // Cutting off the array's brackets leaves the bare JSON string: ["Work"] becomes "Work" with
    // its quotes. If writing failed, the preset array yields an empty JSON string.
    return {{"profile.name", array.substr(1, array.size() - 2)}, {"profile.using_default_name", "false"}};
}

}  // namespace morvane
