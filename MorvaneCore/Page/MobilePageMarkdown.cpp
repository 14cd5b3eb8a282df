#include "MorvaneCore/Page/MobilePageMarkdown.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>

#include <unicode/uchar.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::MobilePageMarkdown {

namespace {

bool endsWith(const std::string& s, char c) { return !s.empty() && s.back() == c; }

// Runs of white space become one space, line feeds stay, white space after a line feed goes.
// CR LF is one character and, not being a line feed, white space.
std::string collapsed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool white = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const unsigned char c = bytes[i];
        if (c == '\n') {
            out += '\n';
            white = false;
            ++i;
            continue;
        }
        const int32_t start = i;
        bool isWhite;
        if (c < 0x80) {
            isWhite = c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
            i += (c == '\r' && i + 1 < length && bytes[i + 1] == '\n') ? 2 : 1;
        } else {
            UChar32 scalar;
            U8_NEXT(bytes, i, length, scalar);
            isWhite = scalar >= 0 && u_isUWhiteSpace(scalar);
        }
        if (isWhite) {
            if (!white && !endsWith(out, '\n')) out += ' ';
            white = true;
        } else {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            white = false;
        }
    }
    return out;
}

bool isEscaped(char c) {
    switch (c) {
        case '\\': case '*': case '_': case '[': case ']': case '`': case '<': case '>': return true;
        default: return false;
    }
}

// "&name;", "&#123;" or "&#x1F;" at `at`: what a Markdown reader turns into another character.
bool startsEntity(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const std::size_t digits = i;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i])) : std::isdigit(static_cast<unsigned char>(text[i])))) ++i;
        return i > digits && i < text.size() && text[i] == ';';
    }
    const std::size_t name = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    return i > name && i < text.size() && text[i] == ';';
}

