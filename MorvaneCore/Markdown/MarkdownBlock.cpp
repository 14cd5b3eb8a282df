/*
 * Turns Markdown text into a flat, ordered list of blocks, and separately finds the last bold
 * phrase in a text. The parser splits its input into lines and walks them with one index; the
 * first block test that matches takes its lines and moves the index past them. Lines that no test
 * claims gather as a pending paragraph, which is flushed before another block is added so that
 * blocks stay in source order. Text inside blocks is kept as it is, with inline marks and nested
 * quotes left unparsed.
 */
#include "MorvaneCore/Markdown/MarkdownBlock.h"

#include <charconv>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

struct Item {
    bool ordered = false;
    long long number = 0;
    std::string text;
};

// Trims first, so indentation never reaches the result. "12) Buy milk" has its mark at index 2,
// giving number 12 and the text from index 4; "3.5 apples" is refused because no space follows the
// mark.
std::optional<Item> listItem(std::string_view line) {
    const std::string t = Text::trimmingWhitespace(line);
    for (std::string_view bullet : {"- ", "* ", "+ ", "\u2022 "})
        if (std::string_view(t).starts_with(bullet)) return Item{false, 0, t.substr(bullet.size())};
    auto mark = t.find_first_of(".)");
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    std::string_view digits = std::string_view(t).substr(0, mark);
    // from_chars accepts a leading "-" but not a "+", so the plus is taken off by hand.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        // One sign at most: from_chars would still take the "-" of "+-5".
        if (digits.starts_with('-')) return std::nullopt;
    }
    long long number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole prefix must be a number: "1a." stops early at the "a", and a value too large for
    // long long sets ec. Either way the line is not an item.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (mark + 1 >= t.size() || t[mark + 1] != ' ') return std::nullopt;
    return Item{true, number, t.substr(mark + 2)};
}

