#pragma once
#include <string_view>

namespace morvane::SettingsSync {

// The per-device key-binding file carried beside the other settings files.
inline constexpr std::string_view keybindingsName = "keybindings.json";

}  // namespace morvane::SettingsSync
