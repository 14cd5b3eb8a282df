#pragma once
#include <string_view>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane::SettingsSync {

// The per-device key-binding file carried beside the other settings files.
inline constexpr std::string_view keybindingsName = "keybindings.json";

// Whether `a` comes before `b` in the ids' byte order (unsigned, first differing byte decides).
inline bool precedes(const UUID& a, const UUID& b) { return a.bytes() < b.bytes(); }

}  // namespace morvane::SettingsSync
