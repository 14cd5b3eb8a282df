/*
 * Sorts a dialog by its size, then by its centre: a sliver is found first, and a centre inside
 * both page and window counts as the page.
 */
#include "MorvaneCore/PageWindow/PageDialogPlacement.h"

#include <algorithm>

namespace morvane {

PageDialogPlacement PageDialogPlacements::of(Rect dialog, std::optional<Rect> page, Rect window) {
    if (std::fabs(dialog.width) < smallest || std::fabs(dialog.height) < smallest) return PageDialogPlacement::sliver;
    const Point centre{dialog.midX(), dialog.midY()};
    if (page && page->contains(centre)) return PageDialogPlacement::page;
    if (window.contains(centre)) return PageDialogPlacement::window;
    return PageDialogPlacement::off;
}

}  // namespace morvane
