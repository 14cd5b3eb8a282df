#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Skills/SkillFile.h"
#include "MorvaneCore/Skills/SkillRegistry.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Agent/ToolOutput.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::SkillTools {

inline constexpr std::string_view readName = "read_skill";
inline constexpr std::string_view writeName = "write_skill";

const JSONValue& readDefinition();
const JSONValue& writeDefinition();
std::vector<JSONValue> definitions();

// Nothing when the call may run, else the sentence the model gets.
std::optional<std::string> validate(std::string_view name, const JSONValue& input);
StepTitle stepTitle(std::string_view name, const JSONValue& input, StepTitle::Phase phase);

// The titles step titles use, replaced whole by every set-up and library reload.
void setTitles(const std::vector<SkillItem>& items);
std::string title(const std::string& name);

ToolOutput read(const JSONValue& input, const std::vector<SkillItem>& offered);
std::expected<SkillFile, SkillError> draft(const JSONValue& input);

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

ToolOutput result(const DraftAnswer& answer);
ToolOutput invalid(const SkillError& error);

}  // namespace morvane::SkillTools
