#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Skills/SkillValue.h"

namespace morvane {

enum class SkillPlatform { ipad, mac };

// A skill's icon: a web site's, by host (kept in lower case), or a system symbol's, by name.
struct SkillIcon {
    enum class Kind { site, symbol };
    Kind kind = Kind::symbol;
    std::string value;
    bool operator==(const SkillIcon&) const = default;
};

// A parsed SKILL.md: the header's settings and the Markdown body.
struct SkillFile {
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

    bool operator==(const SkillFile&) const = default;
};

}  // namespace morvane
