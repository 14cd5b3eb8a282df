#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// A path as the drawing layer takes one: lines and arcs tangent to two lines.
struct OutlinePath {
    struct Element {
        enum class Kind { move, line, arcTo, close } kind = Kind::move;
        Point point;     // move, line: the point; arcTo: the first tangent's end
        Point tangent2;  // arcTo: the second tangent's end
        double radius = 0;
        bool operator==(const Element&) const = default;
    };
    std::vector<Element> elements;
    bool operator==(const OutlinePath&) const = default;
};

// The frame an extension popup page is drawn in.
namespace ExtensionPopupFrame {
inline constexpr double border = 1, titleBarHeight = 34, lightDiameter = 14;
Point lightCentre(int index);
double pageCornerRadius(double windowRadius);
// Square corners at the far edge (under the title bar), rounded ones at the near edge.
OutlinePath pageOutline(const Rect& rect, double radius, bool bottomAtMinY);
}  // namespace ExtensionPopupFrame

namespace ExtensionPopupFocus {
bool isDevTools(std::string_view title);
}

// The extension picker's presses: the first opens it, later ones step through the extensions.
class ExtensionPicker {
public:
    enum class Press { openPicking, step, toggle };

    int presses() const { return presses_; }
    void press() { ++presses_; }
    std::optional<int> picked(int among) const;

    static Press press(bool commandHeld, bool picking);
    static bool revealsSidebar(Press press, bool open, bool toolbarSliders, bool sidebarShown, bool contentFullscreen);
    bool operator==(const ExtensionPicker&) const = default;

private:
    int presses_ = 1;
};

}  // namespace morvane