// One outer bar on each side is dropped, so "| a | b |" and "a | b" both give "a" and "b". Empty
// cells between bars are kept, and the result has at least one cell.
std::vector<std::string> cells(std::string_view line) {
    std::string t = Text::trimmingWhitespace(line);
    std::string_view v = t;
    if (v.starts_with('|')) v.remove_prefix(1);
    if (v.ends_with('|')) v.remove_suffix(1);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        auto bar = v.find('|', start);
        out.push_back(Text::trimmingWhitespace(v.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

// Needs a dash but no bar, so a plain "---" below a line with a bar makes a table, not a rule.
bool isDivider(std::string_view line) {
    const std::string t = Text::trimmingWhitespace(line);
    if (t.find('-') == std::string::npos) return false;
    return t.find_first_not_of("|-: ") == std::string::npos;
}

std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace

std::vector<MarkdownBlock> MarkdownBlock::parse(std::string_view input) {
    std::string text;
    text.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Only the "\r" of a "\r\n" pair is dropped; a lone "\r" stays in the text.
        if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') continue;
        text += input[i];
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        auto lf = text.find('\n', start);
        lines.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }

    std::vector<MarkdownBlock> blocks;
    std::vector<std::string> pending;
    // Call this before adding any other block, or the paragraph above it would land after it.
    // Pending lines keep their line breaks.
    auto flush = [&] {
        if (pending.empty()) return;
        std::string paragraph = Text::trimmingWhitespaceAndNewlines(join(pending));
        if (!paragraph.empty()) blocks.push_back({Paragraph{std::move(paragraph)}});
        pending.clear();
    };

    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        const std::string trimmed = Text::trimmingWhitespace(line);
        const std::string_view t = trimmed;
        if (t.starts_with("```") || t.starts_with("~~~")) {
            flush();
            const std::string fence(t.substr(0, 3));
            const std::string language = Text::trimmingWhitespace(t.substr(3));
            std::vector<std::string> code;
            ++i;
            // Only a line starting with the same three characters closes the block, so "~~~"
            // inside a backtick fence is code. An unclosed fence runs to the end of the input.
            while (i < lines.size() && !std::string_view(Text::trimmingWhitespace(lines[i])).starts_with(fence))
                code.push_back(lines[i++]);
            if (i < lines.size()) ++i;
            blocks.push_back({Code{language, join(code)}});
            continue;
        }
        if (t.empty()) {
            flush();
            ++i;
            continue;
        }
        if (t.starts_with('#')) {
            std::size_t hashes = t.find_first_not_of('#');
            // "#tag", a line of hashes alone and seven or more hashes fail here and carry on to
            // the later tests.
            if (hashes != std::string_view::npos && hashes <= 6 && t[hashes] == ' ') {
                flush();
                blocks.push_back({Heading{static_cast<int>(hashes), Text::trimmingWhitespace(t.substr(hashes))}});
                ++i;
                continue;
            }
        }
        if (t == "---" || t == "***" || t == "___") {
            flush();
            blocks.push_back({Rule{}});
            ++i;
            continue;
        }
        if (t.starts_with('>')) {
            flush();
            std::vector<std::string> pieces;
            while (i < lines.size()) {
                const std::string q = Text::trimmingWhitespace(lines[i]);
                if (!std::string_view(q).starts_with('>')) break;
                // One ">" comes off each line, so ">> a" leaves "> a" as text.
                pieces.push_back(Text::trimmingWhitespace(std::string_view(q).substr(1)));
                ++i;
            }
            blocks.push_back({Quote{join(pieces)}});
            continue;
        }
        // Tested before lists, so "- a | b" above a divider is a table header. Without the
        // divider, a bar is ordinary text.
        if (t.find('|') != std::string_view::npos && i + 1 < lines.size() && isDivider(lines[i + 1])) {
            flush();
            Table table{cells(line), {}};
            i += 2;
            while (i < lines.size() && Text::trimmingWhitespace(lines[i]).find('|') != std::string::npos)
                table.rows.push_back(cells(lines[i++]));
            blocks.push_back({std::move(table)});
            continue;
        }
        if (auto item = listItem(line)) {
            flush();
            // The list keeps only its first number: "3. a" then "7. b" gives number 3 with items
            // "a" and "b".
            List list{{item->text}, item->ordered, item->ordered ? item->number : 0};
            ++i;
            while (i < lines.size()) {
                const std::string& next = lines[i];
                auto nextItem = listItem(next);
                // An indented item of the same kind joins as a sibling, as levels are not kept; a
                // change of kind ends this list and starts another.
                if (nextItem && nextItem->ordered == list.ordered) {
                    list.items.push_back(nextItem->text);
                    ++i;
                    continue;
                }
                const std::string nextTrimmed = Text::trimmingWhitespace(next);
                // The indent is checked on the untrimmed line: two leading spaces continue the
                // last item, while less indented text ends the list.
                if (!nextTrimmed.empty() && next.starts_with("  ") && !nextItem) {
                    list.items.back() += " " + nextTrimmed;
                    ++i;
                    continue;
                }
                break;
            }
            blocks.push_back({std::move(list)});
            continue;
        }
        pending.push_back(line);
        ++i;
    }
    flush();
    return blocks;
}

// Later matches replace earlier ones, so "**Plan** then **Check**" gives "Check". An empty,
// multi-line or over-long candidate leaves the previous result in place, and an unclosed "**" ends
// the search.
std::optional<std::string> MarkdownBlock::lastBoldHeading(std::string_view text) {
    std::optional<std::string> result;
    std::size_t at = 0;
    while (true) {
        auto open = text.find("**", at);
        if (open == std::string_view::npos) break;
        auto close = text.find("**", open + 2);
        if (close == std::string_view::npos) break;
        std::string candidate = Text::trimmingWhitespace(text.substr(open + 2, close - open - 2));
        if (!candidate.empty() && candidate.find('\n') == std::string::npos && Text::graphemeCount(candidate) <= 80)
            result = std::move(candidate);
        at = close + 2;
    }
    return result;
}

}  // namespace morvane
