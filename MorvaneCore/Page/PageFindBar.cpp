/*
 * Maps find actions to commands and their effects, and computes frames for the strips and bar laid
 * over a page. These are pure functions: the caller passes in whether the bar is shown and applies
 * the result.
 */
#include "MorvaneCore/Page/PageFindBar.h"

#include <algorithm>

namespace morvane {

std::optional<FindCommand> FindCommand::of(std::string_view action) {
    if (action == "find") return FindCommand{Show{}};
    if (action == "findNext") return FindCommand{Step{true}};
    if (action == "findPrevious") return FindCommand{Step{false}};
    if (action == "useSelectionForFind") return FindCommand{UseSelection{}};
    return std::nullopt;
}

FindCommand::Effect FindCommand::effect(bool barShown) const {
    if (std::holds_alternative<Show>(kind)) return ShowBar{};
    if (std::holds_alternative<UseSelection>(kind)) return SearchSelection{};
    // A step with the bar hidden opens it instead of searching.
    if (!barShown) return ShowBar{};
    return Search{std::get<Step>(kind).forward};
}

Rect FindBarPlacement::frame(Rect page, std::optional<double> visibleMaxX, Size size, double inset, double toolbarOverPage) {
    double right = page.maxX();
    // For a page from 0 to 800, a visible edge of 600 moves the right side to 600, 900 changes
    // nothing and -50 stops at 0.
    if (visibleMaxX && *visibleMaxX < right) right = std::max(*visibleMaxX, page.minX());
    // With y upwards, maxY is the page's top, so the toolbar, bar height and inset are subtracted
    // from it.
    return {right - size.width - inset, page.maxY() - std::max(toolbarOverPage, 0.0) - size.height - inset, size.width, size.height};
}

Rect PageHostStrip::frame(Rect over) {
    const double h = std::clamp(over.height, 0.0, height);
    return {over.minX(), over.maxY() - h, over.width, h};
}

Rect StatusBubbleStrip::frame(Rect page) {
    return {page.minX(), page.minY(), std::max(std::min(page.width, maxWidth), 0.0), std::max(std::min(page.height, height), 0.0)};
}

CopyCheck::Points CopyCheck::points(double glyphSize) {
    const double s = side(glyphSize);
    return {{-0.425 * s, 0.075 * s}, {-0.17 * s, 0.425 * s}, {0.425 * s, -0.425 * s}};
}

}  // namespace morvane
