/*
 * Turns bytes of a known or guessed charset into UTF-8 and reduces HTML and RTF to plain text.
 * decode guesses the charset and leaves the conversion to convert, which goes through ICU and
 * UTF-16. fromHTML works by a fixed sequence of replacements, fromRTF by one pass over the
 * characters, and both finish in tidy, which settles spaces and blank lines. The only state kept
 * between calls that changes is a cache of compiled patterns, one per thread.
 */
#include "MorvaneCore/Attachments/AttachmentText.h"

#include <array>
#include <charconv>
#include <memory>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane::AttachmentText {

namespace {

// Lets unique_ptr close the converter on each early return of convert.
struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// The cache compares pointers, not text, so pass literals or static arrays and the same case flag
// each time for one pattern. Use the returned reference at once: a later call may grow the vector
// and move its elements.
const Regex& regex(const char* pattern, bool caseInsensitive) {
    // Each call site passes one literal pattern; compile once per site.
    thread_local std::vector<std::pair<const char*, Regex>> cache;
    for (auto& [p, r] : cache)
        if (p == pattern) return r;
    RegexOptions options;
    options.caseInsensitive = caseInsensitive;
    // The result is dereferenced without a check, so a pattern has to be valid.
    cache.emplace_back(pattern, *Regex::compile(pattern, options));
    return cache.back().second;
}

// Surrogates D800 to DFFF are excluded because they are not characters on their own and have no
// valid UTF-8 form.
bool isScalar(std::uint64_t v) { return v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF); }

std::string scalar(char32_t c) {
    std::string out;
    OfficeText::appendScalar(out, c);
    return out;
}

}  // namespace

// Returns nothing for a charset ICU can't open. With strict, malformed input also gives nothing,
// which lets decode go on to its next guess. Without it, bad bytes become a substitute character.
std::optional<std::string> convert(std::string_view bytes, const char* charset, bool strict) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(charset, &status));
    if (U_FAILURE(status)) return std::nullopt;
    if (strict) {
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    } else {
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    // Room for one unit per byte and a little more. Input that needs more is handled by going
    // round the loop again, with source already moved on by ICU.
    std::u16string units(bytes.size() + 16, u'\0');
    const char* source = bytes.data();
    const char* sourceEnd = bytes.data() + bytes.size();
    std::string out;
    out.reserve(bytes.size());
    while (true) {
        UChar* target = units.data();
        // ICU calls do nothing when status already holds a failure, and the overflow code counts
        // as one, so it is cleared before each round.
        status = U_ZERO_ERROR;
        // The flush flag is true because the whole input is at hand, so a sequence cut off at the
        // end is treated as an error and not held back for more bytes.
        ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source, sourceEnd, nullptr, true, &status);
        std::size_t produced = static_cast<std::size_t>(target - units.data());
        // UTF-16 to UTF-8, a lone surrogate (only possible through substitution) as U+FFFD.
        for (std::size_t i = 0; i < produced; ++i) {
            char32_t c = units[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < produced && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
                // second unit is then skipped.
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                if (strict) return std::nullopt;
                c = 0xFFFD;
            }
            OfficeText::appendScalar(out, c);
        }
        // Must come before the failure test, which would take a full buffer for an error.
        if (status == U_BUFFER_OVERFLOW_ERROR) continue;
        if (U_FAILURE(status)) return std::nullopt;
        return out;
    }
}

// Used for the hex escapes in RTF: byte 0x93 becomes a left double quotation mark. The fallback is
// U+FFFD in UTF-8.
std::string windows1252(unsigned char byte) {
    char b = static_cast<char>(byte);
    auto text = convert(std::string_view(&b, 1), "windows-1252", false);
    return text ? *text : std::string("\xEF\xBF\xBD");
}

// The order of the guesses matters. A byte order mark decides at once, and UTF-16 that is marked
// but malformed gives an empty string. Valid UTF-8 comes next, and windows-1252 comes late because
// nearly any bytes can pass for it.
std::string decode(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return OfficeText::repairUTF8(bytes.substr(3));
    if (bytes.starts_with("\xFE\xFF")) return convert(bytes.substr(2), "UTF-16BE", true).value_or("");
    if (bytes.starts_with("\xFF\xFE")) return convert(bytes.substr(2), "UTF-16LE", true).value_or("");
    if (OfficeText::isValidUTF8(bytes)) return std::string(bytes);
    // Characters below U+0100 have a zero high byte in UTF-16, at odd offsets in little endian and
    // at even ones in big endian. More than a quarter of zeros on one side, within the first 400
    // bytes, picks the order. The bytes E9 00 74 00 E9 00 21 00 have four at odd offsets, over the
    // 2 needed, and are read as little endian.
    if (bytes.size() >= 4) {
        const std::size_t n = std::min<std::size_t>(bytes.size(), 400);
        std::size_t odd = 0, even = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (bytes[i] == '\0') ++(i % 2 ? odd : even);
        if (odd > n / 4)
            if (auto text = convert(bytes, "UTF-16LE", true)) return *text;
        if (even > n / 4)
            if (auto text = convert(bytes, "UTF-16BE", true)) return *text;
    }
    if (auto text = convert(bytes, "windows-1252", true)) return *text;
    return OfficeText::repairUTF8(bytes);
}

