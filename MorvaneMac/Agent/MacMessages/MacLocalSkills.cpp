/*
 * Decides whether a local skill is on and which tool definitions follow from that. The constructor
 * settles any fixed choice once, while the switches and the database file are looked at on each
 * question. Definitions are filtered through the tool names, which need both the skill on and the
 * database found.
 */
#include "MorvaneMac/Agent/MacMessages/MacLocalSkills.h"

#include <filesystem>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/MessagesTool.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Skills/BuiltinSkills.h"

namespace morvane {

MacLocalSkills::MacLocalSkills(std::optional<std::set<std::string>> enabled, MacMessagesEnvironment environment,
                               const UserDefaults& defaults)
    : environment(std::move(environment)) {
    std::optional<std::set<std::string>> fixed;
    // A stored true gives the set {"messages"}. A stored false gives an empty set that is still
    // present, so every local skill is off. With no key, the choice falls to the switches.
    if (defaults.contains(defaultsKey))
        fixed = defaults.boolean(defaultsKey) ? std::set<std::string>{std::string(messages)} : std::set<std::string>{};
    this->enabled = enabled ? std::move(enabled) : std::move(fixed);
}

bool MacLocalSkills::isOn(std::string_view name) const {
    const std::string wanted(name);
    if (enabled) return enabled->contains(wanted);
    // A name that no built-in skill has counts as on by default.
    bool byDefault = true;
    for (const auto& folder : BuiltinSkills::all())
        if (folder.skill.name == wanted) {
            byDefault = folder.skill.defaultOn;
            break;
        }
    return SkillRegistry::isOn(wanted, byDefault, switches());
}

bool MacLocalSkills::messagesFound() const {
    std::error_code error;
    // The error overload makes a missing or unreadable path answer false rather than throw.
    return std::filesystem::is_regular_file(environment.database, error);
}

std::set<std::string> MacLocalSkills::toolNames() const {
    if (!isOn(messages) || !messagesFound()) return {};
    return {std::string(MessagesTool::name)};
}

std::vector<JSONValue> MacLocalSkills::definitions() const {
    const std::set<std::string> on = toolNames();
    std::vector<JSONValue> out;
    for (const auto& definition : BrowserTools::macLocalDefinitions()) {
        const std::string* name = definition["name"].stringValue();
        if (!name || !on.contains(*name)) continue;
        JSONValue kept = definition;
        if (kept.isObject())
            if (const std::string* text = kept["description"].stringValue()) kept.set("description", BrowserTools::onMac(*text));
        out.push_back(std::move(kept));
    }
    return out;
}

}  // namespace morvane
