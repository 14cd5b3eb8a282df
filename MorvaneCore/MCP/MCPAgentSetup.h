#pragma once
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// How an outside agent application's configuration file holds its MCP servers.
struct MCPConfigFormat {
    enum class Kind { json, codexTOML };
    Kind kind = Kind::json;
    std::string key;         // json: the top-level member holding the servers
    bool stdioType = false;  // json: each entry also says "type": "stdio"

    static MCPConfigFormat json(std::string key, bool stdioType = false) { return {Kind::json, std::move(key), stdioType}; }
    static MCPConfigFormat codexTOML() { return {Kind::codexTOML, {}, false}; }
    bool operator==(const MCPConfigFormat&) const = default;
};

struct MCPConfigFile {
    std::string path;  // relative to the home folder
    MCPConfigFormat format;
    // The path without its last component; empty for a file in the home folder itself.
    std::string folder() const;
    bool operator==(const MCPConfigFile&) const = default;
};

struct MCPServerEntry {
    std::string name;
    std::string command;
    std::vector<std::string> args;
    bool operator==(const MCPServerEntry&) const = default;
};

enum class MCPEntryState { absent, current, outdated, unreadable };

// Why a file cannot be edited; a JSON file that does not parse is `unreadableJSON`.
enum class MCPAgentSetupError { notAnObject, serversNotAnObject, definedInline, unreadableJSON };

struct MCPAgentApp {
    std::string id;
    std::string name;
    std::string detail;
    bool popular = false;
    std::vector<MCPConfigFile> files;
    std::vector<std::string> apps;
    std::vector<std::string> bundleIDs;
    std::vector<std::string> markers;
    std::string afterAdding;
    bool operator==(const MCPAgentApp&) const = default;
};

// The known outside agent applications and the pure edits of their configuration files. The
// caller reads and writes the files; every operation works on the bytes it is given, and a
// failed one changes nothing. Everything outside the server's own entry keeps its content.
namespace MCPAgentSetup {

const std::vector<MCPAgentApp>& agents();

// The application's files whose folder exists, or all of them when none does.
std::vector<MCPConfigFile> targets(const MCPAgentApp& app, const std::function<bool(const std::string&)>& folderExists);
MCPEntryState combined(const std::vector<MCPEntryState>& states);

// `file` is the whole file, or nothing when it does not exist.
MCPEntryState state(const MCPServerEntry& entry, const std::optional<std::string>& file, const MCPConfigFormat& format);
std::expected<std::string, MCPAgentSetupError> adding(const MCPServerEntry& entry, const std::optional<std::string>& file,
                                                     const MCPConfigFormat& format);
std::expected<std::string, MCPAgentSetupError> removing(std::string_view name, const std::optional<std::string>& file,
                                                       const MCPConfigFormat& format);

}  // namespace MCPAgentSetup
}  // namespace morvane
