/*
 * Maps pane names to tabs and tabs to their titles: special pane names are checked before the raw
 * tab names, and titles come from a table, except for sync.
 */
#include "MorvaneCore/Settings/SettingsTab.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::optional<SettingsTab> SettingsTabs::fromPane(std::string_view pane) {
    if (pane == "tabs") return SettingsTab::general;
    if (pane == "plugins") return SettingsTab::extensions;
    if (pane == "performance") return SettingsTab::advanced;
    if (pane == "mcp") return SettingsTab::agents;
    return enumFromRaw<SettingsTab>(pane);
}

std::string title(SettingsTab tab, std::string_view fullName) {
    if (tab == SettingsTab::sync) {
        auto words = Text::words(fullName);
        return words.empty() ? "Qor" : words.front();
    }
    // Indexed by the enum's value, so the order must follow SettingsTab; the blank first slot is
    // sync, handled above.
    constexpr std::string_view titles[] = {"",      "General",  "Profiles", "Lumo",    "Agents",    "Links",
                                           "Shortcuts", "Icon", "Advanced", "Privacy", "Extensions"};
    return std::string(titles[int(tab)]);
}

}  // namespace morvane
