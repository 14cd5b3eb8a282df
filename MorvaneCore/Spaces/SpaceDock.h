#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Spaces/SpaceIcon.h"

namespace morvane {

// What one cell of the space dock shows: the space's icon, or a dot of a diameter.
struct SpaceDockMark {
    enum class Kind { emoji, symbol, image, dot };
    Kind kind = Kind::dot;
    std::string value;     // the emoji, the symbol name or the image bytes
    double diameter = 0;   // of a dot
    static SpaceDockMark dot(double diameter) { return {Kind::dot, {}, diameter}; }
    bool operator==(const SpaceDockMark&) const = default;
};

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
// A space that is not open in a squeezed dock shows the small dot, one without an icon the dot.
SpaceDockMark mark(const SpaceIcon& icon, bool isOpen, bool squeezed);
}  // namespace SpaceDock

}  // namespace morvane
