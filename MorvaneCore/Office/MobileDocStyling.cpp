/*
 * Parses Markdown-like text into style ranges and applies formatting edits to a selection, with
 * positions counted in UTF-16 units while text enters and leaves as UTF-8. For styling, the text
 * is converted and split at line feeds, then line rules such as fences, headings, quotes and list
 * items are tried in a fixed order, and what follows their markers goes to a recursive inline
 * scanner. Ranges may overlap, and syntax that a reader should not see gets its own mark ranges,
 * which the plain-text and label functions rely on to drop it. Edits first clamp the selection,
 * then toggle a format and return the new text with the selection to show next.
 */
#include "MorvaneCore/Office/MobileDocStyling.h"

#include <algorithm>

#include "MorvaneCore/Artifacts/MobileArtifacts.h"
#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::DocStyling {

namespace {

using Units = std::u16string_view;
using I = std::int64_t;

constexpr char16_t lineFeed = u'\n';

bool isSpaceOrTab(char16_t c) { return c == u' ' || c == u'\t'; }
bool isAsciiLetterOrDigit(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }
// Units from 0x80 up count as word units, surrogates included, so an underscore beside an accented
// letter is treated like one inside an ASCII word.
bool isWordUnit(char16_t c) { return isAsciiLetterOrDigit(c) || c >= 0x80; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Gives 0 when `at` is already at `end` or another unit stands there, so callers need no bounds
// check of their own.
I runLength(Units u, I at, I end, char16_t c) {
    I n = 0;
    while (at + n < end && u[std::size_t(at + n)] == c) ++n;
    return n;
}

void push(std::vector<DocStyledRange>& out, DocStyle style, I location, I length) {
    out.push_back(DocStyledRange{std::move(style), location, length});
}

void inlineRules(Units u, I s, I e, std::vector<DocStyledRange>& out);

// Past the first backtick run of exactly one unit after `p`, or p + 1.
I pastSingleBacktick(Units u, I p, I e) {
    I q = p + 1;
    while (q < e) {
        if (u[std::size_t(q)] != u'`') {
            ++q;
            continue;
        }
        I run = runLength(u, q, e, u'`');
        if (run == 1) return q + 1;
        // A longer run is stepped over whole; otherwise its last backtick would pass for a single
        // one. In "`a``b`" the double run is skipped and the result lies past the final backtick.
        q += run;
    }
    return p + 1;
}

// `textEnd` is the index of the closing bracket and `end` lies one past the closing parenthesis.
struct Link {
    I textEnd = 0, end = 0;
    std::u16string url;
};

// Expects an opening bracket at `i`. For "[a](b)" at 0 the label ends at 2, the URL is the one
// unit at 4, and `end` is 6.
std::optional<Link> link(Units u, I i, I e) {
    I p = i + 1;
    int depth = 0;
    while (true) {
        if (p >= e) return std::nullopt;
        char16_t c = u[std::size_t(p)];
        if (c == u'\\') {
            // An escaped bracket neither nests nor closes. The jump can pass `e`, which the check
            // at the top of the loop catches.
            p += 2;
            continue;
        }
        if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            // Brackets inside the label must balance: in "[a [b] c](d)" the first closing bracket
            // lowers the depth and the second ends the label.
            if (depth == 0) break;
            --depth;
        }
        ++p;
    }
    // The label must hold at least one unit and the parenthesis must follow it directly. An empty
    // URL, as in "[a]()", still passes.
    if (!(p > i + 1 && p + 1 < e && u[std::size_t(p + 1)] == u'(' && p + 2 < e)) return std::nullopt;
    for (I q = p + 2; q < e; ++q) {
        char16_t c = u[std::size_t(q)];
        // A space before the closing parenthesis means this is no link, and the bracket stays
        // ordinary text.
        if (c == u' ') return std::nullopt;
        if (c == u')') return Link{p, q + 1, std::u16string(u.substr(std::size_t(p + 2), std::size_t(q - p - 2)))};
    }
    return std::nullopt;
}

// Where a strong or emphasis closer for `c` begins, searching from `p`.
std::optional<I> closer(Units u, I p, I e, char16_t c, bool strong) {
    // The unit before `p` is read below, so `p` must be at least 1; callers start past the opener
    // and one unit of content.
    const I width = strong ? 2 : 1;
    while (strong ? p + 2 <= e : p < e) {
        char16_t at = u[std::size_t(p)];
        if (at == u'`') {
            // Markers inside a code span must not close emphasis, so the search jumps beyond the
            // span.
            p = pastSingleBacktick(u, p, e);
        } else if (at == u'\\') {
            p += 2;
        } else if (at != c) {
            p += 1;
        } else {
            I k = runLength(u, p, e, c);
            // A run of exactly two is passed over when looking for an emphasis closer, so in "*a
            // **b** c*" the inner pairs do not end the italic. A marker after a space cannot
            // close.
            bool closes = (strong ? k >= 2 : k != 2) && u[std::size_t(p - 1)] != u' ';
            // An underscore closer must not run into a word: in "_a_b_" the second underscore is
            // rejected and the last one closes.
            if (closes && c == u'_') closes = p + width == e || !isWordUnit(u[std::size_t(p + width)]);
            if (closes) return p;
            p += k;
        }
    }
    return std::nullopt;
}

// Scans units `s` to `e` and appends ranges as it goes, an outer style before those nested in it.
// The recursion works on the content between markers, a strictly smaller stretch, so it ends. For
// "**a**" it pushes a mark at 0 of length 2, bold at 2 of length 1 and a mark at 3 of length 2.
void inlineRules(Units u, I s, I e, std::vector<DocStyledRange>& out) {
    I i = s;
    while (i < e) {
        const char16_t c = u[std::size_t(i)];
        if (c == u'`') {
            const I r = runLength(u, i, e, u'`');
            const I a = i + r;
            I j = a;
            std::optional<I> found;
            while (j < e) {
                if (u[std::size_t(j)] != u'`') {
                    ++j;
                    continue;
                }
                I run = runLength(u, j, e, u'`');
                // A code span closes at a run of the same length as its opener. In "``a`b``" the
                // single backtick belongs to the code, which covers units 2 to 4. The content is
                // not scanned for other markup.
                if (run == r) {
                    found = j;
                    break;
                }
                j += run;
            }
            if (found) {
                push(out, DocStyle::of(DocStyle::Kind::mark), i, r);
                push(out, DocStyle::of(DocStyle::Kind::code), a, *found - a);
                push(out, DocStyle::of(DocStyle::Kind::mark), *found, r);
                i = *found + r;
            } else {
                // With no matching run the whole opener is plain text; stepping one unit instead
                // would retry it as a shorter opener.
                i = a;
            }
        } else if (c == u'[') {
            if (auto l = link(u, i, e)) {
                push(out, DocStyle::of(DocStyle::Kind::mark), i, 1);
                push(out, DocStyle::link(utf8(l->url)), i + 1, l->textEnd - i - 1);
                inlineRules(u, i + 1, l->textEnd, out);
                // This mark covers the closing bracket together with the URL part, so hiding marks
                // leaves just the label.
                push(out, DocStyle::of(DocStyle::Kind::mark), l->textEnd, l->end - l->textEnd);
                i = l->end;
            } else {
                i += 1;
            }
        } else if (c == u'\\') {
            if (i + 1 < e) {
                char16_t next = u[std::size_t(i + 1)];
                // A backslash is hidden before ASCII punctuation but stays visible before letters,
                // digits, blanks and non-ASCII units. Moving on by two keeps the escaped unit from
                // opening markup.
                if (next < 0x80 && !isAsciiLetterOrDigit(next) && next != u' ' && next != u'\t' && next != lineFeed) {
                    push(out, DocStyle::of(DocStyle::Kind::mark), i, 1);
                    i += 2;
                    continue;
                }
            }
            i += 1;
        } else if (c == u'*' || c == u'_') {
            const I r = runLength(u, i, e, c);
            // An underscore after a word unit opens nothing, which leaves names like snake_case
            // alone. Asterisks have no such limit. The test against `s` keeps a nested scan from
            // looking at the marker outside its range.
            if (c == u'_' && i > s && isWordUnit(u[std::size_t(i - 1)])) {
                i += r;
                continue;
            }
            // Strong is tried before emphasis, since the first marker of a pair would otherwise be
            // taken as a single one. The content may not begin with a space, and the search from
            // `i + 3` makes it at least one unit long.
            if (r >= 2 && i + 2 < e && u[std::size_t(i + 2)] != u' ') {
                if (auto p = closer(u, i + 3, e, c, true)) {
                    push(out, DocStyle::of(DocStyle::Kind::mark), i, 2);
                    push(out, DocStyle::of(DocStyle::Kind::bold), i + 2, *p - i - 2);
                    inlineRules(u, i + 2, *p, out);
                    push(out, DocStyle::of(DocStyle::Kind::mark), *p, 2);
                    i = *p + 2;
                    continue;
                }
            }
            // Also reached when a double marker found no strong closer. The last test leaves room
            // for one unit of content and one closing marker.
            if (i + 1 < e && u[std::size_t(i + 1)] != u' ' && i + 3 <= e) {
                if (auto p = closer(u, i + 2, e, c, false)) {
                    push(out, DocStyle::of(DocStyle::Kind::mark), i, 1);
                    push(out, DocStyle::of(DocStyle::Kind::italic), i + 1, *p - i - 1);
                    inlineRules(u, i + 1, *p, out);
                    push(out, DocStyle::of(DocStyle::Kind::mark), *p, 1);
                    i = *p + 1;
                    continue;
                }
            }
            // The run is passed as a whole, so a failed opener is not tried again from its middle.
            i += r;
        } else {
            i += 1;
        }
    }
}

// Returns one range more than there are line feeds, with the feeds left out: "a\nb\n" gives 0 to
// 1, 2 to 3 and the empty 4 to 4. Empty text gives one empty line, so the result is never empty,
// which `selection` depends on. A carriage return stays inside its line.
std::vector<DocRange> lines(Units u) {
    std::vector<DocRange> out;
    I start = 0;
    for (I i = 0; i < I(u.size()); ++i) {
        if (u[std::size_t(i)] == lineFeed) {
            out.push_back({start, i});
            start = i + 1;
        }
    }
    out.push_back({start, I(u.size())});
    return out;
}

// Returns the marker's length without the following space, and whether it is numbered: "12. x"
// gives 3 and true. The caller must pass a non-empty line, as the unit at `f` is read at once.
std::optional<std::pair<I, bool>> listMarker(Units u, I f, I e) {
    const char16_t c = u[std::size_t(f)];
    if ((c == u'-' || c == u'*' || c == u'+') && f + 1 < e && u[std::size_t(f + 1)] == u' ') return std::pair{I(1), false};
    I d = f;
    while (d < e && isDigit(u[std::size_t(d)])) ++d;
    const I digits = d - f;
    // More than nine digits is no list marker; `words` and the list edit use the same limit in
    // their patterns.
    if (digits < 1 || digits > 9) return std::nullopt;
    if (!(d + 1 < e)) return std::nullopt;
    if (u[std::size_t(d)] != u'.' && u[std::size_t(d)] != u')') return std::nullopt;
    if (u[std::size_t(d + 1)] != u' ') return std::nullopt;
    return std::pair{d - f + 1, true};
}

// Spaces may stand between the marks, so "* * *" counts, while a tab or any other unit refuses the
// line.
bool isRule(Units u, I f, I e, char16_t c) {
    int count = 0;
    for (I i = f; i < e; ++i) {
        if (u[std::size_t(i)] == c) ++count;
        else if (u[std::size_t(i)] != u' ') return false;
    }
    return count >= 3;
}

bool onlySpace(Units u, I from, I e) {
    for (I i = from; i < e; ++i)
        if (!isSpaceOrTab(u[std::size_t(i)])) return false;
    return true;
}

std::vector<DocStyledRange> styled(Units u) {
    std::vector<DocStyledRange> out;
    // Fence state carries over from line to line, and a fence that is never closed styles the rest
    // of the text as code.
    bool inFence = false;
    char16_t fenceChar = 0;
    I fenceLength = 0;
    for (auto [s, e] : lines(u)) {
        // Drops the carriage return of a CRLF ending from the line's ranges; left in, it would
        // defeat tests such as the one for a rule line.
        if (e > s && u[std::size_t(e - 1)] == u'\r') --e;
        I f = s;
        while (f < e && isSpaceOrTab(u[std::size_t(f)])) ++f;
        if (inFence) {
            push(out, DocStyle::of(DocStyle::Kind::codeBlock), s, e - s);
            const I run = f < e ? runLength(u, f, e, fenceChar) : 0;
            // A fence closes with the same character, a run at least as long as the opener and
            // nothing but blanks after it. An opener of four backticks is thus not closed by
            // three. `fenceLength` is at least 3, so a run of 0 never matches.
            if (run >= fenceLength && onlySpace(u, f + run, e)) {
                push(out, DocStyle::of(DocStyle::Kind::mark), f, e - f);
                inFence = false;
            }
            continue;
        }
        if (f == e) continue;
        const char16_t c = u[std::size_t(f)];
        if (c == u'`' || c == u'~') {
            const I run = runLength(u, f, e, c);
            if (run >= 3) {
                push(out, DocStyle::of(DocStyle::Kind::codeBlock), s, e - s);
                // The mark covers the whole fence line, including text after the backticks, so
                // that text vanishes from the plain form.
                push(out, DocStyle::of(DocStyle::Kind::mark), f, e - f);
                inFence = true;
                fenceChar = c;
                fenceLength = run;
                continue;
            }
        }
        if (c == u'#') {
            const I run = runLength(u, f, e, u'#');
            // Seven hashes, or a hash directly followed by text as in "#tag", fall through to the
            // later rules. A line of hashes alone is an empty heading.
            if (run <= 6 && (f + run == e || u[std::size_t(f + run)] == u' ')) {
                // The heading range is pushed before the line's other ranges; `selection` looks at
                // the first range to recognise a heading.
                push(out, DocStyle::heading(int(run)), s, e - s);
                I h = f + run;
                while (h < e && u[std::size_t(h)] == u' ') ++h;
                push(out, DocStyle::of(DocStyle::Kind::mark), f, h - f);
                inlineRules(u, h, e, out);
                continue;
            }
        }
        // Must come before the list rule, which would otherwise claim "- - -" as a list item.
        if ((c == u'-' || c == u'*' || c == u'_') && isRule(u, f, e, c)) {
            push(out, DocStyle::of(DocStyle::Kind::mark), f, e - f);
            continue;
        }
        if (c == u'>') {
            push(out, DocStyle::of(DocStyle::Kind::quote), s, e - s);
            I t = f;
            while (t < e && (u[std::size_t(t)] == u'>' || u[std::size_t(t)] == u' ')) ++t;
            // Nested quote signs and the spaces among them form one mark, so "> > a" leaves "a".
            push(out, DocStyle::of(DocStyle::Kind::mark), f, t - f);
            inlineRules(u, t, e, out);
            continue;
        }
        if (auto marker = listMarker(u, f, e)) {
            push(out, DocStyle::of(DocStyle::Kind::listItem), s, e - s);
            push(out, DocStyle::listMarker(marker->second), f, marker->first);
            // Inline scanning starts behind the marker's space, so an asterisk used as a bullet is
            // not taken for an emphasis opener.
            inlineRules(u, std::min(f + marker->first + 1, e), e, out);
            continue;
        }
        inlineRules(u, f, e, out);
    }
    return out;
}

}  // namespace

