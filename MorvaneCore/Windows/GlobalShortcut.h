#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "MorvaneCore/Shortcuts/KeyChord.h"

namespace morvane {

// The system-wide shortcut: which recorded chord is registered and its hot-key modifier bits.
namespace GlobalShortcut {
inline constexpr std::uint32_t carbonCommand = 0x100, carbonShift = 0x200, carbonOption = 0x800, carbonControl = 0x1000;
// The first chord with a key and command, option or control (shift alone does not count).
std::optional<KeyChord> registrable(const std::vector<KeyChord>& chords, bool enabled);
std::uint32_t carbonModifiers(KeyChord::Modifiers modifiers);
}  // namespace GlobalShortcut

}  // namespace morvane
