/*
 * Works out how wide each dock cell is, what it shows and how strongly it is lit. isSqueezed() and
 * widths() apply the same threshold to the same rounded share, so a change to one must be made in
 * the other.
 */
#include "MorvaneCore/Spaces/SpaceDock.h"

#include <algorithm>
#include <cmath>

namespace morvane::SpaceDock {

namespace {
// Rounds down to half points so that the cells together do not exceed the room.
double toHalf(double v) { return std::floor(v * 2) / 2; }
double share(int count, double room) { return toHalf(std::max(room, 0.0) / count); }
}  // namespace

double iconSize(double width) { return std::clamp(std::floor(width * 0.75), 8.0, 13.0); }

bool isSqueezed(int count, double room, bool narrow) {
    if (count < 2) return false;
    return std::min(share(count, room), cellWidth) < (narrow ? narrowMinCellWidth : openCellWidth);
}

std::vector<double> widths(int count, std::optional<int> open, double room, bool narrow) {
    if (count <= 0) return {};
    room = std::max(room, 0.0);
    const double each = share(count, room);
    if (count != 1 && each < (narrow ? narrowMinCellWidth : openCellWidth)) {
        // The open cell keeps 22 and the others share what remains: ten cells in 200 give 19.5
        // each beside it. The minimum of 4 can make the row wider than the room. A single cell
        // skips this branch, which would divide by zero.
        const double rest = std::max(toHalf((room - openCellWidth) / (count - 1)), 4.0);
        std::vector<double> out(std::size_t(count), rest);
        if (open && *open >= 0 && *open < count) out[std::size_t(*open)] = openCellWidth;
        return out;
    }
    return std::vector<double>(std::size_t(count), std::min(each, cellWidth));
}

std::vector<double> widthsWhileCreating(int count, double room) {
    const int cells = std::max(count, 0) + 1;
    // The extra cell keeps the divisor at 1 or more, even with no spaces.
    return std::vector<double>(std::size_t(cells), std::clamp(toHalf(room / cells), 4.0, creationCellWidth));
}

bool isLit(bool isOpen, bool hovered, bool pressed, bool isWide, bool squeezed) {
    if (hovered || pressed) return true;
    // In a squeezed dock the open cell is lit just while it is also the wide one.
    return isOpen && (isWide || !squeezed);
}

double dotAlpha(bool dark, bool lit) {
    if (lit) return 0.5;
    return dark ? 0.18 : 0.25;
}

SpaceDockMark mark(const SpaceIcon& icon, bool isOpen, bool squeezed) {
    // Comes before the icon so that a squeezed closed space loses it, while the open one keeps its
    // own.
    if (!isOpen && squeezed) return SpaceDockMark::dot(squeezedDotDiameter);
    switch (icon.kind) {
        case SpaceIcon::Kind::emoji: return {SpaceDockMark::Kind::emoji, icon.value, 0};
        case SpaceIcon::Kind::symbol: return {SpaceDockMark::Kind::symbol, icon.value, 0};
        case SpaceIcon::Kind::image: return {SpaceDockMark::Kind::image, icon.value, 0};
        case SpaceIcon::Kind::none: break;
    }
    return SpaceDockMark::dot(dotDiameter);
}

}  // namespace morvane::SpaceDock
