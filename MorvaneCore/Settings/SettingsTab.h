#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The tabs of the desktop edition's settings window, in window order.
enum class SettingsTab { sync, general, profiles, lumo, agents, links, shortcuts, icon, advanced, privacy, extensions };
template <> struct RawNames<SettingsTab> {
    static constexpr std::array<std::string_view, 11> names{"sync",  "general",   "profiles", "lumo",    "agents",    "links",
                                                            "shortcuts", "icon", "advanced", "privacy", "extensions"};
};

namespace SettingsTabs {
inline constexpr SettingsTab first = SettingsTab::sync;
// The label of the switch that turns sync on and off.
inline constexpr std::string_view syncSwitch = "Sync with iCloud";
// A pane name: "tabs", "plugins", "performance" and "mcp" name the tab they live in; any other
// must be a tab's raw value exactly.
std::optional<SettingsTab> fromPane(std::string_view pane);
}  // namespace SettingsTabs

// The sync tab is titled with the first word of the product's full name ("Qor" without one).
std::string title(SettingsTab tab, std::string_view fullName = "");

}  // namespace morvane
