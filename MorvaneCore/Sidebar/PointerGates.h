#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// Rows changing under a still pointer do not light up until the pointer really moves.
class HoverGate {
public:
    void listChanged(Point pointerAt) { restingAt_ = pointerAt; }
    bool isHover(Point pointerAt);
    bool operator==(const HoverGate&) const = default;

private:
    std::optional<Point> restingAt_;
};

// The list's scroll knob stays for a second after a scroll; a touch after that hides it.
class ListKnobGate {
public:
    static constexpr double shownAfterScroll = 1;
    bool hidden() const { return hidden_; }
    void listScrolled(double at) {
        lastScroll_ = at;
        hidden_ = false;
    }
    void touched(double at) {
        if (!lastScroll_ || at - *lastScroll_ >= shownAfterScroll) hidden_ = true;
    }
    void reveal() { hidden_ = false; }
    bool operator==(const ListKnobGate&) const = default;

private:
    bool hidden_ = false;
    std::optional<double> lastScroll_;
};

// A click that brings the window forward counts only when the window already had the keyboard.
namespace FirstClick {
inline bool takes(bool appActive, bool focusInWindow, bool closedPopup) { return appActive && focusInWindow && !closedPopup; }
}

// The click whose mouse-down closed a panel does not also act on what lies beneath it.
class DismissingClick {
public:
    static constexpr double window = 0.05;
    // `byMouseDownAt` none: the panel closed for another reason.
    void panelClosed(std::optional<double> byMouseDownAt) { closedAt_ = byMouseDownAt; }
    bool isClosingClick(double lastMouseDown);
    bool operator==(const DismissingClick&) const = default;

private:
    std::optional<double> closedAt_;
};

}  // namespace morvane