// The block markers a line may begin with: a backslash goes before #, >, -, +, = and ~, or
// between the digits and the "." or ")" of an ordered-list number.
void escapeLineStart(std::string& out, std::size_t line) {
    if (line >= out.size()) return;
    const char first = out[line];
    if (first == '#' || first == '>' || first == '-' || first == '+' || first == '=' || first == '~') {
        out.insert(line, 1, '\\');
        return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(out.data());
    const auto length = static_cast<int32_t>(out.size());
    int32_t i = static_cast<int32_t>(line);
    int32_t afterDigits = i;
    while (i < length) {
        UChar32 scalar;
        U8_NEXT(bytes, i, length, scalar);
        if (scalar < 0 || !Text::isNumeric(static_cast<char32_t>(scalar))) break;
        afterDigits = i;
    }
    if (afterDigits > static_cast<int32_t>(line) && afterDigits < length && (out[afterDigits] == '.' || out[afterDigits] == ')'))
        out.insert(static_cast<std::size_t>(afterDigits), 1, '\\');
}

std::string encodedTarget(std::string_view target) {
    std::string out;
    out.reserve(target.size());
    for (char c : target) {
        if (c == ' ') out += "%20";
        else if (c == '(') out += "%28";
        else if (c == ')') out += "%29";
        else out += c;
    }
    return out;
}

std::size_t longestBacktickRun(std::string_view text) {
    std::size_t longest = 0, current = 0;
    for (char c : text) {
        current = c == '`' ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

// A code span is opened and closed by one backtick more than the longest run inside, so no run
// inside closes it; a line feed reads as a space there anyway, and as a space it cannot start a block.
std::string codeSpan(std::string_view core) {
    std::string body(core);
    std::replace(body.begin(), body.end(), '\n', ' ');
    const std::size_t inside = longestBacktickRun(body);
    if (inside == 0) return "`" + body + "`";
    const std::string ticks(inside + 1, '`');
    return ticks + " " + body + " " + ticks;
}

bool sameFormatting(const Run& a, const Run& b) { return a.bold == b.bold && a.italic == b.italic && a.code == b.code && a.href == b.href; }

bool isWebTarget(std::string_view target) { return target.starts_with("http") || target.starts_with("mailto:"); }

std::string trimmedLineBreaks(std::string_view text) { return Text::trimmingScalars(text, &Text::isLineBreak); }

std::string rowText(const Row& row, std::size_t columns) {
    std::string out = "| ";
    for (std::size_t i = 0; i < columns; ++i) {
        if (i > 0) out += " | ";
        if (i >= row.size()) continue;
        for (char c : inlineText(row[i])) {
            if (c == '|') out += "\\|";
            else if (c == '\n') out += ' ';
            else out += c;
        }
    }
    return out + " |";
}

// The header and its rule span the widest row; every other row writes only its own cells (a
// reader fills a short row out), so many short rows under a wide header stay short.
std::optional<std::string> table(const std::optional<std::vector<Row>>& rows) {
    if (!rows || rows->empty() || rows->front().empty()) return std::nullopt;
    std::size_t columns = 0;
    for (const auto& row : *rows) columns = std::max(columns, row.size());
    std::string out = rowText(rows->front(), columns) + "\n|";
    for (std::size_t i = 0; i < columns; ++i) out += " --- |";
    for (std::size_t r = 1; r < rows->size(); ++r) out += "\n" + rowText((*rows)[r], (*rows)[r].size());
    return out;
}

// One block, or none when it has nothing to show; list items number themselves through
// `counters` (depth to the next number).
std::optional<std::string> block(const Block& b, std::map<int, int>& counters) {
    static const std::vector<Run> none;
    const std::vector<Run>& runs = b.runs ? *b.runs : none;
    using K = Block::Kind;
    switch (b.kind) {
        case K::heading: {
            std::string text = inlineText(runs);
            if (text.empty()) return std::nullopt;
            const int level = b.level ? std::clamp(*b.level, 1, 6) : 2;
            return std::string(static_cast<std::size_t>(level), '#') + " " + text;
        }
        case K::paragraph: {
            std::string text = inlineText(runs);
            if (text.empty()) return std::nullopt;
            return text;
        }
        case K::bullet:
        case K::numbered: {
            std::string text = inlineText(runs);
            if (text.empty()) return std::nullopt;
            const int depth = b.level && *b.level > 0 ? *b.level : 0;
            counters.erase(counters.upper_bound(depth), counters.end());
            std::string indent(static_cast<std::size_t>(depth) * 3, ' ');
            if (b.kind == K::bullet) return indent + "- " + text;
            auto found = counters.find(depth);
            const int number = found == counters.end() ? 1 : found->second;
            counters[depth] = number + 1;
            return indent + std::to_string(number) + ". " + text;
        }
        case K::quote: {
            std::string text = inlineText(runs);
            if (text.empty()) return std::nullopt;
            std::string out = "> ";
            for (char c : text) out += c == '\n' ? std::string("\n> ") : std::string(1, c);
            return out;
        }
        case K::code: {
            std::string code = trimmedLineBreaks(b.text.value_or(""));
            if (code.empty()) return std::nullopt;
            const std::string fence(std::max<std::size_t>(3, longestBacktickRun(code) + 1), '`');
            return fence + "\n" + code + "\n" + fence;
        }
        case K::rule: return "---";
        case K::image:
            if (!b.src || !b.src->starts_with("http")) return std::nullopt;
            return "![" + escape(b.alt.value_or(""), false) + "](" + encodedTarget(*b.src) + ")";
        case K::table: return table(b.rows);
    }
    return std::nullopt;
}

bool isListItem(const Block& b) { return b.kind == Block::Kind::bullet || b.kind == Block::Kind::numbered; }

// Reads the page script's JSON straight into blocks, without building the JSON first: a page of a
// megabyte is read in one pass. Any value of the wrong kind stops the read, so the answer is
// all or nothing; keys not listed are skipped whole.
class BlockReader final : public nlohmann::json_sax<Json> {
public:
    std::vector<Block> blocks;

    bool null() override { return scalar(Value::null); }
    bool boolean(bool v) override { return scalar(Value::boolean, v); }
    bool number_integer(number_integer_t v) override { return number(static_cast<double>(v), v >= INT32_MIN && v <= INT32_MAX); }
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v), v <= INT32_MAX); }
    bool number_float(number_float_t v, const string_t&) override {
        return number(v, std::isfinite(v) && std::trunc(v) == v && v >= INT32_MIN && v <= INT32_MAX);
    }
    bool string(string_t& v) override { return scalar(Value::string, false, &v); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override {
        if (skipping()) return ++skip_, true;
        switch (state()) {
            case In::top: stack_.push_back(In::block); blocks.emplace_back(); hasKind_ = false; return true;
            case In::runs: case In::cell: stack_.push_back(In::run); run_ = Run{}; hasText_ = false; return true;
            default: return false;
        }
    }
    bool key(string_t& k) override {
        if (skip_ > 0) return true;
        key_ = std::move(k);
        const bool known = state() == In::block ? (key_ == "kind" || key_ == "runs" || key_ == "level" || key_ == "text" || key_ == "src" ||
                                                   key_ == "alt" || key_ == "rows")
                                                : (key_ == "text" || key_ == "bold" || key_ == "italic" || key_ == "code" || key_ == "href");
        if (!known) skipNext_ = true;
        return true;
    }
    bool end_object() override {
        if (skip_ > 0) return --skip_, true;
        const In was = state();
        stack_.pop_back();
        if (was == In::block) return hasKind_;
        if (!hasText_) return false;
        currentRuns().push_back(std::move(run_));
        return true;
    }
    bool start_array(std::size_t) override {
        if (skipping()) return ++skip_, true;
        switch (state()) {
            case In::start: stack_.push_back(In::top); return true;
            case In::block:
                if (key_ == "runs") return blocks.back().runs.emplace(), stack_.push_back(In::runs), true;
                if (key_ == "rows") return blocks.back().rows.emplace(), stack_.push_back(In::rows), true;
                return false;
            case In::rows: blocks.back().rows->emplace_back(); stack_.push_back(In::row); return true;
            case In::row: blocks.back().rows->back().emplace_back(); stack_.push_back(In::cell); return true;
            default: return false;
        }
    }
    bool end_array() override {
        if (skip_ > 0) return --skip_, true;
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class In { start, top, block, runs, run, rows, row, cell };
    enum class Value { null, boolean, number, string };

    In state() const { return stack_.empty() ? In::start : stack_.back(); }
    // Whether the value starting now belongs to a key that is not read.
    bool skipping() {
        if (skip_ > 0) return true;
        if (!skipNext_) return false;
        skipNext_ = false;
        return true;
    }
    std::vector<Run>& currentRuns() {
        Block& b = blocks.back();
        return state() == In::runs ? *b.runs : b.rows->back().back();
    }

    bool number(double v, bool isInt) {
        if (skipping()) return true;
        if (state() != In::block || key_ != "level" || !isInt) return false;
        blocks.back().level = std::min(static_cast<int>(v), maxLevel);
        return true;
    }

    bool scalar(Value kind, bool flag = false, std::string* text = nullptr) {
        if (skipping()) return true;
        if (state() == In::block) {
            Block& b = blocks.back();
            if (key_ == "kind") {
                auto found = kind == Value::string ? enumFromRaw<Block::Kind>(*text) : std::nullopt;
                if (!found) return false;
                b.kind = *found;
                return hasKind_ = true;
            }
            std::optional<std::string>* field = key_ == "text" ? &b.text : key_ == "src" ? &b.src : key_ == "alt" ? &b.alt : nullptr;
            if (field) return kind == Value::null ? (field->reset(), true) : kind == Value::string && (*field = std::move(*text), true);
            if (key_ == "runs") return kind == Value::null && (b.runs.reset(), true);
            if (key_ == "rows") return kind == Value::null && (b.rows.reset(), true);
            if (key_ == "level") return kind == Value::null && (b.level.reset(), true);
            return false;
        }
        if (state() != In::run) return false;
        if (key_ == "text") return kind == Value::string && (run_.text = std::move(*text), hasText_ = true);
        if (key_ == "href") return kind == Value::null ? (run_.href.reset(), true) : kind == Value::string && (run_.href = std::move(*text), true);
        std::optional<bool>* field = key_ == "bold" ? &run_.bold : key_ == "italic" ? &run_.italic : &run_.code;
        if (kind == Value::null) return field->reset(), true;
        return kind == Value::boolean && (*field = flag, true);
    }

    std::vector<In> stack_;
    std::string key_;
    Run run_;
    bool hasKind_ = false, hasText_ = false, skipNext_ = false;
    int skip_ = 0;
};

}  // namespace

std::string escape(std::string_view text, bool lineStart) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::vector<std::size_t> lines;  // where a line begins after a line feed inside the text
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isEscaped(c) || (c == '&' && startsEntity(text, i))) out += '\\';
        out += c;
        if (c == '\n') lines.push_back(out.size());
    }
    // From the last line back, so that each insertion leaves the earlier offsets as they were.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) escapeLineStart(out, *line);
    if (lineStart) escapeLineStart(out, 0);
    return out;
}

