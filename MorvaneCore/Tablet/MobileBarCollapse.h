#pragma once
#include <optional>
#include <utility>

namespace morvane {

// How far one page's bottom bar has slid away with scrolling. The first drag towards closed
// moves it at once; a drag against the current direction must first cross the dead zone.
class MobileBarCollapse {
public:
    static constexpr double travel = 42;
    static constexpr double minimumScrollable = 100;
    static constexpr double standardDeadZone = 32;
    static constexpr double standardFlickSpeed = 300;

    // A negative or undefined dead zone counts as none.
    explicit MobileBarCollapse(double deadZone = standardDeadZone, double flickSpeed = standardFlickSpeed);

    double progress() const { return progress_; }
    bool isOpen() const { return progress_ <= 0; }
    bool isClosed() const { return progress_ >= 1; }
    bool heading() const { return lastTravelledClosed_; }
    double deadZone() const { return deadZone_; }
    bool movedThisTouch() const { return movedThisTouch_; }
    double flickSpeed() const { return flickSpeed_; }

    static bool scrolls(double contentHeight, double pageHeight);
    // The page's bottom inset with the bar closed and open.
    static std::pair<double, double> viewportInsets(double safeBottom);

    void touchBegan();
    // Positive amounts move towards closed; an undefined amount moves nothing. Gives whether
    // the progress changed.
    bool dragged(double amount, bool collapses, bool scrolls);
    bool reveal();
    // Where to settle after the finger lifts: true closed, false open, none nothing to do.
    std::optional<bool> flicked(double velocity, bool collapses, bool scrolls) const;
    std::optional<bool> ended(double velocity, bool collapses, bool scrolls, bool following) const;
    std::optional<bool> released() const;
    void setProgress(double progress);
    void settle(bool atClosed);
    bool pageChanged(bool collapses) const;
    bool contentChanged(bool scrolls) const;
    bool pageRunsUnder(bool collapses, bool scrolls, bool loaded) const;

    bool operator==(const MobileBarCollapse&) const = default;

private:
    double end(bool closed) const { return closed ? 1 : 0; }

    double progress_ = 0;
    bool lastTravelledClosed_ = false;
    double deadZone_;
    std::optional<bool> direction_;
    double turn_ = 0;
    bool movedThisTouch_ = false;
    double flickSpeed_;
};

}  // namespace morvane
