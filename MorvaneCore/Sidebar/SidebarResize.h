#pragma once
#include <string_view>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Sidebar/SidebarDensity.h"

namespace morvane {

// The window edge the sidebar sits on; on the right, geometry is mirrored about the container's
// vertical centre line.
std::string_view toggleSymbol(SidebarSide side);
Point place(SidebarSide side, Point point, const Rect& container);
// A rectangle with an infinite origin (the platform's null rectangle) comes back unchanged.
Rect place(SidebarSide side, const Rect& rect, const Rect& container);
inline double placeDX(SidebarSide side, double dx) { return side == SidebarSide::right ? -dx : dx; }
// The left edge of a card beside `rect`, on the side away from the window edge.
double cardMinX(SidebarSide side, const Rect& beside, double gap, double width);

namespace SidebarWidth {
inline constexpr double minimum = 164, maximum = 500;
inline double clamped(double width) { return width <= minimum ? minimum : width > maximum ? maximum : width; }
}  // namespace SidebarWidth

// One drag of the sidebar's resize handle: a width, a snap to 228 or a request to hide.
class SidebarResize {
public:
    static constexpr double hideBelow = 82, snapWidth = 228, snapReach = 14, snapMaxSpeed = 50, doubleClickWidth = 228;

    struct Outcome {
        bool hidden = false;
        double width = 0;  // when not hidden
        static Outcome hide() { return {true, 0}; }
        static Outcome to(double width) { return {false, width}; }
        bool operator==(const Outcome& o) const { return hidden == o.hidden && (hidden || width == o.width); }
    };

    explicit SidebarResize(double startWidth) : startWidth_(startWidth), canSnap_(startWidth >= snapWidth), lastProposed_(startWidth) {}

    // `translation` positive widens; only the speed's size counts. A slow drag within reach of
    // the snap width snaps once the drag has reached or crossed it.
    Outcome update(double translation, double speed);
    bool isSnapped() const { return snapped_; }
    bool operator==(const SidebarResize&) const = default;

private:
    double startWidth_;
    bool canSnap_;
    bool snapped_ = false;
    double lastProposed_;
};

}  // namespace morvane
