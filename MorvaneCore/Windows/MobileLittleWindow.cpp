#include "MorvaneCore/Windows/MobileLittleWindow.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileLittleWindow {

Rect cardFrame(const Rect& bounds) {
    const double width = std::min(bounds.width * maxWidthFraction, maxSize.width);
    const double height = std::min(std::max(bounds.height - 2 * minMargin, 0.0), maxSize.height);
    return {bounds.midX() - width / 2, bounds.midY() - height / 2, width, height};
}

std::string openAsTabTitle(std::string_view space) {
    const std::string name = Text::trimmingWhitespace(space);
    return "Open in " + (name.empty() ? std::string("Morvane") : name);
}

}  // namespace morvane::MobileLittleWindow
