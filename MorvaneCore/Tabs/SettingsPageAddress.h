#pragma once
#include <string_view>

namespace morvane::SettingsPageAddress {

// The address the settings open at in a tab; tabs and the archive know it without the settings.
inline constexpr std::string_view address = "morvane://settings";
// Trimmed, parses with the application's scheme and the host "settings" (any case).
bool isSettings(std::string_view address);

}  // namespace morvane::SettingsPageAddress
