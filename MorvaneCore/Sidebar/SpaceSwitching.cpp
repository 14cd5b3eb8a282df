/*
 * Decides where scroll events go and when sideways input changes space. Gesture routing remembers
 * an axis across events, and the wheel switch accumulates distance between them, so each needs its
 * events in time order. Targets and button offsets are computed from their arguments alone.
 */
#include "MorvaneCore/Sidebar/SpaceSwitching.h"

#include <cmath>

namespace morvane {

ScrollGestureAxis::Route ScrollGestureAxis::route(Phase phase, Phase momentum, double dx, double dy) {
    const Route natural = std::fabs(dy) < std::fabs(dx) ? Route::up : Route::own;
    const bool still = dx == 0 && dy == 0;
    switch (phase) {
    case Phase::mayBegin:
    case Phase::began:
        locked_.reset();
        // A gesture that begins without movement stays unlocked, so its first moving event chooses
        // the axis.
        if (still) return Route::own;
        locked_ = natural;
        return natural;
    case Phase::stationary:
    case Phase::changed:
    case Phase::ended:
    case Phase::cancelled:
        if (locked_) return *locked_;
        if (still) return Route::own;
        locked_ = natural;
        return natural;
    case Phase::none: break;
    }
    if (momentum != Phase::none) {
        // The lock outlives the ended phase so that momentum follows the same route, and is
        // dropped when momentum finishes.
        const Route out = locked_.value_or(natural);
        if (momentum == Phase::ended || momentum == Phase::cancelled) locked_.reset();
        return out;
    }
    return natural;
}

int WheelSpaceSwitch::step(double dx, bool inverted, double at) {
    // Events during the cooldown are discarded without adding distance, so the tail of one scroll
    // cannot build up a second switch.
    if (dx == 0 || at - lastTrigger_ <= cooldown) return 0;
    // A gap over 0.05 s restarts the sum. Without inversion, -0.6 at 1.00 and -0.6 at 1.03 sum to
    // -1.2, which returns 1 and clears the sum.
    cumulative_ = (at - lastEvent_ > pause ? 0 : cumulative_) + dx;
    lastEvent_ = at;
    if (std::fabs(cumulative_) > distance) {
        const bool negative = cumulative_ < 0;
        cumulative_ = 0;
        lastTrigger_ = at;
        return negative != inverted ? 1 : -1;
    }
    return 0;
}

std::optional<double> WheelSpaceSwitch::pagingDelta(double dx, double dy, bool shift) {
    if (std::fabs(dy) < std::fabs(dx)) return dx;
    // Shift lets a vertical wheel page sideways, but any nonzero dx is still preferred to dy.
    if (shift && (dx != 0 || dy != 0)) return dx != 0 ? dx : dy;
    return std::nullopt;
}

std::optional<double> WheelSpaceSwitch::sidebarLines(bool precise, bool phased, double scrollingDX, double scrollingDY, double lineDX, bool shift) {
    if (precise && phased) return std::nullopt;
    // Here the scrolling deltas only choose the axis; the value returned is lineDX, and shift has
    // no effect.
    if (precise) return std::fabs(scrollingDY) < std::fabs(scrollingDX) ? std::optional(lineDX) : std::nullopt;
    return pagingDelta(scrollingDX, scrollingDY, shift);
}

std::optional<WheelSpaceSwitch::Target> WheelSpaceSwitch::target(int step, int index, int count, bool inLibrary, bool libraryAllowed) {
    if (inLibrary) return step > 0 ? std::optional(Target{Target::Kind::closeLibrary}) : std::nullopt;
    const int n = index + step;
    if (n < 0) return step < 0 && libraryAllowed ? std::optional(Target{Target::Kind::openLibrary}) : std::nullopt;
    if (step == 0 || n >= count) return std::nullopt;
    return Target::space(n);
}

std::optional<WheelSpaceSwitch::Target> WheelSpaceSwitch::menuTarget(int step, int index, int count, bool inLibrary, bool libraryAllowed) {
    if (inLibrary) return step > 0 ? std::optional(Target{Target::Kind::closeLibrary}) : std::nullopt;
    const int n = index + step;
    if (n < 0 && step < 0 && libraryAllowed) return Target{Target::Kind::openLibrary};
    if (n >= 0 && n < count && step != 0) return Target::space(n);
    // The remainder of a negative number is negative in C++, hence the added count: index 0, step
    // -1 of 3 spaces gives -1, then 2. Requiring more than one space also avoids dividing by zero.
    if (count > 1 && step != 0) return Target::space(((n % count) + count) % count);
    return std::nullopt;
}

namespace MouseButtonSpaceSwitch {

std::optional<int> offset(int buttonNumber) {
    if (buttonNumber == back) return -1;
    if (buttonNumber == forward) return 1;
    return std::nullopt;
}

std::optional<int> offset(std::string_view key, std::uint16_t keyCode, std::uint64_t modifiers) {
    if ((modifiers & 0x1E0000) != 0x80000) return std::nullopt;
    if (key == "\uF702" || keyCode == backKeyCode) return -1;
    if (key == "\uF703" || keyCode == forwardKeyCode) return 1;
    return std::nullopt;
}

std::optional<int> swipeOffset(double deltaX, double deltaY) {
    // A swipe needs more than 0.5 sideways and must be mostly horizontal; positive deltaX means
    // back.
    if (std::fabs(deltaX) > 0.5 && std::fabs(deltaY) < std::fabs(deltaX)) return deltaX > 0 ? -1 : 1;
    return std::nullopt;
}

std::optional<Action> action(int offset, bool pointerOverSidebar, bool editingText, bool isRepeat, bool typedOnKeyboard) {
    // Tested before repeats, so a held key is not swallowed while text is being edited.
    if (editingText || typedOnKeyboard) return std::nullopt;
    if (isRepeat) return Action{Action::Kind::swallow};
    return Action{pointerOverSidebar ? Action::Kind::switchSpace : Action::Kind::history, offset};
}

}  // namespace MouseButtonSpaceSwitch

}  // namespace morvane
