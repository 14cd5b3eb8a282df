#include "MorvaneMac/Browser/MacLibraryChrome.h"

namespace morvane {

void MacLibraryChrome::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    changed_.emit();
}

void MacLibraryChrome::setRequestedTab(std::optional<MacLibrary::Tab> tab) {
    if (tab == requestedTab_) return;
    requestedTab_ = tab;
    changed_.emit();
}

void MacLibraryChrome::open(std::optional<MacLibrary::Tab> tab) {
    if (tab) setRequestedTab(tab);
    setVisible(true);
}

}  // namespace morvane
