#pragma once
#include <utility>
#include <vector>

#include "MorvaneCore/Spaces/MenuTones.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// The sidebar's header row: the show/hide toggle after the window buttons and three navigation
// buttons at its right end. x is measured from the sidebar's left edge.
namespace SidebarHeaderLayout {
inline constexpr double narrowBelow = 212, edgeInset = 6, hitOutset = 1;

struct Button {
    double x = 0, size = 0;
    bool operator==(const Button&) const = default;
};
struct Span {
    double from = 0, to = 0;  // closed
    bool operator==(const Span&) const = default;
};

inline bool isNarrow(double width) { return width < narrowBelow; }
std::vector<Button> navButtons(double width);
double toggleX(double width, double afterLights, bool developer, double toggleSize);
std::vector<Span> hitSpans(double width, double afterLights, bool developer);
}  // namespace SidebarHeaderLayout

// The sidebar's "more" pop-up menu.
namespace SidebarMoreMenu {
inline constexpr double width = 200, rowHeight = 40, inset = 8, cornerRadius = 12, highlightRadius = 8;
inline constexpr double arrowHeight = 6, arrowWidth = 12, arrowGap = 10, iconCentre = 27.5, titleX = 50.5, shortcutTrailing = 21;

inline double height(int rows) { return rows * rowHeight + 2 * inset; }
RGB fill(const RGB& shadedDark);
RGB highlight(const RGB& shadedDark);
MenuTones tones(const SpaceTheme& theme, bool dark);
}  // namespace SidebarMoreMenu

}  // namespace morvane
