#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Companion applications that extensions reach through the engine's native messaging, and
// the host manifests that let them.
namespace KnownNativeHosts {

struct Host {
    std::string name;  // also the manifest's file name without ".json"
    std::string description;
    std::vector<std::string> paths;  // helper locations in order; "~/" is the home folder
    std::vector<std::string> allowedOrigins;
    bool needsLocalAgents = false;

    std::string fileName() const { return name + ".json"; }
    std::vector<std::string> helperPaths(const std::filesystem::path& home) const;
    // Pretty-printed JSON with sorted keys; empty when it cannot be written.
    std::string manifest(const std::string& path) const;
    bool operator==(const Host&) const = default;
};

const Host& onePassword();
const Host& bitwarden();
const Host& adGuard();
const Host& claudeCode();
const std::vector<Host>& all();

struct Manifest {
    std::string file;
    std::string data;
    bool operator==(const Manifest&) const = default;
};

struct Child {
    std::int32_t pid = 0;
    std::string folder;  // the folder of its program
};

// The manifest of each host present, in order; a host whose manifest cannot be written is left out.
std::vector<Manifest> manifests(const std::set<std::string>& linked, const std::function<bool(const std::string&)>& exists,
                                bool localAgents, const std::filesystem::path& home, const std::vector<Host>& hosts);
std::set<std::string> leftOut(bool localAgents, const std::vector<Host>& hosts);
// The children running a local-agent helper while local agents are off. Both sides are
// compared resolved, so a helper reached through a link is found too; the caller passes only
// processes it started.
std::vector<std::int32_t> helpersToEnd(const std::vector<Child>& children, const std::set<std::string>& linked, bool localAgents,
                                       const std::filesystem::path& home,
                                       const std::function<std::optional<std::string>(const std::string&)>& realPath,
                                       const std::vector<Host>& hosts);

}  // namespace KnownNativeHosts

}  // namespace morvane
