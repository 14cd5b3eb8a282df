/*
 * Reads a skill header into ordered key and value pairs, and writes such values back as lines.
 * Parsing first splits the text into raw lines, then derives the meaningful lines from them by
 * removing comments, outer spaces and blanks. A recursive map reader walks the meaningful lines
 * with one shared position and goes back to the raw ones for block texts, where comments and blank
 * lines count as content. Work is done on Unicode scalars, and the public functions convert at the
 * edges. The first error ends the parse and carries the number of its line.
 */
#include "MorvaneCore/Skills/SkillYAML.h"

#include <algorithm>
#include <set>

#include "MorvaneCore/Skills/SkillText.h"

namespace morvane::SkillYAML {

namespace {

using SkillText::isSpaceOrTab;
using SkillText::scalars;
using SkillText::trimSpaces;
using SkillText::utf8;
using U32 = std::u32string;

// A line with content left after its comment is removed. The text is trimmed, so the indent has to
// be kept apart from it.
struct Line {
    std::size_t number = 0;
    std::size_t indent = 0;
    U32 text;
};
// A line exactly as it stands in the header, blank or not. Its number links it to the Line made
// from it.
struct Raw {
    std::size_t number = 0;
    U32 text;
};

bool startsWith(const U32& text, std::u32string_view prefix) { return std::u32string_view(text).starts_with(prefix); }

// Only U+0020 counts as indentation, so a line that starts with a tab has indent 0 although
// trimming removes the tab.
std::size_t leadingSpaces(const U32& text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == U' ') ++n;
    return n;
}

bool isBlank(const U32& text) { return trimSpaces(text).empty(); }

// A hash opens a comment only at the start or after a space or tab, and not inside quotes: "C# #
// note" is cut at the second hash.
U32 stripComment32(const U32& line) {
    char32_t previous = U' ';
    char32_t quote = 0;
    bool escaping = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (quote) {
            if (escaping) escaping = false;
            else if (quote == U'"' && c == U'\\') escaping = true;
            else if (c == quote) quote = 0;
        } else if (c == U'"' || c == U'\'') {
            // A quote mark opens quoted text only where a value or item can begin. The apostrophe
            // in "it's" therefore does not hide a comment later on the line.
            if (i == 0 || previous == U' ' || isSpaceOrTab(previous) || previous == U'[' || previous == U',' || previous == U':')
                quote = c;
        } else if (c == U'#' && (i == 0 || isSpaceOrTab(previous))) {
            return line.substr(0, i);
        }
        previous = c;
    }
    return line;
}

std::optional<std::size_t> keyColon32(const U32& text) {
    std::size_t i = 0;
    // A quoted key is stepped over whole, so in "\"a: b\": c" the colon inside the quotes is not
    // taken.
    if (!text.empty() && (text[0] == U'"' || text[0] == U'\'')) {
        const char32_t quote = text[0];
        bool escaping = false;
        for (i = 1; i < text.size(); ++i) {
            if (escaping) escaping = false;
            else if (quote == U'"' && text[i] == U'\\') escaping = true;
            else if (text[i] == quote) break;
        }
        // An unclosed quoted key leaves nothing to search.
        if (i < text.size()) ++i;
    }
    for (; i < text.size(); ++i)
        if (text[i] == U':' && (i + 1 == text.size() || isSpaceOrTab(text[i + 1]))) return i;
    return std::nullopt;
}

// Quotes are removed only when the same mark stands at both ends; other text comes back unchanged.
// The size check keeps a lone quote mark from counting as both ends.
U32 unquote32(const U32& text) {
    if (text.size() >= 2 && text.front() == U'"' && text.back() == U'"') {
        U32 out;
        const U32 inner = text.substr(1, text.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] != U'\\') {
                out.push_back(inner[i]);
                continue;
            }
            if (++i == inner.size()) break;  // a backslash at the very end is dropped
            const char32_t c = inner[i];
            // Only n and t have a special meaning after a backslash. Another character stands for
            // itself, which covers the escaped quote and backslash.
            out.push_back(c == U'n' ? U'\n' : c == U't' ? U'\t' : c);
        }
        return out;
    }
    if (text.size() >= 2 && text.front() == U'\'' && text.back() == U'\'') {
        U32 out;
        const U32 inner = text.substr(1, text.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            out.push_back(inner[i]);
            // Inside single quotes a doubled mark means one: 'it''s' gives it's.
            if (inner[i] == U'\'' && i + 1 < inner.size() && inner[i + 1] == U'\'') ++i;
        }
        return out;
    }
    return text;
}

SkillError badLine(const Line& line) { return SkillError::badLine(line.number, utf8(line.text)); }

