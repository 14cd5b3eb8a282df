/*
 * Answers whether the floating sidebar must stay out, and where a pop-up opened from it hangs.
 * Open panels and a key reveal win outright; otherwise a pop-up counts, first by its deadline and,
 * once it has an anchor, by where that lies.
 */
#include "MorvaneCore/Sidebar/FloatingSidebarKeepOut.h"

namespace morvane {

bool FloatingSidebarKeepOut::staysOut(Date now) const {
    if (folderPreviewOpen || siteControlsOpen || addressOpen || revealedByKey) return true;
    if (!popupAnchor) return popupAwaitedUntil && now < *popupAwaitedUntil;
    if (!panelFrame) return false;
    const Rect grown = panelFrame->standardized();
    // Grown by a point on every side so an anchor right on the panel's edge counts as inside.
    return Rect{grown.x - 1, grown.y - 1, grown.width + 2, grown.height + 2}.contains(*popupAnchor);
}

bool FloatingSidebarKeepOut::revealHolds(bool revealedByKey, Point pointer, const std::optional<Rect>& panelFrame) {
    if (!revealedByKey) return false;
    return !panelFrame || !panelFrame->contains(pointer);
}

namespace SiteControlsPopupAnchor {

std::optional<Point> fromSidebar(bool showToolbar, bool openedInPaneBar, const std::optional<Rect>& slidersFrame, std::optional<double> urlFieldBottom) {
    if (showToolbar || openedInPaneBar || !slidersFrame || !urlFieldBottom) return std::nullopt;
    return Point{slidersFrame->maxX(), *urlFieldBottom};
}

double buttonMidX(const std::optional<Rect>& given, const std::optional<Rect>& underPointer, const std::optional<Rect>& sliders, double pointerX) {
    // The first frame present wins, in this order; the pointer is the last resort.
    for (const auto* r : {&given, &underPointer, &sliders})
        if (*r) return (*r)->midX();
    return pointerX;
}

}  // namespace SiteControlsPopupAnchor

}  // namespace morvane
