#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// The messages of the desktop edition's MCP server: its 34 browser tools, the checks their
// arguments must pass, and the reply envelopes and limits the session uses. Stateless.
namespace MCPProtocol {

inline constexpr std::string_view version = "2025-11-25";
inline constexpr std::string_view acceptedVersions[] = {"2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25"};
inline constexpr std::size_t messageLimit = 1'048'576;
inline constexpr int clientLimit = 32;
inline constexpr int fullCode = -32001;
std::string fullMessage();
inline constexpr std::size_t dragPathLimit = 200;
inline constexpr std::size_t resultLimit = 200'000;

// The definitions in the order tools/list gives them, built once.
const std::vector<JSONValue>& tools();
const JSONValue* tool(std::string_view name);

using NameSet = std::set<std::string, std::less<>>;
const NameSet& inputTools();
const NameSet& readTools();
const NameSet& changeTools();
const NameSet& pointTools();
const NameSet& untargetedTools();

// The first rule the arguments break, as one sentence for the model; nothing when acceptable.
std::optional<std::string> problem(std::string_view name, const JSONValue& arguments);
inline bool validate(std::string_view name, const JSONValue& arguments) { return !problem(name, arguments); }
// The points of a drag path: 2 to 200 objects of exactly a non-negative x and y.
std::optional<std::vector<std::pair<double, double>>> dragPath(const JSONValue* value);
// "Shift+Alt" gives 9: Alt 1, Control 2, Meta 4, Shift 8; nothing for a repeat or another name.
std::optional<int> modifierFlags(std::string_view text);

JSONValue result(const JSONValue& id, JSONValue value);
JSONValue error(const JSONValue& id, std::int64_t code, std::string message);
// A tool result of one text block; too long a text becomes the fixed refusal.
JSONValue content(std::string text, bool failed);
std::string fullReply(std::string_view request);
std::optional<std::string> fullMessage(std::string_view reply);
// Seconds the owner waits for the reply to a request.
int responseTimeout(std::string_view request);
// An absolute http(s) address with a host.
bool navigable(std::string_view text);
bool passesOpenDialog(std::string_view command, bool cleanup);

}  // namespace MCPProtocol
}  // namespace morvane