// Runs of spaces and no-break spaces become one space, lines are trimmed, and blank lines are cut
// to one between texts and none at either end. Lines "", "a  b ", "", "", " c" come out as "a b",
// "", "c". Tabs inside a line stay, so table cells remain apart.
std::string tidy(std::string_view text) {
    const std::string unified = Text::unifiedLineBreaks(text);
    std::vector<std::string> kept;
    std::size_t start = 0;
    // The comparison includes the end so that the last line is handled even when it is empty.
    // start then becomes size + 1 and the loop stops.
    while (start <= unified.size()) {
        std::size_t end = unified.find('\n', start);
        if (end == std::string::npos) end = unified.size();
        std::string_view raw(unified.data() + start, end - start);
        std::string line;
        line.reserve(raw.size());
        bool inRun = false;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            bool space = raw[i] == ' ';
            bool nbsp = raw.substr(i).starts_with("\xC2\xA0");
            if (space || nbsp) {
                if (!inRun) line += ' ';
                inRun = true;
                // A no-break space is two bytes in UTF-8, and this steps over the second.
                if (nbsp) ++i;
                continue;
            }
            inRun = false;
            line += raw[i];
        }
        line = Text::trimmingWhitespace(line);
        // A blank line is kept only after a line with text, which drops leading and repeated ones.
        if (!line.empty() || (!kept.empty() && !kept.back().empty())) kept.push_back(std::move(line));
        start = end + 1;
    }
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    std::string out;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i) out += '\n';
        out += kept[i];
    }
    return out;
}

// Names missing from the table stay as they are written.
std::string entities(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    static const std::array<std::pair<std::string_view, std::string_view>, 18> named{{
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&nbsp;", " "},
        {"&mdash;", "\u2014"}, {"&ndash;", "\u2013"}, {"&hellip;", "\u2026"}, {"&rsquo;", "\u2019"},
        {"&lsquo;", "\u2018"}, {"&rdquo;", "\u201D"}, {"&ldquo;", "\u201C"}, {"&copy;", "\u00A9"},
        {"&reg;", "\u00AE"}, {"&euro;", "\u20AC"}, {"&yen;", "\u00A5"}, {"&pound;", "\u00A3"},
    }};
    std::string s(text);
    for (const auto& [from, to] : named) s = Text::replacingAll(std::move(s), from, to);
    // The pattern lets hex digits through without the x, so the full-length check on end matters:
    // "&#1F;" stops at F in base 10 and is left as written. Numbers too large and surrogates are
    // left too, while "&#x1F600;" becomes its character.
    s = regex("&#(x?)([0-9a-fA-F]+);", false).replacingMatches(s, [](const RegexMatch& m) -> std::string {
        const std::string digits = *m.group(2);
        const bool hex = m.group(1) == "x";
        std::uint32_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (error != std::errc() || end != digits.data() + digits.size() || !isScalar(value)) return m.text();
        return scalar(value);
    });
    // Done last so that "&amp;lt;" ends as the text "&lt;" and is not decoded twice.
    return Text::replacingAll(std::move(s), "&amp;", "&");
}

// Replacement order carries the meaning here. Entities are decoded after the tags are gone, so
// that "&lt;b&gt;" survives as text and is not stripped as a tag.
std::string fromHTML(std::string_view html) {
    std::string s(html);
    static constexpr std::array<const char*, 5> dropped{
        "<script\\b[^>]*>[\\s\\S]*?</script>", "<style\\b[^>]*>[\\s\\S]*?</style>", "<head\\b[^>]*>[\\s\\S]*?</head>",
        "<noscript\\b[^>]*>[\\s\\S]*?</noscript>", "<template\\b[^>]*>[\\s\\S]*?</template>"};
    // These elements go with their contents, because stripping tags alone would leave script and
    // style code in the text. The \b keeps the head pattern from matching a header element.
    for (const char* pattern : dropped) s = regex(pattern, true).replacingMatches(s, " ");
    // Before the general tag pattern, which would end at the first ">" inside a comment and leave
    // the rest as text.
    s = regex("<!--[\\s\\S]*?-->", false).replacingMatches(s, "");
    s = regex("<br\\s*/?>", true).replacingMatches(s, "\n");
    // Line and cell ends are turned into breaks and tabs while their tags still exist. A row with
    // cells 1 and 2 becomes "1", tab, "2", tab and a line feed before tidy.
    s = regex("</(p|div|h[1-6]|li|tr|section|article|header|footer|blockquote|pre|table|ul|ol)>", true).replacingMatches(s, "\n");
    s = regex("</t[dh]>", true).replacingMatches(s, "\t");
    s = regex("<[^>]+>", false).replacingMatches(s, "");
    return tidy(entities(s));
}

