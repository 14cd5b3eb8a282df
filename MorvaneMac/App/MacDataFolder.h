#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace morvane {

class UserDefaults;

// Where the browser keeps tabs.json, archive.json and pad-settings.json.
namespace MacDataFolder {
// Reads MorvaneDataDir only and touches no file: absent gives the per-user folder,
// exactly "fresh" a new temporary folder, anything else a path (leading ~ expanded).
std::filesystem::path resolve(const UserDefaults& defaults);
std::filesystem::path resolve(const std::optional<std::string>& dataDir);
std::filesystem::path perUserFolder();
}  // namespace MacDataFolder

}  // namespace morvane
