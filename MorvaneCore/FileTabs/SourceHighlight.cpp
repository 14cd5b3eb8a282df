/*
 * Splits HTML or JavaScript text into coloured spans with a small hand-written scanner for each
 * language. UTF-8 input is converted to UTF-16 first, and the spans count in those units. Each
 * scanner moves a position forward, picks a branch by the character found there, emits a span and
 * goes on from its end, which keeps the spans in order and apart. The scanners share the helpers
 * that find the end of a comment or a quoted string.
 */
#include "MorvaneCore/FileTabs/SourceHighlight.h"

#include <unicode/unistr.h>

namespace morvane::SourceHighlight {

std::string_view rawValue(Kind kind) {
    switch (kind) {
        case Kind::comment: return "comment";
        case Kind::string: return "string";
        case Kind::keyword: return "keyword";
        case Kind::number: return "number";
        case Kind::tag: return "tag";
        case Kind::attribute: return "attribute";
    }
    return "comment";
}

// Searches the list with rawValue, so the two directions agree; a new kind must be added to this
// list as well.
std::optional<Kind> kindFromRaw(std::string_view raw) {
    for (Kind k : {Kind::comment, Kind::string, Kind::keyword, Kind::number, Kind::tag, Kind::attribute})
        if (rawValue(k) == raw) return k;
    return std::nullopt;
}

// Built on the first call and kept for the life of the program, so the reference stays valid.
const std::set<std::u16string>& keywords() {
    static const std::set<std::u16string> words{
        u"async", u"await", u"break", u"case", u"catch", u"class", u"const", u"continue", u"debugger", u"default", u"delete",
        u"do", u"else", u"export", u"extends", u"false", u"finally", u"for", u"function", u"if", u"import", u"in",
        u"instanceof", u"let", u"new", u"null", u"of", u"return", u"static", u"super", u"switch", u"this", u"throw",
        u"true", u"try", u"typeof", u"undefined", u"var", u"void", u"while", u"with", u"yield"};
    return words;
}

namespace {

using Units = std::u16string_view;

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isIdentifier(char16_t c) { return isLetter(c) || isDigit(c) || c == u'_' || c == u'$'; }
// Needs p to be at most u.size(), because the unsigned subtraction would wrap otherwise.
bool startsWith(Units u, std::size_t p, Units marker) { return u.size() - p >= marker.size() && u.substr(p, marker.size()) == marker; }

// Just after the first marker at or after `from`; the end when there is none.
std::size_t through(Units u, std::size_t from, Units marker) {
    if (from >= u.size()) return u.size();
    auto at = u.find(marker, from);
    return at == Units::npos ? u.size() : at + marker.size();
}

// Where the string opened by the quote at `open` ends.
std::size_t string(Units u, std::size_t open) {
    char16_t quote = u[open];
    std::size_t p = open + 1;
    while (p < u.size()) {
        char16_t c = u[p];
        if (c == u'\\') {
            // Skips the escaped character too, so an escaped quote does not close the string. This
            // can step past the end, where the loop stops and the text's size is returned.
            p += 2;
            continue;
        }
        if (c == quote) return p + 1;
        if (c == u'\n' && quote != u'`') return p;
        ++p;
    }
    return u.size();
}

void emit(std::vector<Span>& out, std::size_t start, std::size_t end, Kind kind) {
    if (end > start) out.push_back({start, end - start, kind});
}

std::vector<Span> javascript(Units u) {
    std::vector<Span> out;
    const auto& words = keywords();
    std::size_t p = 0, n = u.size();
    while (p < n) {
        char16_t c = u[p];
        if (c == u'/' && p + 1 < n && u[p + 1] == u'/') {
            std::size_t end = u.find(u'\n', p);
            // The line break stays outside the comment; without one the comment runs to the end of
            // the text.
            if (end == Units::npos) end = n;
            emit(out, p, end, Kind::comment);
            p = end;
        } else if (c == u'/' && p + 1 < n && u[p + 1] == u'*') {
            std::size_t end = through(u, p + 2, u"*/");
            emit(out, p, end, Kind::comment);
            p = end;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            std::size_t end = std::min(string(u, p), n);
            emit(out, p, end, Kind::string);
            p = end;
        } else if (isDigit(c) && (p == 0 || !isIdentifier(u[p - 1]))) {
            std::size_t end = p + 1;
            while (end < n && (isIdentifier(u[end]) || u[end] == u'.')) ++end;
            emit(out, p, end, Kind::number);
            p = end;
        } else if (isLetter(c) || c == u'_' || c == u'$') {
            std::size_t end = p + 1;
            while (end < n && isIdentifier(u[end])) ++end;
            // A word after a dot is a property name, so "default" in "a.default" stays plain.
            if ((p == 0 || u[p - 1] != u'.') && words.contains(std::u16string(u.substr(p, end - p)))) emit(out, p, end, Kind::keyword);
            // Moves past the whole word even when it is no keyword; otherwise the "var" in "myvar"
            // would be found on a later turn.
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// The outer loop looks for comments and tag openings, the inner one reads a tag up to its closing
// bracket. For an opening tag a with href="x", the spans start at 0, 3, 8 and 11: the bracket with
// the name, the attribute, the quoted value and the closing bracket.
std::vector<Span> html(Units u) {
    std::vector<Span> out;
    std::size_t p = 0, n = u.size();
    while (p < n) {
        // Tested before tags, because the exclamation mark is also accepted as the start of a tag,
        // as in a doctype.
        if (startsWith(u, p, u"<!--")) {
            std::size_t end = through(u, p + 4, u"-->");
            emit(out, p, end, Kind::comment);
            p = end;
            continue;
        }
        char16_t next = p + 1 < n ? u[p + 1] : 0;
        // A bracket followed by something else, as in "a < b", is plain text.
        if (u[p] != u'<' || p + 1 >= n || !(isLetter(next) || next == u'$' || next == u'_' || next == u'/' || next == u'!')) {
            ++p;
            continue;
        }
        std::size_t end = p + 1;
        while (end < n && (isIdentifier(u[end]) || u[end] == u'/' || u[end] == u'!' || u[end] == u'-')) ++end;
        emit(out, p, end, Kind::tag);
        p = end;
        while (p < n) {
            char16_t c = u[p];
            if (c == u'>') {
                emit(out, p, p + 1, Kind::tag);
                ++p;
                break;
            }
            if (c == u'"' || c == u'\'') {
                // Reading the quoted value as a whole keeps a closing bracket inside it from
                // ending the tag.
                std::size_t close = std::min(string(u, p), n);
                emit(out, p, close, Kind::string);
                p = close;
            } else if (isLetter(c) || c == u'_' || c == u'$') {
                std::size_t close = p + 1;
                while (close < n && (isIdentifier(u[close]) || u[close] == u'-' || u[close] == u':')) ++close;
                emit(out, p, close, Kind::attribute);
                p = close;
            } else {
                ++p;
            }
        }
    }
    return out;
}

}  // namespace

std::vector<Span> spans(std::u16string_view units, Language language) {
    // The limit counts UTF-16 units, so it applies after the conversion: exactly 200000 units are
    // still scanned.
    if (units.empty() || units.size() > maxLength) return {};
    return language == Language::html ? html(units) : javascript(units);
}

std::vector<Span> spans(std::string_view utf8, Language language) {
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), std::int32_t(utf8.size())));
    // The view points into text, which lives until the scan returns; the spans hold only offsets
    // and outlast it.
    return spans(std::u16string_view(reinterpret_cast<const char16_t*>(text.getBuffer()), std::size_t(text.length())), language);
}

}  // namespace morvane::SourceHighlight
