#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A `$name` mention of a skill typed in the composer. Positions are UTF-16 offsets.
namespace SkillMention {

// What the mention list needs of a skill.
struct Skill {
    std::string name;   // "weekly-report"
    std::string title;  // "Weekly report"
    bool operator==(const Skill&) const = default;
};

struct Active {
    std::size_t dollar = 0;
    std::string query;
    bool operator==(const Active&) const = default;
};

// The mention being typed right before the caret: a `$` at the start of the text or after
// white space, then only a to z, digits and hyphens up to the caret.
std::optional<Active> active(std::string_view text, std::size_t cursor);
// Every skill for an empty query; else those whose name or lower-cased title begins with the
// lower-cased query, then the others whose name or title holds it.
std::vector<Skill> suggestions(std::string_view query, const std::vector<Skill>& among);

// The known names a sent message mentions, each once, in order of first appearance.
std::vector<std::string> mentions(std::string_view text, const std::set<std::string>& known);

struct Completion {
    std::string text;
    std::size_t cursor = 0;
    bool operator==(const Completion&) const = default;
};
// Replaces the `$`, the name-like run around the caret and one space after it with `$`, the
// name and one space.
Completion complete(std::string_view text, std::size_t dollar, std::size_t cursor, std::string_view name);

}  // namespace SkillMention

}  // namespace morvane
