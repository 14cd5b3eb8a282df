#include "MorvaneCore/Windows/NewWindowPlacement.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {
constexpr double cascadeStep = 22;

bool containsWhole(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

Rect centred(Size size, const Rect& area) {
    const double width = std::min(area.width, size.width), height = std::min(area.height, size.height);
    return {area.midX() - width / 2, area.midY() - height / 2, width, height};
}

// Spaces and tabs only; a line break is part of the value.
std::string_view trimmedHorizontally(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
}  // namespace

NewWindowPlacement NewWindowPlacement::of(std::optional<Rect> source, bool sourceFullScreen, std::optional<Rect> screen, Size defaultSize) {
    if (!source) return {};
    if (sourceFullScreen) return {Kind::fullScreen, centred(defaultSize, screen.value_or(*source))};
    const Rect moved{source->x + cascadeStep, source->y - cascadeStep, source->width, source->height};
    if (!screen || containsWhole(*screen, moved)) return {Kind::cascaded, moved};
    return {Kind::cascaded, {screen->minX() + cascadeStep, screen->maxY() - moved.height - cascadeStep, moved.width, moved.height}};
}

namespace TestScreen {

std::optional<std::size_t> pick(const std::optional<std::string>& value, const std::vector<Display>& displays) {
    if (!value || displays.empty()) return std::nullopt;
    const auto trimmed = trimmedHorizontally(*value);
    if (trimmed.empty()) return std::nullopt;
    const std::string wanted = Text::lowercased(trimmed);
    if (wanted == "main") return 0;
    if (wanted == "left" || wanted == "right") {
        std::size_t best = 0;
        for (std::size_t i = 1; i < displays.size(); ++i) {
            if (wanted == "left" ? displays[i].frame.minX() < displays[best].frame.minX() : displays[i].frame.maxX() > displays[best].frame.maxX())
                best = i;
        }
        return best;
    }
    for (std::size_t i = 0; i < displays.size(); ++i)
        if (Text::lowercased(displays[i].name) == wanted) return i;
    std::optional<std::size_t> only;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (Text::lowercased(displays[i].name).find(wanted) == std::string::npos) continue;
        if (only) return std::nullopt;
        only = i;
    }
    return only;
}

Rect place(const Rect& frame, const Display& target, const std::vector<Display>& displays) {
    const Rect& visible = target.visibleFrame;
    const double width = std::min(visible.width, frame.width), height = std::min(visible.height, frame.height);
    const Point centrePoint{frame.midX(), frame.midY()};
    Rect out;
    auto from = std::find_if(displays.begin(), displays.end(), [&](const Display& d) { return d.frame.contains(centrePoint); });
    if (from != displays.end()) {
        const double top = visible.maxY() - (from->visibleFrame.maxY() - frame.maxY());
        out = {visible.minX() + (frame.minX() - from->visibleFrame.minX()), top - height, width, height};
    } else {
        out = {visible.midX() - width / 2, visible.midY() - height / 2, width, height};
    }
    out.x = std::min(std::max(out.x, visible.minX()), visible.maxX() - width);
    out.y = std::min(std::max(out.y, visible.minY()), visible.maxY() - height);
    return out;
}

Rect centre(Size size, const Display& display) { return centred(size, display.visibleFrame); }

}  // namespace TestScreen

}  // namespace morvane
