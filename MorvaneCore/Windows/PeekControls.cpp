#include "MorvaneCore/Windows/PeekControls.h"

#include <algorithm>

namespace morvane {

std::optional<PeekControl> PeekControls::pressed(std::string_view action) {
    if (action == "closeTab" || action == "closeWindow") return PeekControl::close;
    if (action == "promoteLittleWindow") return PeekControl::expand;
    return std::nullopt;
}

PeekControlLook PeekControlLook::of(bool hovered, bool pressed) {
    // A pressed button keeps a hovered one's lift and shade but not its wider shadow.
    return {hovered ? 1.0 : 0.0, pressed ? 0.95 : 1.0, hovered ? 0.3 : 0.2, hovered && !pressed ? 6.0 : 4.0};
}

bool PeekBrowserWindowActions::goesToBrowserWindow(std::string_view action, bool isPeek) {
    return isPeek && std::find(recentTabSwitcher.begin(), recentTabSwitcher.end(), action) != recentTabSwitcher.end();
}

}  // namespace morvane