// Splits the inside of a one-line list at the commas outside quotes. Quote marks stay in the
// pieces because unquoting happens afterwards, once the spaces around each piece are gone.
std::expected<std::vector<U32>, SkillError> splitInline(const U32& text, const Line& line) {
    std::vector<U32> items;
    U32 current;
    char32_t quote = 0;
    bool escaping = false;
    for (char32_t c : text) {
        if (quote) {
            current.push_back(c);
            if (escaping) escaping = false;
            else if (quote == U'"' && c == U'\\') escaping = true;
            else if (c == quote) quote = 0;
        } else if (c == U'"' || c == U'\'') {
            quote = c;
            current.push_back(c);
        } else if (c == U',') {
            items.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next item
            // is collected.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (quote) return std::unexpected(badLine(line));
    items.push_back(std::move(current));
    std::vector<U32> out;
    for (auto& item : items) {
        U32 value = unquote32(trimSpaces(item));
        // Empty items are dropped, even quoted ones: "a,,b" gives two items, and "[]" becomes an
        // empty list.
        if (!value.empty()) out.push_back(std::move(value));
    }
    return out;
}

// Expects trimmed text, since the first and last characters decide the form. A list must close on
// its own line, and one-line maps are refused.
std::expected<SkillValue, SkillError> scalarOrInline(const U32& text, const Line& line) {
    if (startsWith(text, U"[")) {
        if (text.size() < 2 || text.back() != U']') return std::unexpected(badLine(line));
        auto items = splitInline(text.substr(1, text.size() - 2), line);
        if (!items) return std::unexpected(items.error());
        std::vector<SkillValue> values;
        for (const auto& item : *items) values.push_back(SkillValue::ofText(utf8(item)));
        return SkillValue::ofList(std::move(values));
    }
    if (startsWith(text, U"{")) return std::unexpected(badLine(line));
    // A value that opens with a quote mark must end with the same mark, so text after the closing
    // quote makes the line fail.
    for (char32_t q : {U'"', U'\''})
        if (!text.empty() && text.front() == q && (text.size() < 2 || text.back() != q)) return std::unexpected(badLine(line));
    return SkillValue::ofText(utf8(unquote32(text)));
}

// Collects the raw lines below the header line numbered `after`, up to the first non-blank line
// indented no deeper than that header.
U32 block(std::size_t after, const std::vector<Raw>& raw, bool folded) {
    std::size_t at = 0;
    while (at < raw.size() && raw[at].number != after) ++at;
    if (at == raw.size()) return {};
    const std::size_t k = leadingSpaces(raw[at].text);
    std::vector<U32> collected;
    for (std::size_t i = at + 1; i < raw.size(); ++i) {
        const U32& text = raw[i].text;
        if (!isBlank(text) && leadingSpaces(text) <= k) break;
        collected.push_back(text);
    }
    while (!collected.empty() && isBlank(collected.back())) collected.pop_back();
    std::size_t m = 0;
    bool any = false;
    for (const auto& text : collected) {
        if (isBlank(text)) continue;
        // The smallest indent among the non-blank lines is removed from all of them, so deeper
        // lines keep their extra spaces.
        m = any ? std::min(m, leadingSpaces(text)) : leadingSpaces(text);
        any = true;
    }
    for (auto& text : collected) text = text.size() < m ? U32() : text.substr(m);
    U32 out;
    if (!folded) {
        for (std::size_t i = 0; i < collected.size(); ++i) {
            if (i) out.push_back(U'\n');
            out += collected[i];
        }
        return out;
    }
    // Folding joins neighbouring lines with a space and turns an empty line into a line break: a,
    // b, an empty line, c gives "a b", a break, then "c".
    for (const auto& text : collected) {
        if (text.empty()) {
            out.push_back(U'\n');
            continue;
        }
        if (!out.empty() && out.back() != U'\n') out.push_back(U' ');
        out += text;
    }
    return out;
}

bool isItem(const U32& text) { return text == U"-" || startsWith(text, U"- "); }

// Reads the pairs indented by exactly n and leaves pos at the first line it did not use. A
// shallower line ends this map and belongs to the caller; a deeper one that no value has claimed
// is an error.
std::expected<Pairs, SkillError> parseMap(const std::vector<Line>& lines, std::size_t& pos, const std::vector<Raw>& raw,
                                          std::size_t n) {
    Pairs pairs;
    while (pos < lines.size()) {
        const Line& line = lines[pos];
        if (line.indent > n) return std::unexpected(badLine(line));
        if (line.indent < n) return pairs;
        if (startsWith(line.text, U"- ")) return std::unexpected(badLine(line));
        auto colon = keyColon32(line.text);
        if (!colon) return std::unexpected(badLine(line));
        const std::string key = utf8(unquote32(trimSpaces(line.text.substr(0, *colon))));
        const U32 rest = trimSpaces(line.text.substr(*colon + 1));
        // The position moves past the key before its value is read, so the branches below look at
        // the following line. The reference to the key's line stays valid because the vector does
        // not change.
        ++pos;
        SkillValue value;
        if (rest == U"|" || rest == U"|-" || rest == U">" || rest == U">-") {
            value = SkillValue::ofText(utf8(block(line.number, raw, rest[0] == U'>')));
            while (pos < lines.size() && lines[pos].indent > n) ++pos;
        } else if (!rest.empty()) {
            auto scalar = scalarOrInline(rest, line);
            if (!scalar) return std::unexpected(scalar.error());
            value = std::move(*scalar);
        } else if (pos < lines.size() && (lines[pos].indent > n || (lines[pos].indent == n && startsWith(lines[pos].text, U"- ")))) {
            const std::size_t c = lines[pos].indent;
            if (isItem(lines[pos].text)) {
                std::vector<SkillValue> items;
                while (pos < lines.size() && lines[pos].indent == c && isItem(lines[pos].text)) {
                    // Items are scalars or one-line lists, so "- a: b" is the text "a: b" and not
                    // a map. A bare dash gives an empty text.
                    auto item = scalarOrInline(trimSpaces(lines[pos].text.substr(1)), lines[pos]);
                    if (!item) return std::unexpected(item.error());
                    items.push_back(std::move(*item));
                    ++pos;
                }
                value = SkillValue::ofList(std::move(items));
            } else {
                // The nested map moves the same pos, so this loop goes on right after its last
                // line.
                auto inner = parseMap(lines, pos, raw, c);
                if (!inner) return std::unexpected(inner.error());
                value = SkillValue::ofMap(std::move(*inner));
            }
        } else {
            value = SkillValue::ofText("");
        }
        // Repeated keys are all kept in file order, and lookup by key finds the first.
        pairs.emplace_back(key, std::move(value));
    }
    return pairs;
}

// Works one character at a time, so a backslash added for a quote or line break is not escaped
// again.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out.push_back(c);
    }
    return out;
}

}  // namespace

