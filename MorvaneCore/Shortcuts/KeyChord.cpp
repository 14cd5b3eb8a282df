/*
 * Matches key presses against stored chords, classifies presses while a chord is being recorded,
 * and renders chords as key caps. A press is first reduced to an unshifted, lower-case key string;
 * match() compares that string and turns to the physical key position only when the characters
 * differ. match() and the recording checks mask event flags with four(), so flag bits beyond the
 * four modifiers don't affect them.
 */
#include "MorvaneCore/Shortcuts/KeyChord.h"

#include <array>
#include <utility>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

using M = KeyChord::Modifiers;

// Shift-Tab arrives as "\x19", so mapping it to "\t" gives both Tab forms one key string. Shifted
// digits are not listed here; they are resolved by key code instead.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> unshift{{
    {"\x19", "\t"}, {"\x7F", "\b"}, {"{", "["}, {"}", "]"}, {"<", ","}, {">", "."}, {"?", "/"},
    {"+", "="}, {"_", "-"}, {"~", "`"}, {":", ";"}, {"\"", "'"}, {"|", "\\"},
}};

constexpr std::array<std::pair<std::string_view, std::uint16_t>, 11> ansiKeyCodes{{
    {"[", 33}, {"]", 30}, {"=", 24}, {"-", 27}, {",", 43}, {".", 47}, {"/", 44}, {";", 41}, {"'", 39}, {"`", 50}, {"\\", 42},
}};

// The codes don't follow digit order (5 is 23 but 6 is 22), so they are looked up, not computed.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 10> digitKeyCodes{{
    {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"}, {22, "6"}, {26, "7"}, {28, "8"}, {25, "9"}, {29, "0"},
}};

std::optional<std::string_view> digitAt(std::uint16_t keyCode) {
    for (auto [code, digit] : digitKeyCodes)
        if (code == keyCode) return digit;
    return std::nullopt;
}

// Drops every bit outside the four modifiers: 0x120100 becomes 0x120000, which is Command with
// Shift.
std::uint32_t four(std::uint32_t flags) { return flags & M::all; }

// The first character of a key string as a code point.
char32_t firstCodePoint(std::string_view s) {
    if (s.empty()) return 0;
    const auto c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits. For U+F704 (EF 9C 84) extra is 2, the mask is
    // 0x0F, and the loop builds 0xF, 0x3DC, then 0xF704.
    char32_t cp = c & (0x3F >> extra);
    for (int i = 1; i <= extra && i < int(s.size()); ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

}  // namespace

std::string KeyChord::Press::key() const {
    std::string k = Text::lowercased(characters);
    for (auto [typed, chord] : unshift)
        if (k == typed) return std::string(chord);
    return k;
}

std::string KeyChord::Press::recordedKey() const {
    // Shift with key code 18 records "1", whatever character the layout gives.
    if (M{modifiers}.contains(M::shift))
        if (auto digit = digitAt(keyCode)) return std::string(*digit);
    return key();
}

std::optional<KeyChord::Match> KeyChord::match(const Press& press, const Typable& typable) const {
    if (four(press.modifiers) != four(modifiers) || press.characters.empty()) return std::nullopt;
    if (press.key() == key) return Match::character;
    // Position counts only if the chord's key can't be typed directly on this layout; otherwise
    // the key that really types it should trigger the chord.
    for (auto [chordKey, code] : ansiKeyCodes)
        if (chordKey == key && press.keyCode == code && !typable(key)) return Match::position;
    // Digits don't consult typable: with Shift held, the typed character is usually not the digit
    // itself.
    if (M{modifiers}.contains(M::shift))
        if (auto digit = digitAt(press.keyCode); digit && *digit == key) return Match::position;
    return std::nullopt;
}

KeyChord::RecordingStep KeyChord::recordingStep(std::uint16_t keyCode, std::uint32_t modifiers) {
    // Tested before the modifiers are looked at, so these two keys clear even with modifiers held
    // and can't be recorded.
    if (keyCode == 51 || keyCode == 117) return RecordingStep::clear;
    // With a modifier held, the same key falls through to record.
    if (keyCode == 53 && four(modifiers) == 0) return RecordingStep::cancel;
    return RecordingStep::record;
}

bool KeyChord::isRecordable(std::string_view key, std::uint32_t modifiers) {
    const std::uint32_t held = four(modifiers);
    if (key == escape) return held != 0;
    if (key == tab || key == left || key == right || key == up || key == down) return true;
    const char32_t c = firstCodePoint(key);
    // f12 (U+F70F) lies in this range and so needs no modifier; the arrows, U+F700 to U+F703, sit
    // just below it and are accepted above.
    if (c >= 0xF704 && c <= 0xF71F) return true;
    // Shift alone is not enough, since Shift with a character is ordinary typing.
    return (held & (M::control | M::option | M::command)) != 0;
}

bool KeyChord::isCommandReturn(std::uint16_t keyCode, std::uint32_t modifiers) {
    return (keyCode == 36 || keyCode == 76) && four(modifiers) == M::command;
}

std::vector<std::string> KeyChord::caps() const {
    std::vector<std::string> out;
    const M held{modifiers};
    if (held.contains(M::control)) out.emplace_back("⌃");
    if (held.contains(M::option)) out.emplace_back("⌥");
    if (held.contains(M::shift)) out.emplace_back("⇧");
    if (held.contains(M::command)) out.emplace_back("⌘");
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> special{{
        {tab, "⇥"}, {left, "←"}, {right, "→"}, {up, "↑"}, {down, "↓"}, {deleteKey, "⌫"}, {f12, "F12"}, {space, "⎵"}, {escape, "⎋"},
    }};
    // These key strings have no readable form of their own, so they get a symbol; other keys fall
    // through to upper-casing.
    for (auto [k, cap] : special)
        if (k == key) {
            out.emplace_back(cap);
            return out;
        }
    out.push_back(Text::uppercased(key));
    return out;
}

std::string KeyChord::display() const {
    std::string out;
    for (const auto& cap : caps()) out += cap;
    return out;
}

void to_json(nlohmann::json& j, const KeyChord& chord) { j = {{"key", chord.key}, {"modifiers", chord.modifiers}}; }

void from_json(const nlohmann::json& j, KeyChord& chord) {
    chord.key = jsonRequire<std::string>(j, "key");
    chord.modifiers = jsonRequire<std::uint32_t>(j, "modifiers");
}

}  // namespace morvane
