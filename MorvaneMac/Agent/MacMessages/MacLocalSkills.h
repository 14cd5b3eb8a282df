#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Skills/SkillRegistry.h"
#include "MorvaneKit/Providers/JSONValue.h"
#include "MorvaneMac/Agent/MacMessages/MacMessagesEnvironment.h"

namespace morvane {

class UserDefaults;

// The skills that exist only in the Mac application (today the Messages skill and its tool):
// whether each is on, and the tool definitions that gives.
class MacLocalSkills {
public:
    static constexpr std::string_view messages = "messages";
    static constexpr std::string_view defaultsKey = "MorvaneMessagesSkill";

    // A value under the defaults key fixes the Messages skill for the whole run unless
    // `enabled` is given.
    MacLocalSkills(std::optional<std::set<std::string>> enabled, MacMessagesEnvironment environment,
                   const UserDefaults& defaults);

    bool isOn(std::string_view name) const;
    // Whether the Messages database is there to read; the tool is offered only then.
    bool messagesFound() const;
    std::set<std::string> toolNames() const;
    std::vector<JSONValue> definitions() const;

    // When present, exactly the local skills that are on.
    std::optional<std::set<std::string>> enabled;
    // The user's skill switches, read afresh at every decision.
    std::function<SkillSwitches()> switches = [] { return SkillSwitches{}; };
    MacMessagesEnvironment environment;
};

}  // namespace morvane
