/*
 * Picks the one recorded chord to register system-wide and turns a chord's modifiers into the
 * hot-key bit mask.
 */
#include "MorvaneCore/Windows/GlobalShortcut.h"

#include <algorithm>

namespace morvane {

namespace GlobalShortcut {

std::optional<KeyChord> registrable(const std::vector<KeyChord>& chords, bool enabled) {
    if (!enabled) return std::nullopt;
    using M = KeyChord::Modifiers;
    // List order is the priority; unusable chords are skipped.
    for (const auto& chord : chords)
        if (!chord.key.empty() && (chord.modifiers & (M::command | M::option | M::control))) return chord;
    return std::nullopt;
}

std::uint32_t carbonModifiers(KeyChord::Modifiers modifiers) {
    using M = KeyChord::Modifiers;
    // The four constants are distinct bits, so adding equals or-ing: command with shift gives
    // 0x300.
    std::uint32_t out = 0;
    if (modifiers.rawValue & M::command) out += carbonCommand;
    if (modifiers.rawValue & M::shift) out += carbonShift;
    if (modifiers.rawValue & M::option) out += carbonOption;
    if (modifiers.rawValue & M::control) out += carbonControl;
    return out;
}

}  // namespace GlobalShortcut

}  // namespace morvane
