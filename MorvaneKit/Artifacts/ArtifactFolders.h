#pragma once
#include <expected>
#include <filesystem>
#include <string>

namespace morvane::ArtifactFolders {

// A new folder `parent/<group>/<name>` that only this user can open. The temporary folder is
// shared between users, so `group` is made 0700 too and must be a real folder of this user's.
std::expected<std::filesystem::path, std::string> makePrivate(const std::filesystem::path& parent, const std::string& group,
                                                              const std::string& name);

// A new folder `parent/<name>` that only this user can open.
std::expected<std::filesystem::path, std::string> makePrivate(const std::filesystem::path& parent, const std::string& name);

}  // namespace morvane::ArtifactFolders
