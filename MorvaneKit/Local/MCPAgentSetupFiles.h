#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "MorvaneCore/MCP/MCPAgentSetup.h"
#include "MorvaneKit/Platform/PlatformError.h"

namespace morvane {

// Edits another program's configuration file in place without losing what that program
// writes meanwhile: the file is read again just before the write, the edit made anew when it
// changed, and the result written whole (a new file renamed over the old one, its mode kept).
namespace MCPAgentSetupFiles {

using Edit = std::function<std::expected<std::string, MCPAgentSetupError>(const std::optional<std::string>& file)>;
using Failure = std::variant<MCPAgentSetupError, PlatformError>;

// `path` is absolute; a symbolic link is followed, so the file it names is the one rewritten.
std::expected<void, Failure> apply(const std::string& path, const Edit& edit);

// The file's bytes, or nothing when it does not exist.
std::expected<std::optional<std::string>, PlatformError> read(const std::string& path);

}  // namespace MCPAgentSetupFiles
}  // namespace morvane
