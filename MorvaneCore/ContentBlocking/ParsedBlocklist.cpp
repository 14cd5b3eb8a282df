/*
 * Reads block lists in several syntaxes and reduces them to a title, a list of unique host names
 * and a count of rule lines that name no host. Text is split into lines, each line is trimmed and
 * then classified, and the constructor collects the results. Classification needs trimmed input,
 * because it decides by the first characters of a line. Lines and trimmed pieces are views into
 * the caller's text, which must outlive them, while host names and titles are copies.
 */
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {
namespace {

// ICU gives a negative code point for malformed UTF-8. It counts as no space, so trimming stops
// there and keeps the bytes.
bool isSpace(UChar32 c) { return c == '\t' || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR); }

// Byte length of the line break at `i`, or 0.
std::size_t breakAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    if (c >= 0x0A && c <= 0x0C) return 1;
    // These are the UTF-8 forms of U+0085, U+2028 and U+2029. The length tests keep a sequence cut
    // off at the end of the text from being read past it.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return 2;
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        const auto d = static_cast<unsigned char>(text[i + 2]);
        if (d == 0xA8 || d == 0xA9) return 3;
    }
    return 0;
}

// "! Title: My list" gives "My list". The word is matched in any case, and the title is cut to 80
// graphemes so that no visible character is split.
std::optional<std::string> commentTitle(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == '!' || line[i] == '#' || line[i] == ' ')) ++i;
    std::string_view rest = line.substr(i);
    if (rest.size() < 6 || Text::asciiLowercased(rest.substr(0, 6)) != "title:") return std::nullopt;
    std::string_view title = ParsedBlocklist::trimmed(rest.substr(6));
    if (title.empty()) return std::nullopt;
    return Text::graphemePrefix(title, 80);
}

// Takes what follows "||" and gives a host only if the rule covers that whole host:
// "ads.example^$script,3p" gives "ads.example", while "ads.example/banner^" gives nothing.
std::optional<std::string> adBlockHost(std::string_view rest) {
    const std::size_t dollar = rest.find('$');
    std::string_view pattern = rest.substr(0, dollar);
    if (pattern.ends_with("^|")) pattern.remove_suffix(1);
    // Without the closing separator the pattern could also match a longer name, so it is not read
    // as a host.
    if (!pattern.ends_with('^')) return std::nullopt;
    pattern.remove_suffix(1);
    if (dollar != std::string_view::npos) {
        std::string_view options = rest.substr(dollar + 1);
        while (!options.empty()) {
            const std::size_t comma = options.find(',');
            std::string_view piece = options.substr(0, comma);
            options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
            if (piece.empty()) continue;
            // One option outside the known words, such as "domain=x.example", may narrow the rule,
            // so the host is not listed outright.
            if (!ParsedBlocklist::isWholeDomainOption(Text::asciiLowercased(ParsedBlocklist::trimmed(piece))))
                return std::nullopt;
        }
    }
    return ParsedBlocklist::domain(pattern);
}

}  // namespace

// Steps by whole code points from both ends, so a multi-byte space goes completely and no
// character is cut in two. Text of nothing but spaces gives an empty view.
std::string_view ParsedBlocklist::trimmed(std::string_view text) {
    auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t begin = 0, end = static_cast<int32_t>(text.size());
    while (begin < end) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, end, c);
        if (!isSpace(c)) break;
        begin = next;
    }
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, begin, previous, c);
        if (!isSpace(c)) break;
        end = previous;
    }
    return text.substr(begin, end - begin);
}

std::string ParsedBlocklist::lowercased(std::string_view text) {
    if (std::ranges::any_of(text, [](unsigned char c) { return c >= 0x80; })) return Text::lowercased(text);
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string_view> ParsedBlocklist::lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = breakAt(text, i);
        if (length == 0) {
            // Moving by single bytes is enough, since the lead bytes breakAt looks for never occur
            // inside another UTF-8 character.
            ++i;
            continue;
        }
        // Two breaks in a row leave nothing between them, so "a\r\n\r\nb" gives just "a" and "b".
        if (i > start) out.push_back(text.substr(start, i - start));
        i += length;
        start = i;
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// Compares exact words, so the caller lowercases and trims first. A negated "~script" is not among
// them and gives false.
bool ParsedBlocklist::isWholeDomainOption(std::string_view option) {
    static const std::unordered_set<std::string_view> words{
        "third-party", "3p",    "all",   "important",      "script", "image",  "stylesheet",
        "css",         "subdocument", "frame", "xmlhttprequest", "xhr", "media", "font",
        "object",      "ping",  "websocket", "other",     "document", "doc",  "popup"};
    return words.contains(option);
}

// "Ads.Example.COM." gives "ads.example.com". Non-ASCII letters are refused rather than converted,
// so an international name must already be in its "xn--" form.
std::optional<std::string> ParsedBlocklist::domain(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_') name += ch;
        else if (c >= 'A' && c <= 'Z') name += static_cast<char>(c + 32);
        else return std::nullopt;
    }
    while (!name.empty() && name.back() == '.') name.pop_back();
    // 253 is the longest DNS name in text form, measured after the trailing dots are gone.
    if (name.empty() || name.size() > 253) return std::nullopt;
    if (name.find('.') == std::string::npos || name[0] == '-' || name[0] == '.' || name.find("..") != std::string::npos)
        return std::nullopt;
    if (isAddress(name) || name == "localhost.localdomain") return std::nullopt;
    return name;
}

