#pragma once
#include <filesystem>
#include <optional>

namespace morvane {

// The reader program, which reads outside files (attachments, site icons) in a process of its own:
// beside this program, in the installed layout's folder for it, or in the build.
std::optional<std::filesystem::path> readerProgramPath();

}  // namespace morvane