std::expected<Pairs, SkillError> parse(std::string_view header) {
    std::vector<Raw> raw;
    std::vector<Line> meaningful;
    const U32 all = scalars(header);
    // Numbers start at 2 to match the file, where the header follows an opening line.
    std::size_t number = 2, from = 0;
    while (true) {
        const std::size_t end = all.find(U'\n', from);
        raw.push_back({number++, all.substr(from, end == U32::npos ? U32::npos : end - from)});
        if (end == U32::npos) break;
        from = end + 1;
    }
    for (const auto& r : raw) {
        U32 text = trimSpaces(stripComment32(r.text));
        if (text.empty()) continue;
        // The indent is measured on the raw line, because trimming has already removed it from the
        // text.
        meaningful.push_back({r.number, leadingSpaces(r.text), std::move(text)});
    }
    std::size_t pos = 0;
    return parseMap(meaningful, pos, raw, 0);
}

std::string stripComment(std::string_view line) { return utf8(stripComment32(scalars(line))); }

std::optional<std::size_t> keyColon(std::string_view text) {
    const U32 scanned = scalars(text);
    auto at = keyColon32(scanned);
    if (!at) return std::nullopt;
    // The scan counts scalars but callers need bytes, so the part before the colon is encoded
    // again and measured: in "é: x" index 1 becomes 2.
    return utf8(scanned.substr(0, *at)).size();
}

std::string unquote(std::string_view scalar) { return utf8(unquote32(scalars(scalar))); }

std::string quote(std::string_view text) {
    const U32 s = scalars(text);
    static constexpr std::u32string_view specials = U"\"'[{>|-#&*!%@`";
    // Plain form is refused where a reader would trim the text, see a key or a comment in it, or
    // take its first character as syntax. "a:b" stays plain, while "a: b" and an empty text are
    // quoted.
    const bool plain = !s.empty() && !isSpaceOrTab(s.front()) && !isSpaceOrTab(s.back()) &&
                       text.find(": ") == std::string_view::npos && text.find(" #") == std::string_view::npos &&
                       !text.ends_with(':') && text.find('\n') == std::string_view::npos &&
                       specials.find(s.front()) == std::u32string_view::npos;
    if (plain) return std::string(text);
    return "\"" + escaped(text) + "\"";
}

// Quoting each item keeps a comma inside a text from splitting it.
std::string inlineList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", \"" : "\"") + escaped(texts[i]) + "\"";
    return out + "]";
}

std::vector<std::string> lines(std::string_view key, const SkillValue& value, std::string_view indent) {
    const std::string head = std::string(indent) + std::string(key);
    switch (value.kind) {
        case SkillValue::Kind::text: return {head + ": " + quote(value.text)};
        case SkillValue::Kind::map: {
            std::vector<std::string> out{head + ":"};
            const std::string deeper = std::string(indent) + "  ";
            for (const auto& [k, v] : value.pairs)
                for (auto& line : lines(k, v, deeper)) out.push_back(std::move(line));
            return out;
        }
        case SkillValue::Kind::list: {
            std::vector<std::string> texts;
            for (const auto& v : value.list) {
                // The one-line form holds only texts, so a single nested list or map makes the
                // whole list be written as "[]".
                if (v.kind != SkillValue::Kind::text) return {head + ": []"};
                texts.push_back(v.text);
            }
            return {head + ": " + inlineList(texts)};
        }
    }
    return {};
}

}  // namespace morvane::SkillYAML
