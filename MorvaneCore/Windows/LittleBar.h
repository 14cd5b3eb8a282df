#pragma once
#include <optional>

#include "MorvaneCore/CommandBar/CommandBarRules.h"

namespace morvane {

// The little window's strip as a small address bar: command-bar rows, the back control and the
// two-finger sideways swipe.
namespace LittleBarRows {
enum class Row { openTab, archivedPage };
enum class Action { loadInWindow, browserWindow };
// The row's kind does not change the answer.
inline Action action(Row, CommandBarOpening::Window in, bool tabsScope) {
    return in == CommandBarOpening::Window::littleWindow && !tabsScope ? Action::loadInWindow : Action::browserWindow;
}
}  // namespace LittleBarRows

namespace LittleWindowBack {
enum class Step { history, close, none };
inline Step step(bool pageCanGoBack, bool hasPage, bool peek) {
    if (pageCanGoBack) return Step::history;
    if (hasPage && !peek) return Step::close;
    return Step::none;
}
}  // namespace LittleWindowBack

class LittleBarSwipe {
public:
    enum class Direction { back, forward };
    static constexpr double distance = 60;

    void begin() {
        axis_ = Axis::undecided;
        travelX_ = travelY_ = 0;
    }
    // Whether the strip takes this scroll event; the direction is decided once, past 6 points.
    bool move(double dx, double dy, bool inverted);
    std::optional<Direction> end(bool cancelled);
    double travelX() const { return travelX_; }

private:
    enum class Axis { idle, undecided, sideways, other };
    Axis axis_ = Axis::idle;
    double travelX_ = 0;
    double travelY_ = 0;
};

}  // namespace morvane
