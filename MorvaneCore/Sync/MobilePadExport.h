#pragma once
#include <array>
#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Sync/SettingsSync.h"

namespace morvane::MobilePadExport {

inline constexpr std::string_view format = "morvane-export";
// The files an export carries, in this order.
inline constexpr std::array<std::string_view, 5> files{"pad-settings.json", "settings.json", "site-permissions.json",
                                                       SettingsSync::keybindingsName, "sidebar.json"};

// One JSON document with every carried file that holds a JSON object or array, indented and
// with the keys of every object sorted; a file that is missing or not such JSON is left out, and
// so is one nested so deeply that it cannot be read (past maxJsonNesting) or that its indented
// form would be many times its own size.
std::expected<std::string, std::string> bundle(const std::map<std::string, std::string>& fileBytes, std::string_view version,
                                               Date exportedAt);
// "Morvane Settings 2025-03-04.json", dated by the calendar's own day.
std::string fileName(Date exportedAt, const Calendar& calendar);

}  // namespace morvane::MobilePadExport
