#include "MorvaneCore/Mac/MacSettings.h"

#include <array>

#include <glib.h>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {
constexpr std::array<std::string_view, 11> sectionNames{"general", "appearance", "agent", "skills", "permissions", "privacy",
                                                        "spaces", "profiles", "shortcuts", "advanced", "about"};
}

std::string_view rawValue(MobilePadSettingsSection section) { return sectionNames[std::size_t(section)]; }

std::optional<MobilePadSettingsSection> mobilePadSettingsSectionFromRaw(std::string_view text) {
    for (std::size_t i = 0; i < sectionNames.size(); ++i)
        if (sectionNames[i] == text) return MobilePadSettingsSection(i);
    return std::nullopt;
}

bool MacSettings::isSettings(std::string_view text) {
    std::string trimmed(text);
    g_strstrip(trimmed.data());
    trimmed.resize(std::char_traits<char>::length(trimmed.c_str()));
    auto url = URL::parse(trimmed);
    auto host = url ? url->host() : std::nullopt;
    return url && url->hasScheme("morvane") && host && g_ascii_strcasecmp(host->c_str(), "settings") == 0;
}

MobilePadSettingsSection MacSettings::shown(MobilePadSettingsSection section) {
    using S = MobilePadSettingsSection;
    switch (section) {
    case S::general: case S::agent: case S::skills: case S::advanced: case S::about: return section;
    default: return S::general;
    }
}

}  // namespace morvane
