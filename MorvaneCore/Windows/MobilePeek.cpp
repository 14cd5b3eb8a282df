#include "MorvaneCore/Windows/MobilePeek.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Sidebar/SidebarClose.h"

namespace morvane::MobilePeek {

std::string_view symbol(Action a) {
    switch (a) {
        case Action::close: return "xmark";
        case Action::expand: return "arrow.up.left.and.arrow.down.right";
        case Action::split: return "rectangle.split.2x1";
    }
    return "";
}

std::string_view label(Action a) {
    switch (a) {
        case Action::close: return "Close Peek";
        case Action::expand: return "Open as Tab";
        case Action::split: return "Open in Split View";
    }
    return "";
}

bool isPinned(const std::optional<ContainerKind>& container) {
    return container && (container->kind == ContainerKind::Kind::favorites || container->kind == ContainerKind::Kind::pinned);
}

bool opens(std::string_view address, const std::optional<std::string>& from, bool inPinnedTab, bool tapped, bool newTab, bool agentWorking) {
    if (!inPinnedTab || !tapped || newTab || agentWorking) return false;
    const auto url = URL::parse(address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return false;
    return PinnedNavigation::linkLeavesHost(address, from.value_or(""));
}

Frames frames(const Rect& bounds) {
    const Rect& b = bounds;  // not standardised: that would turn a width that is not a number into 0
    const double beside = actionsGap + actionSize;
    // A width that is not a number yields to the cap.
    const double wide = b.width * 0.9 - beside;
    const double width = std::max(0.0, std::isnan(wide) ? maxSize.width : std::min(wide, maxSize.width));
    const double tall = b.height - 48;
    const double height = std::isnan(tall) ? maxSize.height : std::min(std::max(0.0, tall), maxSize.height);
    const Rect card{b.midX() - (width + beside) / 2, b.midY() - height / 2, width, height};
    const Rect actions{card.maxX() + actionsGap, card.minY() + actionsTop, actionSize, 3 * actionSize + 2 * actionSpacing};
    return {card, actions};
}

}  // namespace morvane::MobilePeek
