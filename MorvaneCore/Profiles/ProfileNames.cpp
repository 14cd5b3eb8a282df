#include "MorvaneCore/Profiles/ProfileNames.h"

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::optional<std::string> ProfileNames::cleaned(std::string_view name) {
    auto trimmed = Text::trimmingWhitespaceAndNewlines(name);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<std::string> ProfileNames::stored(std::string_view defaultProfileName) {
    auto name = cleaned(defaultProfileName);
    if (!name || *name == defaultName) return std::nullopt;
    return name;
}

std::vector<ProfileNames::ChromiumPref> ProfileNames::chromiumPrefs(std::string_view name) {
    std::string array = "[\"\"]";
    try {
        // Invalid UTF-8 in the name is repaired rather than refused.
        array = Json::array({std::string(name)}).dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
    }
    return {{"profile.name", array.substr(1, array.size() - 2)}, {"profile.using_default_name", "false"}};
}

}  // namespace morvane