std::u16string utf16(std::string_view text) {
    std::u16string out;
    // The byte count is enough room: no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    while (i < text.size()) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must fall in; a broken
        // sequence gives one U+FFFD for its longest valid start.
        std::size_t need = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        // The narrowed second-byte ranges refuse overlong forms (E0, F0), surrogates (ED) and
        // values above U+10FFFF (F4). Any other lead byte leaves `need` at 0 and gives one U+FFFD.
        if (b >= 0xC2 && b <= 0xDF) need = 1, cp = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF) need = 2, cp = b & 0x0F, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4) need = 3, cp = b & 0x07, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        std::size_t taken = 1;
        bool whole = need > 0;
        for (std::size_t k = 0; k < need; ++k) {
            const std::size_t at = i + 1 + k;
            const unsigned char lo = k == 0 ? low : 0x80, hi = k == 0 ? high : 0xBF;
            if (at >= text.size() || byte(at) < lo || byte(at) > hi) {
                whole = false;
                break;
            }
            cp = cp << 6 | (byte(at) & 0x3F);
            ++taken;
        }
        // The byte that broke a sequence is not counted in `taken`, so it is read again as a new
        // start: E2 82 41 gives U+FFFD and then "A".
        i += taken;
        if (!whole) {
            out.push_back(0xFFFD);
        } else if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and
            // DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// The result is well-formed UTF-8 for any input, because half a surrogate pair becomes U+FFFD.
