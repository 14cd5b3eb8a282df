#pragma once
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// With auto-hide on, the toolbar floats over the page card, slides away when the pointer leaves
// and returns when the pointer rests in a strip along the card's top edge. Window coordinates
// with y growing upward; times in seconds on the caller's monotonic clock.
namespace ToolbarAutoHide {
inline constexpr double revealInside = 6, revealOutside = 4, leaveSlack = 16;
inline constexpr double revealDwell = 0.1, hideDelay = 0.35, revealDuration = 0.16, hideDuration = 0.12;
inline constexpr double hangTolerance = 14;

enum class Pointer { strip, bar, away, elsewhere };

inline bool floats(bool enabled, bool toolbarShown, int panes, bool developerBar, bool devToolsOpen, bool pageFullscreen) {
    return enabled && toolbarShown && panes == 1 && !developerBar && !devToolsOpen && !pageFullscreen;
}
inline bool littleWindowFloats(bool enabled, bool card, bool peek, bool pageFullscreen, bool devToolsOpen, bool pageInOwnWindow) {
    return enabled && !card && !peek && !pageFullscreen && !devToolsOpen && !pageInOwnWindow;
}
inline bool peekFloats(bool enabled, bool hasBar, bool pageFullscreen, bool devToolsOpen, bool pageInOwnWindow) {
    return enabled && hasBar && !pageFullscreen && !devToolsOpen && !pageInOwnWindow;
}
inline bool littleWindowHasBar(bool barless, bool pageFullscreen) { return !barless && !pageFullscreen; }

bool inRevealStrip(Point point, const Rect& card, const Rect& container);
bool inKeepZone(Point point, const Rect& card, const Rect& container, double barHeight);
bool hangsFromBar(const Rect& rect, const Rect& card, double barHeight);
// `followers` count as part of the bar while it is shown.
Pointer classify(Point point, const Rect& card, const Rect& container, double barHeight, bool shown, const std::vector<Rect>& followers);
}  // namespace ToolbarAutoHide

// Pointer samples and times in, shown or hidden out, with the time to look again (no timers).
class ToolbarAutoHideTracker {
public:
    using Pointer = ToolbarAutoHide::Pointer;

    std::optional<double> sample(Pointer pointer, bool held, double at);
    std::optional<double> tick(std::optional<bool> held, double at);
    std::optional<double> focus(bool focused, double at);
    void bringOut() {
        shown_ = true;
        stripSince_.reset();
        awaySince_.reset();
    }
    void reset() { *this = ToolbarAutoHideTracker{}; }

    bool shown() const { return shown_; }
    bool focused() const { return focused_; }
    bool operator==(const ToolbarAutoHideTracker&) const = default;

private:
    std::optional<double> step(double now);

    bool shown_ = false;
    bool focused_ = false;
    Pointer last_ = Pointer::away;
    bool held_ = false;
    std::optional<double> stripSince_;
    std::optional<double> awaySince_;
};

}  // namespace morvane
