#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::SourceHighlight {

enum class Language { html, javascript };
enum class Kind { comment, string, keyword, number, tag, attribute };
std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRaw(std::string_view raw);

// A coloured range, in UTF-16 code units of the text.
struct Span {
    std::size_t start = 0, length = 0;
    Kind kind = Kind::comment;
    bool operator==(const Span&) const = default;
};

inline constexpr std::size_t maxLength = 200000;
const std::set<std::u16string>& keywords();

// One linear pass; ordered, never overlapping, never empty; none for an empty text or one
// longer than `maxLength`.
std::vector<Span> spans(std::string_view utf8, Language language);
std::vector<Span> spans(std::u16string_view units, Language language);

}  // namespace morvane::SourceHighlight
