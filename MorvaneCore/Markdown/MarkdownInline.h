#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Inline Markdown of one block's text, read into styled runs: strong, emphasis, strike-through,
// code spans, links and autolinks, backslash escapes. Line feeds stay line breaks. Markup that
// does not close is kept as written, so no text ever fails to read.
namespace MarkdownInline {

struct Run {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool code = false;
    std::optional<std::string> link;
    bool operator==(const Run&) const = default;
};

std::vector<Run> parse(std::string_view text);
// The runs' texts joined: what the block shows without its styles.
std::string plain(const std::vector<Run>& runs);

// Answers can be steered by page content, so a link opens only for these schemes: http,
// https and mailto (any case). Everything else is shown and never opened.
bool opensLink(std::string_view url);

}  // namespace MarkdownInline

}  // namespace morvane
