#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Foundation/UUIDOrder.h"

// The sync folder's names and paths. Only the fixed file names and paths that pass
// `easelPath` may ever be joined to the folder's path: a manifest's keys come from another device.
namespace morvane::SettingsSync {

inline constexpr std::string_view folderName = "Morvane";
inline constexpr std::string_view manifestName = "manifest.json";
inline constexpr std::string_view sidebarName = "sidebar.json";
inline constexpr std::string_view settingsName = "settings.json";
// The per-device key-binding file carried beside the other settings files.
inline constexpr std::string_view keybindingsName = "keybindings.json";
inline constexpr std::string_view easelsName = "Easels";
inline constexpr std::array<std::string_view, 3> fileNames{sidebarName, settingsName, keybindingsName};
inline constexpr double writeSoonDelay = 3;  // seconds between a change and writing the bundle

// The name the cloud drive shows for a file it has not downloaded yet.
std::string placeholderName(std::string_view name);

// Texts a device id is derived from; never written to the folder themselves.
std::string deviceSeed(std::string_view hardwareUUID, std::uint32_t user);
std::string legacyDeviceSeed(std::string_view hardwareUUID);

// A board file ("Easels/<UPPER-UUID>.json") or one of its pictures ("Easels/<UPPER-UUID>/<plain name>").
struct EaselPath {
    UUID id;
    std::optional<std::string> picture;
    bool operator==(const EaselPath&) const = default;
};
std::optional<EaselPath> easelPath(std::string_view path);

using morvane::precedes;

}  // namespace morvane::SettingsSync