// Such halves can arise when a slice cuts through a pair.
std::string utf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Locations and lengths count UTF-16 units, not bytes of `text`, so they cannot index the string
// directly.
std::vector<DocStyledRange> ranges(std::string_view text) {
    const std::u16string u = utf16(text);
    return styled(u);
}

// Skips the line rules, so a leading hash or dash is plain text here. A line feed is an ordinary
// unit, and emphasis may span it.
std::vector<DocStyledRange> inlineRanges(std::string_view text) {
    const std::u16string u = utf16(text);
    std::vector<DocStyledRange> out;
    inlineRules(u, 0, I(u.size()), out);
    return out;
}

std::vector<DocRange> lineRanges(std::string_view text) { return lines(utf16(text)); }

std::vector<DocRange> rangesOfLines(const std::vector<DocRange>& wanted, std::string_view text) {
    const auto all = lineRanges(text);
    const I n = I(all.size());
    std::vector<DocRange> out;
    for (auto [lower, upper] : wanted) {
        lower = std::max<I>(lower, 0);
        upper = std::min(upper, n);
        if (lower >= upper) continue;
        out.push_back({all[std::size_t(lower)].first, all[std::size_t(upper - 1)].second});
    }
    return out;
}

// Ranges in `given` must have been computed for this same text; without them the text is styled
// here.
std::string plain(std::string_view text, const std::optional<std::vector<DocStyledRange>>& given) {
    const std::u16string u = utf16(text);
    const std::vector<DocStyledRange> list = given ? *given : styled(u);
    // One flag per unit lets mark ranges overlap or come in any order without a unit being removed
    // twice.
    std::vector<bool> hidden(u.size(), false);
    for (const auto& r : list) {
        if (r.style.kind != DocStyle::Kind::mark) continue;
        const I from = std::max<I>(r.location, 0);
        const I to = std::min<I>(r.end(), I(u.size()));
        for (I i = from; i < to; ++i) hidden[std::size_t(i)] = true;
    }
    std::u16string kept;
    kept.reserve(u.size());
    for (std::size_t i = 0; i < u.size(); ++i)
        if (!hidden[i]) kept.push_back(u[i]);
    return utf8(kept);
}

