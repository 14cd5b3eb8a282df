#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Skills/SkillFolder.h"

namespace morvane {

enum class SkillOrigin { builtin, yours };
std::string_view rawValue(SkillOrigin origin);

struct SkillItem {
    SkillFolder folder;
    SkillOrigin origin = SkillOrigin::yours;

    const SkillFile& skill() const { return folder.skill; }
    const std::string& name() const { return folder.skill.name; }
    bool operator==(const SkillItem&) const = default;
};

using SkillSwitches = std::map<std::string, bool>;
using SkillToolNames = std::set<std::string, std::less<>>;

// The one list of skills: the built-in ones, then the user's (a user's skill never takes a
// name already listed), each group sorted by title.
struct SkillRegistry {
    std::vector<SkillItem> items;
    std::vector<SkillItem> hidden;

    SkillRegistry() = default;
    SkillRegistry(const std::vector<SkillFolder>& builtin, const std::vector<SkillFolder>& yours);

    std::vector<SkillItem> builtin() const;
    std::vector<SkillItem> yours() const;
    const SkillItem* item(std::string_view name) const;

    static bool isOn(const std::string& name, bool byDefault, const SkillSwitches& switches);
    static bool isOn(const SkillFile& skill, const SkillSwitches& switches) { return isOn(skill.name, skill.defaultOn, switches); }
    // The map with the wanted state stored only where it differs from the default.
    static SkillSwitches setting(const std::string& name, bool on, bool byDefault, SkillSwitches switches);
    // Why the skill cannot be used here, or none.
    static std::optional<std::string> unavailable(const SkillFile& skill, SkillPlatform platform, const SkillToolNames& tools);

    std::vector<SkillItem> offered(SkillPlatform platform, const SkillToolNames& tools, const SkillSwitches& switches) const;
    std::vector<SkillItem> listed(SkillPlatform platform) const;

    bool operator==(const SkillRegistry&) const = default;
};

}  // namespace morvane
