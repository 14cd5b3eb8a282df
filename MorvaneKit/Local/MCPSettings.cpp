/*
 * Converts the settings for outside agents to and from JSON and keeps the list of decisions about
 * them. The permission flags and the agent list are read all or nothing: the helpers throw on a
 * bad field and decode answers with the defaults, which allow nothing and know no agent. Only the
 * linger time falls back by itself. The id built by identity is what decision looks up and
 * recording replaces, so a change in its form would orphan the saved decisions.
 */
#include "MorvaneKit/Local/MCPSettings.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {
namespace {

using nlohmann::json;

// Carries no detail, because decode answers every throw the same way.
struct Unreadable {};

// Missing and null both mean off, but a value of another type, such as "true" in quotes, makes the
// whole document unreadable.
bool flag(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return false;
    if (!it->is_boolean()) throw Unreadable{};
    return it->get<bool>();
}

std::string text(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) throw Unreadable{};
    return it->get<std::string>();
}

MCPAgent agent(const json& j) {
    if (!j.is_object()) throw Unreadable{};
    MCPAgent a;
    a.id = text(j, "id");
    a.name = text(j, "name");
    a.via = text(j, "via");
    auto allowed = j.find("allowed");
    // Unlike in flag, a missing value is not taken as false: a record without its decision is
    // unreadable.
    if (allowed == j.end() || !allowed->is_boolean()) throw Unreadable{};
    a.allowed = allowed->get<bool>();
    auto decided = ISO8601::date(text(j, "decided"));
    if (!decided) throw Unreadable{};
    a.decided = *decided;
    return a;
}

MCPAgentPresence::Linger lingerOf(const json& j) {
    auto it = j.find("lingerSeconds");
    if (it == j.end() || !it->is_number()) return MCPAgentPresence::standardLinger;
    const double seconds = it->get<double>();
    // The range is tested before the cast, since converting a double that does not fit an int64 is
    // undefined. 30.0 goes on to lingerSaved; 30.5 and 2e9 give the standard linger.
    if (seconds != std::trunc(seconds) || std::abs(seconds) > 1e9) return MCPAgentPresence::standardLinger;
    return MCPAgentPresence::lingerSaved(static_cast<std::int64_t>(seconds));
}

}  // namespace

std::set<std::string> MCPSettings::disabledTools() const {
    std::set<std::string> off;
    if (!allowsScripts) off.insert("page_evaluate");
    if (!allowsHistory) off.insert("history_search");
    return off;
}

MCPSettings MCPSettings::decode(const std::optional<std::string>& bytes) {
    if (!bytes) return {};
    json j = parseJson(*bytes).value_or(Json(Json::value_t::discarded));
    if (j.is_discarded() || !j.is_object()) return {};
    try {
        MCPSettings s;
        s.allowsScripts = flag(j, "allowsScripts");
        s.allowsHistory = flag(j, "allowsHistory");
        if (auto it = j.find("agents"); it != j.end() && !it->is_null()) {
            if (!it->is_array()) return {};
            for (const auto& entry : *it) s.agents.push_back(agent(entry));
        }
        s.linger = lingerOf(j);
        return s;
    } catch (const Unreadable&) {
        return {};
    }
}

std::string MCPSettings::encoded() const {
    json agentList = json::array();
    for (const auto& a : agents)
        agentList.push_back(json{{"allowed", a.allowed}, {"decided", ISO8601::text(a.decided)}, {"id", a.id},
                                 {"name", a.name}, {"via", a.via}});
    json j{{"agents", agentList},
           {"allowsHistory", allowsHistory},
           {"allowsScripts", allowsScripts},
           {"lingerSeconds", static_cast<int>(linger)}};
    // dump throws on a string that is not valid UTF-8, which an agent's name might be.
    try {
        return j.dump(2);
    } catch (const json::exception&) {
        return "";
    }
}

std::string MCPAgents::identity(std::string_view clientName, std::string_view signer) {
    return Text::lowercased(clientName) + "|" + std::string(signer);
}

std::optional<bool> MCPAgents::decision(std::string_view identity, const std::vector<MCPAgent>& agents) {
    for (const auto& a : agents)
        if (a.id == identity) return a.allowed;
    return std::nullopt;
}

std::vector<MCPAgent> MCPAgents::recording(MCPAgent agent, std::vector<MCPAgent> agents) {
    // Erasing before appending keeps one record per id and moves a renewed decision to the end:
    // recording A in [A, B] gives [B, A].
    std::erase_if(agents, [&](const MCPAgent& a) { return a.id == agent.id; });
    agents.push_back(std::move(agent));
    return agents;
}

std::string MCPAgents::displayName(std::string_view clientName) {
    static const std::map<std::string, std::string, std::less<>> known{
        {"claude-code", "Claude Code"}, {"claude-ai", "Claude"},        {"cursor-vscode", "Cursor"}, {"cursor", "Cursor"},
        {"codex-mcp-client", "Codex"},  {"codex", "Codex"},             {"visual-studio-code", "VS Code"},
        {"windsurf", "Windsurf"},       {"zed", "Zed"},                 {"goose", "Goose"}};
    // The name is cleaned before the lookup, so " Claude-Code " finds "Claude Code", while an
    // unknown name keeps its own case. Cutting by grapheme avoids splitting a combined character.
    const std::string cut = Text::graphemePrefix(Text::trimmingWhitespaceAndNewlines(clientName), 60);
    if (auto it = known.find(Text::lowercased(cut)); it != known.end()) return it->second;
    return cut.empty() ? "An agent" : cut;
}

LocalAgentsSwitch LocalAgentsSwitch::after(bool asked, bool listening, bool wasSaved) {
    // Asked but not listening, with the switch saved as on, gives saved false and relinks true.
    const bool saved = asked && listening;
    return {saved, saved != wasSaved};
}

}  // namespace morvane
