#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Skills/SkillRegistry.h"

namespace morvane {

// Which skills come with a user's turn: those mentioned as "$name", then those whose address
// patterns match the tab, then those whose keywords the message holds; at most `limit`, none
// already given in the chat.
namespace SkillMatch {

constexpr std::size_t limit = 3;

struct Reason {
    enum class Kind { url, keyword, mention };
    Kind kind = Kind::mention;
    std::string text;  // the glob or keyword as the skill writes it
    bool operator==(const Reason&) const = default;
};

struct Hit {
    SkillItem item;
    Reason reason;
    bool operator==(const Hit&) const = default;
};

std::vector<Hit> inject(std::string_view message, const std::optional<std::string>& tabURL, const std::vector<SkillItem>& offered,
                        const std::set<std::string>& loaded);
// The host (lower-cased, without "www.") and the encoded path of an address.
std::optional<std::string> hostAndPath(std::string_view url);
bool globMatches(std::string_view glob, std::string_view target);
// Whether the keyword occurs as a whole word, ignoring case and diacritics.
bool containsWord(std::string_view word, std::string_view text);

}  // namespace SkillMatch

// What the model reads about skills: the system text's section and the blocks of a turn.
namespace SkillPrompt {

std::string lines(const std::vector<SkillItem>& items);
std::string injected(const SkillItem& item);
std::optional<std::string> injected(const std::vector<SkillMatch::Hit>& hits);
std::string stepTitle(std::string_view title, bool done);

}  // namespace SkillPrompt

}  // namespace morvane
