#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/LiveFolders/LiveFolderSessionOrigin.h"
#include "MorvaneKit/LiveFolders/LiveFolderPluginPackage.h"

namespace morvane {

// A fetch a plug-in asks for.
struct LiveFolderPluginRequest {
    std::string url;
    std::optional<std::map<std::string, std::string>> headers;
};
void from_json(const Json& j, LiveFolderPluginRequest& request);
void to_json(Json& j, const LiveFolderPluginRequest& request);

// The answer to a fetch: its status, the address it finally came from, and its body as text.
struct LiveFolderPluginResponse {
    std::int64_t status = 0;
    std::string url;
    std::string body;
};
void from_json(const Json& j, LiveFolderPluginResponse& response);
void to_json(Json& j, const LiveFolderPluginResponse& response);

// Runs one plug-in method in a child process, the plug-in host, talking JSON lines over its
// standard input and output, and serves the fetches it asks for from the permitted origins only.
//
// The host runs confined: in namespaces of its own with no network, a read-only view of the
// system's programs and libraries and nothing of the user's files, its own /proc, /dev and an
// empty private /tmp as its working folder, a fixed minimal environment, and it dies with us.
// The script reaches it on its standard input, so the package folder is not shown to it either.
namespace LiveFolderPluginProcess {

inline constexpr const char* confinementProgram = "/usr/bin/bwrap";
inline constexpr std::size_t messageLimit = 8'388'608;   // unconsumed output must stay below it plus one
inline constexpr std::size_t responseBodyLimit = 4'194'304;
inline constexpr int fetchLimit = 200;

using Fetch = std::function<std::expected<LiveFolderPluginResponse, LiveFolderPluginProblem>(const LiveFolderPluginRequest&)>;

// Blocks until the plug-in sends its result (returned as its JSON text, unchanged), fails, or
// `timeout` seconds have passed, fetches included. `origins` must hold only origins the user has
// confirmed: a manifest declares its own, and the fetch callback sends the user's session to them.
// The child is killed and reaped before this returns, whatever the way out.
std::expected<std::string, LiveFolderPluginProblem> invoke(const std::filesystem::path& executable, std::string_view script,
                                                           std::string_view method, std::string_view input,
                                                           const std::vector<LiveFolderSessionOrigin>& origins, double timeout,
                                                           const Fetch& fetch);

// The command that starts `executable` confined as described above.
std::vector<std::string> confinedCommand(const std::filesystem::path& executable);
// Whether this machine lets a confined program start (some containers refuse namespaces).
bool confinementWorks();

// The text of a JSON string literal (quotes included) as the JSON scanner decodes it, in one pass
// over the bytes: how the host's result line is read. None when it is not one literal.
std::optional<std::string> literalText(std::string_view literal);

// Our own plug-in host: beside this program, in its libexec folder, or in the build.
std::optional<std::filesystem::path> hostProgram();

}  // namespace LiveFolderPluginProcess

}  // namespace morvane
