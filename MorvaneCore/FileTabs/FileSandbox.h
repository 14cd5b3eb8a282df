#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/MadeFile.h"

namespace morvane {

class URL;
struct MobileMadeFiles;

// The confinement of a made web page or script to the files of one chat: an application
// scheme whose addresses name one file of one chat, what such a page may load, and the page
// that runs a script in a worker with a console and a watchdog.
namespace FileSandbox {

inline constexpr std::string_view scheme = "morvane-file";
inline constexpr int watchdogSeconds = 10;
inline constexpr std::array<std::string_view, 4> blockedSchemes{"https?", "wss?", "ftp", "file"};
inline constexpr std::string_view contentRulesIdentifier = "morvane-file-sandbox-v1";
const std::string& contentSecurityPolicy();
// The engine's content-rule list that blocks every load on the schemes above.
const std::string& contentRules();

struct Request {
    UUID chat;
    std::string name;  // decoded; never empty, ".", "..", nor holding "/", "\" or NUL
    bool run = false;
    bool operator==(const Request&) const = default;
};

struct MadeSibling {
    UUID id;
    std::string relativePath;
    bool operator==(const MadeSibling&) const = default;
};
struct AttachedSibling {
    UUID id;
    bool operator==(const AttachedSibling&) const = default;
};
using Sibling = std::variant<MadeSibling, AttachedSibling>;

// "morvane-file://<chat, lower case>/<name, encoded>[?run]"
std::string url(UUID chat, std::string_view name, bool run);
std::optional<Request> request(const URL& url, UUID chat);
std::optional<Request> request(std::string_view url, UUID chat);
std::optional<std::string> name(std::string_view encodedPath);
// A made file with a kept version first, then a held attachment of that name (letter case ignored).
std::optional<Sibling> sibling(std::string_view named, const MobileMadeFiles* made, const std::vector<AttachedFileRef>& attached);
bool allows(std::string_view url, UUID chat);
bool allowsNavigation(std::string_view url, UUID chat, bool opensNewWindow);
std::string mimeType(std::string_view name);
// A whole page that runs the source in a worker and shows what it logs.
std::string runShell(std::string_view source, std::string_view name);

}  // namespace FileSandbox

}  // namespace morvane
