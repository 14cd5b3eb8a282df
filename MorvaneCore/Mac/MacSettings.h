#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace morvane {

// The settings sections, raw values as stored and as given to MorvaneShowSettings.
enum class MobilePadSettingsSection { general, appearance, agent, skills, permissions, privacy, spaces, profiles, shortcuts, advanced, about };
std::string_view rawValue(MobilePadSettingsSection);
std::optional<MobilePadSettingsSection> mobilePadSettingsSectionFromRaw(std::string_view);

namespace MacSettings {
inline constexpr std::string_view address = "morvane://settings";
// Trimmed, parses with the application's scheme and the host "settings" (any case).
bool isSettings(std::string_view address);
// The section the Mac settings window shows for a request: its own sections, else general.
MobilePadSettingsSection shown(MobilePadSettingsSection);

struct OpenedFromSite { std::string site; };
struct OpenedFromMenu {};
struct OpenedFromAgent {};
using Opener = std::variant<OpenedFromSite, OpenedFromMenu, OpenedFromAgent>;
}  // namespace MacSettings

}  // namespace morvane
