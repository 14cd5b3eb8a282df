#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "MorvaneCore/Shortcuts/KeyChord.h"

namespace morvane::ShortcutSearch {

// Whether a row of the shortcut settings shows for the query: the title holds it, or the query
// spells one of the row's chords ("cmd shift t", "⌘⇧T", "ctrl+tab").
bool matches(std::string_view query, std::string_view name, const std::vector<KeyChord>& shortcuts);

// The chord a lower-cased query spells: at least one modifier and exactly one key.
std::optional<KeyChord> chord(std::string_view query);

}  // namespace morvane::ShortcutSearch