std::string plain(const std::vector<Run>& runs) {
    std::string joined;
    for (const auto& run : runs) joined += run.text;
    return Text::trimmingWhitespace(collapsed(joined));
}

std::string inlineText(const std::vector<Run>& runs) {
    std::vector<Run> merged;
    for (const auto& run : runs) {
        if (run.text.empty()) continue;
        if (!merged.empty() && sameFormatting(merged.back(), run))
            merged.back().text += run.text;
        else
            merged.push_back(run);
    }
    std::string out;
    for (const auto& run : merged) {
        const std::string text = collapsed(run.text);
        if (text.empty()) continue;
        const bool leading = text.front() == ' ';
        const bool trailing = text.back() == ' ';
        const std::string core = Text::trimmingWhitespace(text);
        if (core.empty()) {
            if (!endsWith(out, ' ')) out += ' ';
            continue;
        }
        std::string piece;
        if (run.code == true) {
            piece = codeSpan(core);
        } else {
            piece = escape(core, out.empty() || endsWith(out, '\n'));
            if (run.bold == true) piece = "**" + piece + "**";
            if (run.italic == true) piece = "*" + piece + "*";
        }
        if (run.href && isWebTarget(*run.href)) piece = "[" + piece + "](" + encodedTarget(*run.href) + ")";
        if (leading && !endsWith(out, ' ') && !endsWith(out, '\n')) out += ' ';
        out += piece;
        if (trailing) out += ' ';
    }
    return Text::trimmingWhitespace(out);
}

