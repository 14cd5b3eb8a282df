#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Skills/SkillFile.h"

namespace morvane {

// The sentences people read about a skill: when it comes in by itself, what it uses, the
// permissions it needs and where it works.
namespace SkillWords {

std::string list(const std::vector<std::string>& phrases, bool orJoined);
std::string site(std::string_view glob);
std::optional<std::string> triggers(const SkillFile& skill);
std::optional<std::string> needs(const SkillFile& skill);
std::optional<std::string> permissions(const SkillFile& skill);
std::optional<std::string> permissionSteps(const SkillFile& skill);
std::string platforms(const SkillFile& skill);

}  // namespace SkillWords

}  // namespace morvane
