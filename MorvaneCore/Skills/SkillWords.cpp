/*
 * Builds short English phrases from a skill's lists. The list joiner is the common base: the
 * trigger, tool and permission sentences pass their items through it and add their own opening
 * words. A sentence with nothing to list comes back as no value rather than as an empty string, so
 * callers can leave it out. Nothing is stored between calls.
 */
#include "MorvaneCore/Skills/SkillWords.h"

#include <algorithm>

#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::SkillWords {

// The last phrase is joined by the word and the others by commas: a, b, c gives "a, b and c", with
// no comma before "and".
std::string list(const std::vector<std::string>& phrases, bool orJoined) {
    if (phrases.empty()) return {};
    if (phrases.size() == 1) return phrases[0];
    std::string out;
    for (std::size_t i = 0; i + 1 < phrases.size(); ++i) out += (i ? ", " : "") + phrases[i];
    return out + (orJoined ? " or " : " and ") + phrases.back();
}

std::string site(std::string_view glob) {
    std::string text(glob);
    while (text.ends_with("/**") || text.ends_with("/*") || text.ends_with("/")) text.erase(text.rfind('/'));
    return text;
}

std::optional<std::string> triggers(const SkillFile& skill) {
    std::vector<std::string> parts;
    std::vector<std::string> words;
    // Only the first four keywords are named, to keep the sentence short.
    for (std::size_t i = 0; i < skill.keywords.size() && i < 4; ++i) words.push_back("\u201C" + skill.keywords[i] + "\u201D");
    if (!words.empty()) parts.push_back("a message says " + list(words, true));
    std::vector<std::string> sites;
    for (std::size_t i = 0; i < skill.urlGlobs.size() && i < 3; ++i) {
        std::string s = site(skill.urlGlobs[i]);
        // Globs that differ only in their ending give the same site, which is named once. The
        // limit of three counts globs, so fewer sites may appear.
        if (std::find(sites.begin(), sites.end(), s) == sites.end()) sites.push_back(std::move(s));
    }
    if (!sites.empty()) parts.push_back("a tab is on " + list(sites, true));
    if (parts.empty()) return std::nullopt;
    // There are at most two parts, keywords before sites, so the first two indexes cover
    // everything.
    return "When " + parts[0] + (parts.size() > 1 ? ", or " + parts[1] : "");
}

std::optional<std::string> needs(const SkillFile& skill) {
    if (skill.requires_.empty()) return std::nullopt;
    return "Uses " + list(skill.requires_, false);
}

std::optional<std::string> permissions(const SkillFile& skill) {
    if (skill.permissions.empty()) return std::nullopt;
    return "Needs " + list(skill.permissions, false) + " in " + std::string(PlatformWords::systemSettings);
}

std::optional<std::string> permissionSteps(const SkillFile& skill) {
    if (skill.permissions.empty()) return std::nullopt;
    // The desktop has no privacy pane the agent could open: the step names the setting only.
    return "Turn on " + list(skill.permissions, false) + " for Morvane in " + std::string(PlatformWords::systemSettings) + ".";
}

std::string platforms(const SkillFile& skill) {
    const bool ipad = skill.platforms.contains(SkillPlatform::ipad), mac = skill.platforms.contains(SkillPlatform::mac);
    // The skill file's `mac` is the desktop edition, which this program is.
    if (ipad && mac) return "Tablet and desktop";
    if (ipad) return "Tablet only";
    if (mac) return "Desktop only";
    return "Neither app";
}

}  // namespace morvane::SkillWords
