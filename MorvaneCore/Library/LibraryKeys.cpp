/*
 * Escape leaves a shown library only on a first press, without held modifiers or text editing.
 */
#include "MorvaneCore/Library/LibraryKeys.h"

namespace morvane {

bool LibraryEscape::leaves(std::uint16_t keyCode, std::uint64_t modifiers, bool isRepeat, bool libraryShown, bool editingText) {
    return keyCode == 53 && (modifiers & heldModifiers) == 0 && !isRepeat && libraryShown && !editingText;
}

}  // namespace morvane