// Makes a short label: strips a leading list marker, optionally cuts at the first clause end,
// collapses whitespace and keeps at most `labelWords` words.
std::string words(std::string_view text, bool clause) {
    static const Regex marker = *Regex::compile(R"(^([-*+]|\d{1,9}[.)])\s+)");
    // Punctuation ends a clause when whitespace or the end follows, so "3.5" survives whole. A
    // dash needs whitespace on both sides, which spares hyphen-like uses within a word.
    static const Regex clauseMark = *Regex::compile(R"([:;.!?](\s|$)|\s[—–]\s)");
    static const Regex space = *Regex::compile(R"(\s+)");
    std::string t = Text::trimmingWhitespaceAndNewlines(text);
    if (auto m = marker.firstMatch(t)) t.erase(m->range().begin, m->range().size());
    if (clause)
        if (auto m = clauseMark.firstMatch(t)) t.erase(m->range().begin);
    std::vector<std::string> all;
    std::size_t at = 0;
    for (const auto& m : space.allMatches(t)) {
        if (m.range().begin > at) all.push_back(t.substr(at, m.range().begin - at));
        at = m.range().end;
    }
    if (at < t.size()) all.push_back(t.substr(at));
    std::string label;
    for (std::size_t i = 0; i < all.size() && i < std::size_t(labelWords); ++i) {
        if (i) label += ' ';
        label += all[i];
    }
    while (!label.empty() && (label.back() == ',' || label.back() == ';' || label.back() == ':')) label.pop_back();
    // Added after trailing commas, semicolons and colons are trimmed, and just when words were
    // left out.
    if (all.size() > std::size_t(labelWords)) label += "…";
    return label;
}