// Walks the characters once, tracking group depth and whether text is on. Groups opened by one of
// the skipped words hold fonts, pictures or settings instead of body text.
std::string fromRTF(std::string_view rtf) {
    static constexpr std::array<std::string_view, 17> skipped{
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "listtable", "listoverridetable",
        "generator", "rsidtbl", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "object"};
    const std::string source = OfficeText::repairUTF8(rtf);
    std::vector<char32_t> chars;
    chars.reserve(source.size());
    OfficeText::forEachScalar(source, [&](char32_t c, std::size_t, std::size_t) { chars.push_back(c); });

    std::string out;
    long depth = 0, offDepth = 0;
    bool on = true, pendingFallback = false;
    auto isLetter = [](char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isDigit = [](char32_t c) { return c >= '0' && c <= '9'; };
    auto hexValue = [](char32_t c) -> int {
        if (c >= '0' && c <= '9') return int(c - '0');
        if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
        return -1;
    };
    // Remembers the depth of the group that turned text off. Calls made while it is already off
    // are ignored, so a nested skipped group can't bring the text back early.
    auto switchOff = [&] {
        if (!on) return;
        on = false;
        offDepth = depth;
    };
    const std::size_t n = chars.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = chars[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // Compared before depth goes down, as offDepth was noted inside the group. In
            // "{\rtf1{\fonttbl{\f0 Arial;}}Hi}" text goes off at depth 2, the brace closing depth
            // 3 changes nothing, the next one turns it on, and "Hi" is kept.
            if (!on && depth == offDepth) on = true;
            --depth;
        } else if (c == '\r' || c == '\n') {
        } else if (c != '\\') {
            if (!on) continue;
            if (pendingFallback) pendingFallback = false;
            else OfficeText::appendScalar(out, c);
        } else {
            if (i + 1 >= n) break;
            char32_t next = chars[i + 1];
            if (next == '\'' && i + 3 < n) {
                int hi = hexValue(chars[i + 2]), lo = hexValue(chars[i + 3]);
                if (on && !pendingFallback && hi >= 0 && lo >= 0) out += windows1252(static_cast<unsigned char>(hi * 16 + lo));
                pendingFallback = false;
                i += 3;
            } else if (next == '*') {
                // \* marks a group that a reader may ignore if it doesn't know it, so the whole
                // group is skipped.
                switchOff();
                i += 1;
            } else if (isLetter(next)) {
                std::size_t j = i + 1;
                std::string word;
                while (j < n && isLetter(chars[j])) word += static_cast<char>(chars[j++]);
                std::string parameter;
                if (j < n && chars[j] == '-' && j + 1 < n && isDigit(chars[j + 1])) parameter += static_cast<char>(chars[j++]);
                while (j < n && isDigit(chars[j])) parameter += static_cast<char>(chars[j++]);
                // One space after a control word belongs to the word and is not text: "\fs24 Hi"
                // yields "Hi".
                if (j < n && chars[j] == ' ') ++j;
                // The loop adds one, so the next character looked at is chars[j].
                i = j - 1;
                if (std::find(skipped.begin(), skipped.end(), word) != skipped.end()) {
                    switchOff();
                } else if (on) {
                    if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
                        out += '\n';
                    } else if (word == "tab" || word == "cell") {
                        out += '\t';
                    } else if (word == "u") {
                        long long value = 0;
                        auto [end, error] = std::from_chars(parameter.data(), parameter.data() + parameter.size(), value);
                        if (error == std::errc() && !parameter.empty() && end == parameter.data() + parameter.size()) {
                            if (value < 0) value += 65536;
                            if (value >= 0 && isScalar(static_cast<std::uint64_t>(value)))
                                OfficeText::appendScalar(out, static_cast<char32_t>(value));
                            pendingFallback = true;
                        }
                    }
                }
            } else {
                if (on) {
                    // A backslash before a line break acts like \par, unlike a bare line break,
                    // which is ignored. Symbols not listed here are skipped without output.
                    if (next == '\n' || next == '\r') out += '\n';
                    else if (next == '\\' || next == '{' || next == '}') OfficeText::appendScalar(out, next);
                    else if (next == '~') out += ' ';
                }
                i += 1;
            }
        }
    }
    return tidy(out);
}

}  // namespace morvane::AttachmentText
