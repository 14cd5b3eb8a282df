#pragma once
#include <filesystem>
#include <functional>
#include <optional>

namespace morvane {

// Renames `from` to the first of `candidate(1)`, `candidate(2)`, … that is free, never over a
// file already there, even one another process makes meanwhile; stops when `candidate` gives
// none. Returns the new path; none when no candidate was free or the rename failed.
// Beside moveAside in AtomicFile.cpp; a header of its own so that few files depend on it.
std::optional<std::filesystem::path> renameToFreeName(
    const std::filesystem::path& from, const std::function<std::optional<std::filesystem::path>(int)>& candidate);

}  // namespace morvane
