/*
 * Turns one regular expression into a list of simpler ones, reading it by recursive descent over a
 * cursor. expand() drives the work: sequence() multiplies out the alternatives of successive
 * atoms, atom() reads one character, set, escape or group, and quantifier() writes out the
 * repetition that follows. Groups lead back into alternation(), so the text position and nesting
 * depth are state shared by the whole descent. A nullopt at any level is passed straight up and
 * refuses the entire expression, so there are no partial results.
 */
#include "MorvaneCore/ContentBlocking/RegexExpander.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace morvane {
namespace {

// Without the cast, a platform where char is signed would see bytes from 0x80 up as negative
// numbers and take them for ASCII.
bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal integer with an optional sign, nullopt when it is none or too large.
std::optional<long long> integer(std::string_view text) {
    // from_chars accepts a minus sign but not a plus, so the plus is taken off by hand.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the error covers overflow and text without digits, the end pointer
    // covers leftovers, as in "3x", where from_chars stops after the 3.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<std::string>> RegexExpander::expand(std::string_view expression) {
    if (!std::all_of(expression.begin(), expression.end(), isAscii)) return std::nullopt;
    RegexExpander cursor(expression);
    auto all = cursor.sequence();
    if (!all) return std::nullopt;
    while (!cursor.atEnd() && cursor.peek() == '|') {
        ++cursor.at_;
        auto more = cursor.sequence();
        if (!more) return std::nullopt;
        all->insert(all->end(), more->begin(), more->end());
    }
    // A stray ")" ends sequence() without being consumed, so the cursor is still short of the end
    // here and the expression is refused.
    if (all->size() > maxAlternatives || !cursor.atEnd()) return std::nullopt;
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    // Different branches can spell the same text: "(a|a)b" comes out as "ab" twice and is kept
    // once, in first-seen order.
    for (auto& entry : *all)
        if (seen.insert(entry).second) out.push_back(std::move(entry));
    // One bad alternative refuses the whole list. An empty one, as from "a|", would match any
    // text. Anchors are checked on the joined strings because joining decides where they land:
    // "a(^b|c)" yields "a^b", which fails.
    for (const auto& entry : out)
        if (entry.empty() || !anchorsAtEnds(entry)) return std::nullopt;
    return out;
}

bool RegexExpander::anchorsAtEnds(std::string_view expression) {
    bool inSet = false;
    for (std::size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        // Skipping the character after a backslash keeps "\$" from counting as an anchor and "\["
        // from opening a set.
        if (c == '\\') {
            ++i;
            continue;
        }
        if (inSet) {
            if (c == ']') inSet = false;
            continue;
        }
        if (c == '[') {
            inSet = true;
            if (i + 1 < expression.size() && expression[i + 1] == '^') ++i;
        } else if (c == '^' && i != 0) {
            return false;
        } else if (c == '$' && i + 1 != expression.size()) {
            return false;
        }
    }
    return true;
}

// Reads the body of a group and stops at its ")", which is left for atom() to check and consume.
std::optional<std::vector<std::string>> RegexExpander::alternation() {
    auto all = sequence();
    if (!all) return std::nullopt;
    while (!atEnd() && peek() == '|') {
        ++at_;
        auto more = sequence();
        if (!more) return std::nullopt;
        all->insert(all->end(), more->begin(), more->end());
    }
    if (all->size() > maxAlternatives) return std::nullopt;
    return all;
}

// Builds a cross product from left to right: "(a|b)c(d|e)" grows from {""} to {"a","b"},
// {"ac","bc"} and {"acd","ace","bcd","bce"}. The starting empty string is needed, since a product
// with an empty list would stay empty.
std::optional<std::vector<std::string>> RegexExpander::sequence() {
    std::vector<std::string> list{""};
    while (!atEnd() && peek() != '|' && peek() != ')') {
        auto read = atom();
        if (!read) return std::nullopt;
        auto pieces = quantifier(std::move(*read));
        if (!pieces) return std::nullopt;
        // Tested before the strings are built: six two-way groups give 64 and pass, a seventh
        // would give 128 and is refused.
        if (list.size() * pieces->size() > maxAlternatives) return std::nullopt;
        std::vector<std::string> combined;
        combined.reserve(list.size() * pieces->size());
        for (const auto& head : list)
            for (const auto& piece : *pieces) {
                if (head.size() + piece.size() > maxLength) return std::nullopt;
                combined.push_back(head + piece);
            }
        list = std::move(combined);
    }
    return list;
}

// In the result, alternatives is what gets written when nothing repeats the atom, and unit is the
// one text a repetition mark can follow. Anchors and groups with several alternatives have no
// unit.
std::optional<RegexExpander::Atom> RegexExpander::atom() {
    if (atEnd()) return std::nullopt;
    const char c = text_[at_++];
    switch (c) {
    case '(': {
        if (!atEnd() && peek() == '?') {
            // "(?:" is read like a plain group, while lookaheads and other "(?" forms are refused.
            if (at_ + 1 >= text_.size() || text_[at_ + 1] != ':') return std::nullopt;
            at_ += 2;
        }
        if (depth_ == maxDepth) return std::nullopt;
        ++depth_;
        auto inside = alternation();
        --depth_;
        if (!inside || atEnd() || peek() != ')') return std::nullopt;
        ++at_;
        // The parentheses go into the unit alone: "(ab)c" is written "abc", but "(ab)+" needs them
        // to repeat both letters.
        if (inside->size() == 1) return Atom{*inside, "(" + (*inside)[0] + ")"};
        return Atom{std::move(*inside), std::nullopt};
    }
    case '[': {
        auto set = characterSet();
        if (!set) return std::nullopt;
        return Atom{{*set}, *set};
    }
    case '\\': {
        auto piece = escape();
        if (!piece) return std::nullopt;
        return Atom{{*piece}, *piece};
    }
    case '.': return Atom{{"."}, "."};
    case '^':
    case '$': return Atom{{std::string(1, c)}, std::nullopt};
    case '*':
    case '+':
    case '?':
    case '{':
    case '}':
    case ']': return std::nullopt;
    default:
        if (isBlank(c) || !isAscii(c)) return std::nullopt;
        return Atom{{std::string(1, c)}, std::string(1, c)};
    }
}

std::optional<std::vector<std::string>> RegexExpander::quantifier(Atom atom) {
    if (atEnd()) return atom.alternatives;
    long long minimum = 0, maximum = 0;
    bool bounded = true;
    switch (peek()) {
    case '?': minimum = 0, maximum = 1, ++at_; break;
    case '*': minimum = 0, bounded = false, ++at_; break;
    case '+': minimum = 1, bounded = false, ++at_; break;
    case '{': {
        const std::size_t close = text_.find('}', at_);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view inside = text_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        const std::size_t comma = inside.find(',');
        if (comma != std::string_view::npos && inside.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
        // Without a comma this takes the whole text. "{,5}" is refused because its lower bound is
        // empty.
        auto low = integer(inside.substr(0, comma));
        if (!low || *low < 0) return std::nullopt;
        minimum = *low;
        if (comma == std::string_view::npos) {
            maximum = minimum;
        } else if (std::string_view high = inside.substr(comma + 1); high.empty()) {
            bounded = false;
        } else {
            auto value = integer(high);
            if (!value || *value < minimum) return std::nullopt;
            maximum = *value;
        }
        break;
    }
    default: return atom.alternatives;
    }
    // A "?" after a repetition makes it lazy, which changes how much is matched but not whether
    // there is a match, so it is dropped.
    if (!atEnd() && peek() == '?') ++at_;

    if (atom.unit) {
        const std::string& u = *atom.unit;
        if (minimum > maxRepetition || (bounded && minimum + maximum > maxRepetition)) return std::nullopt;
        // Each written copy of the unit takes its length again (and one more for "?" or "*").
        const auto copies = static_cast<std::size_t>(bounded ? maximum : minimum + 1);
        // Nested counts multiply: in "((a{20}){20}){20}" the outermost step would write 20 copies
        // of a 442-character unit, and is refused here before any of it is built.
        if (copies * (u.size() + 1) > maxLength) return std::nullopt;
        if (!bounded && minimum == 1) return std::vector<std::string>{u + "+"};
        if (!bounded && minimum == 0) return std::vector<std::string>{u + "*"};
        if (bounded && minimum == 0 && maximum == 1) return std::vector<std::string>{u + "?"};
        // The required copies come first, then the optional ones: "a{2,4}" becomes "aaa?a?" and
        // "a{2,}" becomes "aaa*".
        std::string out;
        for (long long i = 0; i < minimum; ++i) out += u;
        if (!bounded) out += u + "*";
        else
            for (long long i = minimum; i < maximum; ++i) out += u + "?";
        return std::vector<std::string>{out};
    }
    if (bounded && minimum == 1 && maximum == 1) return atom.alternatives;
    // Without a unit, "?" can still be written by adding an empty alternative: "(a|b)?c" gives
    // "c", "ac" and "bc". "(a|b)+" has no such spelling and falls through to the refusal.
    if (bounded && minimum == 0 && maximum == 1) {
        std::vector<std::string> out{""};
        out.insert(out.end(), atom.alternatives.begin(), atom.alternatives.end());
        return out;
    }
    return std::nullopt;
}

std::optional<std::string> RegexExpander::characterSet() {
    std::string piece = "[";
    if (!atEnd() && peek() == '^') piece += '^', ++at_;
    bool anyItem = false;
    while (true) {
        if (atEnd()) return std::nullopt;
        const char c = text_[at_++];
        if (c == ']' && anyItem) {
            piece += ']';
            return piece;
        }
        anyItem = true;
        if (c == '\\') {
            if (atEnd()) return std::nullopt;
            const char e = text_[at_++];
            // Class escapes are spelled out as ranges inside the set, so "[\d.]" becomes "[0-9.]".
            if (e == 'd') piece += "0-9";
            else if (e == 'w') piece += "a-zA-Z0-9_";
            else if (e == '-' || e == ']' || e == '\\' || e == '^') piece += '\\', piece += e;
            else if (std::string_view("/.?+*()[{}|$:=&%_#,").find(e) != std::string_view::npos) piece += e;
            else return std::nullopt;
            continue;
        }
        if (isBlank(c) || !isAscii(c)) return std::nullopt;
        piece += c;
    }
}

// Outside sets, "\/" loses its backslash because the character is plain, "\." keeps it because the
// dot is not, and "\d" becomes a set. Escapes such as "\b" or "\s" refuse the expression.
std::optional<std::string> RegexExpander::escape() {
    if (atEnd()) return std::nullopt;
    const char e = text_[at_++];
    if (e == 'd') return std::string("[0-9]");
    if (e == 'w') return std::string("[a-zA-Z0-9_]");
    if (std::string_view("/-:=&%_,#!@~'\"<>;").find(e) != std::string_view::npos) return std::string(1, e);
    if (std::string_view(".?+*()[]^$").find(e) != std::string_view::npos) return std::string{'\\', e};
    return std::nullopt;
}

}  // namespace morvane
