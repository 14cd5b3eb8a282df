#pragma once
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Writes a file whole: the bytes go to a temporary file beside the target, which is
// then renamed over it, so a reader never sees half a file. Creates the folder first.
std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Copies a file over another without ever leaving the target half-written or gone: the copy
// goes to a temporary file beside the target, which then replaces it in one step.
std::expected<void, std::string> copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves a file that could not be read out of the way so nothing writes over it: to
// "<name>.unreadable", or "<name>.unreadable-2" and on when that is taken. Returns where
// it went; none when the file could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

// Reads a whole file; an error names the file and why.
std::expected<std::string, std::string> readFile(const std::filesystem::path& path);
// The same for a file others write: one larger than `limit` bytes is an error, read no further.
std::expected<std::string, std::string> readFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace morvane