// Widens the selected units to whole lines and derives a label from them. Gives nothing for an
// empty selection, one outside the text, or one whose lines are blank.
std::optional<ArtifactSelection> selection(std::string_view text, std::int64_t location, std::int64_t length) {
    const std::u16string u = utf16(text);
    const I n = I(u.size());
    if (length < 1 || location < 0 || location + length > n) return std::nullopt;
    const auto all = lines(u);
    std::size_t firstLine = 0;
    while (firstLine + 1 < all.size() && all[firstLine].second < location) ++firstLine;
    std::size_t lastLine = firstLine;
    // Takes the last line that starts before the selection's end. In "ab\ncd", units 0 to 3
    // include the line feed but not the second line.
    for (std::size_t k = firstLine; k < all.size(); ++k)
        if (all[k].first < location + length) lastLine = k;
    const I start = all[firstLine].first, end = all[lastLine].second;
    const std::string excerpt = utf8(std::u16string_view(u).substr(std::size_t(start), std::size_t(end - start)));
    if (Text::trimmingWhitespaceAndNewlines(excerpt).empty()) return std::nullopt;

    const std::string line = utf8(std::u16string_view(u).substr(std::size_t(all[firstLine].first),
                                                                std::size_t(all[firstLine].second - all[firstLine].first)));
    const auto styledLine = ranges(line);
    std::string label;
    if (!styledLine.empty() && styledLine.front().style.kind == DocStyle::Kind::heading) {
        label = words(plain(line), false);
    } else {
        const std::u16string picked = u.substr(std::size_t(location), std::size_t(length));
        std::optional<std::string> chosen;
        std::size_t from = 0;
        // Looks for the first selected piece that still shows text once its marks are hidden, so a
        // leading blank or fence line does not become the label.
        while (!chosen) {
            const std::size_t at = picked.find(u'\n', from);
            const std::string piece = utf8(std::u16string_view(picked).substr(from, at == std::u16string::npos ? std::u16string::npos : at - from));
            if (!Text::trimmingWhitespace(plain(piece)).empty()) chosen = plain(piece);
            if (at == std::u16string::npos) break;
            from = at + 1;
        }
        label = words(chosen ? *chosen : plain(utf8(picked)), true);
    }
    // The offsets describe the widened lines and match `excerpt`, not the units first selected.
    return ArtifactSelection{ArtifactSelection::Text{start, end - start}, std::move(label), excerpt};
}

}  // namespace morvane::DocStyling

