#include "MorvaneCore/Spaces/ThemeEditorClick.h"

namespace morvane {

ThemeEditorClick ThemeEditorClicks::outcome(bool inEditor, bool onOpener, bool leftButton) {
    if (inEditor) return ThemeEditorClick::keep;
    // A left click on the opener only closes, so it does not open the editor again at once.
    return onOpener && leftButton ? ThemeEditorClick::closeOnly : ThemeEditorClick::close;
}

}  // namespace morvane
