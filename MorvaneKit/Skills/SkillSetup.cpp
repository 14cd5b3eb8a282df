/*
 * Fixes which skills are on offer when constructed, then answers from that list: promptLines
 * describes it, turn picks the skills that fit a message, and pageWorldAllowed checks the loaded
 * ones.
 */
#include "MorvaneKit/Skills/SkillSetup.h"

#include "MorvaneCore/Skills/SkillMatch.h"
#include "MorvaneCore/Skills/SkillStore.h"
#include "MorvaneKit/Skills/SkillTools.h"

namespace morvane {

SkillSetup::SkillSetup(const std::filesystem::path& dataFolder, SkillPlatform platform, const SkillToolNames& tools,
                       const SkillSwitches& switches, const std::vector<SkillFolder>& builtin)
    : SkillSetup(SkillRegistry(builtin, SkillStore::inDataFolder(dataFolder).loadAll().skills), platform, tools, switches) {}

SkillSetup::SkillSetup(SkillRegistry r, SkillPlatform platform, const SkillToolNames& tools, const SkillSwitches& switches)
    : registry(std::move(r)) {
    // Without the tool named by readName in `tools`, no skills are taken from the registry,
    // whatever the switches say. The titles below still cover every registry item.
    if (tools.contains(SkillTools::readName)) offered = registry.offered(platform, tools, switches);
    SkillTools::setTitles(registry.items);
}

std::string SkillSetup::promptLines() const { return SkillPrompt::lines(offered); }

SkillSetup::Turn SkillSetup::turn(const std::string& message, const std::optional<std::string>& tabURL,
                                  const std::set<std::string>& loaded) const {
    const auto hits = SkillMatch::inject(message, tabURL, offered, loaded);
    Turn out{SkillPrompt::injected(hits), {}};
    // `loaded` is not changed here; the names go back in `added` for the caller to record.
    for (const auto& hit : hits) out.added.push_back(hit.item.name());
    return out;
}

bool SkillSetup::pageWorldAllowed(const std::set<std::string>& loaded) const {
    // A loaded name counts only if it is also offered and its skill has pageWorld set.
    for (const auto& item : offered)
        if (item.skill().pageWorld && loaded.contains(item.name())) return true;
    return false;
}

}  // namespace morvane
