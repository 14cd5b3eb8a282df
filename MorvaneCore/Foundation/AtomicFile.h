#pragma once
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace morvane {

// Writes a file whole: the bytes go to a temporary file beside the target, which is
// then renamed over it, so a reader never sees half a file. Creates the folder first.
std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file; an error names the file and why.
std::expected<std::string, std::string> readFile(const std::filesystem::path& path);

}  // namespace morvane
