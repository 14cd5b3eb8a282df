/*
 * Shares out the window's width between sidebar, page card and agent panel. The sidebar's place is
 * decided first, the panel is then fitted to what is left, and the card takes the remainder.
 */
#include "MorvaneCore/Style/PadLayout.h"

#include <algorithm>

namespace morvane::PadLayout {

double sidebarWidth(double w) { return std::min(0.3 * w, 268.0); }
// The share applies between window widths of about 582 and 1382; outside that range a bound takes
// over.
double panelLimit(double w) { return std::clamp(0.55 * w, panelMinimum, 760.0); }
double panelWidth(double agentWidth, double w) { return std::clamp(agentWidth, panelMinimum, panelLimit(w)); }
double shownPanelWidth(double agentWidth, double w, double leading) {
    const double room = w - leading - outerInset - panelGap - cardMinimum;
    // The inner max keeps the upper bound from dropping below panelMinimum, which std::clamp
    // requires. For a 1200 window with 268 leading, room is 514, so a stored 600 is shown as 514
    // and the card gets exactly 400.
    return std::clamp(agentWidth, panelMinimum, std::max(panelMinimum, std::min(panelLimit(w), room)));
}
double storedAgentWidth(double proposed, double w) { return std::clamp(proposed, panelMinimum, panelLimit(w)); }
double cardLeadingInset(bool showSidebar) { return showSidebar ? 0 : outerInset; }
double cardTrailingInset(bool panelShown) { return panelShown ? panelGap : outerInset; }

bool sidebarFits(double w, bool panelShown) {
    // With the sidebar at its full 268, the panel lets it stay from a window width of 1006.
    return !panelShown || w - sidebarWidth(w) - outerInset - panelMinimum - panelGap >= cardMinimum;
}
bool sidebarInRow(const Facts& f) { return f.showSidebar && sidebarFits(f.windowWidth, f.panelShown); }

double cardWidth(const Facts& f) {
    const double leading = sidebarInRow(f) ? sidebarWidth(f.windowWidth) : outerInset;
    double w = f.windowWidth - leading - outerInset - (f.panelShown ? shownPanelWidth(f.agentWidth, f.windowWidth, leading) + panelGap : 0);
    return std::max(w, 0.0);
}

Size railPageSize(double w, double h, bool showSidebar, double agentWidth) {
    double width = w - (showSidebar ? sidebarWidth(w) : outerInset) - outerInset - (panelWidth(agentWidth, w) + panelGap);
    double height = h - outerInset - outerInset - toolbarHeight;
    return {std::max(width, 320.0), std::max(height, 240.0)};
}

}  // namespace morvane::PadLayout
