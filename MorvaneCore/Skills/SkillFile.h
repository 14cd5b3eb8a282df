#pragma once
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Skills/SkillError.h"
#include "MorvaneCore/Skills/SkillValue.h"

namespace morvane {

enum class SkillPlatform { ipad, mac };
std::string_view rawValue(SkillPlatform platform);
inline const std::set<SkillPlatform>& allSkillPlatforms() {
    static const std::set<SkillPlatform> all{SkillPlatform::ipad, SkillPlatform::mac};
    return all;
}

// A skill's icon: a web site's, by host (kept in lower case), or a system symbol's, by name.
struct SkillIcon {
    enum class Kind { site, symbol };
    Kind kind = Kind::symbol;
    std::string value;

    // "site:<host>" or "symbol:<name>", prefixes in any case; none for any other text.
    static std::optional<SkillIcon> from(std::string_view text);
    std::string raw() const { return (kind == Kind::site ? "site:" : "symbol:") + value; }
    bool operator==(const SkillIcon&) const = default;
};

// A parsed SKILL.md: the header's settings and the Markdown body.
struct SkillFile {
    static constexpr std::size_t nameLimit = 64;
    static constexpr std::size_t descriptionLimit = 300;
    static constexpr std::size_t bodyLineLimit = 400;

    std::string name;
    std::string title;
    std::string description;
    std::optional<SkillIcon> icon;
    std::set<SkillPlatform> platforms{SkillPlatform::ipad, SkillPlatform::mac};
    std::vector<std::string> keywords;
    std::vector<std::string> urlGlobs;
    std::vector<std::string> requires_;  // `requires` is a keyword
    bool pageWorld = false;
    bool defaultOn = true;
    std::vector<std::string> permissions;
    std::map<std::string, SkillValue> extra;  // header keys kept as they were read
    std::string body;

    // The header text and the body, or why the file has no header.
    static std::expected<std::pair<std::string, std::string>, SkillError> split(std::string_view text);
    // `strictIcon`: an icon that names nothing fails the read (else it stays in `extra`).
    // `normalizeName`: a name that is no skill name is replaced by one made from it.
    static std::expected<SkillFile, SkillError> parse(std::string_view text, bool strictIcon, bool normalizeName);
    std::expected<void, SkillError> validate() const;
    // The whole SKILL.md for this record; `parse` reads it back the same.
    std::string rendered() const;

    static bool isValidName(std::string_view name);
    // A valid name made from any text ("My Skill" gives "my-skill"); none when nothing is left.
    static std::optional<std::string> idName(std::string_view text);

    bool operator==(const SkillFile&) const = default;
};

}  // namespace morvane
