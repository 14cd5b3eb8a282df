#include "MorvaneCore/Page/MobilePageMenu.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace morvane {

namespace MobilePageMenu {

std::string_view label(Tile tile) {
    constexpr std::string_view labels[] = {"Find on Page", "Summarize", "Pin", "Share"};
    return labels[int(tile)];
}

std::string_view label(Row row) {
    constexpr std::string_view labels[] = {"Display Options", "Translate", "Reader Mode", "Page Zoom", "Request Desktop Site", "Site Settings"};
    return labels[int(row)];
}

std::vector<Tile> tiles(bool canSummarize) {
    if (canSummarize) return {Tile::findOnPage, Tile::summarize, Tile::pin, Tile::share};
    return {Tile::findOnPage, Tile::pin, Tile::share};
}

double tileSide(double width) { return (width - 2 * tileSideInset - 3 * tileSpacing) / 4; }

std::vector<Rect> tileFrames(int count, double width) {
    std::vector<Rect> frames;
    if (count <= 0) return frames;
    const double side = tileSide(width);
    const double left = (width - (count - 1) * tileSpacing - count * side) / 2;
    for (int i = 0; i < count; ++i) frames.push_back({left + i * (side + tileSpacing), tilesTop, side, side});
    return frames;
}

double height(bool displayOptionsOpen, double width, double safeBottom) {
    const double displayGroup = displayOptionsOpen ? 5 * rowHeight : rowHeight;
    return tilesTop + tileSide(width) + rowsGap + displayGroup + groupGap + rowHeight + groupGap + footerHeight + footerBottom + safeBottom;
}

CapsuleFold capsuleFold(const Rect& home, const Rect& pill, double morph) {
    const double m = std::isnan(morph) ? 0 : std::clamp(morph, 0.0, 1.0);
    auto mix = [m](double from, double to) { return from + (to - from) * m; };
    return {{mix(pill.x, home.x), mix(pill.y, home.y), mix(pill.width, home.width), mix(pill.height, home.height)},
            std::max(0.0, 2 * m - 1),
            std::max(0.0, 1 - 2 * m)};
}

double zoom(double factor, bool larger) {
    auto tenths = [](double value) { return std::round(value * 10) / 10; };
    return std::clamp(tenths(tenths(factor) + (larger ? 0.1 : -0.1)), 0.5, 3.0);
}

std::optional<std::string> zoomLabel(double factor) {
    if (!std::isfinite(factor)) return std::nullopt;
    const double percent = std::round(factor * 100) + 0.0;  // + 0.0 turns −0 into 0
    if (percent == 100) return std::nullopt;
    return fmt::format("{:.0f}%", percent);
}

std::optional<Scrubbed> scrubbedLabel(long long trackers) {
    if (trackers < 1) return std::nullopt;
    const std::string number = std::to_string(trackers);
    return Scrubbed{"Morvane scrubbed " + number + " tracker" + (trackers == 1 ? "" : "s"), number};
}

}  // namespace MobilePageMenu

}  // namespace morvane