namespace morvane {

namespace {

using I = std::int64_t;

// Accepts more terminators than the line split used for styling, which knows line feeds alone.
bool isLineEnd(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

// The lines holding [a, a + l) (the caret's line for l = 0), with their terminators.
std::pair<I, I> lineRange(const std::u16string& u, I a, I l) {
    const I n = I(u.size());
    I start = a;
    while (start > 0 && !isLineEnd(u[std::size_t(start - 1)])) --start;
    // Starts from the last selected unit, so a selection ending in a line feed does not pull in
    // the next line: in "ab\ncd", 0 with length 3 gives 0 to 3.
    I end = l > 0 ? a + l - 1 : a;
    while (end < n && !isLineEnd(u[std::size_t(end)])) ++end;
    if (end < n) {
        // Takes both halves of a CRLF, so an edit does not split it.
        if (u[std::size_t(end)] == u'\r' && end + 1 < n && u[std::size_t(end + 1)] == u'\n') ++end;
        ++end;
    }
    return {start, end};
}

// Any `at` is allowed, even a negative one; the bounds are tested first because `substr` throws
// for a start beyond the end.
bool matchesAt(const std::u16string& u, I at, std::u16string_view m) {
    return at >= 0 && at + I(m.size()) <= I(u.size()) && std::u16string_view(u).substr(std::size_t(at), m.size()) == m;
}

// Replaces units `from` to `to`. `location` and `length` are the selection in the new text, in
// UTF-16 units.
DocEdit edited(const std::u16string& u, I from, I to, const std::u16string& with, I location, I length) {
    std::u16string out = u.substr(0, std::size_t(from)) + with + u.substr(std::size_t(to));
    return DocEdit{DocStyling::utf8(out), location, length};
}

// Toggles bold or italic. Spaces at the selection's edges are left outside, since the inline rules
// accept no marker with a space on its inner side.
DocEdit wrap(const std::u16string& u, I a, I l, bool bold) {
    const I n = I(u.size());
    I i = a + l;
    while (a < i && u[std::size_t(a)] == u' ') ++a;
    while (i > a && u[std::size_t(i - 1)] == u' ') --i;
    const I d = i - a;
    const std::u16string inner = u.substr(std::size_t(a), std::size_t(d));
    const std::u16string_view candidates[2] = {bold ? u"**" : u"_", bold ? u"__" : u"*"};
    for (std::u16string_view m : candidates) {
        const I k = I(m.size());
        bool outer = a >= k && i + k <= n && matchesAt(u, a - k, m) && matchesAt(u, i, m);
        // A single asterisk must not be half of a double one. Making "ab" italic inside "**ab**"
        // would otherwise strip one asterisk from each side; instead it becomes "**_ab_**".
        if (outer && !bold && m == u"*")
            outer = !(a - 2 >= 0 && u[std::size_t(a - 2)] == u'*') && !(i + 1 < n && u[std::size_t(i + 1)] == u'*');
        if (outer) return edited(u, a - k, i + k, inner, a - k, d);
        // Handles markers that are themselves selected. The length test demands content between
        // them, so a bare "****" is not unwrapped.
        const bool own = d > 2 * k && inner.starts_with(m) && inner.ends_with(m) && (bold || !inner.starts_with(u"**"));
        if (own) return edited(u, a, i, inner.substr(std::size_t(k), std::size_t(d - 2 * k)), a, d - 2 * k);
    }
    const std::u16string marks = bold ? u"**" : u"_";
    // Keeps the same words selected: "ab" becomes "**ab**" with 2 and 2. For a bare caret the
    // markers are inserted empty with the caret between them, and applying again removes them.
    return edited(u, a, i, marks + inner + marks, a + I(marks.size()), d);
}

DocEdit lines(const std::u16string& u, I a, I l, bool heading) {
    static const Regex listPattern = *Regex::compile(R"(^\s*([-*+]|\d{1,9}[.)])\s+)");
    static const Regex headingPattern = *Regex::compile(R"(^#{1,6}\s+)");
    const auto [start, end] = lineRange(u, a, l);
    std::u16string block = u.substr(std::size_t(start), std::size_t(end - start));
    bool tookLineFeed = false;
    // The final line feed is set aside so the split yields no extra empty part; it is put back
    // after the new selection length is measured.
    if (!block.empty() && block.back() == u'\n' && !(block.size() >= 2 && block[block.size() - 2] == u'\r')) {
        block.pop_back();
        tookLineFeed = true;
    }
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = block.find(u'\n', from);
        parts.push_back(DocStyling::utf8(std::u16string_view(block).substr(from, at == std::u16string::npos ? std::u16string::npos : at - from)));
        if (at == std::u16string::npos) break;
        from = at + 1;
    }
    auto blank = [](const std::string& line) { return Text::trimmingWhitespace(line).empty(); };
    auto marked = [&](const std::string& line) {
        // Just level two counts as already marked, while the removal pattern takes levels one to
        // six. So "# a" first becomes "## a", and a second use clears it.
        if (heading) return line.starts_with("## ");
        auto m = listPattern.firstMatch(line);
        return m && m->range().begin == 0;
    };
    bool anyText = false, allMarked = true;
    for (const auto& line : parts) {
        if (blank(line)) continue;
        anyText = true;
        if (!marked(line)) allMarked = false;
    }
    // Without `anyText`, a block of blank lines would count as fully marked.
    const bool already = anyText && allMarked;
    const Regex& marker = heading ? headingPattern : listPattern;
    std::string joined;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        std::string line = parts[k];
        // Blank lines among several stay untouched, but a lone blank line gets the marker, so a
        // list or heading can be started on an empty line.
        if (parts.size() == 1 || !blank(line)) {
            // Any old marker goes first, so "- a" and "b" become "- a" and "- b" rather than
            // doubling the first. If all lines with text were marked, none is added back.
            if (auto m = marker.firstMatch(line); m && m->range().begin == 0) line.erase(0, m->range().size());
            if (!already) line = std::string(heading ? "## " : "- ") + line;
        }
        if (k) joined += '\n';
        joined += line;
    }
    std::u16string replacement = DocStyling::utf16(joined);
    const I length = I(replacement.size());
    if (tookLineFeed) replacement.push_back(u'\n');
    return l != 0 ? edited(u, start, end, replacement, start, length) : edited(u, start, end, replacement, start + length, 0);
}

DocEdit link(const std::u16string& u, I a, I l) {
    static const Regex linkPattern = *Regex::compile(R"(^\[([^\]]*)\]\([^)\s]*\)$)");
    const std::u16string s = u.substr(std::size_t(a), std::size_t(l));
    const std::string text = DocStyling::utf8(s);
    // Unwraps when the selection is exactly one link: "[a](b)" becomes "a", and the URL is lost.
    if (auto m = linkPattern.firstMatch(text); m && m->range().end == text.size()) {
        const std::u16string inner = DocStyling::utf16(*m->group(1));
        return edited(u, a, a + l, inner, a, I(inner.size()));
    }
    return edited(u, a, a + l, u"[" + s + u"](https://)", a + l + 3, 8);
}

}  // namespace

