#pragma once
#include <cstdint>
#include <optional>

namespace morvane {

// The library's keys: its shortcut shows or closes a page, Escape leaves it.
namespace LibraryShortcut {
enum class Step { show, close };
template <class Page>
Step step(const std::optional<Page>& requested, const std::optional<Page>& shown) {
    if (!shown) return Step::show;
    if (!requested || *requested == *shown) return Step::close;
    return Step::show;
}
}  // namespace LibraryShortcut

namespace LibraryEscape {
// Modifier bits as the key event gives them: Shift, Control, Option, Command.
inline constexpr std::uint64_t heldModifiers = 0x1E0000;
bool leaves(std::uint16_t keyCode, std::uint64_t modifiers, bool isRepeat, bool libraryShown, bool editingText);
}  // namespace LibraryEscape

}  // namespace morvane
