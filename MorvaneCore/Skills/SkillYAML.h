#pragma once
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Skills/SkillError.h"
#include "MorvaneCore/Skills/SkillValue.h"

namespace morvane {

// The small YAML subset of a skill file's header: maps by indentation, block and one-line
// lists, quoted and plain scalars, literal and folded block texts, comments. Every scalar is
// text; anything else fails with `badLine`, numbered as the file's lines (the header starts on
// line 2).
namespace SkillYAML {

using Pairs = std::vector<std::pair<std::string, SkillValue>>;

std::expected<Pairs, SkillError> parse(std::string_view header);

// The lines (without line ends) that write a key and its value after `indent`.
std::vector<std::string> lines(std::string_view key, const SkillValue& value, std::string_view indent);
// A scalar as written: plain where that reads back the same, else double-quoted.
std::string quote(std::string_view text);
// Texts as a one-line list, every item double-quoted.
std::string inlineList(const std::vector<std::string>& texts);
std::string unquote(std::string_view scalar);

// The line without its comment, untrimmed.
std::string stripComment(std::string_view line);
// The byte index of the colon that ends the key; none when the line has no key.
std::optional<std::size_t> keyColon(std::string_view text);

}  // namespace SkillYAML

}  // namespace morvane
