/*
 * Undoes the line folding, escapes and encodings of mail-style text. unfold() restores whole
 * lines, property() takes one of them apart into name, parameters and value, and unescape()
 * resolves the backslashes in a value. headerWords() decodes the encoded words in a header through
 * base64() or quotedPrintable(), and decode() turns the bytes of either into text by their
 * charset.
 */
#include "MorvaneCore/Attachments/MailText.h"

#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

// The value of a hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// A line that starts with a space or tab continues the one before. Without keepSpace just that one
// character is removed, so "SUM" and " MARY" join to "SUMMARY"; with it the parts are trimmed and
// joined by one space. A first line that starts with a blank has nothing to continue and stands
// alone.
std::vector<std::string> FoldedLines::unfold(std::string_view text, bool keepSpace) {
    const std::string unified = Text::unifiedLineBreaks(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Runs once more at the very end, so empty text gives one empty line and a closing line break
    // gives an empty last one.
    while (start <= unified.size()) {
        std::size_t end = unified.find('\n', start);
        if (end == std::string::npos) end = unified.size();
        std::string_view line(unified.data() + start, end - start);
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
            if (keepSpace) lines.back() += " " + Text::trimmingWhitespaceAndNewlines(line);
            else lines.back() += line.substr(1);
        } else {
            lines.emplace_back(line);
        }
        start = end + 1;
    }
    return lines;
}

// Gathers all bytes before decoding them, because one character can span several escapes: "=C3=A9"
// is a single "é" in UTF-8. Line breaks must already be plain "\n" for soft breaks to be seen.
std::string FoldedLines::quotedPrintable(std::string_view text, const std::optional<std::string>& charset) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            bytes += text[i];
            continue;
        }
        if (i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            // An equals sign at the end of a line is a soft break, and both are dropped. One at
            // the very end of the text is dropped too, while one before anything else that isn't
            // two hex digits stays as it is.
            i += 1;
        } else if (i + 1 == text.size()) {
        } else {
            bytes += '=';
        }
    }
    return MailText::decode(bytes, charset);
}

// Splits at the first colon outside quotes and returns nothing if there is none.
// "item1.TEL;TYPE=work;CELL:123" gives the name TEL, the value 123 and the parameter TYPE as
// "work,CELL".
std::optional<FoldedLines::Property> FoldedLines::property(std::string_view line) {
    if (line.empty()) return std::nullopt;
    bool quoted = false;
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos) return std::nullopt;
    Property p;
    p.value = std::string(line.substr(colon + 1));
    std::string_view head = line.substr(0, colon);
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        auto semi = head.find(';', start);
        pieces.push_back(head.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    std::string_view namePart = pieces[0];
    // Drops a group prefix such as "item1." before the name.
    if (auto dot = namePart.rfind('.'); dot != std::string_view::npos) namePart = namePart.substr(dot + 1);
    p.name = Text::asciiUppercased(namePart);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        while (piece.starts_with('=')) piece.remove_prefix(1);
        auto eq = piece.find('=');
        std::string_view first = piece.substr(0, eq);
        std::string_view second = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
        if (!first.empty() && !second.empty()) {
            while (second.starts_with('"')) second.remove_prefix(1);
            while (second.ends_with('"')) second.remove_suffix(1);
            p.params[Text::asciiUppercased(first)] = std::string(second);
        } else if (!first.empty() || !second.empty()) {
            std::string_view only = first.empty() ? second : first;
            // A parameter without a name, like the bare CELL, is added to TYPE after a comma.
            auto& type = p.params["TYPE"];
            type += (type.empty() ? "" : ",") + std::string(only);
        }
    }
    return p;
}

// Reads left to right in one pass, so an escaped backslash followed by an n stays a backslash and
// an n and doesn't become a line break. A lone backslash at the end is dropped.
std::string FoldedLines::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) break;
        char next = text[++i];
        out += next == 'n' || next == 'N' ? '\n' : next;
    }
    return out;
}

// A missing or blank charset is read as UTF-8. If the name is unknown or the conversion fails,
// AttachmentText::decode gets the bytes without a charset.
std::string MailText::decode(std::string_view bytes, const std::optional<std::string>& charset) {
    std::string name = charset ? Text::lowercased(*charset) : std::string();
    auto b = name.find_first_not_of(" \""), e = name.find_last_not_of(" \"");
    name = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
    const char* codec = nullptr;
    if (name.empty() || name == "utf-8" || name == "utf8") codec = "UTF-8";
    else if (name == "iso-8859-1" || name == "latin1" || name == "iso-8859-15") codec = "ISO-8859-1";
    else if (name == "windows-1252" || name == "cp1252") codec = "windows-1252";
    else if (name == "us-ascii" || name == "ascii") codec = "US-ASCII";
    else if (name == "utf-16") codec = "UTF-16";
    else if (name == "iso-2022-jp") codec = "ISO-2022-JP";
    else if (name == "shift_jis" || name == "shift-jis" || name == "sjis") codec = "Shift_JIS";
    else if (name == "euc-jp") codec = "EUC-JP";
    if (codec)
        if (auto text = AttachmentText::convert(bytes, codec, true)) return *text;
    return AttachmentText::decode(bytes);
}

// Skips characters outside the alphabet, such as line breaks, and returns nothing for data it
// can't accept.
std::optional<std::string> MailText::base64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0, count = 0;
    bool padded = false;
    for (char c : text) {
        if (c == '=') {
            padded = true;
            continue;
        }
        int v = value(c);
        if (v < 0) continue;
        if (padded) return std::nullopt;  // data after padding
        // Old bits may run off the top of the buffer, as at most the lowest 12 are still needed.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        ++count;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // A single leftover character holds 6 bits, too few for a byte. Two or three are accepted even
    // without padding: "TWE" gives "Ma".
    if (count % 4 == 1) return std::nullopt;
    return out;
}

std::string MailText::headerWords(std::string_view text) {
    if (text.find("=?") == std::string_view::npos) return std::string(text);
    static const Regex word = *Regex::compile("=\\?([^?]+)\\?([bBqQ])\\?([^?]*)\\?=");
    auto matches = word.allMatches(text);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const auto& m = matches[i];
        std::string_view between = text.substr(pos, m.range().begin - pos);
        bool blank = between.find_first_not_of(" \t") == std::string_view::npos;
        // Blanks between two encoded words only separate them and are dropped, so a long word
        // split in two joins up again. Text before the first one is kept as it is.
        if (i == 0 || !blank) out += between;
        const std::string charset = *m.group(1), encoded = *m.group(3);
        if (*m.group(2) == "B" || *m.group(2) == "b") {
            auto bytes = base64(encoded);
            // Base64 that can't be read is shown in its encoded form, so the header doesn't lose
            // that part.
            out += bytes ? decode(*bytes, charset) : encoded;
        } else {
            std::string q = encoded;
            // An underscore stands for a space in this form. It is replaced before the escapes are
            // decoded, so that a real underscore written "=5F" survives.
            for (char& c : q)
                if (c == '_') c = ' ';
            out += FoldedLines::quotedPrintable(q, charset);
        }
        pos = m.range().end;
    }
    // With no match at all, this copies the whole text.
    out += text.substr(pos);
    return out;
}

}  // namespace morvane
