#include "MorvaneCore/Style/PadLayout.h"

#include <algorithm>

namespace morvane::PadLayout {

double sidebarWidth(double w) { return std::min(0.3 * w, 268.0); }
double panelLimit(double w) { return std::clamp(0.55 * w, panelMinimum, 760.0); }
double panelWidth(double agentWidth, double w) { return std::clamp(agentWidth, panelMinimum, panelLimit(w)); }
double storedAgentWidth(double proposed, double w) { return std::clamp(proposed, panelMinimum, panelLimit(w)); }
double cardLeadingInset(bool showSidebar) { return showSidebar ? 0 : outerInset; }
double cardTrailingInset(bool panelShown) { return panelShown ? panelGap : outerInset; }

double cardWidth(const Facts& f) {
    double w = f.windowWidth - (f.showSidebar ? sidebarWidth(f.windowWidth) : outerInset) - outerInset -
               (f.panelShown ? panelWidth(f.agentWidth, f.windowWidth) + panelGap : 0);
    return std::max(w, 0.0);
}

Size railPageSize(double w, double h, bool showSidebar, double agentWidth) {
    double width = w - (showSidebar ? sidebarWidth(w) : outerInset) - outerInset - (panelWidth(agentWidth, w) + panelGap);
    double height = h - outerInset - outerInset - toolbarHeight;
    return {std::max(width, 320.0), std::max(height, 240.0)};
}

}  // namespace morvane::PadLayout
