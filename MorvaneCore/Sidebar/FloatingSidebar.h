#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Sidebar/SidebarDensity.h"

namespace morvane {

// The sidebar floating in over the page when it is not docked. Rules are written for a sidebar
// on the left; on the right each point is first mirrored inside the rectangle it is tested
// against. The edge is the left edge of `in`, the window's content area; times in seconds.
namespace FloatingSidebarGeometry {
inline constexpr double revealInside = 10, revealInsideEdgeToEdge = 5, revealOutside = 4, margin = 5, cornerRadius = 12;
inline constexpr double leaveSlack = 76, offEdgeShortfall = 8;
inline constexpr double revealDwell = 0.1, offEdgeRest = 0.085, offEdgeLongestWait = 0.15;

inline bool mayReveal(bool sidebarShown, bool pageFullscreen) { return !sidebarShown || pageFullscreen; }
double rest(double pageMargin, bool fillsWindow);
double cornerRadiusFor(double rest, double cardInset, double cardRadius);
double revealOvershoot(double sidebarWidth);
bool shouldReveal(Point at, const Rect& in, bool edgeToEdge, SidebarSide side, double pageMargin);
bool isOffLeftEdge(Point at, const Rect& in, double sidebarWidth, SidebarSide side);
bool shouldHide(Point at, const Rect& in, double sidebarWidth, unsigned pressedMouseButtons, bool edgeToEdge, SidebarSide side, double pageMargin);
}  // namespace FloatingSidebarGeometry

// A spring of unit mass; the initial velocity is relative to a travel of 1.
struct FloatingSidebarSpring {
    static constexpr double zodTravel = 270;
    double stiffness = 1134, damping = 54, initialVelocity = 9.1;

    static FloatingSidebarSpring zod() { return {}; }
    // The fraction of the travel by which the spring passes its target (0 when it does not).
    double overshoot() const;
    // zod up to 270 points; longer travels get more damping so the overshoot in points stays zod's.
    static FloatingSidebarSpring reveal(double travel);
    bool operator==(const FloatingSidebarSpring&) const = default;
};

namespace FloatingSidebarStillPointer {
inline constexpr double slop = 1;
bool moved(Point from, Point to);
}

struct FloatingSidebarRevealDwell {
    std::optional<double> since;
    bool sample(bool inStrip, double at);
    void reset() { since.reset(); }
    bool operator==(const FloatingSidebarRevealDwell&) const = default;
};

// Reveals the sidebar when the pointer leaves the window across its edge and rests there.
class FloatingSidebarOffEdge {
public:
    enum class Step { away, waiting, reveal };
    Step sample(Point point, const Rect& in, double sidebarWidth, SidebarSide side, double at);
    void reset() {
        fromWindow_ = false;
        since_.reset();
    }

private:
    bool fromWindow_ = false;
    std::optional<double> since_;
    double moved_ = 0;
    Point last_;
};

}  // namespace morvane
