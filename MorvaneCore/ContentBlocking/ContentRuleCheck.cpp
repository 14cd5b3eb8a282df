/*
 * Decides from the text alone whether a URL filter or a CSS selector can go into a content blocker
 * list. takesURLFilter makes one pass over the filter for its syntax and hands it to the ICU regex
 * compiler just when it holds a group or class the pass cannot vouch for. takesSelector runs a
 * recursive reader whose functions share one position and move it past what they accept. After a
 * false the position may be left partway, so a caller must give up or put it back itself.
 */
#include "MorvaneCore/ContentBlocking/ContentRuleCheck.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace morvane::ContentRuleCheck {
namespace {

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A recursive reader of the selector grammar; every function returns false at the first fault.
class SelectorReader {
public:
    // Keeps a view and no copy, so the text must outlive the reader.
    explicit SelectorReader(std::string_view text) : s_(text) {}

    bool wholeList() {
        // list() also stops with success at a ")", which is right inside parentheses but not at
        // the top. For "a)" it returns true at position 1 of 2, and the check for the end refuses
        // it.
        if (!list(false)) return false;
        return at_ == s_.size();
    }

private:
    bool done() const { return at_ >= s_.size(); }
    // Past the end this gives a null character, which matches no grammar character, so callers can
    // compare without testing the length first.
    char peek(std::size_t ahead = 0) const { return at_ + ahead < s_.size() ? s_[at_ + ahead] : '\0'; }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
    // The result says whether anything was skipped, which complex() needs to tell "a b" from two
    // parts that touch.
    bool spaces() {
        const std::size_t from = at_;
        while (!done() && isSpace(peek())) ++at_;
        return at_ > from;
    }
    static bool nameStart(char c) {
        // The bytes of a non-ASCII UTF-8 character are all 0x80 or above, so such names pass byte
        // by byte without decoding.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
    }
    static bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-'; }