std::string render(const std::optional<std::string>& title, const std::optional<std::string>& url, const std::vector<Block>& blocks) {
    std::vector<std::string> parts;
    std::vector<std::string> pendingItems;
    const std::string trimmedTitle = Text::trimmingWhitespaceAndNewlines(title.value_or(""));
    if (!trimmedTitle.empty()) parts.push_back("# " + escape(trimmedTitle, false));
    if (url) {
        auto parsed = URL::parse(*url);
        if (parsed && (parsed->hasScheme("http") || parsed->hasScheme("https"))) parts.push_back("<" + *url + ">");
    }

    std::size_t first = 0;
    if (!blocks.empty() && blocks.front().kind == Block::Kind::heading &&
        Text::caseFolded(plain(blocks.front().runs.value_or(std::vector<Run>{}))) == Text::caseFolded(trimmedTitle))
        first = 1;

    auto flushList = [&] {
        if (pendingItems.empty()) return;
        std::string list;
        for (std::size_t i = 0; i < pendingItems.size(); ++i) list += (i ? "\n" : "") + pendingItems[i];
        parts.push_back(std::move(list));
        pendingItems.clear();
    };
    std::map<int, int> counters;
    for (std::size_t i = first; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        if (isListItem(b)) {
            if (auto text = block(b, counters)) pendingItems.push_back(std::move(*text));
            continue;
        }
        flushList();
        counters.clear();
        if (auto text = block(b, counters)) parts.push_back(std::move(*text));
    }
    flushList();

    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += "\n\n";
        out += parts[i];
    }
    return out + "\n";
}

std::optional<std::vector<Block>> decode(std::string_view json) {
    BlockReader reader;
    try {
        if (!Json::sax_parse(json.begin(), json.end(), &reader)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::move(reader.blocks);
}

void to_json(Json& j, const Run& run) {
    j = Json::object();
    j["text"] = run.text;
    jsonSetIfPresent(j, "bold", run.bold);
    jsonSetIfPresent(j, "italic", run.italic);
    jsonSetIfPresent(j, "code", run.code);
    jsonSetIfPresent(j, "href", run.href);
}

void to_json(Json& j, const Block& block) {
    j = Json::object();
    j["kind"] = rawValue(block.kind);
    jsonSetIfPresent(j, "runs", block.runs);
    jsonSetIfPresent(j, "level", block.level);
    jsonSetIfPresent(j, "text", block.text);
    jsonSetIfPresent(j, "src", block.src);
    jsonSetIfPresent(j, "alt", block.alt);
    jsonSetIfPresent(j, "rows", block.rows);
}

std::string encode(const std::vector<Block>& blocks) {
    Json j = Json::array();
    for (const auto& b : blocks) j.push_back(b);
    return encodeJson(j);
}

}  // namespace morvane::MobilePageMarkdown
