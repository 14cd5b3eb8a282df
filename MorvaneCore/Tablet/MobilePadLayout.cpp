#include "MorvaneCore/Tablet/MobilePadLayout.h"

#include <algorithm>

namespace morvane::MobilePadLayouts {

MobilePadLayout current(bool hardwareKeyboard, double windowWidth, std::optional<MobilePadLayout> override) {
    if (override) return *override;
    if (windowWidth > 0 && windowWidth < compactWidth) return MobilePadLayout::compact;
    return hardwareKeyboard ? MobilePadLayout::keyboard : MobilePadLayout::touch;
}

bool bottomBars(MobilePadLayout layout) { return layout != MobilePadLayout::keyboard; }
bool sidebarIsDrawer(MobilePadLayout layout) { return layout != MobilePadLayout::keyboard; }
double rowHeight(MobilePadLayout layout) { return layout == MobilePadLayout::keyboard ? 32 : 44; }
double buttonHeight(MobilePadLayout layout) { return layout == MobilePadLayout::keyboard ? 36 : 50; }
bool showsShortcutHints(MobilePadLayout layout) { return layout == MobilePadLayout::keyboard; }

std::string hint(MobilePadLayout layout, std::string_view text) {
    if (layout == MobilePadLayout::keyboard) return std::string(text);
    for (std::string_view modifier : {"\u2318", "\u2325", "\u21E7", "\u2303"})
        if (text.find(modifier) != std::string_view::npos) return "";
    return std::string(text);
}

AgentPresentation agent(MobilePadLayout layout, bool portrait) {
    switch (layout) {
    case MobilePadLayout::keyboard: return AgentPresentation::panel;
    case MobilePadLayout::touch: return portrait ? AgentPresentation::sheet : AgentPresentation::panel;
    case MobilePadLayout::compact: return AgentPresentation::fullWindow;
    }
    return AgentPresentation::panel;
}

double addressWidth(double window) { return std::clamp(window - 424, 240.0, 480.0); }

}  // namespace morvane::MobilePadLayouts
