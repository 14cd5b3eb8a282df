/*
 * Reads extension shortcuts out of preference JSON and matches key presses against them. bindings
 * splits names such as linux:Ctrl+Shift+Y into modifiers and a key; binding derives the same two
 * parts from a press, through keyName or the uppercased characters, so both sides must spell a key
 * alike. The remaining functions are stateless tests on a command name or on who gets a shortcut.
 */
#include "MorvaneCore/Extensions/ExtensionCommands.h"

#include <algorithm>
#include <array>
#include <utility>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::ExtensionCommands {

namespace {

using M = KeyChord::Modifiers;

// Command and Ctrl give the same bit, so linux:Ctrl+Y and mac:Command+Y read as the same chord;
// the Control key itself is written MacCtrl.
std::optional<std::uint32_t> modifierOfWord(std::string_view word) {
    if (word == "Command" || word == "Ctrl") return M::command;
    if (word == "MacCtrl") return M::control;
    if (word == "Alt") return M::option;
    if (word == "Shift") return M::shift;
    return std::nullopt;
}

}  // namespace

// A key outside the table yields none, which makes binding fall back to the typed characters.
std::optional<std::string_view> keyName(std::uint16_t keyCode) {
    static constexpr std::array<std::pair<std::uint16_t, std::string_view>, 14> names{{
        {43, "Comma"}, {47, "Period"}, {49, "Space"}, {48, "Tab"}, {126, "Up"}, {125, "Down"}, {123, "Left"},
        {124, "Right"}, {115, "Home"}, {119, "End"}, {116, "PageUp"}, {121, "PageDown"}, {114, "Insert"}, {117, "Delete"},
    }};
    for (const auto& [code, name] : names)
        if (code == keyCode) return name;
    return std::nullopt;
}

std::vector<Binding> bindings(std::string_view prefJSON) {
    std::vector<Binding> result;
    const Json json = parseJson(prefJSON).value_or(Json(Json::value_t::discarded));
    if (!json.is_object()) return result;
    for (const auto& [name, value] : json.items()) {
        auto prefix = std::find_if(std::begin(platformPrefixes), std::end(platformPrefixes),
                                   [&](std::string_view p) { return name.starts_with(p); });
        // An entry with another prefix or without its members is skipped alone; the rest are still
        // read.
        if (prefix == std::end(platformPrefixes) || !value.is_object()) continue;
        auto extension = jsonOptional<std::string>(value, "extension");
        auto command = jsonOptional<std::string>(value, "command_name");
        if (!extension || !command) continue;
        std::vector<std::string> pieces;
        std::string_view rest = std::string_view(name).substr(prefix->size());
        // Empty pieces are dropped. The last piece left is the key and those before it are
        // modifiers.
        for (std::size_t start = 0; start <= rest.size();) {
            auto end = rest.find('+', start);
            if (end == std::string_view::npos) end = rest.size();
            if (end > start) pieces.emplace_back(rest.substr(start, end - start));
            start = end + 1;
        }
        if (pieces.empty()) continue;
        Binding binding{*extension, *command, jsonValue(value, "global", false), pieces.back(), {}};
        bool readable = true;
        // An unknown modifier word drops the whole binding, since keeping it without that word
        // would match presses with fewer modifiers.
        for (std::size_t i = 0; i + 1 < pieces.size() && readable; ++i) {
            auto modifier = modifierOfWord(pieces[i]);
            if (modifier) binding.modifiers.rawValue |= *modifier;
            else readable = false;
        }
        if (readable) result.push_back(std::move(binding));
    }
    return result;
}

std::optional<Binding> binding(const std::vector<Binding>& in, std::string_view characters, std::uint16_t keyCode,
                               std::uint32_t modifiers) {
    // Shift alone is not enough, so ordinary typing of capitals does not trigger a binding.
    if ((modifiers & (M::control | M::option | M::command)) == 0) return std::nullopt;
    const auto named = keyName(keyCode);
    const std::string key = named ? std::string(*named) : Text::uppercased(characters);
    // The comparison below is exact, so bits outside M::all are masked off first; left in, they
    // would prevent a match.
    const std::uint32_t kept = modifiers & M::all;
    for (const auto& b : in)
        if (!b.global && b.key == key && b.modifiers.rawValue == kept) return b;
    return std::nullopt;
}

bool opensPopup(std::string_view command) {
    return command == "_execute_action" || command == "_execute_browser_action" || command == "_execute_page_action";
}

bool extensionTakes(bool qorMenuRanIt, bool qorRowHidden) { return !qorMenuRanIt && !qorRowHidden; }

// Without a row the extension takes the press whatever qorRowHidden says. A row that can run keeps
// it, and a row that cannot run gives it up only when not hidden.
bool extensionTakesBeforePage(std::optional<bool> qorRowCanRun, bool qorRowHidden) {
    if (!qorRowCanRun) return true;
    return !*qorRowCanRun && !qorRowHidden;
}

}  // namespace morvane::ExtensionCommands
