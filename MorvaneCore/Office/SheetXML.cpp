/*
 * Writes and reads the small pieces of spreadsheet XML that are handled as text rather than as a
 * tree. appendCell builds a cell from a SheetValue, sending its text through appendEscaped, while
 * tagEnd and attributes go the other way: the first finds where a tag stops and the second splits
 * that tag into names and raw values. sharedStrings, by contrast, parses its whole part with
 * XMLNode, and sheetName makes a usable name out of free text.
 */
#include "MorvaneCore/Office/SheetXML.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/Office/XMLNode.h"

namespace morvane::SheetXML {

// Expects valid UTF-8, since bytes from 80 hex up go through decodeAt unchecked. ASCII is handled
// byte by byte, and control characters other than tab, line feed and carriage return are left out.
void appendEscaped(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            switch (b) {
                case '"': out += "&quot;"; break;
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '\t': case '\n': case '\r': out += static_cast<char>(b); break;
                default:
                    if (b >= 0x20) out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        std::size_t start = i;
        char32_t c = OfficeText::decodeAt(text, i);
        // XML allows neither of these two characters, even as a reference, so they are dropped
        // like the control characters.
        if (c == 0xFFFE || c == 0xFFFF) continue;
        out.append(text, start, i - start);
    }
}

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

namespace {
// Blanks at either end, or a line feed anywhere, may be trimmed or folded by a reader unless the
// element asks for its spaces to be kept.
bool needsPreserve(std::string_view t) {
    if (t.empty()) return false;
    if (t.find('\n') != std::string_view::npos) return true;
    std::size_t i = 0;
    char32_t first = OfficeText::decodeAt(t, i);
    // Steps back from the last byte over continuation bytes to the start of the last scalar, so
    // that a blank of several bytes is recognized too.
    std::size_t b = t.size() - 1;
    while (b > 0 && (static_cast<unsigned char>(t[b]) & 0xC0) == 0x80) --b;
    std::size_t j = b;
    char32_t last = OfficeText::decodeAt(t, j);
    return Text::isWhitespaceOrNewline(first) || Text::isWhitespaceOrNewline(last);
}
}  // namespace

// `prefix` is the sheet's namespace prefix with its colon, or empty, and goes on each element name
// in both opening and closing tags. `ref` and `style` are escaped as attribute values. An empty
// value still writes its style, so a formatted blank cell keeps its look.
void appendCell(std::string& out, std::string_view ref, const SheetValue& value,
                const std::optional<std::string>& style, std::string_view prefix) {
    out += '<';
    out += prefix;
    out += "c r=\"";
    appendEscaped(out, ref);
    out += '"';
    if (style) {
        out += " s=\"";
        appendEscaped(out, *style);
        out += '"';
    }
    switch (value.kind) {
        case SheetValue::Kind::empty:
            out += "/>";
            return;
        case SheetValue::Kind::number:
            out += "><";
            out += prefix;
            out += "v>";
            // Written without escaping: a number that came through SheetValue::decide holds only
            // digits, a dot and a minus.
            out += value.value;
            out += "</";
            out += prefix;
            out += "v></";
            out += prefix;
            out += "c>";
            return;
        case SheetValue::Kind::text:
            out += " t=\"inlineStr\"><";
            out += prefix;
            out += "is><";
            out += prefix;
            out += 't';
            if (needsPreserve(value.value)) out += " xml:space=\"preserve\"";
            out += '>';
            appendEscaped(out, value.value);
            out += "</";
            out += prefix;
            out += "t></";
            out += prefix;
            out += "is></";
            out += prefix;
            out += "c>";
            return;
    }
}

std::string cell(std::string_view ref, const SheetValue& value, const std::optional<std::string>& style,
                 std::string_view prefix) {
    std::string out;
    appendCell(out, ref, value, style, prefix);
    return out;
}

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

// For a tag with r="B2" and s='3' the result maps r to B2 and s to 3. When a name appears twice
// the later value wins, and a value whose quote never closes runs to the end of the tag.
std::map<std::string, std::string> attributes(std::string_view tag) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    const std::size_t n = tag.size();
    while (i < n && tag[i] == '<') ++i;
    while (i < n && !isSpace(tag[i]) && tag[i] != '>' && tag[i] != '/') ++i;
    while (i < n) {
        while (i < n && isSpace(tag[i])) ++i;
        std::size_t nameStart = i;
        while (i < n && tag[i] != '=' && !isSpace(tag[i]) && tag[i] != '>' && tag[i] != '/') ++i;
        std::string name(tag.substr(nameStart, i - nameStart));
        while (i < n && isSpace(tag[i])) ++i;
        if (i >= n) break;
        if (tag[i] == '=') {
            ++i;
            while (i < n && isSpace(tag[i])) ++i;
            if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
                char quote = tag[i++];
                std::size_t close = tag.find(quote, i);
                std::size_t end = close == std::string_view::npos ? n : close;
                out[name] = std::string(tag.substr(i, end - i));
                i = close == std::string_view::npos ? n : close + 1;
            }
            // Any other character after "=" stores nothing; reading goes on there.
        } else if (name.empty()) {
            // Steps over a "/" or ">" that no name precedes; without it the loop would stay on
            // that character.
            ++i;
        }
    }
    return out;
}

// `start` may also lie after the tag's name, as long as it is outside a quoted value. In a tag
// with t="a>b" the quote after "=" makes the search jump to the closing quote, so the ">" in the
// value is passed over.
std::size_t tagEnd(std::string_view text, std::size_t start) {
    // A quote opens a value only right after "=" (blanks between), as in an attribute.
    bool afterEquals = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '>') return i;
        if ((c == '"' || c == '\'') && afterEquals) {
            i = text.find(c, i + 1);
            if (i == std::string_view::npos) return i;
            afterEquals = false;
            continue;
        }
        if (c == '=') afterEquals = true;
        else if (!isSpace(c)) afterEquals = false;
    }
    return std::string_view::npos;
}

// The steps depend on their order: " 'Q1/Q2" becomes " 'Q1-Q2", trimming uncovers the apostrophe,
// and removing it leaves "Q1-Q2". The cut counts whole graphemes, so a combined character is never
// split.
std::string sheetName(std::string_view text) {
    std::string replaced;
    replaced.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '[': case ']': case ':': case '*': case '?': case '/': case '\\': replaced += '-'; break;
            default: replaced += c;
        }
    }
    std::string trimmed = Text::trimmingWhitespace(replaced);
    std::size_t quotes = 0;
    while (quotes < trimmed.size() && trimmed[quotes] == '\'') ++quotes;
    trimmed.erase(0, quotes);
    std::string name = Text::graphemePrefix(trimmed, 31);
    return name.empty() ? "Sheet1" : name;
}

// Cells refer to these strings by position, so every si adds exactly one entry, even when its text
// is empty. Text split into formatted runs is joined in order.
std::expected<std::vector<std::string>, AttachmentReadError> sharedStrings(const ZipArchive& zip) {
    auto bytes = zip.dataNamed("xl/sharedStrings.xml");
    if (!bytes) return std::unexpected(bytes.error());
    if (!*bytes) return std::vector<std::string>();
    auto root = XMLNode::parse(**bytes);
    if (!root) return std::unexpected(root.error());
    std::vector<std::string> out;
    for (const auto& si : (*root)->all("si")) {
        if (auto t = si->first("t")) {
            out.push_back(t->allText());
            continue;
        }
        std::string text;
        for (const auto& r : si->all("r"))
            for (const auto& t : r->all("t")) text += t->allText();
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace morvane::SheetXML
