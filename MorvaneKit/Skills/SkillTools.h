#pragma once
#include <optional>
#include <string>
#include <utility>

#include "MorvaneCore/Skills/SkillFile.h"

namespace morvane::SkillTools {

// The user's answer to a skill the agent drafted.
struct DraftAnswer {
    enum class Kind { saved, failed, discarded };
    Kind kind = Kind::discarded;
    std::optional<SkillFile> skill;  // saved only
    std::string message;             // failed only

    static DraftAnswer saved(SkillFile skill) { return {Kind::saved, std::move(skill), {}}; }
    static DraftAnswer failed(std::string message) { return {Kind::failed, std::nullopt, std::move(message)}; }
    static DraftAnswer discarded() { return {}; }
    bool operator==(const DraftAnswer&) const = default;
};

}  // namespace morvane::SkillTools
