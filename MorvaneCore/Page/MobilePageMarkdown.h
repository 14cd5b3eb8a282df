#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The page on screen as a Markdown document, from the blocks a page script reads out of it.
// Text from the page is escaped so that it never turns into Markdown syntax.
namespace MobilePageMarkdown {

// A stretch of text with one formatting.
struct Run {
    std::string text;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> code;
    std::optional<std::string> href;
    bool operator==(const Run&) const = default;
};

using Cell = std::vector<Run>;
using Row = std::vector<Cell>;

struct Block {
    enum class Kind { heading, paragraph, bullet, numbered, quote, code, rule, image, table };

    Kind kind = Kind::paragraph;
    std::optional<std::vector<Run>> runs;
    std::optional<int> level;  // heading level 1…6, or a list item's depth from 0 (at most maxLevel)
    std::optional<std::string> text;  // a code block's content
    std::optional<std::string> src;
    std::optional<std::string> alt;
    std::optional<std::vector<Row>> rows;  // the first row is the header
    bool operator==(const Block&) const = default;
};

// A deeper level is read as this one, so a list item's indentation stays within its own size.
inline constexpr int maxLevel = 16;

// The page script's JSON: one array of blocks in page order. All or nothing: a missing kind or
// run text, a value of the wrong type or an unknown kind gives none.
std::optional<std::vector<Block>> decode(std::string_view json);
// The same form back, absent fields left out.
std::string encode(const std::vector<Block>& blocks);

// The document: a title line, an address line, then the blocks, separated by blank lines and
// ended by one line feed.
std::string render(const std::optional<std::string>& title, const std::optional<std::string>& url, const std::vector<Block>& blocks);
// The runs as Markdown, formatting merged and white space collapsed.
std::string inlineText(const std::vector<Run>& runs);
// The runs' text alone, white space collapsed.
std::string plain(const std::vector<Run>& runs);
// `text` with every character Markdown would read as syntax escaped, and an "&" that starts an
// entity; at the start of a line, and after every line feed in it, also the block markers
// (#, >, -, +, =, ~ and the "1." or "1)" of a number).
std::string escape(std::string_view text, bool lineStart);

void to_json(Json& j, const Run& run);
void to_json(Json& j, const Block& block);

}  // namespace MobilePageMarkdown

template <>
struct RawNames<MobilePageMarkdown::Block::Kind> {
    static constexpr std::array<std::string_view, 9> names{"heading", "paragraph", "bullet", "numbered", "quote", "code", "rule", "image", "table"};
};

}  // namespace morvane
