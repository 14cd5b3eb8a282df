#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvane {

// Keeps the two descriptor numbers of Chromium's DevTools pipe free from start-up until the
// engine is launched: placeholders on /dev/null hold them, and only those are closed again.
// `reserve` must run first in `main`, before any GLib call: GLib's own eventfds and sockets
// would otherwise sit on these numbers, and a placeholder laid over one hangs its main loop.
namespace DevToolsPipeDescriptors {

inline const std::vector<int> chromium{3, 4};

// What a descriptor held when it was reserved.
struct Found {
    enum class Kind { open, system, free };
    Kind kind = Kind::free;
    std::optional<std::string> path;  // open: when readable; system: always

    static Found open(std::optional<std::string> path) { return {Kind::open, std::move(path)}; }
    static Found system(std::string path) { return {Kind::system, std::move(path)}; }
    static Found free() { return {Kind::free, std::nullopt}; }
    bool operator==(const Found&) const = default;
};

// Parks a placeholder on every number that is free or open on an ordinary file; numbers open on
// a file of the system are left alone. Not thread-safe: one thread, before the engine starts.
std::map<int, Found> reserve(const std::vector<int>& fds);
// Closes exactly the placeholders still on the numbers, in the given order, and returns them.
std::vector<int> release(const std::vector<int>& fds);
std::string logLine(const std::map<int, Found>& found, const std::vector<int>& freed, const std::vector<int>& fds);
bool isSystemFile(const std::optional<std::string>& path);

}  // namespace DevToolsPipeDescriptors

namespace DataFolderOwner {
// Whether the engine's data folder may be used, from its lock link's target ("host-pid").
bool isFree(const std::optional<std::string>& lockTarget, const std::string& host, std::int32_t me,
            const std::function<bool(std::int32_t)>& isAlive);
}

namespace DataFolderPath {
// The canonical path of a folder, every link followed; the path itself when it cannot be resolved.
std::filesystem::path resolved(const std::filesystem::path& folder);
}

}  // namespace morvane
