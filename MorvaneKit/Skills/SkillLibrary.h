#pragma once
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Skills/SkillImport.h"
#include "MorvaneCore/Skills/SkillStore.h"

namespace morvane {

// The skills behind the settings page: the registry, the user's folders that failed to load,
// the switches (kept by the settings, read and written through the two functions), import and
// delete. Main thread only.
class SkillLibrary : public Observable {
public:
    using Switches = std::function<SkillSwitches()>;
    using SetSwitches = std::function<void(SkillSwitches)>;

    SkillLibrary(const std::filesystem::path& dataFolder, SkillPlatform platform, SkillToolNames tools, std::vector<SkillFolder> builtin,
                 Switches switches, SetSwitches setSwitches);

    Observed<SkillRegistry> registry{this};
    Observed<std::vector<SkillFolder::Failure>> broken{this};
    Observed<int> revision{this, 0};
    const SkillStore& store() const { return store_; }

    void reload();
    std::vector<SkillItem> builtinListed() const;
    std::vector<SkillItem> yoursListed() const;
    bool isOn(const std::string& name) const;
    void set(const std::string& name, bool on);
    std::expected<void, SkillError> delete_(const std::string& name);

    struct Check {
        SkillImport::Candidate candidate;
        SkillImport::Plan plan;
    };
    std::expected<Check, SkillError> check(const std::filesystem::path& picked) const;
    // Installs and switches the skill on. The rights it asks for beyond its text (page-world
    // scripts) come along only when the user granted them; otherwise the stored skill lacks them.
    std::expected<std::optional<SkillItem>, SkillError> install(const SkillImport::Candidate& candidate, bool grantRights);

private:
    bool defaultOf(const std::string& name) const;
    std::vector<SkillItem> usable(const std::vector<SkillItem>& items) const;

    SkillStore store_;
    SkillPlatform platform_;
    SkillToolNames tools_;
    std::vector<SkillFolder> builtin_;
    Switches switches_;
    SetSwitches setSwitches_;
};

}  // namespace morvane