    bool escape() {  // at a backslash
        ++at_;
        if (done() || peek() == '\n' || peek() == '\r' || peek() == '\f') return false;
        if (std::isxdigit(static_cast<unsigned char>(peek()))) {
            for (int n = 0; n < 6 && !done() && std::isxdigit(static_cast<unsigned char>(peek())); ++n) ++at_;
            // One white space after a hex escape belongs to the escape, so "\31 a" is a single
            // name and not two parts.
            if (!done() && isSpace(peek())) ++at_;
        } else {
            ++at_;
        }
        return true;
    }
    bool nameRest() {
        while (!done()) {
            if (nameChar(peek())) ++at_;
            else if (peek() == '\\') {
                if (!escape()) return false;
            } else break;
        }
        return true;
    }
    // An identifier; its text (unescaped letters only matter) goes to `out`.
    bool ident(std::string* out = nullptr) {
        const std::size_t from = at_;
        if (peek() == '-') {
            ++at_;
            // After a leading hyphen a digit is refused: "-1a" fails, while "-a" and "--a" pass.
            if (!(nameStart(peek()) || peek() == '-' || peek() == '\\')) return false;
        } else if (!(nameStart(peek()) || peek() == '\\')) {
            return false;
        }
        if (peek() == '\\') {
            if (!escape()) return false;
        } else {
            ++at_;
        }
        if (!nameRest()) return false;
        if (out) {
            out->assign(s_.substr(from, at_ - from));
            // Folds ASCII case so that callers can compare with lower-case names. Escapes stay as
            // written, so a keyword spelled with one matches no known name.
            std::transform(out->begin(), out->end(), out->begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
        }
        return true;
    }
    bool string() {
        const char quote = peek();
        ++at_;
        while (!done() && peek() != quote) {
            if (peek() == '\n' || peek() == '\r' || peek() == '\f') return false;
            // A backslash takes the next character with it, whatever it is, so an escaped quote
            // does not end the string and an escaped line break is allowed.
            if (peek() == '\\') {
                ++at_;
                if (done()) return false;
            }
            ++at_;
        }
        if (done()) return false;
        ++at_;
        return true;
    }

    // Reads selectors separated by commas; "relative" lets each begin with a combinator, as in
    // ":has(> img)". The increment in the loop condition steps over the comma, after which another
    // selector is required, so "a," fails.
    bool list(bool relative) {
        do {
            spaces();
            if (!complex(relative)) return false;
            spaces();
        } while (!done() && peek() == ',' && ++at_);
        return true;
    }

    // Reads compounds joined by combinators and stops before a comma, a ")" or the end, which are
    // left for the caller.
    bool complex(bool relative) {
        if (relative && (peek() == '>' || peek() == '+' || peek() == '~')) {
            ++at_;
            spaces();
        }
        bool endsInPseudoElement = false;
        if (!compound(endsInPseudoElement)) return false;
        while (true) {
            const std::size_t before = at_;
            const bool spaced = spaces();
            char c = peek();
            if (done() || c == ',' || c == ')') {
                at_ = before;
                return true;
            }
            // Nothing may follow a pseudo-element within the same selector, so "a::before b" and
            // "a::before:hover" are both refused here.
            if (endsInPseudoElement) return false;
            if (c == '>' || c == '+' || c == '~') {
                ++at_;
                spaces();
            } else if (!spaced) {
                // With neither white space nor a combinator between them, two compounds do not
                // join: "a*" fails here.
                return false;
            }
            if (!compound(endsInPseudoElement)) return false;
        }
    }

    // Takes an optional "*" or type name, then any run of ids, classes, attributes and
    // pseudo-classes. With none of these it returns false, which is how empty selectors are
    // caught. A pseudo-element ends the compound at once and is reported through the flag, for
    // complex() to enforce.
    bool compound(bool& endsInPseudoElement) {
        bool any = false;
        if (peek() == '*') {
            ++at_;
            any = true;
        } else if (nameStart(peek()) || peek() == '-' || peek() == '\\') {
            if (!ident()) return false;
            any = true;
        }
        if (peek() == '|') return false;  // namespaces are not used in page rules
        while (!done()) {
            const char c = peek();
            if (c == '#') {
                ++at_;
                if (!ident()) return false;
            } else if (c == '.') {
                ++at_;
                if (!ident()) return false;
            } else if (c == '[') {
                if (!attribute()) return false;
            } else if (c == ':') {
                if (peek(1) == ':') {
                    at_ += 2;
                    if (!pseudoElement()) return false;
                    endsInPseudoElement = true;
                    return true;
                }
                ++at_;
                bool legacyElement = false;
                if (!pseudoClass(legacyElement)) return false;
                if (legacyElement) {
                    endsInPseudoElement = true;
                    return true;
                }
            } else {
                break;
            }
            any = true;
        }
        return any;
    }

    bool attribute() {
        ++at_;
        spaces();
        if (!ident()) return false;
        if (peek() == '|') return false;
        spaces();
        if (peek() == ']') return ++at_, true;
        if (peek() == '=') {
            ++at_;
        } else if (std::string_view("~|^$*").find(peek()) != std::string_view::npos && peek() != '\0' && peek(1) == '=') {
            at_ += 2;
        } else {
            return false;
        }
        spaces();
        if (peek() == '"' || peek() == '\'') {
            if (!string()) return false;
        } else if (!ident()) {
            return false;
        }
        spaces();
        // The case flag may follow a quoted value directly, as in [type="a"i]. After an unquoted
        // value it needs white space before it, or ident() would have read it as part of the
        // value.
        if (peek() == 'i' || peek() == 'I' || peek() == 's' || peek() == 'S') {
            ++at_;
            spaces();
        }
        if (peek() != ']') return false;
        ++at_;
        return true;
    }

    // Reads what stands in the parentheses according to the pseudo-class name and, on success,
    // leaves the position after the ")". Names not handled here are refused, so ":hover()" fails
    // even though ":hover" is known.
    bool arguments(const std::string& name) {
        // at_ is just past "("
        bool ok = false;
        if (name == "not" || name == "is" || name == "where" || name == "matches" || name == "-webkit-any") {
            ok = list(false);
        } else if (name == "has") {
            if (depth_ > 0 && inHas_) return false;  // :has() does not nest
            const bool was = inHas_;
            // The flag stays set through nested lists, so ":has(:not(:has(a)))" is refused too.
            // Putting the old value back afterwards lets two separate uses, as in "a:has(b)
            // c:has(d)", pass.
            inHas_ = true;
            ok = list(true);
            inHas_ = was;
        } else if (name == "nth-child" || name == "nth-last-child" || name == "nth-of-type" || name == "nth-last-of-type") {
            spaces();
            ok = anPlusB();
            spaces();
            if (ok && (name == "nth-child" || name == "nth-last-child") && (peek() == 'o' || peek() == 'O')) {
                std::string word;
                // "of" needs white space and then a selector list, as in ":nth-child(2n+1 of .x)".
                // The "-of-type" forms never get here, so an "of" in them fails at the check for
                // ")".
                if (!ident(&word) || word != "of" || !spaces()) return false;
                ok = list(false);
            }
        } else if (name == "lang") {
            do {
                spaces();
                if (peek() == '"' || peek() == '\'') ok = string();
                else ok = ident() || (peek() == '*');
                if (!ok) return false;
                spaces();
            } while (peek() == ',' && ++at_);
        } else if (name == "dir") {
            spaces();
            std::string word;
            ok = ident(&word) && (word == "ltr" || word == "rtl");
            spaces();
        } else {
            return false;
        }
        if (!ok || peek() != ')') return false;
        ++at_;
        return true;
    }

    bool anPlusB() {
        std::string word;
        if (nameStart(peek()) || peek() == '-') {
            const std::size_t from = at_;
            if (ident(&word) && (word == "odd" || word == "even")) return true;
            // A name such as "n" or "-n" also starts like a keyword, so when it is not "odd" or
            // "even" the position goes back and the text is read again as a formula. "-n+3" is
            // then a sign, no digits, "n" and "+3".
            at_ = from;
        }
        if (peek() == '+' || peek() == '-') ++at_;
        std::size_t digits = 0;
        while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_, ++digits;
        // Without an "n" there must be at least one digit: "5" passes and a lone "+" fails. With
        // an "n" the digits may be missing, but a sign after it needs digits, so "2n+" fails.
        if (peek() != 'n' && peek() != 'N') return digits > 0;
        ++at_;
        spaces();
        if (peek() == '+' || peek() == '-') {
            ++at_;
            spaces();
            std::size_t more = 0;
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_, ++more;
            return more > 0;
        }
        return true;
    }

    bool pseudoClass(bool& legacyElement) {
        std::string name;
        if (!ident(&name)) return false;
        if (peek() == '(') {
            ++at_;
            ++depth_;
            // Nested parentheses come back here through list(), complex() and compound(), so this
            // limit bounds the recursion: a 33rd open level is refused.
            if (depth_ > 32) return false;
            const bool ok = arguments(name);
            --depth_;
            return ok;
        }
        static const std::unordered_set<std::string> classes{
            "active", "any-link", "autofill", "checked", "default", "defined", "disabled", "empty", "enabled",
            "first-child", "first-of-type", "focus", "focus-visible", "focus-within", "fullscreen", "future",
            "hover", "in-range", "indeterminate", "invalid", "last-child", "last-of-type", "link", "modal",
            "only-child", "only-of-type", "optional", "out-of-range", "past", "paused", "picture-in-picture",
            "placeholder-shown", "playing", "popover-open", "read-only", "read-write", "required", "root",
            "scope", "target", "user-invalid", "user-valid", "valid", "visited", "-webkit-autofill",
            "-webkit-any-link", "-webkit-full-screen", "-webkit-drag", "open", "muted", "seeking", "buffering",
            "stalled", "volume-locked"};
        // These pseudo-elements may be written with a single colon. The flag makes compound()
        // treat ":before" like "::before", so nothing can follow it.
        static const std::unordered_set<std::string> legacyElements{"before", "after", "first-line", "first-letter"};
        if (legacyElements.contains(name)) {
            legacyElement = true;
            return true;
        }
        return classes.contains(name);
    }

    bool pseudoElement() {
        std::string name;
        if (!ident(&name)) return false;
        static const std::unordered_set<std::string> elements{
            "before", "after", "first-line", "first-letter", "marker", "placeholder", "selection", "backdrop",
            "file-selector-button", "grammar-error", "spelling-error", "target-text", "cue"};
        // Pseudo-elements with arguments are refused, even when the bare name is in the set.
        return peek() != '(' && elements.contains(name);
    }

    std::string_view s_;
    std::size_t at_ = 0;
    int depth_ = 0;
    bool inHas_ = false;
};

}  // namespace

bool takesURLFilter(std::string_view filter) {
    if (filter.empty()) return false;
    // "groups" counts the open parentheses, and "quantified" tells whether the last item was
    // already a repeat sign.
    int groups = 0;
    bool inSet = false, quantified = false;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        if (static_cast<unsigned char>(c) >= 0x80) return false;
        if (c == '\\') {
            if (i + 1 >= filter.size()) return false;
            const char next = filter[++i];
            // Class escapes and back references are not in the blocker's syntax.
            if (isAsciiAlnum(next) || static_cast<unsigned char>(next) >= 0x80) return false;
            quantified = false;
            continue;
        }
        if (inSet) {
            if (c == ']') inSet = false;
            continue;
        }
        switch (c) {
        case '[':
            inSet = true;
            if (i + 1 < filter.size() && filter[i + 1] == '^') ++i;
            // A "]" right after "[" or "[^" is a member of the class and does not close it. In
            // "[]a]" the class ends at the last bracket.
            if (i + 1 < filter.size() && filter[i + 1] == ']') ++i;
            break;
        case '(':
            if (i + 1 < filter.size() && filter[i + 1] == '?') return false;
            ++groups;
            break;
        case ')':
            if (--groups < 0) return false;
            break;
        case '|':
        case '{':
        case '}': return false;
        case '^':
            if (i != 0) return false;
            break;
        case '$':
            if (i + 1 != filter.size()) return false;
            break;
        case '*':
        case '+':
        case '?':
            // A repeat sign needs something to repeat, so it is refused at the start, after "("
            // and after the leading "^". One after another is refused as well, which rules out
            // lazy forms such as ".*?".
            if (i == 0 || filter[i - 1] == '(' || (i == 1 && filter[0] == '^') || quantified) return false;
            quantified = true;
            // Skips the reset below the switch, or the next repeat sign would not see this one.
            continue;
        default: break;
        }
        quantified = false;
    }
    if (inSet || groups != 0) return false;
    // Past the checks above, literals, escapes and the grammar's own host prefix and separator
    // classes always compile; only other classes and groups are left to the regex compiler.
    std::string_view rest = filter;
    // The prefix is 21 characters long, and it holds a group and classes that would otherwise send
    // such a filter to the compiler.
    if (rest.starts_with("^[^:]+://+([^/:]+\\.)?")) rest.remove_prefix(21);
    bool plain = true;
    for (std::size_t i = 0; i < rest.size() && plain; ++i) {
        if (rest[i] == '\\') {
            // Steps over the escaped character, so "\(" and "\[" do not count as a group or class.
            ++i;
        } else if (rest[i] == '(') {
            plain = false;
        } else if (rest[i] == '[') {
            const std::string_view here = rest.substr(i);
            // Each skip is the length of the class less one, because the loop adds the last step:
            // 4 characters here and 16 for the next.
            if (here.starts_with("[/:]")) i += 3;
            else if (here.starts_with("[^a-zA-Z0-9_.%-]")) i += 15;
            else plain = false;
        }
    }
    if (plain) return true;
    // A class can pass the scan and still be wrong, such as "[z-a]" with its range reversed, and
    // the compiler catches that.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(filter.data(), static_cast<int32_t>(filter.size()))), 0, status));
    return U_SUCCESS(status) && pattern;
}

bool takesSelector(std::string_view selector) {
    // Bounds the work on one selector by its length in bytes; 8192 itself is still accepted.
    if (selector.empty() || selector.size() > 8192) return false;
    return SelectorReader(selector).wholeList();
}

}  // namespace morvane::ContentRuleCheck
