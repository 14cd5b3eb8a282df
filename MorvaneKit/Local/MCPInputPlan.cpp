/*
 * Turns typing, key presses and pointer moves into plain data: key codes, editor command names,
 * text pieces, hold times and curve points. Nothing here sends an event or keeps state beyond
 * constant tables, so the functions can be called in any order. `textPieces` is the shared measure
 * for typing: `typesKeys` and `durationBudget` both hold its count against `keyTypingLimit`, and
 * so agree on which texts go key by key. `pressable` accepts what `keys()` lists or `textKey` can
 * place. Callers supply the `variation` numbers, so equal input gives equal output.
 */
#include "MorvaneKit/Local/MCPInputPlan.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Skills/SkillText.h"

namespace morvane::MCPInputPlan {

namespace {

struct Punctuation {
    char plain, shifted;
    const char* code;
    int virtualCode;
};
constexpr Punctuation punctuation[] = {
    {' ', ' ', "Space", 32},         {'-', '_', "Minus", 189},      {'=', '+', "Equal", 187},
    {'[', '{', "BracketLeft", 219},  {']', '}', "BracketRight", 221}, {';', ':', "Semicolon", 186},
    {'\'', '"', "Quote", 222},       {',', '<', "Comma", 188},      {'.', '>', "Period", 190},
    {'/', '?', "Slash", 191},        {'`', '~', "Backquote", 192},  {'\\', '|', "Backslash", 220},
};
// The index is the digit on the same key: '%' stands at 5, so it is Shift+5.
constexpr std::string_view shiftedDigits = ")!@#$%^&*(";

// NaN must be caught first: it is not below 0, and std::min would hand it back unchanged.
double unit(double x) { return std::isnan(x) || x < 0 ? 0 : std::min(x, 1.0); }

std::size_t utf16Units(char32_t c) { return c < 0x10000 ? 1 : 2; }

}  // namespace

// Built on the first call and kept for the program's life, so references to it stay valid. The
// std::less<> comparator allows look-ups by string_view.
const std::map<std::string, NamedKey, std::less<>>& keys() {
    static const auto table = [] {
        std::map<std::string, NamedKey, std::less<>> t;
        const std::pair<const char*, int> named[] = {
            {"Enter", 13}, {"Tab", 9}, {"Backspace", 8}, {"Delete", 46}, {"Escape", 27}, {"ArrowLeft", 37},
            {"ArrowUp", 38}, {"ArrowRight", 39}, {"ArrowDown", 40}, {"Home", 36}, {"End", 35}, {"PageUp", 33},
            {"PageDown", 34}, {"Space", 32}};
        for (auto [name, code] : named) t.emplace(name, NamedKey{name, code});
        for (int f = 1; f <= 12; ++f) {
            const std::string name = "F" + std::to_string(f);
            // F1 gets 112 and F12 gets 123.
            t.emplace(name, NamedKey{name, 111 + f});
        }
        return t;
    }();
    return table;
}

// The scalar must be ASCII, which makes the cast to char lossless; a letter with a combining
// accent is two scalars and gives nothing.
std::optional<TextKey> textKey(std::string_view character) {
    const std::u32string s = SkillText::scalars(character);
    if (s.size() != 1 || s[0] > 127) return std::nullopt;
    const char c = static_cast<char>(s[0]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        // ASCII cases differ only in bit 0x20. 'a' (97) gives "KeyA" with code 65 and no modifier;
        // 'A' gives the same key with Shift, and both have "a" as unmodified.
        const char upper = c & ~0x20, lower = c | 0x20;
        return TextKey{std::string("Key") + upper, upper, c == upper ? shiftBit : 0, std::string(1, lower)};
    }
    if (c >= '0' && c <= '9') return TextKey{std::string("Digit") + c, c, 0, std::string(1, c)};
    for (const auto& row : punctuation) {
        // Plain is tested before shifted, so the space, which is both in its row, comes out
        // without Shift.
        if (c == row.plain) return TextKey{row.code, row.virtualCode, 0, std::string(1, c)};
        if (c == row.shifted) return TextKey{row.code, row.virtualCode, shiftBit, std::string(1, row.plain)};
    }
    if (auto n = shiftedDigits.find(c); n != std::string_view::npos)
        return TextKey{"Digit" + std::to_string(n), static_cast<int>(48 + n), shiftBit, std::to_string(n)};
    return std::nullopt;
}

bool pressable(std::string_view key) {
    if (keys().contains(key)) return true;
    if (Text::graphemeCount(key) != 1) return false;
    for (char32_t c : SkillText::scalars(key))
        if (c < 32 || c == 127) return false;
    return textKey(key).has_value();
}

// The key's case is ignored and Shift is judged apart from the other modifiers, which must match
// exactly: Ctrl+Shift+ArrowLeft gives moveWordLeftAndModifySelection, Ctrl+Alt+ArrowLeft an empty
// list. Empty means no editor command belongs to the chord.
std::vector<std::string> editingCommands(std::string_view key, int modifiers) {
    const std::string k = Text::lowercased(key);
    const bool shift = modifiers & shiftBit;
    const std::string s = shift ? "AndModifySelection" : "";
    const int m = modifiers & ~shiftBit;
    auto one = [](std::string name) { return std::vector<std::string>{std::move(name)}; };
    if (m == metaBit) {
        if (k == "a") return shift ? std::vector<std::string>{} : one("selectAll");
        if (k == "c") return shift ? std::vector<std::string>{} : one("copy");
        if (k == "x") return shift ? std::vector<std::string>{} : one("cut");
        if (k == "v") return shift ? std::vector<std::string>{} : one("paste");
        if (k == "z") return one(shift ? "redo" : "undo");
        if (k == "arrowleft") return one("moveToBeginningOfLine" + s);
        if (k == "arrowright") return one("moveToEndOfLine" + s);
        if (k == "arrowup") return one("moveToBeginningOfDocument" + s);
        if (k == "arrowdown") return one("moveToEndOfDocument" + s);
        if (k == "backspace" && !shift) return one("deleteToBeginningOfLine");
    }
    if (m == (metaBit | altBit) && k == "v" && shift) return one("pasteAndMatchStyle");
    // The same edits with this desktop's own keys: Ctrl stands where Meta does, Ctrl+arrows move
    // by word, Ctrl+Home/End go to the document's ends.
    if (m == controlBit) {
        if (k == "v" && shift) return one("pasteAndMatchStyle");
        // Shift is passed on, so Ctrl+Shift+C yields nothing, as Meta+Shift+C does. Ctrl+Shift+V
        // was answered above and must stay there, or it would be lost in this call.
        if (k == "a" || k == "c" || k == "x" || k == "v") return editingCommands(key, metaBit | (modifiers & shiftBit));
        if (k == "z") return one(shift ? "redo" : "undo");
        if (k == "y" && !shift) return one("redo");
        if (k == "arrowleft") return one("moveWordLeft" + s);
        if (k == "arrowright") return one("moveWordRight" + s);
        if (k == "home") return one("moveToBeginningOfDocument" + s);
        if (k == "end") return one("moveToEndOfDocument" + s);
        if (k == "backspace" && !shift) return one("deleteWordBackward");
        if (k == "delete" && !shift) return one("deleteWordForward");
    }
    if (m == altBit) {
        if (k == "arrowleft") return one("moveWordLeft" + s);
        if (k == "arrowright") return one("moveWordRight" + s);
        if (k == "backspace" && !shift) return one("deleteWordBackward");
        if (k == "delete" && !shift) return one("deleteWordForward");
    }
    return {};
}

std::vector<std::string> textPieces(std::string_view text) {
    std::vector<std::string> pieces;
    for (const std::string& character : Text::graphemes(text)) {
        const std::u32string s = SkillText::scalars(character);
        std::size_t units = 0;
        for (char32_t c : s) units += utf16Units(c);
        if (units <= pieceUTF16Limit) {
            pieces.push_back(character);
            continue;
        }
        // A character over the limit is cut between scalars, so no surrogate pair is split. A
        // family emoji of 2+1+2+1+2 units becomes three pieces of 3, 3 and 2.
        std::u32string gathered;
        std::size_t gatheredUnits = 0;
        for (char32_t c : s) {
            if (!gathered.empty() && gatheredUnits + utf16Units(c) > pieceUTF16Limit) {
                pieces.push_back(SkillText::utf8(gathered));
                gathered.clear();
                gatheredUnits = 0;
            }
            gathered.push_back(c);
            gatheredUnits += utf16Units(c);
        }
        if (!gathered.empty()) pieces.push_back(SkillText::utf8(gathered));
    }
    return pieces;
}

bool validText(std::string_view text) {
    // The cheap byte test comes first and bounds the scans below.
    if (text.size() > 100000) return false;
    for (char32_t c : SkillText::scalars(text))
        if ((c <= 0x1F && c != 0x0A) || c == 0x7F) return false;
    return Text::graphemeCount(text) <= textLimit;
}

bool typesKeys(std::string_view text) { return textPieces(text).size() <= keyTypingLimit; }

// No pieces give 45, 40 give 55 and 100 give 70; a text too long for key-by-key typing gets a flat
// 60.
double durationBudget(std::string_view text) {
    const std::size_t p = textPieces(text).size();
    if (p > keyTypingLimit) return 60;
    return std::min(45 + 0.25 * static_cast<double>(p), 100.0);
}

// Ranges from 0.008 to 0.025; `keyGap` runs from 0.006 to 0.03 and `clickHold` from 0.03 to 0.07.
double keyHold(double variation) { return 0.008 + 0.017 * unit(variation); }
double keyGap(double variation) { return 0.006 + 0.024 * unit(variation); }
double clickHold(double variation) { return 0.03 + 0.04 * unit(variation); }

std::vector<Move> movement(Point from, Point to, double variation, double duration) {
    const int n = std::max(4, static_cast<int>(duration / 0.016));
    const double v = std::isfinite(variation) ? std::clamp(variation, 0.0, 1.0) : 0.0;
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double d = std::hypot(dx, dy);
    // The sideways push grows with distance up to 20 pixels either way, and 0.5 gives a straight
    // line. From (0,0) to (200,0) with variation 1 the control point is (100,10).
    const double bend = std::min(0.1 * d, 40.0) * (v - 0.5);
    // The floor of 1 avoids dividing by zero when both points coincide.
    const double scale = bend / std::max(d, 1.0);
    const Point control{(from.x + to.x) / 2 - dy * scale, (from.y + to.y) / 2 + dx * scale};
    std::vector<Move> steps;
    steps.reserve(n);
    for (int k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        // Eases the curve parameter: a quarter of the time covers only 0.156 of it.
        const double s = t * t * (3 - 2 * t);
        const double a = (1 - s) * (1 - s), b = 2 * s * (1 - s), c = s * s;
        steps.push_back({{from.x * a + control.x * b + to.x * c, from.y * a + control.y * b + to.y * c}, duration / n});
    }
    // Pins the end to the exact target, whatever the arithmetic above rounds to.
    steps.back().point = to;
    return steps;
}

// The time grows with distance until 720 pixels, where it reaches 0.24; 200 pixels take 0.11,
// which makes 6 steps.
std::vector<Move> movement(Point from, Point to, double variation) {
    const double d = std::hypot(to.x - from.x, to.y - from.y);
    return movement(from, to, variation, std::min(d / 4000 + 0.06, 0.24));
}

}  // namespace morvane::MCPInputPlan
