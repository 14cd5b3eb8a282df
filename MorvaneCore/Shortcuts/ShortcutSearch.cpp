/*
 * Decides whether a shortcut row answers a search, first by its title and then by reading the
 * query as a chord. chord() splits the query into parts, gathers modifier bits and accepts a
 * single key, using KeyChord's own key strings so that the result compares directly with stored
 * chords. Its word tables are lower-case, so matches() lower-cases and trims the query before
 * calling it.
 */
#include "MorvaneCore/Shortcuts/ShortcutSearch.h"

#include <array>
#include <utility>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::ShortcutSearch {

namespace {

using M = KeyChord::Modifiers;

constexpr std::array<std::pair<std::string_view, std::uint32_t>, 12> modifierWords{{
    {"command", M::command}, {"cmd", M::command}, {"⌘", M::command},
    {"shift", M::shift}, {"⇧", M::shift},
    {"option", M::option}, {"opt", M::option}, {"alt", M::option}, {"⌥", M::option},
    {"control", M::control}, {"ctrl", M::control}, {"⌃", M::control},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> keyWords{{
    {"tab", KeyChord::tab}, {"left", KeyChord::left}, {"right", KeyChord::right}, {"up", KeyChord::up},
    {"down", KeyChord::down}, {"delete", KeyChord::deleteKey}, {"backspace", KeyChord::deleteKey},
    {"space", KeyChord::space}, {"f12", KeyChord::f12},
}};

std::optional<std::uint32_t> modifierWord(std::string_view word) {
    for (auto [w, bits] : modifierWords)
        if (w == word) return bits;
    return std::nullopt;
}

// The four modifier symbols are three bytes each in UTF-8.
std::optional<std::uint32_t> leadingSymbol(std::string_view part) {
    for (std::string_view symbol : {"⌘", "⇧", "⌥", "⌃"})
        if (part.starts_with(symbol)) return modifierWord(symbol);
    return std::nullopt;
}

}  // namespace

std::optional<KeyChord> chord(std::string_view query) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= query.size();) {
        // Both separators are dropped, so "ctrl+tab" and "ctrl tab" read alike, and "+" itself
        // can't be spelled as the key.
        std::size_t end = query.find_first_of(" +", start);
        if (end == std::string_view::npos) end = query.size();
        if (end > start) parts.push_back(query.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    std::uint32_t modifiers = 0;
    std::optional<std::string> key;
    for (std::string_view part : parts) {
        if (auto bits = modifierWord(part)) {
            modifiers |= *bits;
            continue;
        }
        // Symbols may be run together with the key: "⌘⇧t" sheds two symbols of three bytes each
        // and leaves "t".
        while (auto bits = leadingSymbol(part)) {
            modifiers |= *bits;
            part.remove_prefix(3);
        }
        if (part.empty()) continue;
        // A second key makes the query no chord, as in "cmd a b".
        if (key) return std::nullopt;
        for (auto [word, k] : keyWords)
            if (word == part) key = std::string(k);
        if (!key) {
            // Counts graphemes, not bytes, so that a key such as "é" passes while an unknown word
            // fails.
            if (Text::graphemeCount(part) != 1) return std::nullopt;
            key = std::string(part);
        }
    }
    // Without a modifier, a query such as "t" can match by title only.
    if (!key || modifiers == 0) return std::nullopt;
    return KeyChord{*key, modifiers};
}

bool matches(std::string_view query, std::string_view name, const std::vector<KeyChord>& shortcuts) {
    const std::string q = Text::lowercased(Text::trimmingWhitespaceAndNewlines(query));
    if (q.empty()) return true;
    if (Text::lowercased(name).find(q) != std::string::npos) return true;
    auto wanted = chord(q);
    if (!wanted) return false;
    // Modifiers must be equal, not merely included: "cmd t" doesn't find ⇧⌘T.
    for (const auto& c : shortcuts)
        if (c.modifiers == wanted->modifiers && c.key == wanted->key) return true;
    return false;
}

}  // namespace morvane::ShortcutSearch
