#pragma once
#include <optional>
#include <vector>

namespace morvane {

// The row of small cells at the foot of the sidebar, one per space.
namespace SpaceDock {
inline constexpr double cellWidth = 34, openCellWidth = 22, dotDiameter = 8, squeezedDotDiameter = 4;
inline constexpr double narrowMinCellWidth = 10, iconPointSize = 13, creationCellWidth = 28;

double iconSize(double cellWidth);
bool isSqueezed(int count, double room, bool narrow);
// The width of each cell; `open` is the open space's cell, if any.
std::vector<double> widths(int count, std::optional<int> open, double room, bool narrow);
// The spaces' cells and the one of the space being created.
std::vector<double> widthsWhileCreating(int count, double room);
// The hovered item when there is one, else the open one.
template <class T>
std::optional<T> wide(const std::optional<T>& open, const std::optional<T>& hovered) {
    return hovered ? hovered : open;
}
bool isLit(bool isOpen, bool hovered, bool pressed, bool isWide, bool squeezed);
double dotAlpha(bool dark, bool lit);
}  // namespace SpaceDock

}  // namespace morvane
