#pragma once

namespace morvane {

// What a mouse click does while the theme editor is open.
enum class ThemeEditorClick { keep, close, closeOnly };

namespace ThemeEditorClicks {
ThemeEditorClick outcome(bool inEditor, bool onOpener, bool leftButton);
}

}  // namespace morvane
