#pragma once
#include <expected>
#include <filesystem>
#include <map>
#include <string>

#include "MorvaneCore/Skills/SkillFolder.h"

namespace morvane {

// The folder of the user's own skills, `<data folder>/skills/`, one folder per skill.
struct SkillStore {
    std::filesystem::path root;

    static SkillStore inDataFolder(const std::filesystem::path& dataFolder) { return {dataFolder / "skills"}; }

    SkillFolder::Loaded loadAll() const { return SkillFolder::loadAll(root, false); }
    std::filesystem::path folder(const std::string& name) const { return root / name; }
    // Writes the checked skill's SKILL.md whole, keeping the folder's other files.
    std::expected<SkillFolder, SkillError> save(const SkillFile& skill) const;
    // Removes the user's skill of that name; a name that is no skill name touches nothing.
    std::expected<void, SkillError> delete_(const std::string& name) const;
    // Writes the skill and its files into a fresh folder beside the root's folders, and only
    // when all of it is written puts it in place of an earlier skill of that name, so a
    // failed install leaves the earlier one as it was.
    std::expected<SkillFolder, SkillError> install(const SkillFile& skill, const std::map<std::string, std::string>& files) const;
};

}  // namespace morvane
