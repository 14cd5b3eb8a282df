#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// What keeps the floating sidebar out after the pointer leaves it.
struct FloatingSidebarKeepOut {
    static constexpr double popupWait = 3;  // s a requested pop-up is awaited

    bool folderPreviewOpen = false;
    bool siteControlsOpen = false;
    bool addressOpen = false;
    std::optional<Point> popupAnchor;  // where an arrived pop-up hangs
    std::optional<Rect> panelFrame;
    std::optional<Date> popupAwaitedUntil;
    bool revealedByKey = false;

    bool staysOut(Date now) const;
    bool popupArrived() const { return popupAnchor.has_value(); }
    // A keyboard reveal holds until the pointer enters the panel.
    static bool revealHolds(bool revealedByKey, Point pointer, const std::optional<Rect>& panelFrame);
    bool operator==(const FloatingSidebarKeepOut&) const = default;
};

// Where the site-controls pop-up hangs when opened from the sidebar.
namespace SiteControlsPopupAnchor {
std::optional<Point> fromSidebar(bool showToolbar, bool openedInPaneBar, const std::optional<Rect>& slidersFrame, std::optional<double> urlFieldBottom);
double buttonMidX(const std::optional<Rect>& given, const std::optional<Rect>& underPointer, const std::optional<Rect>& sliders, double pointerX);
}  // namespace SiteControlsPopupAnchor

}  // namespace morvane
