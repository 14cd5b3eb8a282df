#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Skills/SkillRegistry.h"

namespace morvane {

// Turning what the user picked (a folder, a .zip or a lone SKILL.md) into a skill ready to
// install, and what installing it would do.
namespace SkillImport {

constexpr std::int64_t byteLimit = SkillFolder::byteLimit;

struct Candidate {
    SkillFile skill;
    std::map<std::string, std::string> files;  // "/"-separated path inside the skill -> bytes
    bool operator==(const Candidate&) const = default;
};

struct Plan {
    enum class Kind { replace, add, builtinName };
    Kind kind = Kind::add;
    std::string title;  // replace only
    bool operator==(const Plan&) const = default;
};

std::expected<Candidate, SkillError> read(const std::filesystem::path& picked);
std::expected<Candidate, SkillError> candidate(std::map<std::string, std::string> files);
std::expected<Candidate, SkillError> readFolder(const std::filesystem::path& folder);
std::expected<Candidate, SkillError> readZip(std::string bytes);

Plan plan(const Candidate& candidate, const SkillRegistry& registry);
std::optional<std::string> message(const Plan& plan, const std::string& name);

// The rights a skill asks for beyond reading its text, one phrase each, for the user to grant
// before it is installed: running scripts in the page's own world, and system permissions.
std::vector<std::string> rights(const SkillFile& skill);

}  // namespace SkillImport

namespace SkillDraft {

// A checked skill from the fields the agent drafted.
std::expected<SkillFile, SkillError> make(const std::string& name, const std::optional<std::string>& title,
                                          const std::string& description, const std::string& body,
                                          const std::vector<std::string>& keywords, const std::vector<std::string>& sites,
                                          const std::optional<std::string>& icon);

}  // namespace SkillDraft

}  // namespace morvane
