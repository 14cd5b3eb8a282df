#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Skills/SkillRegistry.h"

namespace morvane {

// What the model learns about skills in one turn: every skill known (built in and the
// user's, read from disk afresh) and those offered here with these tools and switches.
struct SkillSetup {
    SkillRegistry registry;
    std::vector<SkillItem> offered;

    SkillSetup(const std::filesystem::path& dataFolder, SkillPlatform platform, const SkillToolNames& tools,
               const SkillSwitches& switches, const std::vector<SkillFolder>& builtin);
    SkillSetup(SkillRegistry registry, SkillPlatform platform, const SkillToolNames& tools, const SkillSwitches& switches);

    std::string promptLines() const;
    struct Turn {
        std::optional<std::string> block;
        std::vector<std::string> added;
    };
    Turn turn(const std::string& message, const std::optional<std::string>& tabURL, const std::set<std::string>& loaded) const;
    // Whether a loaded skill that is still offered lets scripts run in the page's own world.
    bool pageWorldAllowed(const std::set<std::string>& loaded) const;
};

}  // namespace morvane
