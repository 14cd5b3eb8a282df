#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Skills/SkillError.h"
#include "MorvaneCore/Skills/SkillFile.h"

namespace morvane {

// One skill's folder as read from disk: its parsed SKILL.md, where it is, and the names of the
// other Markdown files beside it. A snapshot: it is not refreshed when the folder changes.
struct SkillFolder {
    SkillFile skill;
    std::filesystem::path url;
    std::vector<std::string> files;

    struct Failure {
        std::string folder;
        SkillError error;
        bool operator==(const Failure&) const = default;
    };
    struct Loaded {
        std::vector<SkillFolder> skills;
        std::vector<Failure> failures;
    };

    // The most a skill may hold, and so any one file read for it.
    static constexpr std::int64_t byteLimit = 5'000'000;
    static constexpr std::string_view overLimit = "The skill is over 5 MB, so it";  // "... can't be read."
    // A file's bytes, refused when it is over `byteLimit` before any of it is read.
    static std::expected<std::string, SkillError> readWithinLimit(const std::filesystem::path& file);

    static std::expected<SkillFolder, SkillError> load(const std::filesystem::path& folder, bool strictIcon);
    // Every folder under the root, in name order; hidden names and loose files are passed over.
    static Loaded loadAll(const std::filesystem::path& root, bool strictIcon);
    // The body for no name, "" or "SKILL.md"; else the listed file of that name ignoring case,
    // read now as UTF-8 within the limit, or none.
    std::optional<std::string> read(const std::optional<std::string>& file) const;

    bool operator==(const SkillFolder&) const = default;
};

}  // namespace morvane