bool ParsedBlocklist::isAddress(std::string_view text) {
    if (text.find(':') != std::string_view::npos)
        return std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.' || c == '%';
        });
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool ParsedBlocklist::isHidingRule(std::string_view line) {
    if (line.find('#') == std::string_view::npos) return false;
    // A leading "#" may open a comment or a hiding rule for all sites. "##.ad" counts as a rule,
    // while "## Notes" and a bare "##" do not.
    if (line.starts_with('#')) {
        for (std::string_view marker : {"#@#", "#?#", "#$#", "#%#"})
            if (line.starts_with(marker)) return line.size() > marker.size();
        if (line.starts_with("##")) {
            if (line.size() == 2) return false;
            const char next = line[2];
            return next != ' ' && next != '#' && next != '\t';
        }
        return false;
    }
    for (std::string_view marker : {"##", "#@#", "#?#", "#$#", "#%#"})
        if (line.find(marker) != std::string_view::npos) return true;
    return false;
}

ParsedBlocklist::Line ParsedBlocklist::classify(std::string_view line) {
    if (line.empty() || line.starts_with('[')) return Line::other();
    const bool hiding = isHidingRule(line);
    // Tested before the hiding result is used, so a "!" comment that mentions "##" stays a
    // comment.
    if (line.starts_with('!')) return Line::comment(commentTitle(line));
    if (line.starts_with('#')) return hiding ? Line::rule(true) : Line::comment(commentTitle(line));
    if (hiding || line.starts_with("@@")) return Line::rule(true);
    if (line.starts_with("||")) {
        if (auto host = adBlockHost(line.substr(2))) return Line::hostEntry({*host}, true);
        // Still a rule when no plain host comes out of it, marked usable so that a filter parser
        // can try it.
        return Line::rule(true);
    }
    if (line.starts_with("address=/") || line.starts_with("server=/") || line.starts_with("local=/")) {
        // The second piece between slashes names the host.
        const std::size_t first = line.find('/');
        const std::size_t second = line.find('/', first + 1);
        std::string_view piece = line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
        if (auto host = domain(piece)) return Line::hostEntry({*host}, false);
        return Line::rule(false);
    }
    std::string_view body = line.substr(0, line.find('#'));
    std::vector<std::string_view> tokens;
    for (std::size_t i = 0; i < body.size();) {
        if (body[i] == ' ' || body[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < body.size() && body[j] != ' ' && body[j] != '\t') ++j;
        tokens.push_back(body.substr(i, j - i));
        i = j;
    }
    if (tokens.empty()) return Line::other();
    if (tokens.size() == 1) {
        std::string_view token = tokens[0];
        // "*.ads.example" is listed as "ads.example".
        std::string_view name = token.starts_with("*.") ? token.substr(2) : token;
        if (auto host = domain(name)) return Line::hostEntry({*host}, false);
        if (isAddress(token)) return Line::other();
        const std::string lower = Text::asciiLowercased(token);
        if (lower == "localhost" || lower == "local" || lower == "broadcasthost") return Line::other();
        return Line::rule(true);
    }
    // Several tokens make a host-file line only if the first is an address; otherwise the line is
    // left to a filter parser.
    if (!isAddress(tokens[0])) return Line::rule(true);
    std::vector<std::string> hosts;
    for (std::size_t i = 1; i < tokens.size(); ++i)
        if (auto host = domain(tokens[i])) hosts.push_back(std::move(*host));
    return Line::hostEntry(std::move(hosts), false);
}

ParsedBlocklist::ParsedBlocklist(std::string_view text) {
    std::unordered_set<std::string> seen;
    for (std::string_view raw : lines(text)) {
        Line line = classify(trimmed(raw));
        switch (line.kind) {
        case Line::Kind::comment:
            // The first comment with a title wins, and later ones are ignored.
            if (!title && line.title) title = std::move(line.title);
            break;
        case Line::Kind::hosts:
            for (auto& host : line.hosts)
                if (seen.insert(host).second) domains.push_back(std::move(host));
            break;
        case Line::Kind::rule: ++skippedRules; break;
        case Line::Kind::other: break;
        }
    }
}

}  // namespace morvane
