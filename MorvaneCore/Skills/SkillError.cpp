/*
 * Turns a skill failure into the one sentence a person or the model reads. The failure's kind
 * picks the wording, and the number and text it carries fill the gaps, so a case reads right only
 * when it was built with the values its wording uses; the factories in SkillError.h pair them.
 * Nothing here changes the error.
 */
#include "MorvaneCore/Skills/SkillError.h"

namespace morvane {

std::string SkillError::message() const {
    const std::string open = "\u201C", close = "\u201D";
    switch (kind) {
        case Kind::badLine: return "Line " + std::to_string(number) + " of the header can't be read: " + open + text + close + ".";
        case Kind::badName:
            return open + text + close + " isn't a skill name: use lowercase letters, digits and hyphens, at most 64.";
        case Kind::descriptionTooLong: return "The description is " + std::to_string(number) + " characters; the most is 300.";
        case Kind::bodyTooLong:
            return "The skill is " + std::to_string(number) +
                   " lines long; the most is 400. Move detail into other .md files next to SKILL.md.";
        case Kind::badPlatform: return open + text + close + " isn't a platform: use ipad or mac.";
        case Kind::badIcon: return open + text + close + " isn't an icon: use site:<host> or symbol:<SF Symbol name>.";
        // The text is the subject of the sentence, so callers pass a name or an opening clause:
        // "SKILL.md" gives "SKILL.md can't be read."
        case Kind::unreadable: return text + " can't be read.";
        case Kind::noFrontmatter: return "SKILL.md must start with a --- line, then the skill's name and description.";
        case Kind::unclosedFrontmatter: return "SKILL.md's header has no closing --- line.";
        case Kind::missingName: return "The skill has no name.";
        case Kind::missingDescription: return "The skill has no description: say what it does and when to use it.";
        case Kind::noSkillFile: return "There's no SKILL.md in it.";
        case Kind::system: return text;
    }
    return text;
}

}  // namespace morvane
