#pragma once
#include <optional>

namespace morvane {

// The agent panel's resize grip: a drag proposes the width at its start minus the pointer's
// horizontal travel, so each proposal depends only on how far the pointer went.
class PadResizeDrag {
public:
    static constexpr double doubleClickWidth = 400;
    static constexpr double stripWidth = 14;
    static constexpr double capsuleWidth = 4;
    static constexpr double capsuleHeight = 44;
    static constexpr double offset = 11;  // the strip starts this far outside the panel

    // One change of the drag; returns the proposed width.
    double change(double displayedWidth, double translationX) {
        if (!start_) start_ = displayedWidth;
        return *start_ - translationX;
    }
    void end() { start_.reset(); }
    bool dragging() const { return start_.has_value(); }
    // 0.9 while dragging, else 0.6 while hovered, else 0.
    double capsuleOpacity(bool hovering) const { return start_ ? 0.9 : hovering ? 0.6 : 0; }

private:
    std::optional<double> start_;
};

}  // namespace morvane
