#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/Tabs/SettingsPageAddress.h"

namespace morvane {

// The settings sections, raw values as stored and as given to MorvaneShowSettings.
enum class MobilePadSettingsSection { general, appearance, agent, skills, permissions, privacy, spaces, profiles, shortcuts, advanced, about };
std::string_view rawValue(MobilePadSettingsSection);
std::optional<MobilePadSettingsSection> mobilePadSettingsSectionFromRaw(std::string_view);

namespace MobilePadSettingsIndex { struct Entry; }

namespace MacSettings {
inline constexpr std::string_view address = SettingsPageAddress::address;
inline constexpr std::string_view title = "Settings";
// The sections the Mac shows, in order; the sidebar lists them without About.
const std::vector<MobilePadSettingsSection>& sections();
std::vector<MobilePadSettingsSection> sidebar();
std::vector<MobilePadSettingsSection> leftOut();
// The Mac's searchable settings: most from the shared index, four of its own.
const std::vector<MobilePadSettingsIndex::Entry>& entries();
std::vector<std::pair<MobilePadSettingsSection, std::vector<MobilePadSettingsIndex::Entry>>> search(std::string_view query);
// Trimmed, parses with the application's scheme and the host "settings" (any case).
inline bool isSettings(std::string_view address) { return SettingsPageAddress::isSettings(address); }
// A section's line under its title: what this window's page of it holds.
std::string_view subtitle(MobilePadSettingsSection);
// The section the Mac settings window shows for a request: its own sections, else general.
MobilePadSettingsSection shown(MobilePadSettingsSection);

struct OpenedFromSite { std::string site; };
struct OpenedFromMenu {};
struct OpenedFromAgent {};
using Opener = std::variant<OpenedFromSite, OpenedFromMenu, OpenedFromAgent>;
// The section to show when the settings are opened this way, given the one last shown.
MobilePadSettingsSection sectionFor(const Opener& opener, MobilePadSettingsSection current);
}  // namespace MacSettings

}  // namespace morvane