// The match is exact and case-sensitive; an unknown name gives nothing.
std::optional<DocFormat> DocFormat::fromRawValue(std::string_view raw) {
    for (const auto& f : allCases())
        if (f.rawValue() == raw) return f;
    return std::nullopt;
}

const std::vector<DocFormat>& DocFormat::allCases() {
    static const std::vector<DocFormat> all = {{Kind::bold}, {Kind::italic}, {Kind::heading}, {Kind::list}, {Kind::link}};
    return all;
}

std::string_view DocFormat::rawValue() const {
    switch (kind) {
    case Kind::bold: return "bold";
    case Kind::italic: return "italic";
    case Kind::heading: return "heading";
    case Kind::list: return "list";
    case Kind::link: return "link";
    }
    return "bold";
}

// These must agree with the markers that `wrap` writes. The other formats have no pair of marks
// and give nothing.
std::optional<std::string_view> DocFormat::marks() const {
    if (kind == Kind::bold) return "**";
    if (kind == Kind::italic) return "_";
    return std::nullopt;
}

DocEdit DocFormat::apply(std::string_view text, std::int64_t location, std::int64_t length) const {
    const std::u16string u = DocStyling::utf16(text);
    const I n = I(u.size());
    // The location is clamped first because the room left for the length depends on it. The
    // helpers slice without further checks and rely on `a + l` staying within the text.
    const I a = std::clamp<I>(location, 0, n);
    const I l = std::clamp<I>(length, 0, n - a);
    switch (kind) {
    case Kind::bold: return wrap(u, a, l, true);
    case Kind::italic: return wrap(u, a, l, false);
    case Kind::heading: return lines(u, a, l, true);
    case Kind::list: return lines(u, a, l, false);
    case Kind::link: return link(u, a, l);
    }
    return DocEdit{std::string(text), a, l};
}

}  // namespace morvane
