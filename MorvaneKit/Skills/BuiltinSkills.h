#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "MorvaneCore/Skills/SkillFolder.h"

namespace morvane::BuiltinSkills {

// The skills that ship with the program, unpacked once from its resources into a private
// folder of this process; none when the program has no skills resource.
std::optional<std::filesystem::path> folder();
SkillFolder::Loaded loadAll();
// Loaded on first use and kept; a broken built-in skill is simply absent.
const std::vector<SkillFolder>& all();

}  // namespace morvane::BuiltinSkills
